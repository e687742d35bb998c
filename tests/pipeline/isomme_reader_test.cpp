#include "pipeline/isomme_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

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
    testing::internal::CaptureStderr();
    EXPECT_EQ(Read(Fixture("iso10/crash01.mme")), expected);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: channel file " + Fixture("iso10/crash01.001") +
                                                          " holds 5 values for 3 samples; the values after sample 3 "
                                                          "are not read\n");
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

    // A main file without '.' in its name is followed by the channel number
    // directly; a '.' in a folder name is no part of the stem.
    const std::string other = "Sampling interval :1\nTime of first sample :0\nNumber of samples :1\n5\n";
    for (const char *folder : {"data", "a.d"}) {
        const std::string main = std::string(folder) + "/test";
        dir.Write(main, "Laboratory name :ACME\nName of channel 001 :C\nName of channel 002 :D\n");
        dir.Write(main + "001", channel);
        dir.Write(main + "002", other);
        dir.Write(main + ".001", other);  // not a channel file of data/test
        EXPECT_EQ(Read(dir.Path(main)), (std::vector<CurveValues>{Channel("C", "test", kNull.c_str(), {{0, 4}}),
                                                                   Channel("D", "test", kNull.c_str(), {{0, 5}})}))
            << main;
    }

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

// A byte-order mark before the first line of a main file, a channel list or
// a channel file is no part of that line: a channel line there keeps its
// number, which stands at a fixed column.
TEST(IsoMme, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
    TempDir dir;
    const std::string mark = "\xEF\xBB\xBF";
    const std::string channel = "Sampling interval :1\nTime of first sample :0\nNumber of samples :1\n4\n";
    dir.Write("main/t.mme", mark + "Name of channel 001 :A\nLaboratory name :ACME\n");
    dir.Write("main/t.001", mark + channel);
    EXPECT_EQ(Read(dir.Path("main/t.mme")), (std::vector<CurveValues>{Channel("A", "t", kNull.c_str(), {{0, 4}})}));

    dir.Write("list/t.mme", mark + "Data Format edition number :1.1\nLaboratory test ref. number :W\n");
    dir.Write("list/CHANNEL/W.chn", mark + "Name of channel 001 :D\n");
    dir.Write("list/CHANNEL/W.001", mark + channel);
    EXPECT_EQ(Read(dir.Path("list/t.mme")), (std::vector<CurveValues>{Channel("D", "W", kNull.c_str(), {{0, 4}})}));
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

// A FIFO, a directory or a device where a channel file or a channel list
// goes is passed over as a file that cannot be opened: opening a FIFO for
// reading would wait for a writer for ever.
TEST(IsoMme, ChannelFilesAndListsThatAreNoRegularFilesArePassedOver) {
    TempDir dir;
    const std::string channel = "Sampling interval :1\nTime of first sample :0\nNumber of samples :1\n4\n";
    dir.Write("t/t.mme", "Laboratory name :ACME\nName of channel 001 :A\nName of channel 002 :B\n"
                         "Name of channel 003 :C\nName of channel 004 :D\n");
    ASSERT_EQ(mkfifo(dir.Path("t/t.001").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.Path("t/t.002"));
    ASSERT_EQ(symlink("/dev/zero", dir.Path("t/t.003").c_str()), 0);
    dir.Write("t/t.004", channel);
    EXPECT_EQ(Read(dir.Path("t/t.mme")), (std::vector<CurveValues>{Channel("D", "t", kNull.c_str(), {{0, 4}})}));

    dir.Write("n/n.mme", "Data Format edition number :1.3\nLaboratory test ref. number :N\n");
    dir.Write("n/CHANNEL/N2.chn", "Name of channel 001 :E\nName of channel 002 :F\n");
    ASSERT_EQ(mkfifo(dir.Path("n/CHANNEL/N.chn").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(dir.Path("n/CHANNEL/N.002").c_str(), 0600), 0);
    dir.Write("n/CHANNEL/N.001", channel);
    EXPECT_EQ(Read(dir.Path("n/n.mme")), (std::vector<CurveValues>{Channel("E", "N", kNull.c_str(), {{0, 4}})}));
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

// Values beyond the number of samples are not read, but reported with both
// counts: a value line written twice moves every later value one sample on.
TEST(IsoChannel, MoreValuesThanSamplesAreReported) {
    TempDir dir;
    struct Case {
        const char *text;
        std::vector<std::pair<double, double>> points;
        const char *warning;  // after "Warning: channel file <path> "
    };
    const Case cases[] = {
        {"Sampling interval :1\nTime of first sample :0\nNumber of samples :3\n1\n2\n2\n3\n",
         {{0, 1}, {1, 2}, {2, 2}},
         "holds 4 values for 3 samples; the values after sample 3 are not read\n"},
        // Text lines, key lines and empty lines after the values are no values.
        {"Sampling interval :1\nNumber of samples :1\n7\n\nEnd of data\nUnit :x\n8\n9\n\n",
         {{0, 7}},
         "holds 3 values for 1 samples; the values after sample 1 are not read\n"},
        {"Sampling interval :1\nNumber of samples :0\n7\n", {}, "holds 1 values for 0 samples; the values after sample 0 are not read\n"},
        // Without a number of samples the first value line ends the reading.
        {"Sampling interval :1\n7\n8\n", {}, nullptr},
    };
    for (const Case &c : cases) {
        const std::string path = dir.Write("c.001", c.text);
        testing::internal::CaptureStderr();
        const CurveValues curve = ReadChannel(path);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  c.warning != nullptr ? "Warning: channel file " + path + " " + c.warning : "")
            << c.text;
        EXPECT_EQ(curve.points, c.points) << c.text;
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
