// Files that are plainly not tables: programs, images, PDF documents, old binary Office files and
// compressed archives, told by the bytes they begin with. Read as delimited text, each would
// become a table of garbage.
#pragma once

#include <string_view>

// Fails with ImportError when `content` begins with one of these signatures. Each holds a byte
// that text does not begin with or is long enough that no table's text begins with it, so every
// text file still reads; ZIP, a workbook's container, is not among them.
void refuseKnownBinaryFormats(std::string_view content);
