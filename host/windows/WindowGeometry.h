// Where the window opens and how large its frame is: a rectangle in logical pixels (96 dots per
// inch) scaled to the monitor it opens on.
#pragma once

inline constexpr unsigned kLogicalDpi = 96;

struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// The window's origin and outer size before scaling.
inline constexpr WindowRect kLogicalWindowRect{10, 10, 1280, 720};

// Each value multiplied by dpi / 96 and truncated toward zero.
WindowRect scaledToDpi(const WindowRect& logical, unsigned dpi);
