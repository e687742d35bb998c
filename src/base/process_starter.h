// The one way this program starts another program (the web browser, the
// post-processors' start scripts): posix_spawn with an argument vector, so no
// shell ever reads a name or a path, and the result of the start is checked.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct ProcessOptions {
    bool stdinFromDevNull = false;         // standard input reads /dev/null instead of ours
    bool ownProcessGroup = false;          // the child leads a process group of its own
    const char *workingDirectory = nullptr; // null: ours
};

// How a started and awaited program ended.
enum class ProcessOutcome {
    kExited,      // code: its exit status
    kSignalled,   // code: the signal that ended it
    kTimedOut,    // the time bound passed; its process group (or the process) was killed
    kNotStarted,  // code: the errno of the failed start (not found, not executable, ...)
};

struct ProcessResult {
    ProcessOutcome outcome = ProcessOutcome::kNotStarted;
    int code = 0;
};

// A regular file (or a link to one) that this process may execute.
bool IsExecutableFile(const char *path);

// Where a shell finds the program of a command word: a word with '/' is the
// path itself; a bare name is looked for in each entry of PATH in turn (an
// empty entry is the working directory; without PATH, the system's default
// path), the first executable regular file winning. Empty when the word names
// no executable regular file.
std::string FindProgram(const std::string &word);

// Starts argv[0] (a path; the PATH is not searched) with the arguments argv.
// Returns the child's id, or -1 with *error set to the errno of the failed
// start (error may be null). The caller waits for the child or leaves it.
pid_t StartProcess(const std::vector<std::string> &argv, const ProcessOptions &options = {}, int *error = nullptr);

// Starts argv as StartProcess does and waits for it at most timeoutSeconds
// (no bound when it is 0 or less). When the bound passes, the child's process
// group (with ownProcessGroup, else the child alone) is killed and reaped.
ProcessResult RunProcessWithin(const std::vector<std::string> &argv, double timeoutSeconds,
                               const ProcessOptions &options = {});
