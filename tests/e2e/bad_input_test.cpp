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

// The example study copied into a fresh working directory.
struct Study {
    TempDir dir;
    std::string control = ReadFile(kExample / "crash_study.ctl");
    Study() { fs::copy(kExample, dir.path(), fs::copy_options::recursive); }
    RunResult Rate(const std::string &text, const std::string &name = "study.ctl") {
        WriteFile(dir / name, text);
        return RunIn(dir.path(), {"-p", name}, SourceDir().string());
    }
};

std::string Replaced(std::string text, const std::string &from, const std::string &to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(BadInput, SubloadcaseRatedByCurvesNeedsATestBesideItsSimulation) {
    // The second subloadcase keeps only its simulation; the method it rates
    // with comes from its load case (VELK, ISO18571) or from its own line.
    const std::string femurFiles = "BEGIN DATAFILES\ntests/T2301/T2301.mme 0.0 m-kg-s n\n"
                                   "tests/T2302/T2302.mme 0.0 m-kg-s n\nsimulation/fw56_driver.dat 0.0 mm-t-s n\n"
                                   "END DATAFILES\nEND SUBLOADCASE\nEND LOADCASE";
    const std::string simulationOnly =
        "BEGIN DATAFILES\nsimulation/fw56_driver.dat 0.0 mm-t-s n\nEND DATAFILES\nEND SUBLOADCASE\nEND LOADCASE";
    Study study;
    const std::string oneFile = Replaced(study.control, femurFiles, simulationOnly);
    const std::string refused = "Error: Loadcase 1 has only one datafile. Can't compare curves!\n\nIn file study.ctl\n";
    const struct {
        const char *name;
        std::string text;
    } cases[] = {
        {"load case VELK", oneFile},
        {"load case ISO18571", Replaced(oneFile, "METHOD VELK", "METHOD ISO18571")},
        {"own METHOD VELK under ISO9790", Replaced(Replaced(oneFile, "METHOD VELK", "METHOD ISO9790"),
                                                   "NAM_SLC Femurs", "NAM_SLC Femurs\nMETHOD VELK")},
    };
    for (const auto &c : cases) {
        const RunResult run = study.Rate(c.text);
        EXPECT_EQ(run.exitCode, 1) << c.name;
        const size_t at = run.err.find("Error:");
        EXPECT_EQ(at == std::string::npos ? run.err : run.err.substr(at), refused) << c.name;
    }
    // Rated by ISO 9790, whose reference is the corridor file, one file is enough.
    const RunResult iso9790 = study.Rate(Replaced(oneFile, "METHOD VELK", "METHOD ISO9790"));
    EXPECT_EQ(iso9790.err.find("only one datafile"), std::string::npos) << iso9790.err;
}

}  // namespace

#endif  // VELKRATE_BIN
