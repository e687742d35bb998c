// The point lines of XYDATA and Curveplot files are read as sscanf with
// "%lf %lf" reads them; a faster path takes the clean lines. Every line here
// (a clean pair or a text line; damaged pairs and a third number end the run
// and have their own tests) is also read by the C library's sscanf, which decides what is expected.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "pipeline/curve_reader.h"
#include "curve_test_support.h"

namespace {

using curvetest::CurveValues;
using curvetest::TempDir;

std::vector<std::pair<double, double>> ExpectedPoints(const std::vector<std::string> &lines) {
    std::vector<std::pair<double, double>> points;
    for (const std::string &line : lines) {
        double x = 0, y = 0;
        if (std::sscanf(line.c_str(), "%lf %lf", &x, &y) == 2) points.emplace_back(x, y);
    }
    return points;
}

// The file holds one curve with exactly the expected points, bit for bit
// (a -0 is not a 0).
void ExpectPointsBitForBit(const std::string &path, const std::vector<std::pair<double, double>> &expected) {
    const std::vector<CurveValues> curves = curvetest::ReadWith(ReadCurves, path);
    ASSERT_EQ(curves.size(), 1u) << path;
    const std::vector<std::pair<double, double>> &points = curves[0].points;
    ASSERT_EQ(points.size(), expected.size()) << path;
    for (size_t k = 0; k < expected.size(); ++k)
        if (std::memcmp(&points[k], &expected[k], sizeof expected[k]) != 0) {
            ADD_FAILURE() << path << ": point " << k << " is (" << points[k].first << ", " << points[k].second
                          << "), sscanf gives (" << expected[k].first << ", " << expected[k].second << ")";
            break;
        }
}

// The lines as the points of one XYDATA block and of one Curveplot curve:
// both read as sscanf reads each line.
void ExpectReadAsSscanf(const std::vector<std::string> &lines) {
    std::string xydata = "XYDATA, curve\n", curveplot = "Curveplot\ntitle\nTime\nValue\n\ncurve #pts=2\n";
    for (const std::string &line : lines) {
        xydata += line + "\n";
        curveplot += line + "\n";
    }
    xydata += "ENDATA\n";
    curveplot += "endcurve\n";
    const std::vector<std::pair<double, double>> expected = ExpectedPoints(lines);
    TempDir dir;
    for (const std::string &path : {dir.Write("a.xy", xydata), dir.Write("b.cp", curveplot)})
        ExpectPointsBitForBit(path, expected);
}

TEST(CurvePointLines, ReadAsSscanfReadsThem) {
    const std::vector<std::string> lines = {
        "1 2", "  1.5e-3\t-2.25e+02  trailing words", "0x1p3 4", "1e-400 5", "3 .5", "- x 1", "+4 -5", "1\t\t2",
        "9 10 # eleven", "", "   ", "1.0000000000000002 3", "4.9406564584124654e-324 2.2250738585072014e-308",
        "1e308 -1e308", "1.e1 2.E-1", "123456789012345678901234567890 0.1", "-0 0", "Time 1 2"};
    ExpectReadAsSscanf(lines);
}

// A number text of a random shape: sign, leading zeros, 1 to 20 digits with or
// without a decimal point, an exponent in either case with or without a sign.
std::string RandomNumber(std::mt19937_64 &random) {
    auto pick = [&random](uint64_t n) { return static_cast<int>(random() % n); };
    std::string text;
    const int sign = pick(6);
    if (sign == 0) text += '-';
    if (sign == 1) text += '+';
    if (pick(4) == 0) text += std::string(static_cast<size_t>(1 + pick(3)), '0');
    const int digits = 1 + pick(20);
    const int point = pick(digits + 3) - 1;  // -1: none; digits: behind the last one
    for (int i = 0; i < digits; ++i) {
        if (i == point) text += '.';
        text += static_cast<char>('0' + pick(10));
    }
    if (point == digits) text += '.';
    if (pick(3) != 0) {
        text += pick(2) == 0 ? 'e' : 'E';
        const int exponentSign = pick(3);
        if (exponentSign == 1) text += '-';
        if (exponentSign == 2) text += '+';
        text += std::to_string(pick(pick(4) == 0 ? 330 : 30));
    }
    return text;
}

// Many numbers of every shape and range, beside the edges of the exact short
// path (15 and 16 digits, powers of ten up to 22 and beyond, subnormals),
// separated by blanks, tabs and Windows line ends: every value is the one
// that sscanf gives, to the last bit.
TEST(CurvePointLines, EveryValueBitForBitAsSscanf) {
    std::vector<std::string> lines = {
        "999999999999999 1e22", "9007199254740993 1e23", "123456789012345e-22 123456789012345e7",
        "0.1 -0.2", "-0 0e0", "0.000 -0.0e-5", "1e-22 1e-23", "1.5e+22 -1.5E22", "4.9406564584124654e-324 1e-320",
        "2.2250738585072011e-308 2.2250738585072014e-308", "1.7976931348623157e308 -1.7976931348623157e308",
        "0.30000000000000004 0.29999999999999998", "5. .5", "-.5e-3 5.e+3", "0x1A 2",
        "1 2\r", "000000000000000000001.5 00000.000000000000000000025", "1.00000000000000000000001 3",
        "1e-400 -1e-400", "12345678901234567890123456789e-300 7"};
    std::mt19937_64 random(18571);
    for (int i = 0; i < 60000; ++i) {
        const char *separators[] = {" ", "\t", "   ", " \t "};
        std::string line = RandomNumber(random) + separators[random() % 4] + RandomNumber(random);
        if (random() % 8 == 0) line += "\r";
        double x = 0, y = 0;
        // Overflows end the run; they have their own test.
        if (std::sscanf(line.c_str(), "%lf %lf", &x, &y) == 2 && std::isfinite(x) && std::isfinite(y))
            lines.push_back(line);
    }
    ExpectReadAsSscanf(lines);
}

// PAM-View columns and Colvane fields hold one number each, read with
// sscanf "%lE": every value of every shape is the one that sscanf gives.
TEST(CurveFieldValues, PamviewAndColvaneBitForBitAsSscanf) {
    std::vector<std::pair<std::string, std::string>> numbers = {
        {"-0", "0e0"}, {"5.", ".5"}, {"1e5", "0x1A"}, {"+1E-0", "1e+0"}, {"1e-400", "4.94e-324"},
        {"9007199254740993", "1.797693e308"}, {"0.30000000000000004", "-2.225e-308"}};
    std::mt19937_64 random(9790);
    while (numbers.size() < 20000) {
        std::string x = RandomNumber(random), y = RandomNumber(random);
        double a = 0, b = 0;
        // Overflows end the run; they have their own test. PAM-View columns are 20 wide.
        if (x.size() <= 20 && y.size() <= 20 && std::sscanf(x.c_str(), "%lE", &a) == 1 &&
            std::sscanf(y.c_str(), "%lE", &b) == 1 && std::isfinite(a) && std::isfinite(b))
            numbers.emplace_back(x, y);
    }
    std::vector<std::pair<double, double>> expected;
    std::string pamview, colvane = "#$Legtxt \"c\"\n";
    char line[64];
    std::snprintf(line, sizeof line, "%5zu%-12s%5d\nTitle c\nAbs_unit TI\n", numbers.size(), "c", 2);
    pamview = line;
    for (const auto &[x, y] : numbers) {
        double a = 0, b = 0;
        std::sscanf(x.c_str(), "%lE", &a);
        std::sscanf(y.c_str(), "%lE", &b);
        expected.emplace_back(a, b);
        std::snprintf(line, sizeof line, "%20s%20s\n", x.c_str(), y.c_str());
        pamview += line;
        colvane += x + (expected.size() % 2 == 0 ? ";" : " \t") + y + "\n";
    }
    TempDir dir;
    for (const std::string &path : {dir.Write("a.pv", pamview), dir.Write("b.txt", colvane)})
        ExpectPointsBitForBit(path, expected);
}

// Long curves: the storage grows past many steps, and every value arrives.
TEST(CurvePointLines, LongCurvesKeepEveryPoint) {
    std::vector<std::string> lines;
    for (int i = 0; i < 120001; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%.8g %.17g", i * 1e-5, 1000 * std::sin(i * 1e-3));
        lines.push_back(line);
    }
    std::string xydata = "XYDATA, a\n", curveplot = "Curveplot\ntitle\nTime\nValue\n\na\n";
    for (const std::string &line : lines) {
        xydata += line + "\n";
        curveplot += line + "\n";
    }
    xydata += "ENDATA\nXYDATA, b\n1 2\nENDATA\n";
    curveplot += "endcurve\n";
    TempDir dir;
    const std::vector<std::pair<double, double>> expected = ExpectedPoints(lines);
    const std::vector<CurveValues> a = curvetest::ReadWith(ReadCurves, dir.Write("a.xy", xydata));
    ASSERT_EQ(a.size(), 2u);
    EXPECT_TRUE(a[0].points == expected);
    EXPECT_EQ(a[1].points, (std::vector<std::pair<double, double>>{{1, 2}}));
    const std::vector<CurveValues> b = curvetest::ReadWith(ReadCurves, dir.Write("b.cp", curveplot));
    ASSERT_EQ(b.size(), 1u);
    EXPECT_TRUE(b[0].points == expected);
}

}  // namespace
