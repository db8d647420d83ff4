// Which console the program writes to in each way it can be started. The calls are played; the
// test's own streams already lead to a file or console, so nothing is reopened here.
#include "host/windows/ParentConsole.h"

#include <gtest/gtest.h>

namespace {

struct Played {
    bool attaches;
    bool debugger;
    bool allocates;
};
Played played;
int attachCalls = 0;
int allocCalls = 0;

BOOL WINAPI attach(DWORD processId) {
    ++attachCalls;
    return processId == ATTACH_PARENT_PROCESS && played.attaches;
}
BOOL WINAPI debuggerPresent() { return played.debugger; }
BOOL WINAPI alloc() {
    ++allocCalls;
    return played.allocates;
}

struct StartCase {
    const char* name;
    Played played;
    ConsoleSource expected;
    int expectedAllocCalls;
};
constexpr StartCase kStartCases[] = {
    {"from a command prompt: its console", {true, true, true}, ConsoleSource::parent, 0},
    {"from Explorer: no console", {false, false, true}, ConsoleSource::none, 0},
    {"under a debugger without a console: a new one", {false, true, true}, ConsoleSource::created, 1},
    {"a console that cannot be created: none", {false, true, false}, ConsoleSource::none, 1},
};

}  // namespace

TEST(ParentConsole, AttachesToTheParentOrCreatesOneOnlyUnderADebugger) {
    const ConsoleCalls calls{attach, debuggerPresent, alloc};
    for (const auto& c : kStartCases) {
        SCOPED_TRACE(c.name);
        played = c.played;
        attachCalls = 0;
        allocCalls = 0;
        EXPECT_EQ(connectConsole(calls), c.expected);
        EXPECT_EQ(attachCalls, 1);
        EXPECT_EQ(allocCalls, c.expectedAllocCalls);
    }
}
