// The buffered line source of the curve readers gives every line whole,
// however long, with its line end and its line number: long lines across
// block edges and past the buffer, missing line ends. A line is never split,
// so a value padded with blanks reads as its clean twin. A null byte or a
// carriage return that ends no line ends the run at its line, wherever it
// stands in the buffer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "curve_test_support.h"
#include "pipeline/curve_file_helpers.h"
#include "pipeline/curve_reader.h"

namespace {

using curvetest::CurveValues;
using curvetest::TempDir;

// The lines of a text, each with its line end.
std::vector<std::string> LinesOf(const std::string &text) {
    std::vector<std::string> lines;
    size_t begin = 0;
    while (begin < text.size()) {
        const size_t newline = text.find('\n', begin);
        const size_t end = newline == std::string::npos ? text.size() : newline + 1;
        lines.push_back(text.substr(begin, end - begin));
        begin = end;
    }
    return lines;
}

// The text with every run of carriage returns before a line feed cut to one:
// its CR LF twin.
std::string CrLfTwin(const std::string &text) {
    std::string twin;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\r') {
            size_t end = i;
            while (end < text.size() && text[end] == '\r') ++end;
            if (end < text.size() && text[end] == '\n') {
                twin += '\r';
                i = end - 1;
                continue;
            }
        }
        twin += text[i];
    }
    return twin;
}

// The file at path gives the lines of expectedText (by default its own text).
void ExpectWholeLines(const std::string &path, const std::string &text, const std::string &name,
                      const std::string *expectedText = nullptr) {
    FILE *file = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(file != nullptr);
    CurveLineSource source(file, path.c_str());
    CurveLinePosition position;
    const std::vector<std::string> expected = LinesOf(expectedText != nullptr ? *expectedText : text);
    CurveLineView view{};
    for (size_t k = 0; k < expected.size(); ++k) {
        ASSERT_TRUE(source.Next(view, position)) << name << ", line " << k + 1;
        ASSERT_EQ(std::string(view.data, view.length), expected[k]) << name << ", line " << k + 1;
        ASSERT_EQ(position.number, static_cast<int>(k) + 1) << name;
    }
    EXPECT_FALSE(source.Next(view, position)) << name;
    std::fclose(file);
}

TEST(CurveLineSource, WholeLinesWithTheirNumbers) {
    using std::string;
    const string nul(1, '\0');
    const std::vector<string> contents = {
        "",
        "\n",
        "a\nb",
        "1 2\r\n3 4\r\n",
        string(4094, 'x') + "\n" + string(4095, 'y') + "\n" + string(4096, 'z') + "\nend\n",
        string(8190, 'v') + "\nz\n" + string(8191, 'w') + "\n",
        string(9000, 'u'),
        "1 2\r",  // the file's last byte ends the last line
        "a\r\n" + string(300000, 'c') + "\r\nb\r",
        // Lines longer than the source's block, one of them the last.
        "1\n" + string(600000, ' ') + "2\n3\n" + string(1100000, 'q'),
    };
    TempDir dir;
    for (size_t i = 0; i < contents.size(); ++i)
        ExpectWholeLines(dir.Write("case" + std::to_string(i), contents[i]), contents[i], "case " + std::to_string(i));

    // Far more than one block, with long lines and CR LF line ends across
    // the block edges.
    std::mt19937 random(9790);
    string big;
    while (big.size() < 900000) {
        const unsigned kind = random() % 50;
        const size_t length = kind == 0 ? 4000 + random() % 5000 : random() % 40;
        for (size_t k = 0; k < length; ++k) big += static_cast<char>('0' + random() % 10);
        if (random() % 100 != 0) big += kind == 1 ? "\r\n" : "\n";
    }
    ExpectWholeLines(dir.Write("big", big), big, "big");
}

