#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "base/output_files.h"
#include "control/records.h"
#include "control/startup.h"
#include "control_test_support.h"
#include "file_size_limit.h"

namespace {

using control_test::FreshWorkspace;
using control_test::ReadFile;
using control_test::TempDir;

// The post-processor scripts append to the log (">>& VELKrate.log") while the
// run holds it open; the run's later lines must come behind theirs, not over them.
TEST(OpenLogFile, EmptiesAnOldLogAndThenOnlyAppends) {
    velk_test::TempDir dir;
    const std::string path = dir.Write("VELKrate.log", "an old run's log, longer than what follows\n");
    FILE *log = OpenLogFile(path.c_str());
    ASSERT_NE(log, nullptr);
    std::fputs("before the script\n", log);
    std::fflush(log);
    const int script = open(path.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(script, 0);
    const std::string scriptOutput = "post-processor output\n";
    ASSERT_EQ(write(script, scriptOutput.data(), scriptOutput.size()), static_cast<ssize_t>(scriptOutput.size()));
    close(script);
    std::fputs("after the script\n", log);
    std::fclose(log);
    std::ifstream in(path);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              "before the script\npost-processor output\nafter the script\n");
}

TEST(OpenLogFile, AFileThatCannotBeCreatedGivesNull) {
    velk_test::TempDir dir;
    EXPECT_EQ(OpenLogFile(dir.Path("missing/VELKrate.log").c_str()), nullptr);
}

// The message file is reported first, but only after both are closed; the
// fatal message itself goes to stderr alone.
TEST(CloseLogAndMessageFilesDeathTest, AFailedWriteToEitherEndsTheRun) {
    const struct {
        bool messagesFail;
        bool logFails;
        const char *message;
    } cases[] = {
        {true, false, "Error: Can't write file VELKrate.msg\n"},
        {false, true, "Error: Can't write file VELKrate.log\n"},
        {true, true, "Error: Can't write file VELKrate.msg\n"},
    };
    // The disk takes 4 KiB of a file: the short text fits, and so does the
    // message (which the death test catches in a file of its own); the 8 KiB
    // text is lost.
    const std::string fits = "a message\n";
    const std::string lost(8192, 'x');
    for (const auto &c : cases) {
        TempDir dir;
        auto close = [&] {
            FreshWorkspace();
            WS->messageFile = CreateOutputFile(dir.Path("msg").c_str());
            WS->logFile = CreateAppendingOutputFile(dir.Path("log").c_str());
            if (WS->messageFile == nullptr || WS->logFile == nullptr) std::_Exit(2);
            velk_test::FileSizeLimit fullDisk(4096);
            std::fputs((c.messagesFail ? lost : fits).c_str(), WS->messageFile);
            std::fputs((c.logFails ? lost : fits).c_str(), WS->logFile);
            CloseLogAndMessageFiles();
        };
        EXPECT_EXIT(close(), testing::ExitedWithCode(1), testing::Eq(c.message));
    }
}

TEST(CloseLogAndMessageFiles, WrittenFilesAreClosedAndSetAside) {
    TempDir dir;
    FreshWorkspace();
    WS->messageFile = CreateOutputFile(dir.Path("msg"));
    WS->logFile = CreateAppendingOutputFile(dir.Path("log").c_str());
    ASSERT_NE(WS->messageFile, nullptr);
    ASSERT_NE(WS->logFile, nullptr);
    std::fputs("a message\n", WS->messageFile);
    std::fputs("a log line\n", WS->logFile);
    CloseLogAndMessageFiles();
    EXPECT_EQ(WS->messageFile, nullptr);
    EXPECT_EQ(WS->logFile, nullptr);
    EXPECT_EQ(ReadFile(dir / "msg"), "a message\n");
    EXPECT_EQ(ReadFile(dir / "log"), "a log line\n");
    // Without files (they could not be created) there is nothing to report.
    CloseLogAndMessageFiles();
}

}  // namespace
