// Counting one byte value over a long text (the line feeds of a gigabyte file) at the speed of
// memory: the standard algorithm compares a byte at a time here.
#pragma once

#include <cstddef>
#include <string_view>

std::size_t countByte(std::string_view text, char byte);
