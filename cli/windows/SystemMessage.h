// Windows' own sentence for an error code, in UTF-8, for the CLI's failure messages.
#pragma once

#include <windows.h>

#include <string>

// The text for `error` (a GetLastError code), without its closing full stop and line break.
std::string systemMessage(DWORD error);
