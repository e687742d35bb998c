#include "base/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/message_format.h"

namespace {

#ifdef O_NOFOLLOW
constexpr int kNoFollow = O_NOFOLLOW;
#else
constexpr int kNoFollow = 0;
#endif

// Empties the opened file unless it is the one input reads. Only a regular
// file is emptied: a FIFO, a pipe or a device has nothing to cut.
bool EmptyApartFrom(int fd, FILE *input) {
    struct stat out {}, in {};
    if (fstat(fd, &out) != 0 || (input != nullptr && fstat(fileno(input), &in) != 0)) return false;
    if (input != nullptr && out.st_dev == in.st_dev && out.st_ino == in.st_ino) {
        errno = EINVAL;
        return false;
    }
    return !S_ISREG(out.st_mode) || ftruncate(fd, 0) == 0;
}

// Closes a descriptor that gives no stream, keeping the errno of the failure.
FILE *Abandon(int fd) {
    const int saved = errno;
    close(fd);
    errno = saved;
    return nullptr;
}

// fdopen for writing, closing the descriptor when it fails.
FILE *StreamOf(int fd, const char *mode) {
    FILE *file = fdopen(fd, mode);
    return file != nullptr ? file : Abandon(fd);
}

// A missing name opens nothing.
FILE *NoPath() {
    errno = EINVAL;
    return nullptr;
}

// Without apartFrom the open empties the file; with it, the check does.
FILE *Create(const char *path, int flags, const char *mode, FILE *apartFrom = nullptr) {
    if (path == nullptr) return NoPath();
    struct stat status {};
    if (lstat(path, &status) == 0 && S_ISLNK(status.st_mode)) unlink(path);
    // A link put back between the unlink and the open fails here (ELOOP).
    const int truncate = apartFrom == nullptr ? O_TRUNC : 0;
    const int fd = open(path, O_WRONLY | O_CREAT | truncate | kNoFollow | flags, 0666);
    if (fd < 0) return nullptr;
    if (apartFrom != nullptr && !EmptyApartFrom(fd, apartFrom)) return Abandon(fd);
    return StreamOf(fd, mode);
}

}  // namespace

FILE *CreateOutputFile(const char *path) { return Create(path, 0, "w"); }

FILE *CreateOutputFileApartFrom(const char *path, FILE *input) { return Create(path, 0, "w", input); }

FILE *OpenNamedOutputFile(const char *path, FILE *input) {
    if (path == nullptr) return NoPath();
    // No O_TRUNC: the file is emptied only once it is known not to be the
    // input, and only when it is a regular file.
    const int fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    if (!EmptyApartFrom(fd, input)) return Abandon(fd);
    return StreamOf(fd, "w");
}

FILE *CreateAppendingOutputFile(const char *path) { return Create(path, O_APPEND, "a"); }

bool FinishOutputFile(FILE *file) {
    const bool writeFailed = std::ferror(file) != 0;
    const bool closeFailed = std::fclose(file) != 0;
    return !writeFailed && !closeFailed;
}

void CloseOutputFile(FILE *file, const char *path) {
    if (!FinishOutputFile(file)) VelkFatal("Error: Can't write file %s", Shown(path));
}
