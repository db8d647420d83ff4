// The names of XML 1.0 (fifth edition): element and attribute names, instruction targets.
#pragma once

#include <string_view>

// A name in UTF-8: a name start character (a letter of any script, "_" or ":"), then name
// characters (also digits, "-", ".", U+00B7 and the combining marks). Malformed UTF-8 is no name.
bool isXmlName(std::string_view name);