// A run of carriage returns before a line feed (a file converted to CR LF
// twice) is handed out as the one carriage return of a CR LF line end, with
// the line's number unchanged: at the start of the file, in a line longer
// than the block, and where the run or its line feed meets the edge of the
// source's first block (262144 bytes).
TEST(CurveLineSource, RunsOfCarriageReturnsReadAsTheirCrLfTwin) {
    using std::string;
    const size_t block = size_t{1} << 18;
    // A first line of 4 bytes, then a line whose run of n carriage returns
    // starts at byte at of the file.
    auto runAt = [](size_t at, size_t n) { return "1 2\n" + string(at - 4, 'e') + string(n, '\r') + "\nx\r\r\n"; };
    const std::vector<string> contents = {
        "\r\r\n1 2\r\r\r\n3 4\r\n5 6\r\r\n7 8\r",
        "a\r\r\n" + string(600000, 'c') + "\r\r\nb",
        runAt(block - 1, 2),  // the run straddles the edge
        runAt(block - 2, 2),  // the line feed is the next block's first byte
        runAt(block - 1, 5),
        runAt(block, 2),      // the run begins the next block
    };
    TempDir dir;
    for (size_t i = 0; i < contents.size(); ++i) {
        const string twin = CrLfTwin(contents[i]);
        ASSERT_NE(twin, contents[i]);
        ExpectWholeLines(dir.Write("case" + std::to_string(i), contents[i]), contents[i], "case " + std::to_string(i),
                         &twin);
    }

    // Far more than one block, with CR LF, CR CR LF and longer runs across
    // the block edges.
    std::mt19937 random(18571);
    string big;
    while (big.size() < 900000) {
        const unsigned kind = random() % 50;
        const size_t length = kind == 0 ? 4000 + random() % 5000 : random() % 40;
        for (size_t k = 0; k < length; ++k) big += static_cast<char>('0' + random() % 10);
        big += string(kind % 4, '\r') + "\n";
    }
    const string twin = CrLfTwin(big);
    ExpectWholeLines(dir.Write("big", big), big, "big", &twin);
}

// Reads every line of the file at path through a CurveLineSource.
void ReadAllLines(const std::string &path) {
    FILE *file = std::fopen(path.c_str(), "rb");
    CurveLineSource source(file, path.c_str());
    CurveLinePosition position;
    CurveLineView view{};
    while (source.Next(view, position)) {
    }
    std::fclose(file);
}

// The line rule holds wherever the byte stands: at the start of a line, in
// it, at its end, and in a line that crosses the edge of a block or that is
// longer than the first block.
TEST(CurveLineSourceDeathTest, NullBytesAndStrayCarriageReturnsEndTheRunAtTheirLine) {
    using std::string;
    const string nul(1, '\0');
    const string far(300000, 'f');  // past the first block
    const struct {
        string text;
        int line;
        bool nullByte;
    } cases[] = {
        {nul + "1 2\n", 1, true},
        {"1 2\n3" + nul + "4\n", 2, true},
        {"1 2\n3 4" + nul, 2, true},
        {"1 2\n" + far + nul + "\n", 2, true},
        {"1 2\n" + string(262140, 'e') + "\n" + nul + "x\n", 3, true},
        {"1 2\r3 4\r", 1, false},  // lone carriage returns as line ends
        {"1 2\r\n3 4\r\r5\r\n", 2, false},
        {"1 2\n" + far + "\r" + "x\n", 2, false},
        // A run of them ends a line only before a line feed: not inside a
        // line, wherever it stands against the block's edge, nor at the end
        // of the file.
        {"1 2\r\r\n3 4\r\r", 2, false},
        {"1 2\r\r3 4\r\r", 1, false},
        {"1 2\n" + string(262139, 'e') + "\r\rx\n", 2, false},
        {"1 2\n" + string(262140, 'e') + "\r\r\r", 2, false},
    };
    TempDir dir;
    for (const auto &c : cases) {
        const std::string path = dir.Write("damaged", c.text);
        const std::string message =
            "Error: line " + std::to_string(c.line) + " of file " + path +
            (c.nullByte ? " holds a null byte\n"
                        : " holds a carriage return that ends no line: save it with LF or CR LF line ends\n");
        EXPECT_EXIT(ReadAllLines(path), testing::ExitedWithCode(1), testing::Eq(message)) << c.line;
    }
}

// The pieces of ReadCurveLine (ISO-MME main files and channel lists) keep
// the line rule across their edges: a carriage return that ends a piece is a
// line end when a line feed or the end of the file follows it.
void ReadAllPieces(const std::string &path, int *lines) {
    FILE *file = std::fopen(path.c_str(), "rb");
    char buffer[kCurveLineSize];
    CurveLinePosition position;
    while (ReadCurveLine(file, buffer, path.c_str(), position)) {
    }
    std::fclose(file);
    *lines = position.number;
}

// The pieces that ReadCurveLine gives for the file at path, each with the
// number of its line.
std::vector<std::pair<std::string, int>> PiecesOf(const std::string &path) {
    FILE *file = std::fopen(path.c_str(), "rb");
    char buffer[kCurveLineSize];
    CurveLinePosition position;
    std::vector<std::pair<std::string, int>> pieces;
    while (ReadCurveLine(file, buffer, path.c_str(), position)) pieces.emplace_back(buffer, position.number);
    std::fclose(file);
    return pieces;
}

