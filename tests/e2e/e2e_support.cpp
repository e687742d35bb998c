/*
 * Helpers for end-to-end tests: reading and writing files, splitting result files into rows and
 * fields, building throwaway installations from the repository's config and html folders, and
 * running programs as child processes. Run forks and sends the child's three standard streams
 * through files in a temporary directory. It then sets the working directory and environment,
 * execs the program, waits, and returns the exit code with both captured outputs.
 * RunUnderFileSizeLimit and RunWithInstallation only prepare options for Run. ExpectGolden either
 * compares text with a golden file or rewrites that file.
 */
#include "e2e_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace e2e {

std::string ReadFile(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::filesystem::path &path, const std::string &content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::vector<std::string> ResultRows(const std::string &result, const std::string &name) {
    std::vector<std::string> rows;
    size_t at = 0;
    // The match begins at the newline, so only rows after a newline are found, and at + 1 skips
    // that newline. Example: with result "x\nG_1 1 2\n" and name "G_1", at is 1 and end is 9,
    // giving "G_1 1 2". A last row without a newline gets end npos, so substr takes the rest and
    // the next find from npos ends the loop.
    while ((at = result.find("\n" + name + " ", at)) != std::string::npos) {
        const size_t end = result.find('\n', at + 1);
        rows.push_back(result.substr(at + 1, end - at - 1));
        at = end;
    }
    return rows;
}

std::vector<std::string> Fields(const std::string &row) {
    std::vector<std::string> fields;
    size_t at = 0;
    // Runs of blanks are skipped, so " a  b" gives {"a", "b"}; a field at the row's end gets end
    // npos and ends the loop.
    while ((at = row.find_first_not_of(' ', at)) != std::string::npos) {
        const size_t end = row.find(' ', at);
        fields.push_back(row.substr(at, end - at));
        at = end;
    }
    return fields;
}

std::filesystem::path SourceDir() { return VELK_SOURCE_DIR; }

std::filesystem::path ExampleDir() { return SourceDir() / "examples" / "crash_study"; }

std::filesystem::path CopyInstallation(const std::filesystem::path &root) {
    const std::filesystem::path install = root / "inst";
    std::filesystem::create_directories(install);
    for (const char *folder : {"config", "html"})
        std::filesystem::copy(SourceDir() / folder, install / folder, std::filesystem::copy_options::recursive);
    return install;
}

std::filesystem::path InstallationWithProgram(const std::filesystem::path &root, const std::string &key,
                                              const std::string &body) {
    const std::filesystem::path install = CopyInstallation(root);
    const std::filesystem::path program = root / "bin" / "postprocessor";
    std::filesystem::create_directories(program.parent_path());
    WriteFile(program, "#!/bin/sh\n" + body);
    // The mode is replaced by owner read, write and execute, so that execv can run the script.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    // The key line is appended to the copy's VELKrate.cfg, leaving the repository's own file
    // unchanged.
    WriteFile(install / "config" / "VELKrate.cfg",
              ReadFile(install / "config" / "VELKrate.cfg") + key + " " + program.string() + "\n");
    return install;
}

RunResult Run(const std::string &program, const RunOptions &options) {
    // The streams go through files in a private directory, so that large
    // outputs never block on a pipe.
    TempDir streams;
    const auto inPath = streams / "stdin";
    const auto outPath = streams / "stdout";
    const auto errPath = streams / "stderr";
    // The input file is complete before the fork, so the child reads all of it.
    WriteFile(inPath, options.stdinText);

    // Mesa's own leaks are not ours: a sanitized program gets the suppression
    // file even when the test's environment does not name it. Its leak check
    // does not scan thread-local storage (use_tls=0): the check's tracer
    // crashes ("Tracer caught signal 11") while it walks the dynamic
    // thread-local storage of the Mesa libraries that the program loads,
    // depending only on how memory happens to be laid out (the length of
    // INST_PATH is enough to bring it on). The program's own thread-local
    // buffers are destroyed at exit, before the check.
    const char *testLeakOptions = std::getenv("LSAN_OPTIONS");
    // The test's own LSAN_OPTIONS, or else the suppression file, always gets ":use_tls=0"
    // appended.
    const std::string leakOptions =
        (testLeakOptions != nullptr ? std::string(testLeakOptions)
                                    : "suppressions=" + (SourceDir() / ".ci" / "lsan.supp").string()) +
        ":use_tls=0";

    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        int in = open(inPath.c_str(), O_RDONLY);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Exit code 126 marks a child that could not set up its streams or working directory.
        if (in < 0 || out < 0 || err < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (!options.workDir.empty() && chdir(options.workDir.c_str()) != 0) _exit(126);
        // This is set before options.env is applied, so an LSAN_OPTIONS entry there overrides it.
        setenv("LSAN_OPTIONS", leakOptions.c_str(), 1);
        for (const auto &[name, value] : options.env) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::vector<char *> argv;
        // argv[0] is the program path as given.
        argv.push_back(const_cast<char *>(program.c_str()));
        for (const auto &arg : options.args) argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // execv returns only on failure, which is reported as 127.
        _exit(127);
    }
    int status = 0;
    // waitpid is retried until it reports the child, for instance after an interrupted call.
    while (waitpid(pid, &status, 0) < 0) {
    }
    RunResult result;
    // A killed child gets 128 plus the signal, so SIGKILL (9) gives 137; otherwise exitCode stays
    // -1.
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.exitCode = 128 + WTERMSIG(status);
    // The child has ended, so both output files are complete here.
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    return result;
}

RunResult RunUnderFileSizeLimit(const std::string &program, int blocks, RunOptions options) {
    // In the sh -c script, $0 is the program and "$@" the original arguments. The ignored SIGXFSZ
    // and the ulimit both carry through exec into the program.
    const std::vector<std::string> shell = {
        "-c", "trap '' XFSZ; ulimit -f " + std::to_string(blocks) + "; exec \"$0\" \"$@\"", program};
    options.args.insert(options.args.begin(), shell.begin(), shell.end());
    return Run("/bin/sh", options);
}

RunResult RunWithInstallation(const std::string &program, const std::filesystem::path &dir,
                              const std::vector<std::string> &args) {
    RunOptions options;
    options.workDir = dir;
    options.args = args;
    // The nullopt removes BROWSER from the child's environment.
    options.env = {{"INST_PATH", SourceDir().string()}, {"BROWSER", std::nullopt}};
    return Run(program, options);
}

void ExpectGolden(const std::string &actual, const std::filesystem::path &golden) {
    const char *update = std::getenv("VELK_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        std::filesystem::create_directories(golden.parent_path());
        WriteFile(golden, actual);
        return;
    }
    // ASSERT returns on a missing golden file, so the comparison below never reads a missing file.
    ASSERT_TRUE(std::filesystem::exists(golden)) << golden;
    EXPECT_EQ(actual, ReadFile(golden)) << "differs from " << golden;
}

}  // namespace e2e
