// Damaged and mistyped input ends the run with a clear error, never with a
// silent wrong rating; well-formed input in another dress (Windows line
// ends) rates exactly as its plain twin.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e_support.h"

#ifdef VELKRATE_BIN

namespace {

using namespace e2e;
namespace fs = std::filesystem;

const fs::path kExample = SourceDir() / "examples" / "crash_study";
const fs::path kGoldenDir = fs::path(VELK_E2E_DATA_DIR) / "example";
const std::string kBanner = "*** VELKrate 4.2.0 ***\n";

RunResult RunIn(const fs::path &workDir, const std::vector<std::string> &args, const std::string &installDir) {
    RunOptions options;
    options.workDir = workDir;
    options.args = args;
    options.env = {{"INST_PATH", installDir}, {"BROWSER", std::nullopt}};
    return e2e::Run(VELKRATE_BIN, options);
}

// A copy of the installation: its config/ and html/ folders.
void CopyInstallation(const fs::path &to) {
    for (const char *folder : {"config", "html"})
        if (fs::exists(SourceDir() / folder))
            fs::copy(SourceDir() / folder, to / folder, fs::copy_options::recursive);
    fs::create_directories(to / "html");
    WriteFile(to / "html" / "mainTPL.html", "<html>template</html>\n");
}

TEST(BadInput, WorkingDirectoryThatIsTheInstallationEndsTheRunBeforeAnythingIsRemoved) {
    TempDir install;
    CopyInstallation(install.path());
    fs::create_directories(install / "images");
    WriteFile(install / "ctl.txt", "");
    const std::string shown = fs::canonical(install.path()).string();
    const std::string refused = kBanner + ".Error: The working directory " + shown + " is the installation directory\n";

    // Named as it is, with another spelling, and through -i.
    const std::vector<std::vector<std::string>> argLists = {{"ctl.txt"}, {"-i", (install / ".").string(), "ctl.txt"}};
    for (const auto &args : argLists) {
        const RunResult run = RunIn(install.path(), args, args.size() == 1 ? install.path().string() : "/nonexistent");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, refused);
    }
    fs::create_directories(install / "link_parent");
    fs::create_directory_symlink(install.path(), install / "link_parent" / "inst");
    const RunResult linked = RunIn(install.path(), {"ctl.txt"}, (install / "link_parent" / "inst").string());
    EXPECT_EQ(linked.err, refused);

    EXPECT_EQ(ReadFile(install / "html" / "mainTPL.html"), "<html>template</html>\n");
    EXPECT_TRUE(fs::exists(install / "images"));

    // Another working directory runs on with the same installation.
    TempDir work;
    WriteFile(work / "ctl.txt", "");
    const RunResult other = RunIn(work.path(), {"ctl.txt"}, install.path().string());
    EXPECT_EQ(other.err.find("installation directory"), std::string::npos) << other.err;
}

}  // namespace

#endif  // VELKRATE_BIN
