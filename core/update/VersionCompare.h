// Version texts as the download server writes them: dotted numbers with an optional build
// suffix after "+", such as "1.0.4+12". Only the first three parts are compared.
#pragma once

#include <string_view>

// True when `remote` names a later version than `current`. Parts are split at "." and "+"; a
// part that is not a decimal integer (empty, "v1", too large) counts as 0, so "1.0.3+7" equals
// "1.0.3" and "v1.0.9" is not newer than "1.0.3".
bool isNewerVersion(std::string_view remote, std::string_view current);
