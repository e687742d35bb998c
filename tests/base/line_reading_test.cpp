#include "base/line_reading.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/line_ends.h"

namespace {

using namespace std::string_literals;

// The lines ReadTextLine gives for a text, as read until its end.
std::vector<std::string> LinesOf(std::string text) {
    FILE *file = fmemopen(text.data(), text.size(), "r");
    std::vector<std::string> lines;
    char buffer[kLineBufferSize];
    int number = 0;
    while (ReadTextLine(file, buffer, ++number, "t.txt")) lines.emplace_back(buffer);
    std::fclose(file);
    return lines;
}

// The line rule on lines as readers hold them: their bytes and line end.
TEST(LineRule, FaultsOfOneLine) {
    const struct {
        std::string line;
        bool lastCrEndsLine;
        LineFault fault;
    } cases[] = {
        {"1 2\n", true, LineFault::kNone},
        {"1 2\r\n", true, LineFault::kNone},
        {"1 2", true, LineFault::kNone},
        {"1 2\r", true, LineFault::kNone},                 // the file's last byte, or a piece before its LF
        {"1 2\r", false, LineFault::kStrayCarriageReturn},  // a piece whose next byte is no LF
        {"1\r2\n", true, LineFault::kStrayCarriageReturn},
        {"1 2\r\r\n", true, LineFault::kStrayCarriageReturn},
        {"\r", true, LineFault::kNone},
        {"\0" "1 2\n"s, true, LineFault::kNullByte},
        {"39\0.39\n"s, true, LineFault::kNullByte},
        {"1 2\n\0"s, true, LineFault::kNullByte},
        {"1\0\r2\n"s, true, LineFault::kNullByte},
        {"", true, LineFault::kNone},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FindLineFault(c.line.data(), c.line.size(), c.lastCrEndsLine), c.fault) << c.line;
}

TEST(ReadTextLine, LineEndsAsTodayAndTheFilesLastCarriageReturn) {
    EXPECT_EQ(LinesOf("a\nb\r\nc"), (std::vector<std::string>{"a\n", "b\n", "c"}));
    EXPECT_EQ(LinesOf("a\r\nb\r"), (std::vector<std::string>{"a\n", "b"}));
    EXPECT_EQ(LinesOf("a\n\r"), (std::vector<std::string>{"a\n"}));
    EXPECT_EQ(LinesOf(std::string(4095, 'x') + "\r\ny\n"),
              (std::vector<std::string>{std::string(4095, 'x') + "\n", "y\n"}));
}

TEST(ReadTextLineDeathTest, NullBytesAndStrayCarriageReturnsEndTheRun) {
    const std::string stray = " holds a carriage return that ends no line: save it with LF or CR LF line ends\n";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"a\n\0b\n"s, "Error: line 2 of file t.txt holds a null byte\n"},
        {"a\nb\0\n"s, "Error: line 2 of file t.txt holds a null byte\n"},
        {"a\nb\0"s, "Error: line 2 of file t.txt holds a null byte\n"},
        // Lone carriage returns as line ends: named at once, not as one long line.
        {"a\rb\r" + std::string(5000, 'c') + "\r", "Error: line 1 of file t.txt" + stray},
        {"a\r\nb\r\r\n", "Error: line 2 of file t.txt" + stray},
    };
    for (const auto &c : cases)
        EXPECT_EXIT(LinesOf(c.text), testing::ExitedWithCode(1), testing::Eq(c.message)) << c.text;
}

}  // namespace
