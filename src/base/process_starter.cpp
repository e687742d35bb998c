/*
 * Finds and runs external programs through posix_spawn. StartProcess builds the argument array and
 * applies optional attributes: an own process group, stdin from /dev/null and a working directory.
 * RunProcessWithin then either waits for the child or polls it against a deadline. On a timeout it
 * kills the child, or its whole group, and reaps it. The result is an outcome plus an exit status,
 * a signal number or an errno.
 */
#include "base/process_starter.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

extern char **environ;

namespace {

// Owns the spawn attributes and file actions for one start.
class SpawnSetup {
public:
    // Each init result is kept so the destructor destroys only what was actually initialized, and
    // Apply can refuse to spawn with half-built setup.
    SpawnSetup() {
        attrOk_ = posix_spawnattr_init(&attr_) == 0;
        actionsOk_ = posix_spawn_file_actions_init(&actions_) == 0;
    }
    ~SpawnSetup() {
        if (attrOk_) posix_spawnattr_destroy(&attr_);
        if (actionsOk_) posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnSetup(const SpawnSetup &) = delete;
    SpawnSetup &operator=(const SpawnSetup &) = delete;

    // 0, or the error of the first step that failed.
    int Apply(const ProcessOptions &options) {
        if (!attrOk_ || !actionsOk_) return ENOMEM;
        if (options.ownProcessGroup) {
            // A process group of 0 makes the child lead a new group whose id equals its pid, which
            // lets a timeout's kill(-pid) reach everything it started.
            if (int rc = posix_spawnattr_setpgroup(&attr_, 0); rc != 0) return rc;
            if (int rc = posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETPGROUP); rc != 0) return rc;
        }
        if (options.stdinFromDevNull) {
            if (int rc = posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0); rc != 0)
                return rc;
        }
        if (options.workingDirectory != nullptr) {
            if (int rc = posix_spawn_file_actions_addchdir_np(&actions_, options.workingDirectory); rc != 0)
                return rc;
        }
        return 0;
    }

    posix_spawnattr_t *attr() { return &attr_; }
    posix_spawn_file_actions_t *actions() { return &actions_; }

private:
    posix_spawnattr_t attr_;
    posix_spawn_file_actions_t actions_;
    bool attrOk_ = false;
    bool actionsOk_ = false;
};

// A signalled child reports its signal number; any other status is read as a normal exit code.
ProcessResult FromStatus(int status) {
    if (WIFSIGNALED(status)) return {ProcessOutcome::kSignalled, WTERMSIG(status)};
    return {ProcessOutcome::kExited, WEXITSTATUS(status)};
}

// waitpid that resumes after an interrupting signal.
pid_t Reap(pid_t pid, int *status, int flags) {
    pid_t done;
    do {
        done = waitpid(pid, status, flags);
    } while (done < 0 && errno == EINTR);
    return done;
}

}  // namespace

bool IsExecutableFile(const char *path) {
    struct stat status {};
    return path != nullptr && stat(path, &status) == 0 && S_ISREG(status.st_mode) && access(path, X_OK) == 0;
}

std::string FindProgram(const std::string &word) {
    if (word.empty()) return "";
    // A word holding a slash is a path and is taken as it stands, never searched along PATH.
    if (word.find('/') != std::string::npos) return IsExecutableFile(word.c_str()) ? word : "";
    std::string path;
    if (const char *variable = std::getenv("PATH")) {
        path = variable;
    } else {
        // With PATH unset, the system's default search path is used. confstr's size includes the
        // terminating null, which assigning from c_str() drops.
        const size_t size = confstr(_CS_PATH, nullptr, 0);
        if (size > 0) {
            std::string fallback(size, '\0');
            confstr(_CS_PATH, fallback.data(), size);
            path = fallback.c_str();
        }
    }
    for (size_t start = 0;;) {
        const size_t colon = path.find(':', start);
        const std::string entry = path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // An empty PATH entry, as in "a::b" or a leading colon, means the current directory.
        const std::string candidate = entry.empty() ? "./" + word : entry + "/" + word;
        if (IsExecutableFile(candidate.c_str())) return candidate;
        if (colon == std::string::npos) return "";
        start = colon + 1;
    }
}

pid_t StartProcess(const std::vector<std::string> &argv, const ProcessOptions &options, int *error) {
    // Starting from EINVAL makes an empty argv fail with that error without touching posix_spawn.
    int failure = EINVAL;
    pid_t pid = -1;
    if (!argv.empty()) {
        SpawnSetup setup;
        failure = setup.Apply(options);
        if (failure == 0) {
            std::vector<char *> args;
            args.reserve(argv.size() + 1);
            // The pointers refer into argv's strings, which outlive the spawn call.
            for (const std::string &arg : argv) args.push_back(const_cast<char *>(arg.c_str()));
            args.push_back(nullptr);
            // glibc reports a failed exec (missing, not executable) through the result.
            failure = posix_spawn(&pid, args[0], setup.actions(), setup.attr(), args.data(), environ);
        }
    }
    if (failure != 0) {
        if (error != nullptr) *error = failure;
        return -1;
    }
    if (error != nullptr) *error = 0;
    return pid;
}

ProcessResult RunProcessWithin(const std::vector<std::string> &argv, double timeoutSeconds,
                               const ProcessOptions &options) {
    int error = 0;
    const pid_t pid = StartProcess(argv, options, &error);
    if (pid < 0) return {ProcessOutcome::kNotStarted, error};

    int status = 0;
    if (timeoutSeconds <= 0) {
        // With no positive timeout the call blocks until the child ends.
        if (Reap(pid, &status, 0) != pid) return {ProcessOutcome::kNotStarted, errno};
        return FromStatus(status);
    }

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    long pauseNs = 1000000;  // 1 ms, growing to 50 ms: short runs end promptly, long ones cost little
    for (;;) {
        const pid_t done = Reap(pid, &status, WNOHANG);
        if (done == pid) return FromStatus(status);
        // A failing waitpid is reported as not started, carrying its errno.
        if (done < 0) return {ProcessOutcome::kNotStarted, errno};
        if (Clock::now() >= deadline) break;
        const timespec pause = {0, pauseNs};
        nanosleep(&pause, nullptr);
        // The doubling stops once the pause reaches 50 ms or more, so pauses run 1, 2, 4, 8, 16,
        // 32 and 64 ms and then stay at 64 ms.
        if (pauseNs < 50000000) pauseNs *= 2;
    }
    // The bound has passed: end everything the program started, then reap it.
    if (options.ownProcessGroup)
        kill(-pid, SIGKILL);
    else
        kill(pid, SIGKILL);
    // Reaping after SIGKILL keeps the killed child from lingering as a zombie.
    Reap(pid, &status, 0);
    return {ProcessOutcome::kTimedOut, 0};
}