// A run of carriage returns before a line feed reads as the one carriage
// return of a CR LF line end, piece for piece, also where the run meets the
// end of a piece (4095 bytes).
TEST(ReadCurveLine, RunsOfCarriageReturnsReadAsTheirCrLfTwin) {
    using std::string;
    const struct {
        string text, crLfTwin;
        int lines;
    } cases[] = {
        {"a\r\r\nb\r\r\r\n\r\r\nc\r", "a\r\nb\r\n\r\nc\r", 4},
        {string(4093, 'a') + "\r\r\nb\r\r\n", string(4093, 'a') + "\r\nb\r\n", 2},
        {string(4094, 'a') + "\r\r\nb\r\r\n", string(4094, 'a') + "\r\nb\r\n", 2},  // the run meets the piece's end
        {string(4095, 'a') + "\r\r\r\nb\n", string(4095, 'a') + "\r\nb\n", 2},
        {string(5000, 'c') + "\r\r\nd", string(5000, 'c') + "\r\nd", 2},
    };
    TempDir dir, twinDir;
    for (const auto &c : cases) {
        const std::vector<std::pair<string, int>> pieces = PiecesOf(dir.Write("runs", c.text));
        EXPECT_EQ(pieces, PiecesOf(twinDir.Write("runs", c.crLfTwin))) << c.text.substr(0, 8);
        EXPECT_EQ(pieces.back().second, c.lines) << c.text.substr(0, 8);
    }
}

TEST(ReadCurveLineDeathTest, PiecesKeepTheLineRuleAcrossTheirEdges) {
    using std::string;
    TempDir dir;
    int lines = 0;
    ReadAllPieces(dir.Write("good", string(4094, 'a') + "\r\nb\r\n" + string(5000, 'c') + "\nd\r"), &lines);
    EXPECT_EQ(lines, 4);
    ReadAllPieces(dir.Write("good", string(4094, 'a') + "\r\r\nb\r\r\n" + string(5000, 'c') + "\r\r\nd\r"), &lines);
    EXPECT_EQ(lines, 4);
    const string stray = " holds a carriage return that ends no line: save it with LF or CR LF line ends\n";
    const struct {
        string text;
        string message;  // after the path
    } cases[] = {
        {string(4094, 'a') + "\rb\n", "Error: line 1 of file PATH" + stray},
        {"a\n" + string(5000, 'b') + "\r\n", ""},
        {"a\n" + string(5000, 'b') + string(1, '\0') + "\n", "Error: line 2 of file PATH holds a null byte\n"},
        {"a\rb\rc\r", "Error: line 1 of file PATH" + stray},
        // A run of them ends a line only before a line feed, also where it
        // meets the end of a piece; nor does a run end the file's last line.
        {string(4094, 'a') + "\r\rb\n", "Error: line 1 of file PATH" + stray},
        {"a\n" + string(5000, 'b') + "\r\rc\n", "Error: line 2 of file PATH" + stray},
        {"a\r\r\nb\r\r", "Error: line 2 of file PATH" + stray},
    };
    for (const auto &c : cases) {
        const string path = dir.Write("damaged", c.text);
        if (c.message.empty()) {
            ReadAllPieces(path, &lines);
            EXPECT_EQ(lines, 2);
            continue;
        }
        string message = c.message;
        message.replace(message.find("PATH"), 4, path);
        EXPECT_EXIT(ReadAllPieces(path, &lines), testing::ExitedWithCode(1), testing::Eq(message));
    }
}

// A point, a block keyword or a PAM-View count line padded with blanks past
// 4095 characters reads as its clean twin: the line is never split into two.
TEST(CurveReaders, LongPaddedLinesReadAsTheCleanTwin) {
    const std::string pad(5000, ' ');
    struct Case {
        const char *name;
        std::string padded, clean;
    };
    auto pamview = [](const std::string &padding) {
        return "    2c               2" + padding + "\nTitle c\nAbs_unit TI\n" + std::string(19, ' ') + "0" +
               std::string(19, ' ') + "1" + padding + "\n" + std::string(19, ' ') + "1" + std::string(19, ' ') + "2\n";
    };
    const Case cases[] = {
        {"a.xy", "XYDATA, c" + pad + "\n1 2" + pad + "\n" + pad + "5 6\nENDATA" + pad + "\n",
         "XYDATA, c\n1 2\n5 6\nENDATA\n"},
        {"c.cp", "Curveplot\ntitle\nTime" + pad + "\nvalue\n\nc #pts=2" + pad + "\n1 2" + pad + "\n3 4\nendcurve\n",
         "Curveplot\ntitle\nTime\nvalue\n\nc #pts=2\n1 2\n3 4\nendcurve\n"},
        {"d.pv", pamview(pad), pamview("")},
        {"e.txt", "#$Legtxt \"a\" \"b\"\n0 1" + pad + "2\n1;" + pad + "3;4" + pad + "\n",
         "#$Legtxt \"a\" \"b\"\n0 1 2\n1;3;4\n"},
    };
    TempDir dir, twinDir;  // the same names, so that the labels agree
    for (const Case &c : cases) {
        EXPECT_EQ(curvetest::ReadWith(ReadCurves, dir.Write(c.name, c.padded)),
                  curvetest::ReadWith(ReadCurves, twinDir.Write(c.name, c.clean)))
            << c.name;
    }
    // The tail of a padded point line is no second point: the line is one
    // point line with four numbers where the block's first holds two.
    const std::string tail = dir.Write("t.xy", "XYDATA, c\n0 1\n1 2" + pad + "3 4\nENDATA\n");
    EXPECT_EXIT(curvetest::ReadWith(ReadCurves, tail), testing::ExitedWithCode(1),
                curvetest::StderrIs("Error: line 3 of file " + tail +
                                    " holds 4 numbers, but line 2 of the file, the "
                                    "block's first point line, holds 2: a value split by a blank?\n"));
}

