/*
 * Tests of the curve reader's entry points: format detection, where the first line that matches a
 * layout decides the reader; fatal runs for missing and unknown files; each layout's reader
 * checked against fixtures or small written files; and the label taken from a path. Most tests
 * read through curvetest::ReadWith, which expects result 0, copies every curve into plain values
 * and frees the curves, so whole curves compare with EXPECT_EQ. Death tests run the read in a
 * child and require exit code 1 and the exact standard error.
 */
#include "pipeline/curve_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/memory.h"
#include "curve_test_support.h"

namespace {

using curvetest::CurveValues;
using curvetest::Fixture;
using curvetest::StderrIs;
using curvetest::TempDir;

// ReadCurves detects the format itself, so these tests run the same dispatch as the pipeline.
std::vector<CurveValues> Read(const std::string &path) { return curvetest::ReadWith(ReadCurves, path); }

// Reads a file with the PAM-View reader whatever its content says.
std::vector<CurveValues> ReadPamviewFile(const std::string &path) {
    // ReadPamview takes an open FILE, so the lambda opens and closes the file around it and skips
    // detection entirely.
    return curvetest::ReadWith(
        [](const char *name, Curve **curves, int32_t *count) {
            FILE *file = std::fopen(name, "r");
            const int result = ReadPamview(file, name, curves, count);
            std::fclose(file);
            return result;
        },
        path);
}

// Same text as TextOf gives a null field, so expected values can mark fields the reader left null.
const std::string kNull = "<null>";

// Each case goes in its own file. The cases show that only the first matching line decides, that
// "XYDATA" and "Curveplot" must be upper case while "laboratory" matches in any case, that a comma
// ahead of the word blocks it, and that "Abs_unit" must start the line.
TEST(CurveFormat, FirstDecidingLineWins) {
    struct Case {
        const char *text;
        CurveFileFormat format;
    };
    const Case cases[] = {
        {"XYDATA, a\nLaboratory name :X\n", CurveFileFormat::kXydata},
        {"header\nLaboratory name :X\nXYDATA, a\n", CurveFileFormat::kIsoMme},
        {"Test LABORATORY name\n", CurveFileFormat::kIsoMme},
        {"Title, Laboratory\n", CurveFileFormat::kUnknown},
        {"laboratory, later comma\n", CurveFileFormat::kIsoMme},
        {"xydata, a\n0 1\nendata\n", CurveFileFormat::kUnknown},
        {"#$Legtxt \"a\"\nXYDATA\n", CurveFileFormat::kColvane},
        {"#$Format 1\n", CurveFileFormat::kColvane},
        {"#$Title x\n", CurveFileFormat::kUnknown},
        {"    3name    6\nOrd_unit x\n", CurveFileFormat::kPamview},
        {"Abs_unit TI\n", CurveFileFormat::kPamview},
        {" Abs_unit TI\n", CurveFileFormat::kUnknown},
        {"\nCurveplot\n", CurveFileFormat::kCurveplot},
        {"curveplot\n", CurveFileFormat::kUnknown},
    };
    TempDir dir;
    for (const Case &c : cases) {
        FILE *file = std::fopen(dir.Write("f", c.text).c_str(), "r");
        ASSERT_NE(file, nullptr);
        // The name "t" is only passed along; detection reads the open file.
        EXPECT_EQ(DetectCurveFileFormat(file, "t"), c.format) << c.text;
        std::fclose(file);
    }
}

// A missing file and a lower-case XYDATA file both end the run in a child, and the whole standard
// error must match.
TEST(CurveFormatDeathTest, UnreadableAndUnknownFilesEndTheRun) {
    TempDir dir;
    const std::string missing = dir.Path("missing.dat");
    EXPECT_EXIT(Read(missing), testing::ExitedWithCode(1), StderrIs("Error: Can't open file " + missing + ".\n"));
    const std::string lower = dir.Write("lower.dat", "xydata, a\n0 1\nendata\n");
    EXPECT_EXIT(Read(lower), testing::ExitedWithCode(1), StderrIs("Error: Unknown file format: " + lower + "\nCurve files are read in the layouts ISO-MME, DIAdem, XYDATA, Curveplot, PAM-View and Colvane.\n"));
}

// A laboratory file with no channel lines is no error: it reads as zero curves.
TEST(CurveFormat, MainFileWithoutChannelsGivesNoCurves) {
    TempDir dir;
    EXPECT_TRUE(Read(dir.Write("lab.txt", "Laboratory name :X\n")).empty());
}

// The fixture yields three complete blocks, the third with an empty name and no points; the block
// the test name calls cut off is not among them.
TEST(Xydata, ReadsCompleteBlocksAndDropsTheOneCutOff) {
    const std::vector<CurveValues> expected = {
        {"lc1_sig1_exp", "xy_run", "Time", kNull, kNull, kNull, 0, {{0, 1}, {1e-3, 2.5}}},
        {"name2", "xy_run", "Time", kNull, kNull, kNull, 0, {{0, -1}, {0.5, -2}}},
        {"", "xy_run", "Time", kNull, kNull, kNull, 0, {}},
    };
    EXPECT_EQ(Read(Fixture("xy_run.1.dat")), expected);
}

// The reader is called directly so that its out parameters can be checked: curves starts at a
// stack Curve and count at -1, and a block without ENDATA must leave count 0, curves null and
// result 0.
TEST(Xydata, FileWithoutBlocksGivesNoCurves) {
    TempDir dir;
    const std::string path = dir.Write("empty.dat", "XYDATA, cut\n1 2\n");
    FILE *file = std::fopen(path.c_str(), "r");
    Curve previous{};
    Curve *curves = &previous;  // overwritten by the reader
    int32_t count = -1;
    EXPECT_EQ(ReadXydata(file, path.c_str(), &curves, &count), 0);
    std::fclose(file);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(curves, nullptr);
}

// The curves announce no count, zero, a negative or a huge count, and each still holds exactly the
// points read, so the announcement only sizes storage.
TEST(Curveplot, AnnouncedCountsOnlyReserveAndCutOffCurvesAreDropped) {
    auto curve = [](const char *name, std::vector<std::pair<double, double>> points) {
        return CurveValues{name, "plot", "Time [s]", kNull, kNull, kNull, 0, std::move(points)};
    };
    const std::vector<CurveValues> expected = {
        curve("lc1_sig1_exp", {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}),
        curve("no count", {{0, 10}, {1e-3, 20}}),
        curve("zero", {{7, 8}}),
        curve("negative", {{9, 10}}),
        curve("huge", {{11, 12}}),
    };
    EXPECT_EQ(Read(Fixture("plot.cur")), expected);
}

TEST(Curveplot, ManyPointsWithoutAnnouncementAndAnEmptyHeaderLine) {
    std::string text = "Curveplot\nt\nx\ny\n\nmany\n";
    for (int i = 0; i < 1201; ++i) text += std::to_string(i) + " " + std::to_string(2 * i) + "\n";
    // The header of the next curve must follow "endcurve" directly: an empty
    // line there names a curve that swallows the lines up to its end.
    text += "endcurve\n\nnext #pts=1\n5 6\nendcurve\n";
    TempDir dir;
    const std::vector<CurveValues> curves = Read(dir.Write("many.cur", text));
    ASSERT_EQ(curves.size(), 2u);
    ASSERT_EQ(curves[0].points.size(), 1201u);
    // The last of 1201 lines must arrive, so growth past any first allocation keeps every point.
    EXPECT_EQ(curves[0].points[1200], std::make_pair(1200.0, 2400.0));
    // The empty line after "endcurve" becomes the next header, so this curve is nameless and "next
    // #pts=1" is passed over as text.
    EXPECT_EQ(curves[1].name, "");
    EXPECT_EQ(curves[1].points, (std::vector<std::pair<double, double>>{{5, 6}}));
}

// Null text fields stay "<null>"; signal types 14, 0 and 1 come from the ordinate header lines.
TEST(Pamview, ReadsFixedColumnsAndHeaderLines) {
    const std::vector<CurveValues> expected = {
        {"lc1_sig1_exp_long_name", "pam", "Time", kNull, kNull, "(MA*DS)/(TI*TI)", 14, {{0, 1}, {1e-3, 2}, {2e-3, 3}}},
        {"second", "pam", "Time in ms", "ms", "Pressure", kNull, 0, {{5, 6}, {7, 0}}},
        {"angular", "pam", kNull, kNull, kNull, kNull, 1, {{1, 2}}},
    };
    EXPECT_EQ(Read(Fixture("pam.pv")), expected);
}

// "Angular Acceleration" gives 1, not the 2 of "Acceleration", so the longest word wins.
// Lower-case "force" matches nothing: its type stays 0 and the line is kept as yName, which stays
// null for every typed line.
TEST(Pamview, OrdinateLineTypedByTheLongestWord) {
    struct Case {
        const char *line;
        int32_t type;
    };
    const Case cases[] = {{"Acceleration", 2},     {"Angle [deg]", 4},          {"Displacement", 10},
                          {"Force", 14},           {"Moment of Force", 24},     {"Velocity", 36},
                          {"Angular Velocity", 5}, {"Angular Acceleration", 1}, {"force", 0}};
    TempDir dir;
    for (const Case &c : cases) {
        // The count line holds the curve count in 5 columns, the name in 12 and the header-line
        // count in 5, here 1 curve with 3 header lines: an empty title, the ordinate and Abs_unit.
        const std::string text =
            "    1name         3\n\n" + std::string(c.line) + "\nAbs_unit TI\n                   0                   0\n";
        const std::vector<CurveValues> curves = Read(dir.Write("t.pv", text));
        ASSERT_EQ(curves.size(), 1u);
        EXPECT_EQ(curves[0].signalType, c.type) << c.line;
        EXPECT_EQ(curves[0].yName, c.type == 0 ? std::string(c.line) : kNull) << c.line;
    }
}

TEST(PamviewDeathTest, CountLineAndEndOfFileMessages) {
    TempDir dir;
    struct Case {
        const char *text;
        std::string message;
    };
    // Each case rewrites the same file, so the messages can name one path fixed ahead of the loop.
    const std::string path = dir.Path("bad.pv");
    const Case cases[] = {
        {"    3name\n", "Error: Can't determine the number of header lines in Pamview file " + path + "."},
        {"    0name         0\n",
         "Error: Can't determine the number of curve values in the Pamview file " + path + "."},
        {"   -2name         0\n",
         "Error: Can't determine the number of curve values in the Pamview file " + path + "."},
        {"     name         0\n",
         "Error: Can't determine the number of curve values in the Pamview file " + path + "."},
        {"    2name         3\n\nAbs_unit TI\n",
         "Error: Pamview file " + path + " ends while reading the header line 3."},
        {"    1a            0\n                   1                   2\n    3b            1\nTitle b\n"
         "                   1                   2\n",
         "Error: Unexpected end of Pamview file " + path + ", curve 2, reading value 2 of 3"},
    };
    for (const Case &c : cases) {
        dir.Write("bad.pv", c.text);
        EXPECT_EXIT(ReadPamviewFile(path), testing::ExitedWithCode(1), StderrIs(c.message + "\n")) << c.text;
    }
}

// The label is the base name after the last '/', cut at its first dot: a dot in a directory is
// ignored, and "dir/.hidden" gives an empty label, which is freed with FreeMemo.
TEST(CurveLabel, BaseNameUpToItsFirstDot) {
    const char *cases[][2] = {
        {"tests/run1.dat", "run1"}, {"a.b.c", "a"}, {"old.data/run", "run"}, {"plain", "plain"}, {"dir/.hidden", ""}};
    for (const auto &c : cases) {
        char *label = CurveLabelFromPath(c[0]);
        EXPECT_STREQ(label, c[1]) << c[0];
        FreeMemo(label);
    }
}

}  // namespace
