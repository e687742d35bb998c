// Messages without the run: stderr alone until a sink is installed, then the
// files and the parsed file's name that the sink gives at each message.
#include "base/messages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "read_all.h"

namespace {

MessageTargets g_targets{};
MessageTargets CurrentTargets() { return g_targets; }

// Installs the sink for one test and removes it again.
class MessagesTest : public testing::Test {
protected:
    void SetUp() override {
        g_targets = {};
        SetMessageSink(CurrentTargets);
    }
    void TearDown() override {
        SetMessageSink(nullptr);
        for (FILE *file : {g_targets.messageFile, g_targets.logFile})
            if (file != nullptr) std::fclose(file);
        g_targets = {};
    }
};

using MessagesDeathTest = MessagesTest;

std::string Rewound(FILE *file) {
    std::rewind(file);
    return velk_test::ReadAll(file);
}

TEST(Messages, WithoutASinkEverythingGoesToStderrAlone) {
    SetMessageSink(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(VelkPrintMessage("a message\n"), 1);
    VelkPrintMessage(nullptr);
    WriteToLogFile("a log line\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "a message\n(null).");
    EXPECT_EXIT(VelkPrintError("Error: bad"), testing::ExitedWithCode(1), "^Error: bad\n$");
}

TEST_F(MessagesTest, TheSinkIsAskedAtEveryMessage) {
    testing::internal::CaptureStderr();
    VelkPrintMessage("before the files\n");
    WriteToLogFile("lost\n");
    g_targets.messageFile = std::tmpfile();
    g_targets.logFile = std::tmpfile();
    ASSERT_NE(g_targets.messageFile, nullptr);
    ASSERT_NE(g_targets.logFile, nullptr);
    VelkPrintMessage("a message\n");
    VelkPrintMessage(nullptr);
    WriteToLogFile("a log line\n");
    WriteToLogFile(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "before the files\n.a message\n(null)..");
    EXPECT_EQ(Rewound(g_targets.messageFile), "a message\n(null)");
    EXPECT_EQ(Rewound(g_targets.logFile), "a log line\n(null)");
}

TEST_F(MessagesDeathTest, AFatalErrorNamesTheParsedFileAndExitsWithOne) {
    EXPECT_EXIT(VelkPrintError(nullptr), testing::ExitedWithCode(1), "^\\(null\\)\n$");
    g_targets.parsedFile = "control.txt";
    EXPECT_EXIT(VelkPrintError("Error: bad"), testing::ExitedWithCode(1), "^Error: bad\nIn file control.txt\n$");
    // The fatal message goes to stderr only, never into the message file.
    g_targets.messageFile = std::tmpfile();
    ASSERT_NE(g_targets.messageFile, nullptr);
    EXPECT_EXIT(VelkPrintError("Error: bad"), testing::ExitedWithCode(1), "^Error: bad\nIn file control.txt\n$");
    EXPECT_EQ(Rewound(g_targets.messageFile), "");
}

// A harness's exit hook is called with the code before the process ends.
TEST(ExitDeathTest, TheExitHookSeesTheCodeFirst) {
    auto exitThroughHook = [] {
        VelkSetExitHook([](int code) {
            std::fprintf(stderr, "hook %d\n", code);
            std::fflush(stderr);
            std::_Exit(7);
        });
        VelkPrintError("Error: bad");
    };
    EXPECT_EXIT(exitThroughHook(), testing::ExitedWithCode(7), "^Error: bad\nhook 1\n$");
}

}  // namespace
