#include "pipeline/isomme_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "pipeline/curve_reader.h"
#include "curve_test_support.h"

namespace {

using curvetest::CurveValues;
using curvetest::Fixture;
using curvetest::StderrIs;
using curvetest::TempDir;

std::vector<CurveValues> Read(const std::string &path) { return curvetest::ReadWith(ReadCurves, path); }

const std::string kNull = "<null>";

CurveValues Channel(const char *name, const char *label, const char *unit,
                    std::vector<std::pair<double, double>> points) {
    return CurveValues{name, label, "Time", "s", kNull, unit, 0, std::move(points)};
}

TEST(IsoMme, Edition10ReadsChannelFilesBesideTheMainFile) {
    // Keys in any case; the fourth and fifth data lines lie beyond the number of samples.
    const std::vector<CurveValues> expected = {
        Channel("11HEAD0000H3ACXP", "LAB-7", "m/(s*s)", {{-1, 0.5}, {-0.5, -1.25}, {0, 300}}),
    };
    EXPECT_EQ(Read(Fixture("iso10/crash01.mme")), expected);
}

TEST(IsoMme, NewerEditionReadsTheChannelDirectoryOfTheCustomerNumber) {
    const std::vector<CurveValues> expected = {
        Channel("11HEAD0000H3ACXP", "CT7", "g", {{0.01, 1}, {0.01 + 1 * (1.0 / 1000), 2}}),
        Channel("11FEMRLE00H3FOZP", "CT7", "kN", {{0, -7}}),
    };
    EXPECT_EQ(Read(Fixture("iso13/test.mme")), expected);
}

TEST(IsoMme, LowerCaseChannelDirectoryAndUpperCaseListExtension) {
    const std::vector<CurveValues> expected = {
        Channel("11HEAD0000H3ACXP", "L9", kNull.c_str(), {{0, 1}, {0.1, 2}}),
    };
    EXPECT_EQ(Read(Fixture("iso12/lab.mme")), expected);
}

TEST(IsoMme, EditionAndReferenceRules) {
    TempDir dir;
    const std::string channel = "Sampling interval :1\nTime of first sample :0\nNumber of samples :1\n4\n";
    // 1.6 is no edition: the CHANNEL directory is read only when no channel came from the main file.
    dir.Write("e16/t.mme", "Laboratory test ref. number :R\nData Format edition number :1.6\nName of channel 001 :A\n");
    dir.Write("e16/t.001", channel);
    EXPECT_EQ(Read(dir.Path("e16/t.mme")), (std::vector<CurveValues>{Channel("A", "R", kNull.c_str(), {{0, 4}})}));

    // Without a reference number the label is the main file's base name.
    dir.Write("plain/t.x.mme", "Laboratory name :ACME\nName of channel 002 :B\n");
    dir.Write("plain/t.x.002", channel);
    EXPECT_EQ(Read(dir.Path("plain/t.x.mme")), (std::vector<CurveValues>{Channel("B", "t", kNull.c_str(), {{0, 4}})}));

    // The stem is cut in the base name only; a base name without '.' gets one.
    dir.Write("a.d/run", "Laboratory name :ACME\nName of channel 003 :C\n");
    dir.Write("a.d/run.003", channel);
    EXPECT_EQ(Read(dir.Path("a.d/run")), (std::vector<CurveValues>{Channel("C", "run", kNull.c_str(), {{0, 4}})}));

    // A main file in the working directory looks for CHANNEL there.
    dir.Write("cwd/w.mme", "Data Format edition number :1.1\nLaboratory test ref. number :W\n");
    dir.Write("cwd/CHANNEL/W.chn", "Name of channel 001 :D\n");
    dir.Write("cwd/CHANNEL/W.001", channel);
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.Path("cwd").c_str()), 0);
    const std::vector<CurveValues> fromCwd = Read("w.mme");
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(fromCwd, (std::vector<CurveValues>{Channel("D", "W", kNull.c_str(), {{0, 4}})}));
}

