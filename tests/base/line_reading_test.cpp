#include "base/line_reading.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/line_ends.h"

namespace {

using namespace std::string_literals;

// The lines ReadTextLine gives for a text, as read until its end.
std::vector<std::string> LinesOf(std::string text, LongLines longLines = LongLines::kRefuse) {
    FILE *file = fmemopen(text.data(), text.size(), "r");
    std::vector<std::string> lines;
    char buffer[kLineBufferSize];
    int number = 0;
    while (ReadTextLine(file, buffer, ++number, "t.txt", longLines)) lines.emplace_back(buffer);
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
        // A run of carriage returns before the line feed is the line end (a
        // file converted to CR LF twice); anywhere else it ends no line.
        {"1 2\r\r\n", true, LineFault::kNone},
        {"1 2\r\r\r\n", true, LineFault::kNone},
        {"\r\r\n", true, LineFault::kNone},
        {"1\r\r2\n", true, LineFault::kStrayCarriageReturn},
        {"\r\r1 2\n", true, LineFault::kStrayCarriageReturn},
        {"1 2\r\r", true, LineFault::kStrayCarriageReturn},  // only a single one ends the last line
        {"1 2\r\r", false, LineFault::kStrayCarriageReturn},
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

// A CR CR LF text reads line for line as its LF twin, a full-length line too.
TEST(ReadTextLine, RunsOfCarriageReturnsBeforeTheLineFeedReadAsItsLfTwin) {
    const std::string full(4095, 'x');
    const struct {
        std::string text, lfTwin;
    } cases[] = {
        {"a\r\r\nb\r\r\n\r\r\nc", "a\nb\n\nc"},
        {"a\r\r\r\r\nb\r", "a\nb"},
        {full + "\r\r\n" + full + "\r\r\r\n", full + "\n" + full + "\n"},
    };
    for (const auto &c : cases) EXPECT_EQ(LinesOf(c.text), LinesOf(c.lfTwin)) << c.text;
}

// Where asked, a comment line is one line whatever its length: its tail is
// read past, so it is no line of its own; a long line that is no comment
// still ends the run.
TEST(ReadTextLine, LongCommentsAreOneLineWhereAsked) {
    const std::string comment = "#" + std::string(5000, '-') + "TI ; s";
    const std::vector<std::string> lines = LinesOf(comment + "\r\r\nDS ; mm\n#\n", LongLines::kSkipLongComment);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], comment.substr(0, 4095) + "\n");
    EXPECT_EQ(lines[1], "DS ; mm\n");
    EXPECT_EQ(LinesOf(comment, LongLines::kSkipLongComment), std::vector<std::string>{comment.substr(0, 4095)});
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
        {"a\r\nb\r \r\n", "Error: line 2 of file t.txt" + stray},
        // A run of them ends a line only before a line feed.
        {"a\r\r\nb\r\rc\r\r\n", "Error: line 2 of file t.txt" + stray},
        {"a\r\r\nb\r\r", "Error: line 2 of file t.txt" + stray},
        {"a\r\rb\r\rc\r\r", "Error: line 1 of file t.txt" + stray},
    };
    for (const auto &c : cases)
        EXPECT_EXIT(LinesOf(c.text), testing::ExitedWithCode(1), testing::Eq(c.message)) << c.text;
}

// Past its kept start a long comment is still held to the line rule, and a
// long line that is no comment ends the run as before.
TEST(ReadTextLineDeathTest, LongCommentsKeepTheLineRule) {
    const std::string stray = " holds a carriage return that ends no line: save it with LF or CR LF line ends\n";
    const std::string tail = std::string(5000, '-');
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"DS ; mm\n#" + tail + "\rTI ; s\r", "Error: line 2 of file t.txt" + stray},
        {"#" + tail + std::string(1, '\0') + "\n", "Error: line 1 of file t.txt holds a null byte\n"},
        {"DS ; mm\n " + tail + "\n", "Error: line 2 of file t.txt is longer than 4095 characters\n"},
    };
    for (const auto &c : cases)
        EXPECT_EXIT(LinesOf(c.text, LongLines::kSkipLongComment), testing::ExitedWithCode(1), testing::Eq(c.message))
            << c.text.substr(0, 12);
}

}  // namespace
