// SPDX-License-Identifier: MIT
#include "AtomicWrite.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace formc {

namespace {

// The file a path names once its symbolic links are followed, as far as they
// lead: a link to a file not made yet names where that file will be.
std::filesystem::path followLinks(std::filesystem::path path, std::string& error) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        const std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
        if (ec && ec != std::errc::no_such_file_or_directory) {
            error = ec.message();
            return {};
        }
        if (!std::filesystem::is_symlink(status)) return path;
        const std::filesystem::path target = std::filesystem::read_symlink(path, ec);
        if (ec) {
            error = ec.message();
            return {};
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    error = std::strerror(ELOOP);
    return {};
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written == 0) errno = EIO;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

bool WriteAtomically(const std::filesystem::path& Path, std::string_view Bytes, std::string& Error) {
    const std::filesystem::path target = followLinks(Path, Error);
    if (target.empty()) return false;
    // Past the file size limit (ulimit -f) a write fails with EFBIG instead
    // of the signal ending the tool with its new file left behind.
    std::signal(SIGXFSZ, SIG_IGN);

    mode_t mode = 0;
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) {
            Error = "it is not a plain file";
            return false;
        }
        mode = old.st_mode & 07777;
    } else if (errno == ENOENT) {
        mode = ::umask(0);  // a new file gets what any program's would
        ::umask(mode);
        mode = 0666 & ~mode;
    } else {
        Error = std::strerror(errno);
        return false;
    }

    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string temporary = (folder / ("." + target.filename().string() + ".formc-XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        Error = std::strerror(errno);
        return false;
    }
    bool written = writeAll(fd, Bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    int why = errno;
    if (::close(fd) != 0 && written) written = false, why = errno;
    if (written && ::rename(temporary.c_str(), target.c_str()) != 0) written = false, why = errno;
    if (!written) {
        ::unlink(temporary.c_str());
        Error = std::strerror(why);
        return false;
    }
    // The rename itself reaches the disk with the folder.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace formc