TEST(IsoMme, ReferenceNumberThatLeavesTheDirectoryIsNotUsedForPaths) {
    TempDir dir;
    dir.Write("up/t.mme",
              "Laboratory name :ACME\nData Format edition number :1.3\nCustomer test ref. number :../x\n"
              "Name of channel 001 :A\n");
    dir.Write("up/t.001", "Sampling interval :1\nTime of first sample :0\nNumber of samples :1\n4\n");
    // The channel beside the main file stands; no CHANNEL directory is looked for.
    testing::internal::CaptureStderr();
    const std::vector<CurveValues> curves = Read(dir.Path("up/t.mme"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: test reference number ../x in file " + dir.Path("up/t.mme") + " is not used as a file name\n");
    EXPECT_EQ(curves, (std::vector<CurveValues>{Channel("A", "../x", kNull.c_str(), {{0, 4}})}));
}

TEST(IsoMmeDeathTest, MissingChannelDirectoryEndsTheRun) {
    TempDir dir;
    const std::string path =
        dir.Write("t.mme", "Laboratory name :ACME\nData Format edition number :1.3\nCustomer test ref. number :CT7\n");
    EXPECT_EXIT(Read(path), testing::ExitedWithCode(1), StderrIs("Error: CHANNEL subdirectory not found !\n"));
}

// Reads one channel file into plain values.
CurveValues ReadChannel(const std::string &path) {
    FILE *file = std::fopen(path.c_str(), "r");
    Curve curve{};
    EXPECT_EQ(Read_ISO_Channel(file, path.c_str(), &curve), 0);
    std::fclose(file);
    CurveValues values = curvetest::ValuesOf(curve);
    ClearCurve(&curve);
    return values;
}

TEST(IsoChannel, DataLinesKeyLinesAndTheAnnouncedCount) {
    TempDir dir;
    struct Case {
        const char *text;
        std::vector<std::pair<double, double>> points;
    };
    const Case cases[] = {
        // An indented key line is a data line: before the count it ends the
        // reading (after it, it is a value that is no number).
        {"Sampling interval :1\nTime of first sample :0\n Number of samples :2\n1\n", {}},
        // Before the count a line without ':' is no value; after the values it is not read.
        {"Sampling interval :1\nNo key here\nTime of first sample :0\nNumber of samples :1\n5\nnan\n", {{0, 5}}},
        // A key line without ':' matches nothing; blank lines are skipped.
        {"Sampling interval :2\nNumber of samples 9\nTime of first sample :1\nNUMBER OF SAMPLES:1\n\n \n7\n", {{1, 7}}},
        // Without a time of the first sample the times stay 0.
        {"Sampling interval :1\nNumber of samples :2\n3\n4\n", {{0, 3}, {0, 4}}},
        // Without a number of samples there are no points.
        {"Sampling interval :1\nTime of first sample :0\n", {}},
        // A rate is samples per second; a rate of 0 leaves the interval given before.
        {"/Sampling rate :4\nTime of first sample :0\nNumber of samples :2\n1\n2\n", {{0, 1}, {0.25, 2}}},
        {"Sampling interval :0.5\n/SAMPLING RATE :0\nTime of first sample :0\nNumber of samples :2\n1\n2\n",
         {{0, 1}, {0.5, 2}}},
    };
    for (const Case &c : cases) {
        const CurveValues curve = ReadChannel(dir.Write("c.001", c.text));
        EXPECT_EQ(curve.points, c.points) << c.text;
    }
}

TEST(IsoChannelDeathTest, ShortFilesWarnAndBadSamplingEndsTheRun) {
    TempDir dir;
    const std::string path =
        dir.Write("short.001", "Sampling interval :1\nTime of first sample :0\nNumber of samples :4\n1\n2\n");
    EXPECT_EXIT(
        {
            const CurveValues curve = ReadChannel(path);
            std::fprintf(stderr, "points %zu", curve.points.size());
            std::exit(curve.points == std::vector<std::pair<double, double>>{{0, 1}, {1, 2}} ? 0 : 2);
        },
        testing::ExitedWithCode(0), StderrIs("Warning: channel file " + path + " ends after 2 of 4 values\npoints 2"));

    struct Case {
        const char *text;
        std::string message;
    };
    const Case cases[] = {
        {"Time of first sample :0\nNumber of samples :1\n1\n", "Error: No sampling interval in channel file "},
        {"Sampling interval :0\nNumber of samples :1\n1\n", "Error: No sampling interval in channel file "},
        {"Sampling interval :1\nNumber of samples :-3\n1\n", "Error: Invalid number of samples -3 in channel file "},
    };
    for (const Case &c : cases) {
        const std::string bad = dir.Write("bad.001", c.text);
        EXPECT_EXIT(ReadChannel(bad), testing::ExitedWithCode(1), StderrIs(c.message + bad + "\n")) << c.text;
    }
}

TEST(IsoChannel, HugeAnnouncedCountReservesOnlyWhatTheFileHolds) {
    TempDir dir;
    const std::string path =
        dir.Write("big.001", "Sampling interval :1\nTime of first sample :0\nNumber of samples :2000000000\n1\n");
    testing::internal::CaptureStderr();
    const CurveValues curve = ReadChannel(path);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(curve.points, (std::vector<std::pair<double, double>>{{0, 1}}));
}

}  // namespace
