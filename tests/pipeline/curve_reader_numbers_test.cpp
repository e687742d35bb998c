// The point lines of XYDATA and Curveplot files are read as sscanf with
// "%lf %lf" reads them; a faster path takes the clean lines. Every line here
// is also read by the C library's sscanf, which decides what is expected.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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

TEST(CurvePointLines, ReadAsSscanfReadsThem) {
    const std::vector<std::string> lines = {
        "1 2", "  1.5e-3\t-2.25e+02  trailing words", "1,2", "1 2junk", "0x1p3 4", "1e-400 5", "3 .5",
        ".5e 1", "1e 2", "7 8e", "- 1", "+4 -5", "1\t\t2", "9 10 11", "12", "", "   ", "1.0000000000000002 3",
        "4.9406564584124654e-324 2.2250738585072014e-308", "1e308 -1e308", "0x 1", "1 0x", "1.e1 2.E-1", "1-2",
        "123456789012345678901234567890 0.1", "-0 0"};
    std::string xydata = "XYDATA, curve\n", curveplot = "Curveplot\ntitle\nTime\nValue\n\ncurve #pts=2\n";
    for (const std::string &line : lines) {
        xydata += line + "\n";
        curveplot += line + "\n";
    }
    xydata += "ENDATA\n";
    curveplot += "endcurve\n";
    TempDir dir;
    for (const std::string &path : {dir.Write("a.xy", xydata), dir.Write("b.cp", curveplot)}) {
        const std::vector<CurveValues> curves = curvetest::ReadWith(ReadCurves, path);
        ASSERT_EQ(curves.size(), 1u) << path;
        EXPECT_EQ(curves[0].points, ExpectedPoints(lines)) << path;
    }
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
