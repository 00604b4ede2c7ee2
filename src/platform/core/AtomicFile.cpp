/*
 * Replaces a file through a temporary one, using POSIX calls. Write fills and closes path + ".tmp"
 * and passes it to Commit, which flushes it before the rename, so the new name never refers to
 * unflushed data. Failures after the temporary is opened go through Failed.
 */
#include "platform/core/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {
// Reads errno first, because unlink may change it.
bool Failed(std::string& error, const std::string& temp) {
    error = std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
}
}  // namespace

bool AtomicFile::Write(const std::string& path, std::string_view bytes, std::string& error) {
    const std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            // A signal interrupted the call before any byte was written, so the same range is
            // tried again.
            if (errno == EINTR) continue;
            // close may overwrite errno, and Failed reports it.
            int saved = errno;
            ::close(fd);
            errno = saved;
            return Failed(error, temp);
        }
        written += static_cast<size_t>(n);
    }
    if (::close(fd) != 0) return Failed(error, temp);
    return Commit(temp, path, error);
}

bool AtomicFile::Commit(const std::string& temp, const std::string& path, std::string& error) {
    int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Failed(error, temp);
    if (::fsync(fd) != 0) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return Failed(error, temp);
    }
    ::close(fd);
    if (::rename(temp.c_str(), path.c_str()) != 0) return Failed(error, temp);
    // Make the rename itself durable.
    std::string dir = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent path, so the current folder is flushed.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}
