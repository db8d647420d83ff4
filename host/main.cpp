// The desktop program on Linux: its window opens at a fixed place and size.
#include <QWidget>

#include "host/DesktopProgram.h"

namespace {

const QSize kWindowSize(1280, 720);
const QPoint kWindowOrigin(10, 10);

}  // namespace

int main(int argc, char** argv) {
    return runDesktopProgram(argc, argv, [](QWidget& window) {
        window.resize(kWindowSize);
        window.move(kWindowOrigin);
        window.show();
        // Without a window manager nothing gives a new window the keyboard.
        window.activateWindow();
    });
}
