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

FILE *Create(const char *path, int flags, const char *mode) {
    if (path == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    struct stat status {};
    if (lstat(path, &status) == 0 && S_ISLNK(status.st_mode)) unlink(path);
    // A link put back between the unlink and the open fails here (ELOOP).
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | kNoFollow | flags, 0666);
    if (fd < 0) return nullptr;
    FILE *file = fdopen(fd, mode);
    if (file == nullptr) {
        const int saved = errno;
        close(fd);
        errno = saved;
    }
    return file;
}

}  // namespace

FILE *CreateOutputFile(const char *path) { return Create(path, 0, "w"); }

FILE *CreateAppendingOutputFile(const char *path) { return Create(path, O_APPEND, "a"); }

bool FinishOutputFile(FILE *file) {
    const bool writeFailed = std::ferror(file) != 0;
    const bool closeFailed = std::fclose(file) != 0;
    return !writeFailed && !closeFailed;
}

void CloseOutputFile(FILE *file, const char *path) {
    if (!FinishOutputFile(file)) VelkFatal("Error: Can't write file %s", Shown(path));
}
