/*
 * Checks AskWeightQuestion, which prints its prompt on stderr and reads one word from stdin. An
 * answer starting with n or N normalises, a or A ends the process with exit code 0, and anything
 * else, including an empty input, keeps the weights.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <unistd.h>

#include "control/weight_question.h"

namespace {

// Points stdin at a file holding the given answer text.
void AnswerWith(const std::string &text) {
    // One file per process: ctest runs the tests in parallel processes.
    const std::string path = testing::TempDir() + "weight_answer_" + std::to_string(getpid()) + ".txt";
    FILE *file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(text.c_str(), file);
    std::fclose(file);
    // freopen rebinds stdin itself to the file, so the function under test reads the prepared
    // answer.
    ASSERT_NE(std::freopen(path.c_str(), "r", stdin), nullptr);
}

TEST(WeightQuestion, FirstCharacterOfTheWordDecides) {
    const struct {
        const char *input;
        WeightAnswer answer;
    } cases[] = {
        {"n\n", kNormaliseWeights}, {"  Normalise\n", kNormaliseWeights}, {"k\n", kKeepWeights},
        {"x\n", kKeepWeights},      {"", kKeepWeights},                   {"\n\n", kKeepWeights},
    };
    for (const auto &c : cases) {
        AnswerWith(c.input);
        testing::internal::CaptureStderr();
        EXPECT_EQ(AskWeightQuestion(), c.answer) << "answer [" << c.input << "]";
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "[A]bort, [N]ormalise or [K]eep ? ");
    }
}

// The first read takes only twelve k's and keeps. The next read starts at the thirteenth
// character, "n", and normalises. The third read, "y", keeps.
TEST(WeightQuestion, OneWordOfAtMostTwelveCharactersIsReadPerQuestion) {
    AnswerWith("kkkkkkkkkkkkn y\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(AskWeightQuestion(), kKeepWeights);
    EXPECT_EQ(AskWeightQuestion(), kNormaliseWeights);
    EXPECT_EQ(AskWeightQuestion(), kKeepWeights);
    testing::internal::GetCapturedStderr();
}

TEST(WeightQuestionDeathTest, AbortEndsTheRunWithExitCodeZero) {
    for (const char *answer : {"a\n", "Abort\n"}) {
        AnswerWith(answer);
        // The regex ends with $, so the prompt has to be the last thing written before the process
        // exits.
        EXPECT_EXIT(AskWeightQuestion(), testing::ExitedWithCode(0), "or \\[K\\]eep \\? $");
    }
}

}  // namespace
