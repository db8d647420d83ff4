// Reading the file named on the command line, on each platform in its own file.
#pragma once

#include <cstddef>
#include <filesystem>

#include "core/text/SharedBytes.h"

// The whole file at `path`, read into memory of the program's own. Its size is checked before it is
// read, as the program's file dialog does: ImportError when it is larger than `maxBytes`;
// CliFailure when it is missing, a folder, or cannot be opened or read.
SharedBytes readChosenFile(const std::filesystem::path& path, std::size_t maxBytes);
