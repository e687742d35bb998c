/*
 * Exercises the run-control text helpers, memory helpers, fatal messages and record defaults by
 * calling each one directly. The death tests expect exit code 1 and match the exact text on
 * stderr. Tests that need the global workspace point WS at a local or newly created one and set it
 * back to null before they end, so that no later test sees a pointer to a dead object.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "control/memory.h"
#include "control/messages.h"
#include "control/records.h"
#include "control/text_helpers.h"

namespace {

// The trim functions work in place and return a pointer into the buffer, so they get a writable
// copy, and the result is turned into a new string before that copy goes away.
std::string Trimmed(const char *input, char *(*trim)(char *)) {
    std::string copy(input);
    return trim(copy.data());
}

// The clean field holds what CleanString must give and cleanUnit what CleanUnitString must give.
// CleanUnitString also drops round brackets at either end, paired or not: "kg/(m*s*s)" keeps its
// inner "(" but loses the final ")".
struct TrimCase {
    const char *input;
    const char *clean;
    const char *cleanUnit;
};

TEST(TextHelpers, TrimsWhiteSpaceButKeepsHighBytes) {
    // Bytes at or above 0x80, such as 0xA0 and UTF-8 sequences, must survive. Only ASCII white
    // space is stripped.
    const TrimCase cases[] = {
        {"  abc \t\n", "abc", "abc"},
        {" \t ", "", ""},
        {"\xC3\xA9  ", "\xC3\xA9", "\xC3\xA9"},
        {" \xA0x", "\xA0x", "\xA0x"},
        {"x\xA0 ", "x\xA0", "x\xA0"},
        {"  (mm*mm)  ", "(mm*mm)", "mm*mm"},
        {"()", "()", ""},
        {"((m*m))", "((m*m))", "m*m"},
        {"(m*m", "(m*m", "m*m"},
        {"m*m)", "m*m)", "m*m"},
        {"kg/(m*s*s)", "kg/(m*s*s)", "kg/(m*s*s"},
        {"\xB0" "C)", "\xB0" "C)", "\xB0" "C"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Trimmed(c.input, CleanString), c.clean) << "CleanString of [" << c.input << "]";
        EXPECT_EQ(Trimmed(c.input, CleanUnitString), c.cleanUnit) << "CleanUnitString of [" << c.input << "]";
    }
    // A null input returns null rather than failing.
    EXPECT_EQ(CleanString(nullptr), nullptr);
    EXPECT_EQ(CleanUnitString(nullptr), nullptr);
}

TEST(TextHelpers, CleanStringOfBlanksPointsAtTheTextEnd) {
    char text[] = "   ";
    // All-blank text gives a pointer to its terminator, text + 3, not to its start.
    char *kept = CleanString(text);
    EXPECT_EQ(kept, text + 3);
    EXPECT_EQ(*kept, '\0');
}

TEST(TextHelpers, EmptinessAndUpperCase) {
    EXPECT_EQ(IsEmptyString(""), 1);
    EXPECT_EQ(IsEmptyString(" \t\n"), 1);
    EXPECT_EQ(IsEmptyString(" x"), 0);
    EXPECT_EQ(IsEmptyString(" \xA0"), 0);
    // The 0xA0 byte is sign-extended through signed char, as a plain char may be, and must still
    // not count as space.
    EXPECT_EQ(c_isspace(static_cast<unsigned int>(static_cast<int>(static_cast<signed char>('\xA0')))), 0);
    EXPECT_NE(c_isspace('\v'), 0);
    char text[] = "abc-\xE9z";
    // Only ASCII letters are raised. 0xE9 passes through unchanged.
    EXPECT_STREQ(StringToUpper(text), "ABC-\xE9Z");
}

TEST(TextHelpers, CatStringGrowsByTwiceTheAppendedLength) {
    char *buffer = nullptr;
    int32_t used = 0, capacity = 0;
    // The used count includes the terminator, so "abc" gives used 4. Capacity grows by twice the
    // appended length: 0 + 2*3 = 6, and then 6 + 2*2 = 10 after "de".
    buffer = VelkCatString(buffer, "abc", &used, &capacity);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(used, 4);
    EXPECT_EQ(capacity, 6);
    buffer = VelkCatString(buffer, "de", &used, &capacity);
    EXPECT_STREQ(buffer, "abcde");
    EXPECT_EQ(used, 6);
    EXPECT_EQ(capacity, 10);
    // A thousand 10-character appends add 10000 to both the length and the used count.
    for (int i = 0; i < 1000; ++i) buffer = VelkCatString(buffer, "0123456789", &used, &capacity);
    EXPECT_EQ(std::strlen(buffer), 5u + 10000u);
    EXPECT_EQ(used, 6 + 10000);
    EXPECT_GE(capacity, used);
    std::free(buffer);
}

TEST(TextHelpers, CatStringOfEmptyTextOnEmptyBufferGivesValidText) {
    char *buffer = nullptr;
    int32_t used = 0, capacity = 0;
    // Appending nothing to a null buffer still yields an allocated empty string.
    buffer = VelkCatString(buffer, "", &used, &capacity);
    ASSERT_NE(buffer, nullptr);
    EXPECT_STREQ(buffer, "");
    std::free(buffer);
}

TEST(Memory, ReallocZeroesTheNewTailAndFreesAtZero) {
    auto *block = static_cast<unsigned char *>(RealloMemo(nullptr, 12, 1, 0));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(block[i], 0);
    std::memset(block, 0xAB, 12);
    // Growing from 1 to 3 blocks of 12 keeps the old bytes and zero-fills bytes 12 to 35.
    block = static_cast<unsigned char *>(RealloMemo(block, 12, 3, 1));
    EXPECT_EQ(block[11], 0xAB);
    for (int i = 12; i < 36; ++i) EXPECT_EQ(block[i], 0) << i;
    // A new count of 0 frees the block and returns null.
    EXPECT_EQ(RealloMemo(block, 12, 0, 3), nullptr);

    EXPECT_EQ(StrDup(nullptr), nullptr);
    char *copy = StrDup("text");
    EXPECT_STREQ(copy, "text");
    FreeMemo(copy);
    // FreeMemo also sets the variable it is given to null.
    EXPECT_EQ(copy, nullptr);
}

TEST(MemoryDeathTest, ExhaustionAndOverflowEndTheRunWithTheMessage) {
    EXPECT_EXIT(GetMemo(1 << 30, 1 << 30), testing::ExitedWithCode(1), "Error in GetMemo: Can't allocate memory: ");
    // The reported size is the product of the two arguments: -1 * 4 gives -4.
    EXPECT_EXIT(GetMemo(-1, 4), testing::ExitedWithCode(1), "Error in GetMemo: Can't allocate memory: -4 !\n");
    EXPECT_EXIT(RealloMemo(nullptr, 1 << 30, 1 << 30, 0), testing::ExitedWithCode(1),
                "Error in RealloMemo: Can't allocate memory: ");
}

TEST(MessagesDeathTest, FatalErrorNamesTheFileBeingParsed) {
    Workspace workspace{};
    WS = &workspace;
    EXPECT_EXIT(VelkPrintError("Error: bad"), testing::ExitedWithCode(1), "^Error: bad\n$");
    workspace.currentFile = "control.txt";
    // Once currentFile is set, the message gains an "In file" line.
    EXPECT_EXIT(VelkPrintError("Error: bad"), testing::ExitedWithCode(1), "^Error: bad\nIn file control.txt\n$");
    WS = nullptr;
}

TEST(MessagesDeathTest, ParameterRangeCheck) {
    Workspace workspace{};
    WS = &workspace;
    EXPECT_EQ(CheckParameterAndQuit("Signal", "a_sigma", 1.0, 0, 1), 0);
    // A NaN value passes, because every comparison with NaN is false.
    EXPECT_EQ(CheckParameterAndQuit("Signal", "a_sigma", std::nan(""), 0, 1), 0);
    EXPECT_EXIT(CheckParameterAndQuit("Signal", "a_sigma", 1.5, 0, 1), testing::ExitedWithCode(1),
                "^\nError: Signal parameter a_sigma > 1.000000\nQuitting\n\n$");
    // min > max: the lower bound is reported.
    EXPECT_EXIT(CheckParameterAndQuit("Global", "K", 5, 10, 1), testing::ExitedWithCode(1),
                "^\nError: Global parameter K < 10.000000\nQuitting\n\n$");
    WS = nullptr;
}

TEST(Records, UnsetValueTests) {
    // Values at or above 9.5e40 count as unset. Values of ±8e40 mark a value taken from the first
    // signal.
    EXPECT_TRUE(IsUnsetHigh(1e41));
    EXPECT_TRUE(IsUnsetHigh(9.5e40));
    EXPECT_FALSE(IsUnsetHigh(8.9e40));
    EXPECT_TRUE(IsUnsetLow(-1e41));
    EXPECT_TRUE(IsFromFirstSignal(8e40));
    EXPECT_TRUE(IsFromFirstSignal(-8e40));
    EXPECT_FALSE(IsFromFirstSignal(1e41));
    EXPECT_FALSE(IsFromFirstSignal(5.0));
}

TEST(Records, WorkspaceAndDatafileDefaults) {
    Workspace *ws = CreateWorkspace();
    EXPECT_EQ(ws, WS);
    EXPECT_EQ(ws->nextA4CurveNumber, 1);
    EXPECT_EQ(ws->loadcases, nullptr);
    Loadcase loadcase{};
    // AppendElement grows the array and raises the count by one.
    Datafile *datafile = AppendElement(loadcase.datafiles, loadcase.datafileCount);
    InitDatafileDefaults(datafile);
    EXPECT_EQ(loadcase.datafileCount, 1);
    EXPECT_EQ(datafile->voltageFactor, 1.0);
    EXPECT_EQ(datafile->currentFactor, 1.0);
    // The time factor defaults to 0, while the voltage and current factors default to 1.
    EXPECT_EQ(datafile->timeFactor, 0.0);
    std::free(loadcase.datafiles);
    std::free(ws);
    WS = nullptr;
}

}  // namespace
