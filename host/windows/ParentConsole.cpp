#include "host/windows/ParentConsole.h"

#include <io.h>

#include <cstdio>
#include <iostream>

namespace {

// A stream of a GUI program started without handles has no file behind it.
bool leadsNowhere(FILE* stream) {
    const int descriptor = _fileno(stream);
    if (descriptor < 0) return true;
    const intptr_t handle = _get_osfhandle(descriptor);
    return handle == -1 || handle == -2;
}

void useConsoleFor(FILE* stream) {
    if (!leadsNowhere(stream)) return;
    FILE* reopened = nullptr;
    freopen_s(&reopened, "CONOUT$", "w", stream);
}

}  // namespace

ConsoleSource connectConsole(const ConsoleCalls& calls) {
    ConsoleSource source = ConsoleSource::none;
    if (calls.attachConsole(ATTACH_PARENT_PROCESS)) {
        source = ConsoleSource::parent;
    } else if (calls.isDebuggerPresent() && calls.allocConsole()) {
        source = ConsoleSource::created;
    }
    if (source == ConsoleSource::none) return source;
    useConsoleFor(stdout);
    useConsoleFor(stderr);
    // The C++ streams write through the reopened C streams.
    std::ios::sync_with_stdio(true);
    return source;
}
