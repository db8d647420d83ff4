// What ledgerlint-cli is given at start, in the form it works with on every platform.
#pragma once

#include <string>
#include <vector>

// The arguments after the program's name, in UTF-8. Also makes standard output and standard error
// write their bytes unchanged (Windows would turn "\n" into "\r\n").
std::vector<std::string> startProcess(int argc, char** argv);
