#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "control_test_support.h"
#include "control/old_results.h"
#include "control/records.h"

namespace {

using control_test::FreshWorkspace;
using control_test::ScopedChdir;
using control_test::TempDir;
using control_test::WriteFile;
namespace fs = std::filesystem;

const char *const kResultDirectories[] = {"images", "html", "curves", "hypergraph", "lspost", "pamview"};

TEST(OldResults, RemovesTheResultFileAndTheSixDirectoriesOnly) {
    TempDir work;
    const std::string resultName = "r; touch pwned $(touch pwned2) *";
    WriteFile(work / resultName, "old result");
    WriteFile(work / "r", "a file whose name starts the result name");
    WriteFile(work / "keep.txt", "kept");
    for (const char *dir : kResultDirectories) WriteFile(work / dir / "sub/file.png", "old");
    WriteFile(work / "images_old/file.png", "kept");
    // A link that one of the fixed names stands for: the link goes, its target stays.
    WriteFile(work / "target/file", "kept");
    fs::remove_all(work / "lspost");
    fs::create_directory_symlink(work / "target", work / "lspost");

    ScopedChdir inWork(work.path());
    Workspace *ws = FreshWorkspace();
    std::string result = resultName;
    ws->resultFile = result.data();
    RemoveOldResults();

    EXPECT_FALSE(fs::exists(fs::symlink_status(work / resultName)));
    for (const char *dir : kResultDirectories) EXPECT_FALSE(fs::exists(fs::symlink_status(work / dir))) << dir;
    for (const char *kept : {"r", "keep.txt", "images_old/file.png", "target/file"})
        EXPECT_TRUE(fs::exists(work / kept)) << kept;
    EXPECT_FALSE(fs::exists(work / "pwned"));
    EXPECT_FALSE(fs::exists(work / "pwned2"));
}

TEST(OldResults, AResultNameThatIsADirectoryRemovesNothingOfIt) {
    TempDir work;
    WriteFile(work / "results/inner.txt", "kept");
    WriteFile(work / "target.txt", "kept");
    fs::create_symlink(work / "target.txt", work / "link.txt");
    ScopedChdir inWork(work.path());
    Workspace *ws = FreshWorkspace();
    std::string result = "results";
    ws->resultFile = result.data();
    RemoveOldResults();
    EXPECT_TRUE(fs::exists(work / "results/inner.txt"));

    // A link as result file: the link is removed, not what it points at.
    result = "link.txt";
    ws->resultFile = result.data();
    RemoveOldResults();
    EXPECT_FALSE(fs::exists(fs::symlink_status(work / "link.txt")));
    EXPECT_TRUE(fs::exists(work / "target.txt"));
}

// What a study reads is compared with what the run clears and writes as the
// paths lead: written, with their folder resolved (where an output replaces a
// link) and wholly resolved (what an input reads).
TEST(OldResultsDeathTest, InputsAreComparedWhereTheirPathsLead) {
    TempDir work;
    const std::string root = fs::canonical(work.path()).string();
    WriteFile(work / "sim.dat", "input");
    WriteFile(work / "corridor.dat", "input");
    WriteFile(work / "elsewhere/x.dat", "input");
    WriteFile(work / "VELKrate.log", "log");
    fs::create_directories(work / "sub");
    fs::create_symlink("VELKrate.log", work / "log_link.dat");
    fs::create_symlink("sim.dat", work / "out_link.txt");
    fs::create_directory_symlink("elsewhere", work / "curves");
    ScopedChdir inWork(work.path());

    const struct {
        std::string curveFile;
        std::string resultFile;
        const char *refusal;  // the expected message, or null when the files may stand together
    } cases[] = {
        {root + "/html/sim.dat", "result.txt",
         "Error: curve file [^ ]*/html/sim\\.dat lies in the folder html that the run clears"},
        {"sub/../images/sim.dat", "result.txt",
         "Error: curve file sub/\\.\\./images/sim\\.dat lies in the folder images that the run clears"},
        // curves is a link: the run removes the link, and the name leads nowhere after.
        {"curves/x.dat", "result.txt", "Error: curve file curves/x\\.dat lies in the folder curves that the run clears"},
        {"elsewhere/x.dat", "result.txt", nullptr},
        {"curvesX/sim.dat", "result.txt", nullptr},
        {"log_link.dat", "result.txt", "Error: curve file log_link\\.dat is the log file that the run writes"},
        {"./sub/../sim.dat", "sim.dat", "Error: curve file \\./sub/\\.\\./sim\\.dat is the result file that the run writes"},
        {root + "/sim.dat", "./sim.dat", "Error: curve file [^ ]*/sim\\.dat is the result file that the run writes"},
        // The result file replaces a link where it goes, never its target.
        {"sim.dat", "out_link.txt", nullptr},
        {"sim.dat", "sub/../VELKrate.msg", "Error: result file sub/\\.\\./VELKrate\\.msg is the message file that the run writes"},
    };
    for (const auto &c : cases) {
        Workspace *ws = FreshWorkspace();
        std::string result = c.resultFile;
        ws->resultFile = result.data();
        ws->loadcaseCount = 1;
        Loadcase loadcase{};
        Datafile datafile{};
        std::string path = c.curveFile;
        datafile.path = path.data();
        loadcase.datafiles = &datafile;
        loadcase.datafileCount = 1;
        Signal signal{};
        std::string corridor = "corridor.dat";
        signal.corridorFile = corridor.data();
        loadcase.signals = &signal;
        loadcase.signalCount = 1;
        ws->loadcases = &loadcase;
        if (c.refusal == nullptr)
            CheckInputsSurviveTheRun();
        else
            EXPECT_EXIT(CheckInputsSurviveTheRun(), testing::ExitedWithCode(1), std::string("^") + c.refusal + "\n$")
                << c.curveFile;
        // The records are the test's own.
        ws->resultFile = nullptr;
        ws->loadcases = nullptr;
        ws->loadcaseCount = 0;
    }
}

}  // namespace
