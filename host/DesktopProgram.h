// The desktop program once the platform's entry point has prepared the process: the application,
// the interface language, then the one window for the one session. Linux and Windows differ only
// in how that window is placed and revealed.
#pragma once

#include <functional>

class QWidget;

// Written to standard error, and the program ends with exit code 1, when the interface cannot start.
inline constexpr char kInterfaceFailure[] = "Failed to create view controller.";

// Places the program's window and makes it visible.
using OpenWindow = std::function<void(QWidget& window)>;

// `argv` in UTF-8. Qt takes its own options (-platform, -style) out of it; of the rest, the first
// that is not an option is a file to open (as "Open with" passes it), and --screenshots DIR renders
// the main states to PNG files without a display instead of opening a window. Returns the exit code.
int runDesktopProgram(int& argc, char** argv, const OpenWindow& openWindow);
