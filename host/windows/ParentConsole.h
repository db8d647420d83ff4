// A GUI program has no console of its own. Started from a command prompt it writes to that
// prompt's console; under a debugger it opens one; started from Explorer it opens none.
#pragma once

#include <windows.h>

enum class ConsoleSource { parent, created, none };

// The console calls, replaceable so that tests can play each situation.
struct ConsoleCalls {
    BOOL(WINAPI* attachConsole)(DWORD processId) = AttachConsole;
    BOOL(WINAPI* isDebuggerPresent)() = IsDebuggerPresent;
    BOOL(WINAPI* allocConsole)() = AllocConsole;
};

// Attaches to the parent's console, or creates one under a debugger, and points standard output
// and error that lead nowhere at it. Streams the parent redirected (a file, a pipe) stay as they are.
ConsoleSource connectConsole(const ConsoleCalls& calls = {});
