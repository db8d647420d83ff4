#include "host/windows/WindowGeometry.h"

WindowRect scaledToDpi(const WindowRect& logical, unsigned dpi) {
    const double scale = static_cast<double>(dpi) / kLogicalDpi;
    const auto scaled = [scale](int value) { return static_cast<int>(value * scale); };
    return {scaled(logical.x), scaled(logical.y), scaled(logical.width), scaled(logical.height)};
}
