// Makes every write to a regular file past a given size fail, as a full disk
// would, without touching a device: RLIMIT_FSIZE with SIGXFSZ ignored turns
// such a write into an error (EFBIG) instead of a signal. Both are restored
// when the object goes. The limit holds for the whole process, so keep the
// object's life to the writes it is meant for.
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace velk_test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        if (sigaction(SIGXFSZ, &ignore, &oldAction_) != 0 || getrlimit(RLIMIT_FSIZE, &oldLimit_) != 0) {
            std::perror("FileSizeLimit");
            std::abort();
        }
        struct rlimit limit = oldLimit_;
        limit.rlim_cur = bytes;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            std::perror("setrlimit");
            std::abort();
        }
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &oldLimit_);
        sigaction(SIGXFSZ, &oldAction_, nullptr);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    struct rlimit oldLimit_ {};
    struct sigaction oldAction_ {};
};

}  // namespace velk_test
