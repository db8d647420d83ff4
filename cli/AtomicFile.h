// Writing a file so that a failure never leaves a half-written file behind.
#pragma once

#include <filesystem>
#include <string_view>

// Writes to a temporary file beside `path` and renames it over `path`. Throws std::runtime_error
// with a sentence naming the file.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);
