#include "cli/ProcessStart.h"

// The arguments arrive as the bytes the user's shell passed, UTF-8 on the systems the CLI supports.
std::vector<std::string> startProcess(int argc, char** argv) { return std::vector<std::string>(argv + 1, argv + argc); }
