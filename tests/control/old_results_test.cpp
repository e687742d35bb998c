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

}  // namespace
