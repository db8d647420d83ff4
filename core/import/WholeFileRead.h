// A chosen file read whole into memory of the program's own. The file is never mapped: a mapped
// file that shrinks on disk turns the next read of its text into a fatal signal, and the table
// refers to that text for as long as it lives.
#pragma once

#include <cstddef>
#include <functional>

#include "core/text/SharedBytes.h"

// Reads up to `count` bytes into `buffer` and says how many, 0 at the end of the file; throws
// when the system cannot read.
using ReadSome = std::function<std::size_t(char* buffer, std::size_t count)>;

// Everything `readSome` gives, up to `maxBytes` + 1 bytes: one past the limit lets the intake
// refuse a file that grew past it. `expectedSize`, the size the file system gave, only sizes the
// buffer; a file that shrinks or grows while it is read gives the bytes that were read.
SharedBytes readWholeFile(const ReadSome& readSome, std::size_t expectedSize, std::size_t maxBytes);
