// UTF-8 as the archive and workbook readers need it: malformed sequences become U+FFFD, one for
// each maximal ill-formed subpart, the usual practice of UTF-8 decoders.
#pragma once

#include <string>

// The bytes unchanged when they are valid UTF-8 (no copy), otherwise a repaired copy.
std::string repairUtf8(std::string bytes);
