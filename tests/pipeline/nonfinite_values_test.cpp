// Values of curve and corridor files that are no finite number (nan, inf,
// overflows such as 1e999) end the run with the file and the line; corridor
// files come through the same readers. An ISO-MME time of the first sample
// that holds no number would move the whole curve, so it ends the run too.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pipeline/curve_reader.h"
#include "curve_test_support.h"
#include "pipeline/isomme_reader.h"

namespace {

using curvetest::CurveValues;
using curvetest::StderrIs;
using curvetest::TempDir;

// Reads every curve of the file and frees them right away; only the exit status and stderr matter
// to the death tests.
void ReadFile(const std::string &path) {
    Curve *curves = nullptr;
    int32_t count = 0;
    ReadCurves(path.c_str(), &curves, &count);
    FreeCurves(curves, count);
}

// The open handle and the path both go to Read_ISO_Channel, which names the path in its messages.
// The points are copied out with ValuesOf before ClearCurve, so the returned values don't depend
// on the cleared curve.
CurveValues ReadChannel(const std::string &path) {
    FILE *file = std::fopen(path.c_str(), "r");
    Curve curve{};
    Read_ISO_Channel(file, path.c_str(), &curve);
    std::fclose(file);
    CurveValues values = curvetest::ValuesOf(curve);
    ClearCurve(&curve);
    return values;
}

std::string NotFinite(int line, const std::string &path, const char *value) {
    return "Error: line " + std::to_string(line) + " of file " + path + ": value '" + value +
           "' is not a finite number\n";
}

const std::string kPamviewHeader = "    2curve        2\nTitle curve\nAbs_unit TI\n";

// Right-aligns each value in a 20-character field. PamviewLine("0", "1") is 19 spaces, "0", 19
// spaces, "1" and a newline: 41 characters, which fits in the buffer.
std::string PamviewLine(const char *x, const char *y) {
    char line[64];
    std::snprintf(line, sizeof line, "%20s%20s\n", x, y);
    return line;
}

TEST(NonFiniteCurveValuesDeathTest, EndTheRunWithFileAndLine) {
    TempDir dir;
    struct Case {
        const char *name;
        std::string text;
        int line;
        const char *value;
    };
    const Case cases[] = {
        {"xy_nan_x.txt", "XYDATA, c\n0 1\nnan 2\nENDATA\n", 3, "nan"},
        {"xy_inf_y.txt", "XYDATA, c\n0 1\n1 inf\nENDATA\n", 3, "inf"},
        {"xy_overflow.txt", "XYDATA, c\n0 1\n1  -1e999\nENDATA\n", 3, "-1e999"},
        {"xy_overflow_short.txt", "XYDATA, c\n0 1\n1 1e400\nENDATA\n", 3, "1e400"},
        {"xy_after_long_line.txt", "XYDATA, c\n0 1" + std::string(5000, ' ') + "\n1 inf\nENDATA\n", 3, "inf"},
        {"xy_rounds_to_inf.txt", "XYDATA, c\n1.7976931348623159e308 1\nENDATA\n", 2, "1.7976931348623159e308"},
        {"cp_nan.txt", "Curveplot\ntitle\nTime\nvalue\n\nc #pts=2\n0 1\n1 NAN\nendcurve\n", 8, "NAN"},
        {"cp_overflow.txt", "Curveplot\ntitle\nTime\nvalue\n\nc #pts=2\n1e400 1\nendcurve\n", 7, "1e400"},
        {"pv_nan.txt", kPamviewHeader + PamviewLine("0", "1") + PamviewLine("nan", "2"), 5, "nan"},
        {"pv_inf.txt", kPamviewHeader + PamviewLine("0", "1") + PamviewLine("1", "-INF"), 5, "-INF"},
        {"cv_nan.txt", "#$Legtxt \"a\" \"b\"\n0 1 2\n1 3 nan\n", 3, "nan"},
        {"cv_overflow_x.txt", "#$Legtxt \"a\"\n0 1\n1e999 3\n", 3, "1e999"},
    };
    // Each case runs ReadFile in a child process, which must exit with code 1 and print exactly
    // the message. The file name labels a failing case.
    for (const Case &c : cases) {
        const std::string path = dir.Write(c.name, c.text);
        EXPECT_EXIT(ReadFile(path), testing::ExitedWithCode(1), StderrIs(NotFinite(c.line, path, c.value))) << c.name;
    }
}

// Values near the limits of the double range, in size and in smallness, come back exactly equal,
// so only overflow and nan/inf are rejected, not large magnitudes.
TEST(NonFiniteCurveValues, LargeAndSmallFiniteValuesStayAsTheyAre) {
    TempDir dir;
    const std::string path = dir.Write("big.txt", "XYDATA, c\n0 1e300\n1e-300 -1.7e308\nENDATA\n");
    const std::vector<CurveValues> curves = curvetest::ReadWith(ReadCurves, path);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0].points, (std::vector<std::pair<double, double>>{{0, 1e300}, {1e-300, -1.7e308}}));
}

TEST(IsoChannelDeathTest, TimeOfFirstSampleAndValuesMustBeNumbers) {
    TempDir dir;
    struct Case {
        std::string text;
        std::string message;  // the path follows where the message names it
    };
    const std::string path = dir.Path("bad.001");
    const Case cases[] = {
        {"Sampling interval :1\nTime of first sample :abc\nNumber of samples :1\n1\n",
         "Error: Invalid time of first sample 'abc' in channel file " + path + "\n"},
        {"Sampling interval :1\nTime of first sample :\nNumber of samples :1\n1\n",
         "Error: Invalid time of first sample '' in channel file " + path + "\n"},
        {"Sampling interval :1\nTime of first sample : -0,01\nNumber of samples :1\n1\n",
         "Error: Invalid time of first sample '-0,01' in channel file " + path + "\n"},
        {"Sampling interval :1\nTime of first sample :nan\nNumber of samples :1\n1\n", NotFinite(2, path, "nan")},
        {"Sampling interval :1e999\nTime of first sample :0\nNumber of samples :1\n1\n", NotFinite(1, path, "1e999")},
        {"Sampling interval :1\nTime of first sample :0\nNumber of samples :2\n1\n-inf\n", NotFinite(5, path, "-inf")},
    };
    for (const Case &c : cases) {
        // The same path is rewritten for each case, since the expected messages embed the path
        // computed once above.
        dir.Write("bad.001", c.text);
        EXPECT_EXIT(ReadChannel(path), testing::ExitedWithCode(1), StderrIs(c.message)) << c.text;
    }
}

// Sample i is at the first-sample time plus i times the interval: -0.01 + 1 * 0.5 = 0.49.
TEST(IsoChannel, TimeOfFirstSampleWithTextAfterItsNumberOrWithoutTheLine) {
    TempDir dir;
    using Points = std::vector<std::pair<double, double>>;
    // A unit after the number is no part of it; without the line the times stay 0.
    EXPECT_EQ(ReadChannel(dir.Write("a.001", "Sampling interval :0.5\nTime of first sample :-0.01 s\n"
                                             "Number of samples :2\n1\n2\n"))
                  .points,
              (Points{{-0.01, 1}, {0.49, 2}}));
    EXPECT_EQ(ReadChannel(dir.Write("b.001", "Sampling interval :0.5\nNumber of samples :2\n1\n2\n")).points,
              (Points{{0, 1}, {0, 2}}));
}

}  // namespace
