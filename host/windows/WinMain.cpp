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
    // A classic argument vector in UTF-8, as Qt and the program read it.
    std::vector<std::string> arguments{"ledgerlint_win"};
    for (std::string& argument : argumentsFromCommandLine(GetCommandLineW())) arguments.push_back(std::move(argument));
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(arguments.size());
    chooseWindowsPlatform();
    HostWindow host;
    return runDesktopProgram(argc, argv.data(), [&host](QWidget& window) { host.show(window); });
}
