// The Windows form of the set of outputs. Each temporary file is created by its wide name and held
// open without delete sharing while the run writes it, so no other run can remove it, while one that
// an ended run left can be deleted, and is. Runs take turns by a named mutex of the folder (its
// volume and file id, whatever path names it), which Windows hands on when a run ends however it
// ends. commit() moves the files with MoveFileExW and returns only once the moves reached the disk.
#include "cli/OutputSet.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "cli/TemporaryName.h"
#include "cli/windows/SystemMessage.h"
#include "core/platform/Utf8Path.h"

namespace fs = std::filesystem;

namespace {

// Pending::fd of a file that is closed.
constexpr int kClosed = -1;

[[noreturn]] void fail(const fs::path& path, const std::string& reason) {
    throw std::runtime_error("Could not write " + utf8FromPath(path) + ": " + reason + ".");
}

// Pending::fd holds the file's handle: Windows handles fit in 32 bits (HandleToLong, LongToHandle).
HANDLE handleOf(int fd) { return LongToHandle(fd); }

// The mutex's name for the folder, the same for every path that names it; empty when the folder
// cannot be identified.
std::wstring mutexNameOf(const fs::path& dir) {
    const HANDLE folder = CreateFileW(dir.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return {};
    BY_HANDLE_FILE_INFORMATION info{};
    const bool identified = GetFileInformationByHandle(folder, &info);
    CloseHandle(folder);
    if (!identified) return {};
    std::wostringstream name;
    name << L"Global\\ledgerlint-outputs-" << std::hex << info.dwVolumeSerialNumber << L'-' << info.nFileIndexHigh
         << L'-' << info.nFileIndexLow;
    return name.str();
}

// Held for a step that other runs writing the same folder must not interleave with. A folder whose
// mutex cannot be had (another user's, with no access for this one) is written without it: each
// set is still all-or-nothing, only runs at the same time are not kept apart.
class FolderLock {
public:
    explicit FolderLock(const fs::path& dir) {
        const std::wstring name = mutexNameOf(dir);
        if (name.empty()) return;
        mutex_ = CreateMutexW(nullptr, FALSE, name.c_str());
        if (!mutex_) return;
        const DWORD waited = WaitForSingleObject(mutex_, INFINITE);
        if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
            CloseHandle(mutex_);
            mutex_ = nullptr;
        }
    }
    ~FolderLock() {
        if (!mutex_) return;
        ReleaseMutex(mutex_);
        CloseHandle(mutex_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    HANDLE mutex_ = nullptr;
};

void removeAbandonedTemporaries(const fs::path& dir, std::string_view fileName) {
    std::error_code error;
    for (fs::directory_iterator entry(dir, error), end; !error && entry != end; entry.increment(error)) {
        std::error_code statusError;
        if (isTemporaryNameOf(utf8FromPath(entry->path().filename()), fileName) &&
            fs::is_regular_file(entry->symlink_status(statusError)))
            DeleteFileW(entry->path().c_str());
    }
}

// A new temporary file for `fileName`, open; its path goes to `path`. INVALID_HANDLE_VALUE and
// GetLastError() when none could be made.
HANDLE createTemporary(const fs::path& dir, std::string_view fileName, fs::path& path) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        path = dir / pathFromUtf8(temporaryNameOf(fileName));
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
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

// Moves the file at `finalPath` to a free temporary name, which goes to `previousPath`; none there
// is no move. "" or the reason it failed. A folder of that name is refused, not moved: it is the
// user's.
std::string movePreviousAside(const fs::path& finalPath, std::string_view fileName, fs::path& previousPath) {
    const DWORD attributes = GetFileAttributesW(finalPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? "" : systemMessage(error);
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return std::strerror(EISDIR);
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        const fs::path candidate = finalPath.parent_path() / pathFromUtf8(temporaryNameOf(fileName));
        if (MoveFileExW(finalPath.c_str(), candidate.c_str(), MOVEFILE_WRITE_THROUGH)) {
            previousPath = candidate;
            return "";
        }
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) return systemMessage(error);
    }
    return systemMessage(ERROR_FILE_EXISTS);
}

}  // namespace

OutputSet::OutputSet(fs::path dir) : dir_(std::move(dir)) {}

OutputSet::~OutputSet() { discard(); }

void OutputSet::add(const std::string& fileName, const std::function<void(TextSink&)>& write) {
    const fs::path finalPath = dir_ / pathFromUtf8(fileName);
    fs::path temporaryPath;
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD error = 0;
    {
        const FolderLock lock(dir_);
        removeAbandonedTemporaries(dir_, fileName);
        file = createTemporary(dir_, fileName, temporaryPath);
        error = GetLastError();
    }
    if (file == INVALID_HANDLE_VALUE) fail(finalPath, systemMessage(error));
    pending_.push_back({fileName, finalPath, temporaryPath, static_cast<int>(HandleToLong(file)), {}});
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
    const FolderLock lock(dir_);
    // A file open without delete sharing cannot be moved, even by the run that holds it.
    for (Pending& file : pending_) {
        CloseHandle(handleOf(file.fd));
        file.fd = kClosed;
    }
    for (Pending& file : pending_) {
        std::string reason = movePreviousAside(file.finalPath, file.fileName, file.previousPath);
        if (reason.empty() && !MoveFileExW(file.temporaryPath.c_str(), file.finalPath.c_str(),
                                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            reason = systemMessage(GetLastError());
        if (!reason.empty()) {
            const fs::path failed = file.finalPath;
            putPreviousBack();
            discard();
            fail(failed, reason);
        }
        file.temporaryPath.clear();
    }
    for (const Pending& file : pending_)
        if (!file.previousPath.empty()) DeleteFileW(file.previousPath.c_str());
    discard();
}

void OutputSet::putPreviousBack() {
    for (Pending& file : pending_) {
        const bool placed = file.temporaryPath.empty();
        if (!file.previousPath.empty()) {
            if (MoveFileExW(file.previousPath.c_str(), file.finalPath.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
                file.previousPath.clear();
        } else if (placed) {
            DeleteFileW(file.finalPath.c_str());
        }
    }
}

void OutputSet::discard() {
    for (const Pending& file : pending_) {
        if (file.fd != kClosed) CloseHandle(handleOf(file.fd));
        if (!file.temporaryPath.empty()) DeleteFileW(file.temporaryPath.c_str());
    }
    pending_.clear();
}
