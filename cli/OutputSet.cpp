#include "cli/OutputSet.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "cli/TemporaryName.h"

namespace {

// mkstemp replaces these trailing letters with as many letters or digits.
constexpr std::string_view kUniqueSuffix = "XXXXXX";
static_assert(kUniqueSuffix.size() == kTemporarySuffixLength);

[[noreturn]] void fail(const std::filesystem::path& path, int error) {
    throw std::runtime_error("Could not write " + path.string() + ": " + std::strerror(error) + ".");
}

// A run holds a lock on each of its temporary files while it lives; the lock dies with the
// process, so a file that can be locked was left by a run that ended without finishing.
void removeIfAbandoned(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::unlink(path.c_str());
    ::close(fd);
}

void removeAbandonedTemporaries(const std::filesystem::path& dir, std::string_view fileName) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(dir, error), end; !error && entry != end; entry.increment(error)) {
        if (isTemporaryNameOf(entry->path().filename().string(), fileName)) removeIfAbandoned(entry->path());
    }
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

}  // namespace

OutputSet::OutputSet(std::filesystem::path dir) : dir_(std::move(dir)) {}

OutputSet::~OutputSet() { discard(); }

void OutputSet::add(const std::string& fileName, const std::function<void(TextSink&)>& write) {
    const std::filesystem::path finalPath = dir_ / fileName;
    removeAbandonedTemporaries(dir_, fileName);
    std::string temporary = (dir_ / ("." + fileName + "." + std::string(kUniqueSuffix))).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) fail(finalPath, errno);
    pending_.push_back({finalPath, std::move(temporary), fd});
    try {
        if (::flock(fd, LOCK_EX) != 0) throw std::system_error(errno, std::generic_category());
        TextSink sink([fd](std::string_view bytes) { writeAll(fd, bytes); });
        write(sink);
        sink.flush();
        // mkstemp creates the file for the owner only; a saved export reads like any other file.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(fd, 0666 & ~mask) != 0 || ::fsync(fd) != 0) throw std::system_error(errno, std::generic_category());
    } catch (const std::system_error& failure) {
        discard();
        fail(finalPath, failure.code().value());
    }
}

void OutputSet::commit() {
    // A folder in the way would refuse its rename after the others were done; it is found first.
    for (const Pending& file : pending_) {
        struct stat info {};
        if (::lstat(file.finalPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            const std::filesystem::path failed = file.finalPath;
            discard();
            fail(failed, EISDIR);
        }
    }
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        if (std::rename(pending_[i].temporaryPath.c_str(), pending_[i].finalPath.c_str()) != 0) {
            const int error = errno;
            const std::filesystem::path failed = pending_[i].finalPath;
            discard();
            fail(failed, error);
        }
        pending_[i].temporaryPath.clear();
    }
    discard();
}

void OutputSet::discard() {
    for (const Pending& file : pending_) {
        if (!file.temporaryPath.empty()) ::unlink(file.temporaryPath.c_str());
        ::close(file.fd);
    }
    pending_.clear();
}
