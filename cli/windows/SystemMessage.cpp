/*
 * Fetches the system's UTF-16 text for an error code, trims its end and converts it to UTF-8.
 */
#include "cli/windows/SystemMessage.h"

#include <memory>

std::string systemMessage(DWORD error) {
    wchar_t* text = nullptr;
    // Windows allocates the buffer and stores its address in `text`, hence the cast; inserts such
    // as %1 stay unexpanded.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // Owned before the length check, so each return below frees the buffer.
    const std::unique_ptr<wchar_t, decltype(&LocalFree)> owner(text, &LocalFree);
    if (length == 0) return "error " + std::to_string(error);
    std::wstring message(text, length);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.' ||
                                message.back() == L' '))
        message.pop_back();
    // The length is passed explicitly, so `size` counts no terminator.
    const int size = WideCharToMultiByte(CP_UTF8, 0, message.data(), static_cast<int>(message.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, message.data(), static_cast<int>(message.size()), utf8.data(), size, nullptr,
                        nullptr);
    return utf8;
}
