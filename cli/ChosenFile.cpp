#include "cli/ChosenFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "cli/CliFailure.h"
#include "core/import/FileIntake.h"
#include "core/import/ImportError.h"
#include "core/import/WholeFileRead.h"

namespace fs = std::filesystem;

namespace {

// Closes a descriptor however the reading ends.
struct OpenFile {
    int fd;
    ~OpenFile() { ::close(fd); }
};

}  // namespace

SharedBytes readChosenFile(const fs::path& path, std::size_t maxBytes) {
    std::error_code error;
    const auto status = fs::status(path, error);
    if (error || !fs::exists(status)) throw CliFailure("Cannot open " + path.string() + ": no such file.");
    if (fs::is_directory(status)) throw CliFailure("Cannot open " + path.string() + ": it is a folder.");
    const OpenFile file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) throw CliFailure("Cannot open " + path.string() + ": " + std::strerror(errno) + ".");
    // Not a regular file (a pipe, a device): no size to check, read until its end.
    std::size_t size = 0;
    struct stat info {};
    if (::fstat(file.fd, &info) == 0 && S_ISREG(info.st_mode)) {
        size = static_cast<std::size_t>(info.st_size);
        if (size > maxBytes) throw fileTooLarge(maxBytes);
    }
    const auto readSome = [&](char* buffer, std::size_t count) {
        while (true) {
            const ssize_t n = ::read(file.fd, buffer, count);
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) throw CliFailure("Cannot read " + path.string() + ": " + std::strerror(errno) + ".");
        }
    };
    return readWholeFile(readSome, size, maxBytes);
}
