// The hand-off to a post-processor, run for real in a temporary working
// directory: recording stand-ins of our own in place of the programs, at paths
// with blanks and '$', under a working directory full of shell specials.
#include "reports/postprocessor_handoff.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "control/signal_types.h"
#include "report_study.h"
#include "reports/curve_export.h"

namespace {

namespace fs = std::filesystem;
using study::InWorkDir;

// A working directory name with a blank, quotes, a $(...) substitution, ';' and '#'. If any script
// or command line put it through a shell unquoted, a file named pwned would appear, and the tests
// check for that file.
constexpr const char *kHostileDirectory = "we ird 'q' \"d\" $(touch pwned);#x";

std::string Slurp(const fs::path &path) {
    // Reads the whole file as bytes. A file that can't be opened yields an empty string, which the
    // /proc check below relies on.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A stand-in program that appends its working directory and arguments, one a
// line, to the record file, then runs the given tail of shell commands.
std::string StandIn(const fs::path &path, const fs::path &record, const std::string &tail = "") {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\n{ printf 'cwd=%s\\n' \"$PWD\"; for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done; }"
                        << " >> '" << record.string() << "'\n"
                        << tail;
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    return path.string();
}

class Handoff : public testing::Test {
protected:
    void Prepare(int format) {
        // Resets first so the previous working directory is torn down before a new one is made;
        // one test calls Prepare once per case.
        dir_.reset();
        dir_ = std::make_unique<InWorkDir>(kHostileDirectory);
        record_ = dir_->root() / "record.txt";
        // The scripts' convert and gs lines reach recording stand-ins too.
        tools_ = dir_->root() / "tools";
        StandIn(tools_ / "convert", dir_->root() / "tools.txt");
        StandIn(tools_ / "gs", dir_->root() / "tools.txt");
        setenv("PATH", (tools_.string() + ":/usr/bin:/bin").c_str(), 1);
        s_.BuildSmallStudy();
        s_.SetFormat(format);
        s_.GiveCurveColors();
        s_.workspace().postProcessorMode = 1;
        s_.output().scale[GetSignalType("DS")] = 0.001;
        s_.output().scale[GetSignalType("MA")] = 1000;
        s_.output().scale[GetSignalType("TI")] = 0.001;
        // Removes all three output folders, so that afterwards only the current case's folder can
        // exist.
        fs::remove_all("lspost");
        fs::remove_all("hypergraph");
        fs::remove_all("pamview");
    }
    void SetUp() override {
        const char *path = std::getenv("PATH");
        // Falls back to a default PATH when none is set.
        oldPath_ = path != nullptr ? path : "/usr/bin:/bin";
    }
    void TearDown() override {
        // Clears the time bound so that the 1 s limit of the death test doesn't carry over to
        // later tests.
        SetPostprocessorTimeLimit(0);
        setenv("PATH", oldPath_.c_str(), 1);
        dir_.reset();
    }

    std::string Program(const std::string &tail = "") {
        // The directory holds a blank and the file name a '$', to test quoting of program paths.
        return StandIn(dir_->root() / "bin dir" / "$post proc", record_, tail);
    }

    study::Study s_;
    std::unique_ptr<InWorkDir> dir_;
    fs::path record_;
    fs::path tools_;
    std::string oldPath_;
};

TEST_F(Handoff, LsPrePostRunsTheMasterScriptWithTheRecordedArguments) {
    Prepare(4);
    s_.workspace().lsPrePostProgram = s_.Text(Program());
    s_.workspace().startBrowser = 1;
    s_.workspace().browser = s_.Text(StandIn(dir_->root() / "bin dir" / "br$owser", record_));
    // created reports whether a resource file was made; format 4 makes none.
    const bool created = PreparePostprocessorOutput();
    EXPECT_FALSE(created);
    ASSERT_TRUE(fs::is_directory("lspost"));
    WriteCurveFiles();
    RunPostprocessorHandoff(created);
    // The browser runs in the background of the script; give it a moment.
    for (int i = 0; i < 50 && Slurp(record_).find("arg=file://") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string cwd = fs::current_path().string();
    std::string encoded;
    for (unsigned char c : cwd) {
        char hex[4];
        const bool keep = std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        std::snprintf(hex, sizeof hex, keep ? "%c" : "%%%02X", c);
        encoded += hex;
    }
    // The post-processor runs first with c=lspost/master.cfile, then the browser, both in the
    // current directory.
    EXPECT_EQ(Slurp(record_), "cwd=" + cwd + "\narg=c=lspost/master.cfile\ncwd=" + cwd + "\narg=file://" + encoded +
                                  "/html/result_VELKrate.html\n");
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(dir_->root() / "pwned"));
    EXPECT_TRUE(fs::exists("lspost/master.cfile"));
    EXPECT_TRUE(fs::exists("lspost/lc2_sub2_sig1.cfile"));
    // master.sh shrinks every image LS-PrePost printed; ISO 9790 has no res image.
    const std::string tools = Slurp(dir_->root() / "tools.txt");
    // convert gets the image path twice, before and after -resize 390x254.
    EXPECT_NE(tools.find("cwd=" + cwd + "\narg=images/lc1_sig1_exp.png\narg=-resize\narg=390x254\n"
                         "arg=images/lc1_sig1_exp.png\n"),
              std::string::npos)
        << tools;
    EXPECT_EQ(tools.find("lc3_sig1_res"), std::string::npos);
    size_t converts = 0;
    for (size_t at = tools.find("arg=-resize"); at != std::string::npos; at = tools.find("arg=-resize", at + 1))
        ++converts;
    EXPECT_EQ(converts, 11u);
}

using HandoffDeathTest = Handoff;

// The diagrams of a script that was stopped are missing: the run fails.
TEST_F(HandoffDeathTest, AHyperGraphThatNeverPrintsIsStoppedAfterTheBoundAndTheRunFails) {
    Prepare(2);
    // The stand-in records, leaves its pid and writes no images/curves.ps, so
    // the script's waiting loop would run for ever.
    const fs::path pidFile = dir_->root() / "pid";
    s_.workspace().hyperGraphProgram = s_.Text(Program("echo $$ > '" + pidFile.string() + "'; exec sleep 300\n"));
    const bool created = PreparePostprocessorOutput();
    WriteCurveFiles();
    SetPostprocessorTimeLimit(1);
    const auto start = std::chrono::steady_clock::now();
    // The study's subloadcase gets no HyperGraph diagrams: the warning comes
    // once, before the script runs.
    EXPECT_EXIT(RunPostprocessorHandoff(created), testing::ExitedWithCode(1),
                "^\\.Warning: HyperGraph draws no diagrams for subloadcases: the signals of load case\\(s\\) Sled get "
                "no diagrams\nError: post-processor script hypergraph/master\\.sh did not finish within 1 s and was "
                "stopped: the diagrams are missing\n$");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 30.0);  // far below the stand-in's 300 s: the bound ended it
    // The arguments are -p, the master.mvw file and images/curves.ps. The record is a file on
    // disk, so the parent can read it after the child exits.
    EXPECT_EQ(Slurp(record_), "cwd=" + fs::current_path().string() +
                                  "\narg=-p\narg=hypergraph/master.mvw\narg=images/curves.ps\n");
    // The stand-in went with the script's process group.
    const std::string pid = Slurp(pidFile);
    ASSERT_FALSE(pid.empty());
    bool gone = false;
    for (int i = 0; i < 50 && !gone; ++i) {
        // The substring drops the newline that echo wrote. The process counts as gone when its
        // stat file can't be read or its state is Z.
        const std::string stat = Slurp("/proc/" + pid.substr(0, pid.find('\n')) + "/stat");
        gone = stat.empty() || stat.find(") Z ") != std::string::npos;
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(gone);
}

TEST_F(Handoff, PamViewRunsEveryDiagramAndMovesTheResourceFileItMade) {
    Prepare(5);
    s_.workspace().pamViewProgram = s_.Text(Program());
    const bool created = PreparePostprocessorOutput();
    EXPECT_TRUE(created);
    EXPECT_EQ(Slurp("PV.custom"),
              "SSW2D:\n820 648\nEND\nCRVTITLEFONT: -adobe-courier-bold-r-normal--14-140-75-75-m-90-iso8859-1\n");
    WriteCurveFiles();
    RunPostprocessorHandoff(created);
    std::string expected;
    const std::string cwd = "cwd=" + fs::current_path().string() + "\n";
    // Each stem gets an _exp and a _res -cmdf call, in this order. The subloadcase study lc2 does
    // not appear.
    for (const char *stem : {"lc1_sig1", "lc1_sig2", "lc3_sig1", "lc4_sig1"})
        expected += cwd + "arg=-cmdf\narg=pamview/" + stem + "_exp.cmdf\n" + cwd + "arg=-cmdf\narg=pamview/" + stem +
                    "_res.cmdf\n";
    EXPECT_EQ(Slurp(record_), expected);
    // The resource file that this run created is moved into pamview.
    EXPECT_FALSE(fs::exists("PV.custom"));
    EXPECT_TRUE(fs::exists("pamview/PV.custom"));
}

TEST_F(Handoff, AnExistingResourceFileStaysWhereItIs) {
    Prepare(5);
    s_.workspace().pamViewProgram = s_.Text(Program());
    std::ofstream("PV.custom") << "mine\n";
    const bool created = PreparePostprocessorOutput();
    // An existing PV.custom gives created false, so the file is neither rewritten nor moved.
    EXPECT_FALSE(created);
    WriteCurveFiles();
    RunPostprocessorHandoff(created);
    EXPECT_EQ(Slurp("PV.custom"), "mine\n");
    EXPECT_FALSE(fs::exists("pamview/PV.custom"));
}

TEST_F(Handoff, FoldersByFormatAndNothingOutsidePostProcessorMode) {
    struct Case {
        int mode;
        int format;
        const char *folder;
    };
    // Mode 1 with format 2, 4 or 5 gives one folder each. Format 1, or mode 0, gives no folder.
    const Case cases[] = {{1, 2, "hypergraph"}, {1, 4, "lspost"}, {1, 5, "pamview"}, {1, 1, nullptr}, {0, 4, nullptr}};
    for (const Case &c : cases) {
        Prepare(c.format);
        s_.workspace().postProcessorMode = c.mode;
        s_.workspace().pamViewProgram = s_.Text("/opt/pamview");
        PreparePostprocessorOutput();
        // With no folder, a run passed false must also create nothing.
        if (c.folder == nullptr) RunPostprocessorHandoff(false);  // neither written nor run
        for (const char *folder : {"hypergraph", "lspost", "pamview"}) {
            const bool wanted = c.folder != nullptr && std::string(folder) == c.folder;
            EXPECT_EQ(fs::exists(folder), wanted) << c.mode << " " << c.format << " " << folder;
            if (wanted) {
                // umask can only be read by setting it, so it is set to 0 and restored. With umask
                // 077 the expected mode is 0700; with 022 it is 0750.
                const mode_t mask = umask(0);
                umask(mask);
                EXPECT_EQ(fs::status(folder).permissions(), static_cast<fs::perms>(0750 & ~mask));
            }
        }
        // PV.custom appears only for format 5 in mode 1.
        EXPECT_EQ(fs::exists("PV.custom"), c.format == 5 && c.mode == 1);
    }
}

TEST_F(Handoff, AProgramPathWithABangEndsTheRunBeforeAnyFolderOrFile) {
    Prepare(2);
    s_.workspace().hyperGraphProgram = s_.Text("/opt/hyper!graph");
    // A '!' in the program path makes the run exit with code 1 before any folder is made.
    EXPECT_EXIT(PreparePostprocessorOutput(), testing::ExitedWithCode(1),
                "^Error: Can't use program path /opt/hyper!graph in a start script\n$");
    EXPECT_FALSE(fs::exists("hypergraph"));
}

}  // namespace
