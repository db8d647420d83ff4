// The desktop program on Windows (ledgerlint_win.exe): a GUI program that writes to the console
// it was started from, if any, runs in a single-threaded COM apartment, reads its arguments from
// the wide command line, and opens its window through HostWindow.
#include <string>
#include <vector>

#include <windows.h>

#include "host/DesktopProgram.h"
#include "host/windows/ComApartment.h"
#include "host/windows/CommandLine.h"
#include "host/windows/HostWindow.h"
#include "host/windows/ParentConsole.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    connectConsole();
    const ComApartment apartment;
    const std::vector<std::string> arguments = argumentsFromCommandLine(GetCommandLineW());
    // Qt reads its own options (-platform, -style) from a classic argument vector.
    std::vector<std::string> qtArguments{"ledgerlint_win"};
    qtArguments.insert(qtArguments.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : qtArguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(qtArguments.size());
    chooseWindowsPlatform();
    HostWindow host;
    return runDesktopProgram(argc, argv.data(), arguments, [&host](QWidget& window) { host.show(window); });
}
