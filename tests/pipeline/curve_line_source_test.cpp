// The buffered line source of the XYDATA and Curveplot readers gives the pieces that
// ReadCurveLine (fgets into a kCurveLineSize buffer) gives, with the same
// line numbers: long lines, null bytes, missing line ends and block edges.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "curve_test_support.h"
#include "pipeline/curve_file_helpers.h"
#include "pipeline/curve_reader.h"

namespace {

using curvetest::CurveValues;
using curvetest::TempDir;

void ExpectSamePieces(const std::string &path, const std::string &name) {
    FILE *byLine = std::fopen(path.c_str(), "rb");
    FILE *byBlock = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(byLine != nullptr && byBlock != nullptr);
    CurveLineSource source(byBlock);
    CurveLinePosition linePosition, blockPosition;
    char buffer[kCurveLineSize];
    for (int piece = 0;; ++piece) {
        const long before = std::ftell(byLine);
        const bool lineRead = ReadCurveLine(byLine, buffer, linePosition);
        CurveLineView view{};
        const bool blockRead = source.Next(view, blockPosition);
        ASSERT_EQ(blockRead, lineRead) << name << ", piece " << piece;
        if (!lineRead) break;
        const size_t length = static_cast<size_t>(std::ftell(byLine) - before);
        ASSERT_EQ(view.length, length) << name << ", piece " << piece;
        ASSERT_EQ(std::memcmp(view.data, buffer, length), 0) << name << ", piece " << piece;
        ASSERT_EQ(blockPosition.number, linePosition.number) << name << ", piece " << piece;
        ASSERT_EQ(blockPosition.inLine, linePosition.inLine) << name << ", piece " << piece;
    }
    std::fclose(byLine);
    std::fclose(byBlock);
}

TEST(CurveLineSource, SamePiecesAndLineNumbersAsReadCurveLine) {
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
        "ab" + nul + "cd\nef\n",
        nul + "\n" + nul + "x",
        "x" + string(5000, '\0') + "\n1 2\n",
    };
    TempDir dir;
    for (size_t i = 0; i < contents.size(); ++i)
        ExpectSamePieces(dir.Write("case" + std::to_string(i), contents[i]), "case " + std::to_string(i));

    // Far more than one block, with long lines and null bytes across the
    // block edges.
    std::mt19937 random(9790);
    string big;
    while (big.size() < 900000) {
        const unsigned kind = random() % 50;
        const size_t length = kind == 0 ? 4000 + random() % 5000 : random() % 40;
        for (size_t k = 0; k < length; ++k) big += kind == 1 && k == length / 2 ? '\0' : static_cast<char>('0' + random() % 10);
        if (random() % 100 != 0) big += '\n';
    }
    ExpectSamePieces(dir.Write("big", big), "big");
}

// A point line longer than a piece gives the points of its pieces.
TEST(Xydata, LongLinesReadByPieces) {
    const std::string text = "XYDATA, c\n1 2" + std::string(4092, ' ') + "3 4\n9 10\nENDATA\n";
    TempDir dir;
    const std::vector<CurveValues> curves = curvetest::ReadWith(ReadCurves, dir.Write("a.xy", text));
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0].points, (std::vector<std::pair<double, double>>{{1, 2}, {3, 4}, {9, 10}}));
    // The same lines as a Curveplot curve.
    const std::string head = "Curveplot\ntitle\nTime\nValue\n\nc #pts=9\n";
    const std::string body = text.substr(text.find('\n') + 1, text.find("ENDATA") - text.find('\n') - 1);
    const std::vector<CurveValues> plotted =
        curvetest::ReadWith(ReadCurves, dir.Write("b.cp", head + body + "endcurve\n"));
    ASSERT_EQ(plotted.size(), 1u);
    EXPECT_EQ(plotted[0].points, curves[0].points);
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
