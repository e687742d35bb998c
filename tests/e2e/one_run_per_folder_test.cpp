// One run per working directory: a run holds its folder from before it
// empties its log until it ends, and a second run started there ends at once,
// having written, emptied and removed nothing. Runs in different folders go
// on side by side. The first run is held in its post-processor step by a
// PAM-View stand-in of ours that waits for the test's word; the test also
// holds a folder itself, with flock on the directory as a run does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

const fs::path kExample = ExampleDir();

std::string Refusal(const fs::path &dir) {
    return "Error: another VELKrate run is using the folder " + fs::canonical(dir).string() +
           ": start this run when it has ended, or in another folder\n";
}

// Every file under dir with its content, and every folder, by relative path.
std::map<std::string, std::string> Snapshot(const fs::path &dir) {
    std::map<std::string, std::string> files;
    for (const auto &entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(entry.path(), dir).string();
        files[name] = entry.is_regular_file() ? ReadFile(entry.path()) : std::string("<folder>");
    }
    return files;
}

// The example study in dir as study.ctl, drawn by the given OUTPUT_FORMAT.
void WriteStudy(const fs::path &dir, const std::string &outputFormat) {
    fs::copy(kExample, dir, fs::copy_options::recursive);
    std::string control = ReadFile(dir / "crash_study.ctl");
    const std::string line = "OUTPUT_FORMAT hypergraph";
    const size_t at = control.find(line);
    ASSERT_NE(at, std::string::npos);
    control.replace(at, line.size(), "OUTPUT_FORMAT " + outputFormat);
    WriteFile(dir / "study.ctl", control);
}

// Holds a folder as a run does, for as long as it lives.
class FolderHold {
public:
    explicit FolderHold(const fs::path &dir) : fd_(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(flock(fd_, LOCK_EX | LOCK_NB), 0);
    }
    ~FolderHold() {
        if (fd_ >= 0) close(fd_);
    }
    FolderHold(const FolderHold &) = delete;
    FolderHold &operator=(const FolderHold &) = delete;

private:
    int fd_;
};

