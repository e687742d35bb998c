#include "pipeline/colvane_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pipeline/curve_reader.h"
#include "curve_test_support.h"

namespace {

using curvetest::CurveValues;
using curvetest::Fixture;
using curvetest::TempDir;
using Points = std::vector<std::pair<double, double>>;

std::vector<CurveValues> Read(const std::string &path) { return curvetest::ReadWith(ReadCurves, path); }

CurveValues Column(const char *name, const char *label, Points points) {
    const std::string null = "<null>";
    return CurveValues{name, label, null, null, null, null, 0, std::move(points)};
}

TEST(Colvane, TablesLegendsAndSeparators) {
    const std::vector<CurveValues> expected = {
        Column("A", "t", {{0, 1}, {0.5, 3}}),
        Column("B", "t", {{0, 2}, {0.5, 4}}),
        // The Title line starts a second table; names start again at the first legend.
        Column("A", "t", {{1, 5}, {2, 8}, {3, 9}}),
        Column("B", "t", {{1, 6}, {2, 0}, {3, 10}}),
        Column("curve", "t", {{1, 7}, {2, 0}, {3, 11}}),
        // An empty pair of quotes ends the legend list.
        Column("X", "t", {{4, 13}}),
    };
    EXPECT_EQ(Read(Fixture("t.colvane.txt")), expected);
}

TEST(Colvane, TextRowsAndUnreadableAbscissas) {
    TempDir dir;
    // Read directly: the file holds no keyword that the format detection knows.
    const std::string path = dir.Write("words.txt", "Time Force\n1 2\nx 3\n#$Legtxt\n5 6 7\nbad 8 9\n");
    const std::vector<CurveValues> curves = curvetest::ReadWith(
        [](const char *name, Curve **out, int32_t *count) {
            FILE *file = std::fopen(name, "r");
            const int result = Read_Colvane(file, name, out, count);
            std::fclose(file);
            return result;
        },
        path);
    const std::vector<CurveValues> expected = {
        Column("curve", "words", {{0, 0}, {1, 2}, {1, 3}}),
        Column("curve", "words", {{5, 6}, {5, 8}}),
        Column("curve", "words", {{5, 7}, {5, 9}}),
    };
    EXPECT_EQ(curves, expected);
}

TEST(Colvane, StorageGrowsForLongTables) {
    std::string text = "#$Legtxt \"a\"\n";
    for (int i = 0; i < 700; ++i) text += std::to_string(i) + ";" + std::to_string(-i) + "\n";
    TempDir dir;
    const std::vector<CurveValues> curves = Read(dir.Write("long.txt", text));
    ASSERT_EQ(curves.size(), 1u);
    ASSERT_EQ(curves[0].points.size(), 700u);
    EXPECT_EQ(curves[0].points[699], std::make_pair(699.0, -699.0));
}

}  // namespace
