// Text from a file on its way to a terminal: control characters must not reach it as they are,
// or a cell could clear the screen or set the window title.
#pragma once

#include <string>
#include <string_view>

// `text` with each C0 control character and DEL written as "\xNN" and each C1 control character
// (U+0080 to U+009F) as "\uNNNN"; everything else, backslashes too, unchanged.
std::string terminalSafe(std::string_view text);