// A file of each layout with CR CR LF line ends (a CR LF file converted a
// second time) reads as its LF twin: names, units, labels and points. The
// ISO-MME main and channel files are converted both.
TEST(CurveReaders, CrCrLfFilesReadAsTheirLfTwins) {
    const struct {
        const char *name;
        std::string text;
    } files[] = {
        {"a.xy", "XYDATA, chest acc\n1 2\n 5 6 \nENDATA\n"},
        {"c.cp", "Curveplot\ntitle\nTime [s]\nvalue\n\nchest acc #pts=2\n1 2\n3 4\nendcurve\n"},
        {"d.pv", "    2chest          4\nAcceleration\nTitle chest acc\nAbs_unit TI\nOrd_unit g\n" +
                     std::string(19, ' ') + "0" + std::string(19, ' ') + "1\n" + std::string(19, ' ') + "1" +
                     std::string(19, ' ') + "2\n"},
        {"e.txt", "#$Legtxt \"a\" \"b\"\n#$Title t\n0 1 2\n1;3;4\n"},
        {"f.mme", "Laboratory test ref. number :R 1\nName of channel 001 :chest acc\n"},
        {"f.001", "Name of the channel :chest acc\nUnit :g\nSampling interval :0.001\nTime of first sample :0\n"
                  "Number of samples :2\n1.5\n2.5\n"},
    };
    auto crCrLf = [](const std::string &text) {
        std::string out;
        for (char c : text) out += c == '\n' ? std::string("\r\r\n") : std::string(1, c);
        return out;
    };
    TempDir dir, twinDir;  // the same names, so that the labels agree
    for (const auto &f : files) {
        dir.Write(f.name, crCrLf(f.text));
        twinDir.Write(f.name, f.text);
    }
    for (const char *name : {"a.xy", "c.cp", "d.pv", "e.txt", "f.mme"}) {
        const std::vector<CurveValues> twin = curvetest::ReadWith(ReadCurves, twinDir.Path(name));
        ASSERT_FALSE(twin.empty()) << name;
        EXPECT_EQ(curvetest::ReadWith(ReadCurves, dir.Path(name)), twin) << name;
    }
}

// Each block starts with room for the one before it: blocks longer, shorter
// and empty after long ones, and one cut off at the end, keep their own points.
TEST(Xydata, BlocksOfChangingLengthsKeepTheirOwnPoints) {
    const int lengths[] = {5000, 5007, 3000, 0, 12000, 1, 70000, 69990};
    std::string text;
    std::vector<std::vector<std::pair<double, double>>> expected;
    for (int b = 0; b < static_cast<int>(std::size(lengths)); ++b) {
        text += "XYDATA, c" + std::to_string(b) + "\n";
        expected.emplace_back();
        for (int i = 0; i < lengths[b]; ++i) {
            text += std::to_string(i) + " " + std::to_string(b * 100000 + i) + "\n";
            expected.back().emplace_back(i, b * 100000 + i);
        }
        text += "ENDATA\n";
    }
    text += "XYDATA, cut\n1 2\n";
    TempDir dir;
    const std::vector<CurveValues> curves = curvetest::ReadWith(ReadCurves, dir.Write("a.xy", text));
    ASSERT_EQ(curves.size(), expected.size());
    for (size_t b = 0; b < expected.size(); ++b) EXPECT_TRUE(curves[b].points == expected[b]) << "block " << b;
}

}  // namespace
