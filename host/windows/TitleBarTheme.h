// The title bar follows the user's choice of light or dark apps (AppsUseLightTheme under the
// current user's Personalize key). When that value cannot be read the title bar is left as the
// system draws it.
#pragma once

#include <optional>

#include <windows.h>

// The immersive dark-mode attribute of DwmSetWindowAttribute.
inline constexpr DWORD kDarkTitleBarAttribute = 20;

// True when apps use the dark theme; nothing when the value is missing or not a DWORD.
std::optional<bool> appsUseDarkTheme();

// DwmSetWindowAttribute's shape, so that tests can watch what is set.
using SetWindowAttribute = HRESULT(WINAPI*)(HWND window, DWORD attribute, LPCVOID value, DWORD size);

// Reads the value again and sets the title bar to match.
void applyTitleBarTheme(HWND window, SetWindowAttribute setAttribute);
void applyTitleBarTheme(HWND window);
