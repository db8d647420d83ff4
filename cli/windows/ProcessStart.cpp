#include "cli/ProcessStart.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "host/windows/CommandLine.h"

// `argv` holds the arguments in the ANSI code page, which cannot carry every file name; the wide
// command line can.
std::vector<std::string> startProcess(int, char**) {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return argumentsFromCommandLine(GetCommandLineW());
}
