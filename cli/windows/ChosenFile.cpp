// The file is opened by its wide name, so any file name can be read.
#include "cli/ChosenFile.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <system_error>

#include "cli/CliFailure.h"
#include "cli/windows/SystemMessage.h"
#include "core/import/FileIntake.h"
#include "core/import/ImportError.h"
#include "core/import/WholeFileRead.h"
#include "core/platform/Utf8Path.h"

namespace fs = std::filesystem;

namespace {

// Closes a handle however the reading ends.
struct HeldFile {
    HANDLE handle;
    ~HeldFile() { CloseHandle(handle); }
};

[[noreturn]] void fail(const char* what, const fs::path& path, DWORD error) {
    throw CliFailure(std::string(what) + " " + utf8FromPath(path) + ": " + systemMessage(error) + ".");
}

}  // namespace

SharedBytes readChosenFile(const fs::path& path, std::size_t maxBytes) {
    std::error_code error;
    const auto status = fs::status(path, error);
    if (error || !fs::exists(status)) throw CliFailure("Cannot open " + utf8FromPath(path) + ": no such file.");
    if (fs::is_directory(status)) throw CliFailure("Cannot open " + utf8FromPath(path) + ": it is a folder.");
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) fail("Cannot open", path, GetLastError());
    const HeldFile file{handle};
    // Not a disk file (a pipe, a device): no size to check, read until its end.
    std::size_t size = 0;
    LARGE_INTEGER length{};
    if (GetFileType(file.handle) == FILE_TYPE_DISK && GetFileSizeEx(file.handle, &length)) {
        size = static_cast<std::size_t>(length.QuadPart);
        if (size > maxBytes) throw fileTooLarge(maxBytes);
    }
    const auto readSome = [&](char* buffer, std::size_t count) -> std::size_t {
        DWORD read = 0;
        if (ReadFile(file.handle, buffer, static_cast<DWORD>(std::min<std::size_t>(count, MAXDWORD)), &read, nullptr))
            return read;
        const DWORD failure = GetLastError();
        // The writing end of a pipe has closed: its end.
        if (failure == ERROR_BROKEN_PIPE) return 0;
        fail("Cannot read", path, failure);
    };
    return readWholeFile(readSome, size, maxBytes);
}