// A folder held by another run: the new run, with or without options that
// name other outputs, ends with the message on stderr alone and leaves every
// file as it was, the old log and message file included; once the folder is
// free, the same run rates.
TEST(OneRunPerFolder, ASecondRunInAHeldFolderEndsAtOnceAndTouchesNothing) {
    TempDir dir;
    WriteStudy(dir.path(), "hypergraph");
    // What a first run has written so far.
    WriteFile(dir / "VELKrate.log", "Parsing command line arguments\nthe first run's log\n");
    WriteFile(dir / "VELKrate.msg", "Warning: the first run's warning\n");
    WriteFile(dir / "result_VELKrate.txt", "the first run's results\n");
    fs::create_directories(dir / "html");
    WriteFile(dir / "html" / "result_VELKrate.html", "the first run's page\n");
    fs::create_directories(dir / "images");
    WriteFile(dir / "images" / "lc1_sig1_exp.png", "the first run's image\n");
    const std::map<std::string, std::string> before = Snapshot(dir.path());

    const std::vector<std::vector<std::string>> runs = {
        {"study.ctl"},
        {"-o", "other.txt", "-h", "other.html", "study.ctl"},
        {"-p", "-a", "study.ctl"},
        {"no_such.ctl"},
    };
    {
        FolderHold hold(dir.path());
        for (const auto &args : runs) {
            SCOPED_TRACE(args.front());
            const RunResult run = RunVelkrate(dir, args);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err, Refusal(dir.path()));
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(Snapshot(dir.path()), before);
        }
    }
    const RunResult free = RunVelkrate(dir, {"study.ctl"});
    ASSERT_EQ(free.exitCode, 0) << free.err;
    EXPECT_NE(ReadFile(dir / "VELKrate.log").find("VELKrate successful terminated\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "images" / "lc1_sig1_exp.png"));
}

// Two real runs of one study in one folder: the first waits in its
// post-processor step, a second study started there meanwhile ends with the
// message, and a run in another folder rates alongside. The first then ends
// whole: its results equal those of the run in the other folder, its log and
// message file are its own, and nothing of the second is anywhere.
TEST(OneRunPerFolder, TheFirstRunEndsWholeWhileASecondIsRefusedAndAnotherFolderRates) {
    TempDir root;
    const fs::path install = CopyInstallation(root.path());
    const fs::path started = root / "started";
    const fs::path go = root / "go";
    // Bounded: a stand-in that never hears the word still ends within a minute.
    const fs::path program = root / "bin" / "pamview";
    fs::create_directories(program.parent_path());
    WriteFile(program, "#!/bin/sh\n: > '" + started.string() + "'\ni=0\nwhile [ ! -e '" + go.string() +
                           "' ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n");
    fs::permissions(program, fs::perms::owner_all);
    WriteFile(install / "config" / "VELKrate.cfg",
              ReadFile(install / "config" / "VELKrate.cfg") + "PAMVIEW " + program.string() + "\n");

    const fs::path first = root / "first";
    const fs::path other = root / "other";
    WriteStudy(first, "pamview");
    WriteStudy(other, "pamview");
    // The second study: another one, with its own output names.
    WriteFile(first / "second.ctl", ReadFile(first / "study.ctl") + "# the second study\n");

    RunOptions options;
    options.args = {"study.ctl"};
    options.env = {{"INST_PATH", install.string()}, {"BROWSER", std::nullopt}};
    options.workDir = first;
    std::future<RunResult> firstRun = std::async(std::launch::async, [options] { return e2e::Run(VELKRATE_BIN, options); });
    // Whatever happens below, the first run hears the word in the end.
    struct Word {
        fs::path go;
        ~Word() { WriteFile(go, ""); }
    } word{go};

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(started) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fs::exists(started)) << "the first run never reached its post-processor";
    const std::map<std::string, std::string> midway = Snapshot(first);

    RunOptions second = options;
    second.args = {"-o", "second.txt", "-h", "second.html", "second.ctl"};
    const RunResult refused = e2e::Run(VELKRATE_BIN, second);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, Refusal(first));
    EXPECT_EQ(Snapshot(first), midway);

    // Another folder is not held: its run rates while the first still waits.
    fs::remove(started);
    RunOptions beside = options;
    beside.workDir = other;
    std::future<RunResult> otherRun = std::async(std::launch::async, [beside] { return e2e::Run(VELKRATE_BIN, beside); });
    while (!fs::exists(started) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(fs::exists(started)) << "the run in the other folder never reached its post-processor";

    WriteFile(go, "");
    const RunResult done = firstRun.get();
    const RunResult alongside = otherRun.get();
    ASSERT_EQ(done.exitCode, 0) << done.err;
    ASSERT_EQ(alongside.exitCode, 0) << alongside.err;

    EXPECT_EQ(ReadFile(first / "result_VELKrate.txt"), ReadFile(other / "result_VELKrate.txt"));
    EXPECT_NE(ReadFile(first / "result_VELKrate.txt").find("Total Result:"), std::string::npos);
    EXPECT_EQ(ReadFile(first / "VELKrate.msg"), ReadFile(other / "VELKrate.msg"));
    EXPECT_NE(ReadFile(first / "VELKrate.msg").find("Warning: Number of supporting points"), std::string::npos);
    const std::string log = ReadFile(first / "VELKrate.log");
    EXPECT_EQ(log.rfind("Parsing command line arguments\n", 0), 0u) << log;
    EXPECT_NE(log.find("VELKrate successful terminated\n"), std::string::npos);
    EXPECT_EQ(log.find("Parsing command line arguments", 1), std::string::npos) << "two runs in one log";
    for (const char *file : {"html/result_VELKrate.html", "html/all_pages.html", "pamview/master.sh",
                             "curves/lc1_sub1_sig1_exp.pv"})
        EXPECT_TRUE(fs::is_regular_file(first / file)) << file;
    for (const char *file : {"second.txt", "html/second.html"}) EXPECT_FALSE(fs::exists(first / file)) << file;
}

}  // namespace
