#include "base/process_starter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "file_text.h"
#include "temp_dir.h"

namespace {

using velk_test::ReadFile;
using velk_test::TempDir;
using velk_test::WriteFile;
namespace fs = std::filesystem;

std::string Script(const TempDir &dir, const std::string &name, const std::string &body) {
    const fs::path script = dir / name;
    WriteFile(script, "#!/bin/sh\n" + body);
    fs::permissions(script, fs::perms::owner_all);
    return script.string();
}

// Writes its arguments one a line, its working directory and what it read
// from standard input into "record" beside itself.
std::string Recorder(const TempDir &dir) {
    return Script(dir, "record args",
                  "out=\"$(dirname \"$0\")/record\"\n"
                  "for a in \"$@\"; do echo \"arg:$a\"; done > \"$out\"\n"
                  "echo \"cwd:$(pwd)\" >> \"$out\"\n"
                  "echo \"stdin:$(cat)\" >> \"$out\"\n"
                  "exit 3\n");
}

// True once the process has ended (gone, or a zombie nobody has reaped yet).
bool Ended(pid_t pid) {
    for (int i = 0; i < 500; ++i) {
        if (kill(pid, 0) != 0 && errno == ESRCH) return true;
        const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
        const size_t paren = stat.rfind(')');
        if (paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'Z') return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(ProcessStarter, ArgumentsReachTheProgramAsTheyAreWithoutAShell) {
    TempDir dir;
    const std::string recorder = Recorder(dir);
    const ProcessResult result = RunProcessWithin(
        {recorder, "two words", "$HOME", "`id`; echo no", "*", "'\"", ""}, 30,
        ProcessOptions{.stdinFromDevNull = true, .ownProcessGroup = true, .workingDirectory = dir.path().c_str()});
    EXPECT_EQ(result.outcome, ProcessOutcome::kExited);
    EXPECT_EQ(result.code, 3);
    EXPECT_EQ(ReadFile(dir / "record"),
              "arg:two words\narg:$HOME\narg:`id`; echo no\narg:*\narg:'\"\narg:\n"
              "cwd:" + fs::canonical(dir.path()).string() + "\nstdin:\n");
}

TEST(ProcessStarter, AProgramThatNeverEndsIsStoppedWithItsProcessGroup) {
    TempDir dir;
    // The child of the script would outlive a kill of the script alone.
    const std::string endless = Script(dir, "endless",
                                       "sleep 300 &\n"
                                       "echo $! > \"$(dirname \"$0\")/child\"\n"
                                       "wait\n");
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult result = RunProcessWithin({endless}, 2, ProcessOptions{.ownProcessGroup = true});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(result.outcome, ProcessOutcome::kTimedOut);
    EXPECT_LT(seconds, 60.0);  // a generous bound: only a wait without end fails it
    const pid_t child = static_cast<pid_t>(std::stol(ReadFile(dir / "child")));
    // The script's own child was killed with the group: it is gone, or a
    // zombie until whoever inherited it reaps it.
    EXPECT_TRUE(Ended(child));
}

TEST(ProcessStarter, ASignalEndingTheProgramIsReportedAsSuch) {
    TempDir dir;
    const std::string killer = Script(dir, "killer", "kill -TERM $$\nsleep 5\n");
    const ProcessResult result = RunProcessWithin({killer}, 30);
    EXPECT_EQ(result.outcome, ProcessOutcome::kSignalled);
    EXPECT_EQ(result.code, SIGTERM);
}

TEST(ProcessStarter, AProgramThatCannotBeStartedIsReportedWithItsError) {
    TempDir dir;
    const std::string notExecutable = Script(dir, "not executable", "exit 0\n");
    fs::permissions(notExecutable, fs::perms::owner_read | fs::perms::owner_write);
    struct Case {
        std::string path;
        int error;
    } cases[] = {
        {(dir / "missing").string(), ENOENT},
        {notExecutable, EACCES},
        {"sh", ENOENT},  // the PATH is not searched
    };
    for (const Case &c : cases) {
        const ProcessResult result = RunProcessWithin({c.path}, 30);
        EXPECT_EQ(result.outcome, ProcessOutcome::kNotStarted) << c.path;
        EXPECT_EQ(result.code, c.error) << c.path;
        int error = 0;
        EXPECT_EQ(StartProcess({c.path}, {}, &error), -1) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
    int error = 0;
    EXPECT_EQ(StartProcess({}, {}, &error), -1);
    EXPECT_EQ(error, EINVAL);
}

TEST(ProcessStarter, AMissingWorkingDirectoryIsAFailedStart) {
    TempDir dir;
    const std::string recorder = Recorder(dir);
    const std::string missing = (dir / "no such directory").string();
    const ProcessResult result = RunProcessWithin({recorder}, 30, ProcessOptions{.workingDirectory = missing.c_str()});
    EXPECT_EQ(result.outcome, ProcessOutcome::kNotStarted);
    EXPECT_EQ(result.code, ENOENT);
    EXPECT_FALSE(fs::exists(dir / "record"));
}

// A command word is found as a shell finds it: a bare name in the entries of
// PATH in turn (an empty one is the working directory), where only an
// executable regular file counts; a word with '/' is that path itself.
TEST(ProcessStarter, FindProgramLooksThroughPathAsTheShellDoes) {
    TempDir dir;
    for (const char *folder : {"plain", "folder", "run", "run2", "work"}) fs::create_directories(dir / folder);
    WriteFile(dir / "plain" / "prog", "#!/bin/sh\n");  // not executable
    fs::create_directories(dir / "folder" / "prog");
    Script(dir, "run/prog", "");
    Script(dir, "run2/prog", "");
    Script(dir, "work/here", "");
    const std::string plain = (dir / "plain").string(), folder = (dir / "folder").string();
    const std::string run = (dir / "run").string(), run2 = (dir / "run2").string();
    const char *oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath != nullptr ? oldPath : "";
    const fs::path savedDir = fs::current_path();
    fs::current_path(dir / "work");
    const struct {
        std::string path;  // PATH
        std::string word;
        std::string found;
    } cases[] = {
        {plain + ":" + folder + ":" + run + ":" + run2, "prog", run + "/prog"},  // the first program wins
        {plain + ":" + folder, "prog", ""},
        {run + "::" + plain, "here", "./here"},  // the empty entry
        {":" + run, "here", "./here"},
        {run + ":", "here", "./here"},
        {run, "here", ""},
        {run, "", ""},
        {"", run + "/prog", run + "/prog"},  // a path is never looked up
        {run, "./here", "./here"},
        {run, plain + "/prog", ""},
        {run, folder + "/prog", ""},
    };
    for (const auto &c : cases) {
        setenv("PATH", c.path.c_str(), 1);
        EXPECT_EQ(FindProgram(c.word), c.found) << c.path << " " << c.word;
    }
    fs::current_path(savedDir);
    setenv("PATH", savedPath.c_str(), 1);
}

}  // namespace
