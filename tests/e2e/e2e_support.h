// Running the real programs from end-to-end tests: a fresh temporary working
// directory, a chosen environment and standard input, and the exit code and
// output streams afterwards.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "temp_dir.h"

namespace e2e {

using TempDir = velk_test::TempDir;

struct RunResult {
    int exitCode = -1;  // the exit code, or 128 + signal number when killed by a signal
    std::string out;
    std::string err;
};

struct RunOptions {
    std::filesystem::path workDir;
    std::vector<std::string> args;  // without the program name
    std::string stdinText;
    // Variables to set (value) or to remove (nullopt) on top of the test's environment.
    std::vector<std::pair<std::string, std::optional<std::string>>> env;
};

RunResult Run(const std::string &program, const RunOptions &options);

// Runs the program as Run does under a file-size limit of the given number of
// ulimit blocks (512 or 1024 bytes, as the shell counts them), SIGXFSZ
// ignored: a write past the limit fails with EFBIG, as on a full disk.
RunResult RunUnderFileSizeLimit(const std::string &program, int blocks, RunOptions options);

// Runs the program in dir with the repository as installation (INST_PATH) and
// no BROWSER in the environment.
RunResult RunWithInstallation(const std::string &program, const std::filesystem::path &dir,
                              const std::vector<std::string> &args);

// The rating program, run as RunWithInstallation runs it.
inline RunResult RunVelkrate(const TempDir &dir, const std::vector<std::string> &args) {
    return RunWithInstallation(VELKRATE_BIN, dir.path(), args);
}

// Compares a generated text with its golden file. With VELK_UPDATE_GOLDEN=1
// the golden file is rewritten instead (review the difference before
// committing it).
void ExpectGolden(const std::string &actual, const std::filesystem::path &golden);

std::string ReadFile(const std::filesystem::path &path);
void WriteFile(const std::filesystem::path &path, const std::string &content);

// The rows of a signal in the tables of a result file: the lines that begin
// with its name and a blank.
std::vector<std::string> ResultRows(const std::string &result, const std::string &name);

// The fields of a result-file row, as blanks separate them.
std::vector<std::string> Fields(const std::string &row);

// The repository root, which is a valid installation directory (INST_PATH).
std::filesystem::path SourceDir();

// The bundled example study, examples/crash_study of the repository.
std::filesystem::path ExampleDir();

// A copy of the installation (the repository's config/ and html/) in
// root/inst, for a test that changes its files; its path.
std::filesystem::path CopyInstallation(const std::filesystem::path &root);

// A copy of the installation whose VELKrate.cfg names, on a line of the given
// key, a shell script of ours (root/bin/postprocessor) with the given body;
// the installation's path.
std::filesystem::path InstallationWithProgram(const std::filesystem::path &root, const std::string &key,
                                              const std::string &body);

}  // namespace e2e
