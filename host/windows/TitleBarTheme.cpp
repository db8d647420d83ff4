#include "host/windows/TitleBarTheme.h"

#include <dwmapi.h>

namespace {

constexpr wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kLightThemeValue[] = L"AppsUseLightTheme";

}  // namespace

std::optional<bool> appsUseDarkTheme() {
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kLightThemeValue, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return value == 0;
}

void applyTitleBarTheme(HWND window, SetWindowAttribute setAttribute) {
    const std::optional<bool> dark = appsUseDarkTheme();
    if (!dark) return;
    const BOOL useDark = *dark ? TRUE : FALSE;
    setAttribute(window, kDarkTitleBarAttribute, &useDark, sizeof(useDark));
}

void applyTitleBarTheme(HWND window) { applyTitleBarTheme(window, DwmSetWindowAttribute); }
