#include "base/input_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/message_format.h"
#include "base/messages.h"

namespace {

// fdopen, closing the descriptor when it fails.
FILE *StreamOf(int fd, const char *mode) {
    FILE *file = ::fdopen(fd, mode);
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

}  // namespace

FILE *OpenInputFile(const char *path, const char *mode) {
    if (path == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    // O_NONBLOCK keeps the open of a FIFO from waiting for its writer; the
    // flag is dropped again once the file is known to be a regular one.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    return StreamOf(fd, mode);
}

FILE *OpenInputFileOrPipe(const char *path, const char *mode) {
    struct stat named {};
    if (path == nullptr || ::stat(path, &named) != 0 || !S_ISFIFO(named.st_mode)) return OpenInputFile(path, mode);
    // A FIFO is opened without O_NONBLOCK: opened so, its reads would give
    // end of file at once while no writer has opened it yet, an empty input
    // instead of its text. A pipe that already has its writer (a shell's
    // <(...)) opens at once.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !(S_ISFIFO(opened.st_mode) || S_ISREG(opened.st_mode))) {
        const int error = S_ISDIR(opened.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    return StreamOf(fd, mode);
}

FILE *OpenInputFileIfPresent(const char *path, const char *mode, const char *failMessage) {
    FILE *file = OpenInputFile(path, mode);
    if (file != nullptr || errno == ENOENT) return file;
    if (failMessage != nullptr) VelkPrintError(failMessage);
    VelkFatal("Error: Can't read %s: it is there, but it is no regular file that can be read", Shown(path));
}
