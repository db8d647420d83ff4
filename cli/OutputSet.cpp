// The POSIX form of the set of outputs. A run holds a lock (flock) on each of its temporary files
// while it lives; the lock dies with the process, so a temporary file that can be locked was left
// by a run that ended without finishing. Runs take turns by a lock on the folder itself.
#include "cli/OutputSet.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "cli/TemporaryName.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const fs::path& path, int error) {
    throw std::runtime_error("Could not write " + path.string() + ": " + std::strerror(error) + ".");
}

// Held for a step that other runs writing the same folder must not interleave with. A folder that
// cannot be opened or locked (some network file systems lock no folders) is written without the
// lock: each set is still all-or-nothing, only runs at the same time are not kept apart.
class FolderLock {
public:
    explicit FolderLock(const fs::path& dir) : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

void removeIfAbandoned(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::unlink(path.c_str());
    ::close(fd);
}

void removeAbandonedTemporaries(const fs::path& dir, std::string_view fileName) {
    std::error_code error;
    for (fs::directory_iterator entry(dir, error), end; !error && entry != end; entry.increment(error)) {
        if (isTemporaryNameOf(entry->path().filename().string(), fileName)) removeIfAbandoned(entry->path());
    }
}

// A new temporary file for `fileName`, open and locked; its path goes to `path`. Created with the
// permissions of any file the user saves (the umask applies).
int createTemporary(const fs::path& dir, std::string_view fileName, fs::path& path) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        path = dir / temporaryNameOf(fileName);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
        const int error = errno;
        ::unlink(path.c_str());
        ::close(fd);
        errno = error;
        return -1;
    }
    errno = EEXIST;
    return -1;
}

void writeAll(int fd, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::system_error(errno, std::generic_category());
        if (n == 0) throw std::system_error(EIO, std::generic_category());
        written += static_cast<std::size_t>(n);
    }
}

// Moves the file at `finalPath` to a free temporary name, which goes to `previousPath`; none there
// is no move. 0, or the error. A folder of that name is refused, not moved: it is the user's.
int movePreviousAside(const fs::path& finalPath, std::string_view fileName, fs::path& previousPath) {
    struct stat info {};
    if (::lstat(finalPath.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(info.st_mode)) return EISDIR;
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        const fs::path candidate = finalPath.parent_path() / temporaryNameOf(fileName);
        struct stat taken {};
        if (::lstat(candidate.c_str(), &taken) == 0) continue;
        if (std::rename(finalPath.c_str(), candidate.c_str()) != 0) return errno;
        previousPath = candidate;
        return 0;
    }
    return EEXIST;
}

}  // namespace

OutputSet::OutputSet(fs::path dir) : dir_(std::move(dir)) {}

OutputSet::~OutputSet() { discard(); }

void OutputSet::add(const std::string& fileName, const std::function<void(TextSink&)>& write) {
    const fs::path finalPath = dir_ / fileName;
    fs::path temporaryPath;
    int fd = -1;
    int error = 0;
    {
        const FolderLock lock(dir_);
        removeAbandonedTemporaries(dir_, fileName);
        fd = createTemporary(dir_, fileName, temporaryPath);
        error = errno;
    }
    if (fd < 0) fail(finalPath, error);
    pending_.push_back({fileName, finalPath, temporaryPath, fd, {}});
    try {
        TextSink sink([fd](std::string_view bytes) { writeAll(fd, bytes); });
        write(sink);
        sink.flush();
        if (::fsync(fd) != 0) throw std::system_error(errno, std::generic_category());
    } catch (const std::system_error& failure) {
        discard();
        fail(finalPath, failure.code().value());
    }
}

void OutputSet::commit() {
    const FolderLock lock(dir_);
    for (Pending& file : pending_) {
        int error = movePreviousAside(file.finalPath, file.fileName, file.previousPath);
        if (error == 0 && std::rename(file.temporaryPath.c_str(), file.finalPath.c_str()) != 0) error = errno;
        if (error != 0) {
            const fs::path failed = file.finalPath;
            putPreviousBack();
            discard();
            fail(failed, error);
        }
        file.temporaryPath.clear();
    }
    for (const Pending& file : pending_)
        if (!file.previousPath.empty()) ::unlink(file.previousPath.c_str());
    discard();
}

void OutputSet::putPreviousBack() {
    for (Pending& file : pending_) {
        const bool placed = file.temporaryPath.empty();
        if (!file.previousPath.empty()) {
            if (std::rename(file.previousPath.c_str(), file.finalPath.c_str()) == 0) file.previousPath.clear();
        } else if (placed) {
            ::unlink(file.finalPath.c_str());
        }
    }
}

void OutputSet::discard() {
    for (const Pending& file : pending_) {
        if (!file.temporaryPath.empty()) ::unlink(file.temporaryPath.c_str());
        ::close(file.fd);
    }
    pending_.clear();
}
