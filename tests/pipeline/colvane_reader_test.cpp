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
        // A comment behind a row's numbers is not read.
        Column("curve", "t", {{1, 7}, {2, 0}, {3, 11}}),
        // An empty pair of quotes ends the legend list.
        Column("X", "t", {{4, 13}}),
    };
    EXPECT_EQ(Read(Fixture("t.colvane.txt")), expected);
}

TEST(Colvane, RowsLongerThanTheFirstKeepTheirColumns) {
    TempDir dir;
    // Read directly: the file holds no keyword that the format detection knows.
    const std::string path = dir.Write("rows.txt", "0\n1\n#$Legtxt\n5 6 7\n6 8 ; 0 x\n7;9;10 ! 11;\n8 10 11 ; 2nd peak\n");
    const std::vector<CurveValues> curves = curvetest::ReadWith(
        [](const char *name, Curve **out, int32_t *count) {
            FILE *file = std::fopen(name, "r");
            const int result = Read_Colvane(file, name, out, count);
            std::fclose(file);
            return result;
        },
        path);
    // A first row of one field opens a table without curves; fields beyond
    // the first row's that are no numbers (a word, a comment, a note that
    // begins with a digit) are not read.
    const std::vector<CurveValues> expected = {
        Column("curve", "rows", {{5, 6}, {6, 8}, {7, 9}, {8, 10}}),
        Column("curve", "rows", {{5, 7}, {6, 0}, {7, 10}, {8, 11}}),
    };
    EXPECT_EQ(curves, expected);
}

// A run of separators, of any kinds and wherever it stands, separates two
// fields once: each table reads as its twin written with single blanks.
TEST(Colvane, ARunOfSeparatorsIsOne) {
    const std::string head = "#$Legtxt \"a\" \"b\"\n";
    const std::string twin = "0 1 2\n0.5 3 4\n1 5 6\n";
    const std::string rows[] = {
        "0;;1;;2\n0.5;;3;;4\n1;;5;;6\n",
        "0 ; ; 1 ;; 2\n0.5//3;/4\n1\t;\t5\t/\t6\n",
        ";0;1;2;\n;;0.5;3;4;;\n/1/5/6/\n",
        "0\t\t1\t\t2\n0.5  3  4\n1;5;6\n",
    };
    TempDir dir, twinDir;  // the same names, so that the labels agree
    const std::vector<CurveValues> expected = Read(twinDir.Write("t.txt", head + twin));
    ASSERT_EQ(expected.size(), 2u);
    for (const std::string &table : rows) EXPECT_EQ(Read(dir.Write("t.txt", head + table)), expected) << table;
}

// Rows that lack a value end the run at their line: a row shorter than its
// table's first row (also the last row of a cut file). An empty field between
// two separators is no field, so a row that has one is short. So do rows
// with more numbers than the first row.
TEST(ColvaneDeathTest, RowsThatLackAValueEndTheRun) {
    const std::string head = "#$Legtxt \"a\" \"b\"\n0 1 2\n";
    const struct {
        std::string rows;
        std::string message;  // %s: the file
    } cases[] = {
        {"1 3\n2 4 5\n", "Error: line 3 of file %s holds 2 values where the first row of its table holds 3\n"},
        {"1 3 4\n2 4", "Error: line 4 of file %s holds 2 values where the first row of its table holds 3\n"},
        {"1;;4\n", "Error: line 3 of file %s holds 2 values where the first row of its table holds 3\n"},
        {"1 ; ; 4\n", "Error: line 3 of file %s holds 2 values where the first row of its table holds 3\n"},
        {";1;4\n", "Error: line 3 of file %s holds 2 values where the first row of its table holds 3\n"},
        {"1\t3\t4\n2\t\t5\n", "Error: line 4 of file %s holds 2 values where the first row of its table holds 3\n"},
        {"1 3 4\n2;;;5\n", "Error: line 4 of file %s holds 2 values where the first row of its table holds 3\n"},
        {"1 3 4\n2 4 4.2e", "Error: line 4 of file %s: value '4.2e' is not a number\n"},
        // A row with more numbers than the first row: a value split by a
        // blank, which read field by field would shift the values behind it.
        {"1 3 4\n50 38 4 .5\n", "Error: line 4 of file %s holds 4 numbers, but line 2 of the file, the "
                                "block's first point line, holds 3: a value "
                                 "split by a blank?\n"},
        {"1;3;4;5;\n", "Error: line 3 of file %s holds 4 numbers, but line 2 of the file, the "
                       "block's first point line, holds 3: a value split by "
                        "a blank?\n"},
        // A row that ends in an exponent alone holds a value split before
        // it, whatever its count.
        {"1 3 4 E1\n", "Error: line 3 of file %s: value '4 E1' is split before its exponent; write the value as one "
                        "number, such as 3.909E+01\n"},
        {"#$Title second\n0\n1 2\n", "Error: line 5 of file %s holds 2 numbers, but line 4 of the file, the "
                                     "block's first point line, holds 1: "
                                      "a value split by a blank?\n"},
    };
    TempDir dir;
    for (const auto &c : cases) {
        const std::string path = dir.Write("short.txt", head + c.rows);
        std::string message = c.message;
        message.replace(message.find("%s"), 2, path);
        EXPECT_EXIT(Read(path), testing::ExitedWithCode(1), curvetest::StderrIs(message)) << c.rows;
    }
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
