/*
 * Tests the base text and memory helpers: trimming that strips C-locale white space but keeps high
 * bytes, unit trimming that also drops end parentheses, emptiness and ASCII-only upper case, the
 * growing concatenation buffer, zero-filling reallocation and the exits on failed allocation.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/memory.h"
#include "base/text_helpers.h"

namespace {

// Trimming works in place and returns a pointer into the copy, so the result is copied into the
// returned string before the copy goes away.
std::string Trimmed(const char *input, char *(*trim)(char *)) {
    std::string copy(input);
    return trim(copy.data());
}

// One input with what CleanString keeps and what CleanUnitString keeps; the latter also drops runs
// of parentheses at either end, matched or not, so kg/(m*s*s) gives kg/(m*s*s.
struct TrimCase {
    const char *input;
    const char *clean;
    const char *cleanUnit;
};

TEST(TextHelpers, TrimsWhiteSpaceButKeepsHighBytes) {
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
    EXPECT_EQ(CleanString(nullptr), nullptr);
    EXPECT_EQ(CleanUnitString(nullptr), nullptr);
}

// A text of blanks alone yields the text's end, a pointer to its terminator, not its start.
TEST(TextHelpers, CleanStringOfBlanksPointsAtTheTextEnd) {
    char text[] = "   ";
    char *kept = CleanString(text);
    EXPECT_EQ(kept, text + 3);
    EXPECT_EQ(*kept, '\0');
}

TEST(TextHelpers, EmptinessAndUpperCase) {
    EXPECT_EQ(IsEmptyString(""), 1);
    EXPECT_EQ(IsEmptyString(" \t\n"), 1);
    EXPECT_EQ(IsEmptyString(" x"), 0);
    EXPECT_EQ(IsEmptyString(" \xA0"), 0);
    // A high byte sign-extended from a plain char, here 0xFFFFFFA0, must still count as no space.
    EXPECT_EQ(c_isspace(static_cast<unsigned int>(static_cast<int>(static_cast<signed char>('\xA0')))), 0);
    EXPECT_NE(c_isspace('\v'), 0);
    char text[] = "abc-\xE9z";
    EXPECT_STREQ(StringToUpper(text), "ABC-\xE9Z");
}

// used counts the terminator: abc gives 4 with capacity 6, twice its length; appending de then
// raises capacity by 2*2 to 10.
TEST(TextHelpers, CatStringGrowsByTwiceTheAppendedLength) {
    char *buffer = nullptr;
    int32_t used = 0, capacity = 0;
    buffer = VelkCatString(buffer, "abc", &used, &capacity);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(used, 4);
    EXPECT_EQ(capacity, 6);
    buffer = VelkCatString(buffer, "de", &used, &capacity);
    EXPECT_STREQ(buffer, "abcde");
    EXPECT_EQ(used, 6);
    EXPECT_EQ(capacity, 10);
    for (int i = 0; i < 1000; ++i) buffer = VelkCatString(buffer, "0123456789", &used, &capacity);
    EXPECT_EQ(std::strlen(buffer), 5u + 10000u);
    EXPECT_EQ(used, 6 + 10000);
    EXPECT_GE(capacity, used);
    std::free(buffer);
}

TEST(TextHelpers, CatStringOfEmptyTextOnEmptyBufferGivesValidText) {
    char *buffer = nullptr;
    int32_t used = 0, capacity = 0;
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
    // Going from 1 to 3 elements of 12 bytes gives 36 bytes: the first 12 keep their 0xAB, bytes
    // 12 to 35 come zeroed.
    block = static_cast<unsigned char *>(RealloMemo(block, 12, 3, 1));
    EXPECT_EQ(block[11], 0xAB);
    for (int i = 12; i < 36; ++i) EXPECT_EQ(block[i], 0) << i;
    EXPECT_EQ(RealloMemo(block, 12, 0, 3), nullptr);

    EXPECT_EQ(StrDup(nullptr), nullptr);
    char *copy = StrDup("text");
    EXPECT_STREQ(copy, "text");
    FreeMemo(copy);
    // FreeMemo also clears the pointer it is given.
    EXPECT_EQ(copy, nullptr);
}

TEST(MemoryDeathTest, ExhaustionAndOverflowEndTheRunWithTheMessage) {
    EXPECT_EXIT(GetMemo(1 << 30, 1 << 30), testing::ExitedWithCode(1), "Error in GetMemo: Can't allocate memory: ");
    // The message shows the requested product, -1 times 4 as -4.
    EXPECT_EXIT(GetMemo(-1, 4), testing::ExitedWithCode(1), "Error in GetMemo: Can't allocate memory: -4 !\n");
    EXPECT_EXIT(RealloMemo(nullptr, 1 << 30, 1 << 30, 0), testing::ExitedWithCode(1),
                "Error in RealloMemo: Can't allocate memory: ");
}

}  // namespace
