// The Windows form of the set of outputs. Each temporary file is created by its wide name and held
// open without delete sharing while the run lives, so no other run can remove it, while one that an
// ended run left can be deleted, and is. commit() moves the files into place with MoveFileExW,
// replacing the old ones, and returns only once the moves have reached the disk.
#include "cli/OutputSet.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <stdexcept>
#include <system_error>

#include "cli/TemporaryName.h"
#include "cli/windows/SystemMessage.h"
#include "core/platform/Utf8Path.h"

namespace fs = std::filesystem;

namespace {

// Names tried for one temporary file before giving up.
constexpr int kTemporaryNameAttempts = 100;
constexpr std::string_view kNameCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// Pending::fd of a file that is closed.
constexpr int kClosed = -1;

[[noreturn]] void fail(const fs::path& path, const std::string& reason) {
    throw std::runtime_error("Could not write " + utf8FromPath(path) + ": " + reason + ".");
}

// Pending::fd holds the file's handle: Windows handles fit in 32 bits (HandleToLong, LongToHandle).
HANDLE handleOf(int fd) { return LongToHandle(fd); }

void removeAbandonedTemporaries(const fs::path& dir, std::string_view fileName) {
    std::error_code error;
    for (fs::directory_iterator entry(dir, error), end; !error && entry != end; entry.increment(error)) {
        std::error_code statusError;
        if (isTemporaryNameOf(utf8FromPath(entry->path().filename()), fileName) &&
            fs::is_regular_file(entry->symlink_status(statusError)))
            DeleteFileW(entry->path().c_str());
    }
}

void writeAll(HANDLE file, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, MAXDWORD));
        DWORD done = 0;
        if (!WriteFile(file, bytes.data() + written, chunk, &done, nullptr))
            throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
        if (done == 0) throw std::system_error(ERROR_WRITE_FAULT, std::system_category());
        written += done;
    }
}

}  // namespace

OutputSet::OutputSet(fs::path dir) : dir_(std::move(dir)) {}

OutputSet::~OutputSet() { discard(); }

void OutputSet::add(const std::string& fileName, const std::function<void(TextSink&)>& write) {
    const fs::path finalPath = dir_ / pathFromUtf8(fileName);
    removeAbandonedTemporaries(dir_, fileName);
    std::mt19937 pick{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> character(0, kNameCharacters.size() - 1);
    HANDLE file = INVALID_HANDLE_VALUE;
    std::string temporary;
    for (int attempt = 0; attempt < kTemporaryNameAttempts && file == INVALID_HANDLE_VALUE; ++attempt) {
        std::string suffix;
        for (std::size_t i = 0; i < kTemporarySuffixLength; ++i) suffix += kNameCharacters[character(pick)];
        temporary = utf8FromPath(dir_ / pathFromUtf8("." + fileName + "." + suffix));
        file = CreateFileW(pathFromUtf8(temporary).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) fail(finalPath, systemMessage(GetLastError()));
    pending_.push_back({finalPath, std::move(temporary), static_cast<int>(HandleToLong(file))});
    try {
        TextSink sink([file](std::string_view bytes) { writeAll(file, bytes); });
        write(sink);
        sink.flush();
        if (!FlushFileBuffers(file)) throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
    } catch (const std::system_error& failure) {
        discard();
        fail(finalPath, systemMessage(static_cast<DWORD>(failure.code().value())));
    }
}

void OutputSet::commit() {
    // A folder in the way would refuse its move after the others were done; it is found first.
    for (const Pending& file : pending_) {
        const DWORD attributes = GetFileAttributesW(file.finalPath.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            const fs::path failed = file.finalPath;
            discard();
            fail(failed, std::strerror(EISDIR));
        }
    }
    // A file open without delete sharing cannot be moved, even by the run that holds it.
    for (Pending& file : pending_) {
        CloseHandle(handleOf(file.fd));
        file.fd = kClosed;
    }
    for (Pending& file : pending_) {
        if (!MoveFileExW(pathFromUtf8(file.temporaryPath).c_str(), file.finalPath.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            const DWORD error = GetLastError();
            const fs::path failed = file.finalPath;
            discard();
            fail(failed, systemMessage(error));
        }
        file.temporaryPath.clear();
    }
    discard();
}

void OutputSet::discard() {
    for (const Pending& file : pending_) {
        if (file.fd != kClosed) CloseHandle(handleOf(file.fd));
        if (!file.temporaryPath.empty()) DeleteFileW(pathFromUtf8(file.temporaryPath).c_str());
    }
    pending_.clear();
}
