/*
 * Tests curve export: WriteCurves writes one curve as nothing (format 1), XYDATA (2), Curveplot
 * (4) or PAM-View (5), and CreateIntervallCurves writes the t_min and t_max marks. WriteCurveFiles
 * writes an exp file and a res file per signal under "curves", and the tests read them back with
 * the program's own ReadCurves. The tests also check the A4 curve numbers taken from the workspace
 * counter nextA4CurveNumber, the exit when a file cannot be created, and when CurveFilesWanted
 * asks for the files at all. The study::Study fixture builds the records, and InWorkDir gives each
 * test its own working directory.
 */
#include "reports/curve_export.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pipeline/curve_file_helpers.h"
#include "pipeline/curve_reader.h"
#include "report_study.h"
#include "temp_dir.h"
#include "read_all.h"

namespace {

namespace fs = std::filesystem;

using study::InWorkDir;

// Writes one curve with WriteCurves into a scratch file and returns the text.
std::string Written(Curve *curve, int format, int header, int number, double shift) {
    // The scratch file must be flushed and rewound before ReadAll can see what WriteCurves wrote.
    FILE *file = std::tmpfile();
    WriteCurves(file, curve, format, header, number, shift);
    std::fflush(file);
    std::rewind(file);
    const std::string text = velk_test::ReadAll(file);
    std::fclose(file);
    return text;
}

struct ReadBack {
    std::vector<std::string> names;
    std::vector<std::vector<CurvePoint>> points;
};

// Copies names and points out before FreeCurves, so the result outlives the reader's array; a null
// name becomes "".
ReadBack ReadWithProgramReader(const fs::path &path) {
    Curve *curves = nullptr;
    int32_t count = 0;
    EXPECT_EQ(ReadCurves(path.c_str(), &curves, &count), 0);
    ReadBack back;
    for (int i = 0; i < count; ++i) {
        back.names.push_back(curves[i].name != nullptr ? curves[i].name : "");
        back.points.emplace_back(curves[i].points, curves[i].points + curves[i].pointCount);
    }
    FreeCurves(curves, count);
    return back;
}

// ---------------------------------------------------------------------------
// One curve in each format

TEST(WriteCurves, XydataKeepsTimesFromZeroUpToTwoHundredBeforeTheShift) {
    study::Study s;
    // Shift 1.5: the point at -1 is left out while -1e-8 is kept and prints as 1.5; 200 becomes
    // 201.5; 200.5 and the later 100 are not written; the quotes in the label become underscores.
    Curve c = s.MakeCurve("run \"1\"", {{-1, 5}, {-1e-8, 6}, {0, 1}, {200, 2}, {200.5, 3}, {100, 4}});
    EXPECT_EQ(Written(&c, 2, 0, 0, 1.5),
              "XYDATA, run _1_\n"
              "    1.500000e+00        6.000000e+00\n"
              "    1.500000e+00        1.000000e+00\n"
              "    2.015000e+02        2.000000e+00\n"
              "ENDATA\n\n");
}

TEST(WriteCurves, CurveplotWritesItsHeadOnlyWithTheHeaderFlag) {
    study::Study s;
    // Curveplot keeps times outside 0..200: -2 - 0.5 = -2.5 and 300 - 0.5 = 299.5; the braces
    // become underscores.
    Curve c = s.MakeCurve("sim{1}", {{-2, 0.5}, {300, -1250.25}});
    EXPECT_EQ(Written(&c, 4, 1, 0, -0.5),
              "Curveplot\n"
              "\n"
              "Time [ms]\n"
              "Acceleration [g]\n"
              "\n"
              "sim_1_ #pts=2\n"
              "       -2.500000e+00        5.000000e-01\n"
              "        2.995000e+02       -1.250250e+03\n"
              "endcurve\n");
    // A null axis name leaves nothing before " [ms]", and a null unit gives empty brackets.
    c.xName = nullptr;
    c.yUnit = nullptr;
    EXPECT_EQ(Written(&c, 4, 1, 0, 0).substr(0, 33), "Curveplot\n\n [ms]\nAcceleration []\n");
    // Without the header flag the text starts at the curve's own label line.
    EXPECT_EQ(Written(&c, 4, 0, 0, 0).substr(0, 14), "sim_1_ #pts=2\n");
}

TEST(WriteCurves, PamviewCutsTheLabelInTheCountLineButNotInTheTitle) {
    study::Study s;
    // The count line carries only the first twelve label characters, while the Title line carries
    // all twenty.
    Curve c = s.MakeCurve("abcdefghijklmnopqrst", {{0.001, 1e-12}});
    EXPECT_EQ(Written(&c, 5, 0, 0, 0),
              "    1abcdefghijkl    6\n"
              "\n"
              "Acceleration\n"
              "Time\n"
              "Title abcdefghijklmnopqrst\n"
              "Abs_unit TI\n"
              "Ord_unit L/TI/TI\n"
              "        1.000000e-03        1.000000e-12\n");
    // Without a label the name columns are blank; a unit without its
    // dimension expression, and a missing unit, give the empty unit line.
    c.label = nullptr;
    c.xPamviewUnit = nullptr;
    c.yUnit = nullptr;
    c.yName = nullptr;
    EXPECT_EQ(Written(&c, 5, 0, 0, 0),
              "    1                6\n"
              "\n"
              "\n"
              "Time\n"
              "Title \n"
              "Abs_unit \n"
              "Ord_unit \n"
              "        1.000000e-03        1.000000e-12\n");
}

// The PAM-View writer on its own writes the curve under its own label, as
// WriteCurves does with code 5.
TEST(WriteCurves, PamviewWriterAloneMatchesTheFormatCode) {
    study::Study s;
    Curve c = s.MakeCurve("abcdefghijklmnopqrst", {{0.001, 1e-12}, {0.002, -3.5}});
    FILE *file = std::tmpfile();
    // Shift 0.5 is passed to both calls, and number 0 keeps WriteCurves from touching the counter.
    Write_Pamview_Curve(file, &c, 0.5);
    std::fflush(file);
    std::rewind(file);
    EXPECT_EQ(velk_test::ReadAll(file), Written(&c, 5, 0, 0, 0.5));
    std::fclose(file);
}

// The interval marks: "t_min" and "t_max", two points each from the signal's
// lowest to its highest ordinate, numbered only when asked.
TEST(WriteCurves, IntervalMarksAreNumberedOnlyWhenAsked) {
    // The fixture's signal runs from -1 to 4 between t_min 0.5 and t_max 2.5; each mark goes from
    // the lowest to the highest ordinate at t and at t x 1.0001 (0.50005, 2.50025).
    study::Study s;
    Loadcase *lc = s.NewLoadcases(1);
    s.Fill(*lc, "Marks", kMethodVelk, 1, {"test", "sim"});
    s.SetFormat(2);
    Signal &signal = lc->signals[0];
    // XYDATA prints no numbers, so the text is the same both times; only the counter shows the
    // numbering.
    for (int numbered : {1, 0}) {
        s.workspace().nextA4CurveNumber = 5;
        FILE *file = std::tmpfile();
        CreateIntervallCurves(file, &signal, numbered);
        std::fflush(file);
        std::rewind(file);
        EXPECT_EQ(velk_test::ReadAll(file),
                  "XYDATA, t_min\n"
                  "    5.000000e-01       -1.000000e+00\n"
                  "    5.000500e-01        4.000000e+00\n"
                  "ENDATA\n\n"
                  "XYDATA, t_max\n"
                  "    2.500000e+00       -1.000000e+00\n"
                  "    2.500250e+00        4.000000e+00\n"
                  "ENDATA\n\n")
            << numbered;
        std::fclose(file);
        // Numbered marks take two numbers, 5 and 6, leaving the counter at 7.
        EXPECT_EQ(s.workspace().nextA4CurveNumber, numbered == 1 ? 7 : 5);
    }
}

// With number 7 the curve takes 7 and the counter moves to 8 in each format, including format 1,
// which writes no text.
TEST(WriteCurves, NumbersAreGivenInEveryFormatEvenWithoutOne) {
    study::Study s;
    for (int format : {1, 2, 4, 5}) {
        s.workspace().nextA4CurveNumber = 7;
        Curve c = s.MakeCurve("x", {{0, 0}});
        const std::string text = Written(&c, format, 1, 7, 0);
        EXPECT_EQ(c.a4Number, 7) << format;
        EXPECT_EQ(s.workspace().nextA4CurveNumber, 8) << format;
        EXPECT_EQ(text.empty(), format == 1) << format;
        Written(&c, format, 0, 0, 0);  // number 0: neither the curve nor the counter changes
        EXPECT_EQ(c.a4Number, 7);
        EXPECT_EQ(s.workspace().nextA4CurveNumber, 8);
    }
}

// ---------------------------------------------------------------------------
// The files of a study

struct FileCase {
    int format;
    const char *extension;
};
// Format 1 is left out here; its files have no extension, as a later test shows.
const FileCase kFormats[] = {{2, ".dat"}, {4, ".cur"}, {5, ".pv"}};

TEST(WriteCurveFiles, HoldTheCurvesOfEachSignalInTheirOrder) {
    for (const FileCase &f : kFormats) {
        SCOPED_TRACE(f.extension);
        InWorkDir dir;
        study::Study s;
        s.BuildSmallStudy();
        s.SetFormat(f.format);
        WriteCurveFiles();
        const std::string ext = f.extension;
        using Names = std::vector<std::string>;
        const Names limits = {"limit_inn_low", "limit_inn_upp", "limit_out_low", "limit_out_upp"};
        // Joins two name lists, in that order, into one expected list.
        auto with = [](Names head, const Names &tail) {
            head.insert(head.end(), tail.begin(), tail.end());
            return head;
        };
        const Names marks = {"t_min", "t_max"};
        // XYDATA and PAM-View name each curve by its label; Curveplot too.
        EXPECT_EQ(ReadWithProgramReader("curves/lc1_sig1_exp" + ext).names,
                  with(with({"test1", "test2", "11HEAD0000H3ACXP", "cc_reference"}, limits), marks));
        EXPECT_EQ(ReadWithProgramReader("curves/lc1_sig2_res" + ext).names,
                  with(with({"11HEAD0001H3ACXP", "sim", "cc_reference"}, limits), marks));
        EXPECT_EQ(ReadWithProgramReader("curves/lc2_sub2_sig1_exp" + ext).names,
                  with(with({"sledB_test", "11HEAD0000H3ACXP", "cc_reference"}, limits), marks));
        EXPECT_EQ(ReadWithProgramReader("curves/lc2_sub1_sig1_res" + ext).names,
                  with(with({"11HEAD0000H3ACXP", "sledA_sim", "cc_reference"}, limits), marks));
        // ISO 9790: mean, the corridor-file curves and the marks; no res file.
        EXPECT_EQ(ReadWithProgramReader("curves/lc3_sig1_exp" + ext).names,
                  with(with({"11HEAD0000H3ACXP"}, limits), marks));
        EXPECT_FALSE(fs::exists("curves/lc3_sig1_res" + ext));
        // A corridor file replaces the generated limits in both files.
        const ReadBack corridor = ReadWithProgramReader("curves/lc4_sig1_res" + ext);
        ASSERT_EQ(corridor.points.size(), 9u);
        EXPECT_EQ(corridor.points[3].size(), 3u);  // the file's curves have three points, the generated two
        // Load case 2 is made of subloadcases: no files of its own.
        EXPECT_FALSE(fs::exists("curves/lc2_sig1_exp" + ext));
        size_t files = 0;
        for ([[maybe_unused]] const auto &entry : fs::directory_iterator("curves")) ++files;
        // Two signals of load case 1 with exp and res each (4), two subloadcases (4), load case 3
        // with an exp file only (1), and load case 4 (2).
        EXPECT_EQ(files, 2u + 2u + 2u + 2u + 1u + 2u);
    }
}

TEST(WriteCurveFiles, ReadBackGivesThePointsToThePrintedPrecision) {
    for (const FileCase &f : kFormats) {
        SCOPED_TRACE(f.extension);
        InWorkDir dir;
        study::Study s;
        s.BuildSmallStudy();
        s.SetFormat(f.format);
        Signal &signal = s.workspace().loadcases[0].signals[0];
        // A point with more digits than %e prints, to check the read-back tolerance.
        signal.meanCurve->points[1] = {1.234567890123, -9.87654321e-5};
        WriteCurveFiles();
        const ReadBack back = ReadWithProgramReader(std::string("curves/lc1_sig1_exp") + f.extension);
        // Ten curves: two tests, the mean, cc_reference, four limits, and the two marks at indices
        // 8 and 9.
        ASSERT_EQ(back.points.size(), 10u);
        const Curve *expected[] = {&s.workspace().loadcases[0].datafiles[0].curves[0],
                                   &s.workspace().loadcases[0].datafiles[1].curves[0], signal.meanCurve};
        for (int c = 0; c < 3; ++c) {
            ASSERT_EQ(back.points[c].size(), static_cast<size_t>(expected[c]->pointCount));
            for (int i = 0; i < expected[c]->pointCount; ++i) {
                // %e prints 7 significant digits: relative error below 5e-7.
                EXPECT_NEAR(back.points[c][i].x, expected[c]->points[i].x, 5e-7 * std::fabs(expected[c]->points[i].x));
                EXPECT_NEAR(back.points[c][i].y, expected[c]->points[i].y, 5e-7 * std::fabs(expected[c]->points[i].y));
            }
        }
        // cc_reference: the mean moved by -(m0 x t_inter) = -0.5 (exact in binary).
        for (int i = 0; i < signal.meanCurve->pointCount; ++i)
            EXPECT_NEAR(back.points[3][i].x, signal.meanCurve->points[i].x - 0.5, 5e-7 * 3);
        // The marks: (t_min, yMin) to (t_min x 1.0001, yMax), likewise at t_max.
        EXPECT_DOUBLE_EQ(back.points[8][0].x, 0.5);
        EXPECT_DOUBLE_EQ(back.points[8][0].y, -1.0);
        EXPECT_DOUBLE_EQ(back.points[8][1].x, 0.50005);
        EXPECT_DOUBLE_EQ(back.points[8][1].y, 4.0);
        EXPECT_DOUBLE_EQ(back.points[9][1].x, 2.50025);
    }
}

// Load case 1 signal 1: test1 1, test2 2, mean 3, cc_reference 4, limits 5 to 8, marks 9 and 10 in
// the exp file, then the simulation 11 in the res file.
TEST(WriteCurveFiles, NumberEveryExpCurveAndTheSimulationInWritingOrder) {
    InWorkDir dir;
    study::Study s;
    s.BuildSmallStudy();
    s.SetFormat(2);
    WriteCurveFiles();
    const Loadcase &lc1 = s.workspace().loadcases[0];
    // Signal 1 of load case 1: 10 curves in the exp file (1..10), the simulation 11.
    EXPECT_EQ(lc1.datafiles[0].curves[0].a4Number, 1);
    EXPECT_EQ(lc1.datafiles[1].curves[0].a4Number, 2);
    EXPECT_EQ(lc1.signals[0].meanCurve->a4Number, 3);  // cc_reference takes 4, the mean keeps its own
    EXPECT_EQ(lc1.signals[0].corridorCurves[0].a4Number, 5);
    EXPECT_EQ(lc1.signals[0].corridorCurves[3].a4Number, 8);
    EXPECT_EQ(lc1.datafiles[2].curves[0].a4Number, 11);
    // Signal 2 continues at 12.
    EXPECT_EQ(lc1.datafiles[0].curves[1].a4Number, 12);
    EXPECT_EQ(lc1.datafiles[2].curves[1].a4Number, 22);
    // Subloadcase 1 (2 files): test, mean, reference, 4 limits, 2 marks = 9, then the simulation.
    const Loadcase &sub1 = s.workspace().loadcases[1].subloadcases[0];
    EXPECT_EQ(sub1.datafiles[0].curves[0].a4Number, 23);
    EXPECT_EQ(sub1.signals[0].meanCurve->a4Number, 24);
    EXPECT_EQ(sub1.datafiles[1].curves[0].a4Number, 32);
    // ISO 9790: mean, 4 corridor-file curves, 2 marks; nothing from a res file.
    const Loadcase &sub2 = s.workspace().loadcases[1].subloadcases[1];
    // Subloadcase 2 fills 33 to 41 in its exp file, so its simulation is 42.
    EXPECT_EQ(sub2.datafiles[1].curves[0].a4Number, 42);
    const Loadcase &lc3 = s.workspace().loadcases[2];
    EXPECT_EQ(lc3.signals[0].meanCurve->a4Number, 43);
    EXPECT_EQ(lc3.signals[0].corridorFileCurves[3].a4Number, 47);
    // The res file is not written for ISO 9790, so its data file's curve keeps the zero it started
    // with.
    EXPECT_EQ(lc3.datafiles[1].curves[0].a4Number, 0);
    const Loadcase &lc4 = s.workspace().loadcases[3];
    // Load case 4 numbers 50 to 58 in its exp file (corridor-file curves 53 to 56, then the marks)
    // and 59 for the simulation, leaving the counter at 60.
    EXPECT_EQ(lc4.datafiles[0].curves[0].a4Number, 50);
    EXPECT_EQ(lc4.signals[0].corridorFileCurves[0].a4Number, 53);
    EXPECT_EQ(lc4.datafiles[1].curves[0].a4Number, 59);
    EXPECT_EQ(s.workspace().nextA4CurveNumber, 60);
}

// One data file serves as both test and simulation: the exp file has eight curves, and the res
// file starts with the Curveplot head and the same curve.
TEST(WriteCurveFiles, SingleDataFileStartsTheResFileWithTheSimulationAndItsHead) {
    InWorkDir dir;
    study::Study s;
    Loadcase *lc = s.NewLoadcases(1);
    s.Fill(*lc, "Single", kMethodVelk, 1, {"only"});
    s.workspace().loadcases = lc;
    s.workspace().loadcaseCount = 1;
    s.SetFormat(4);
    WriteCurveFiles();
    EXPECT_EQ(ReadWithProgramReader("curves/lc1_sig1_exp.cur").names,
              (std::vector<std::string>{"only", "cc_reference", "limit_inn_low", "limit_inn_upp", "limit_out_low",
                                        "limit_out_upp", "t_min", "t_max"}));
    std::ifstream in("curves/lc1_sig1_res.cur");
    const std::string res((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(res.substr(0, res.find("#pts=")), "Curveplot\n\nTime [ms]\nAcceleration [g]\n\nonly ");
    EXPECT_EQ(lc->datafiles[0].curves[0].a4Number, 9);  // the exp file's 8 curves come first
}

// Format 1 still creates every file, each empty, and still hands out numbers up to 60, as format 2
// does.
TEST(WriteCurveFiles, WithoutACurveFormatTheFilesAreEmptyAndHaveNoExtension) {
    InWorkDir dir;
    study::Study s;
    s.BuildSmallStudy();
    s.SetFormat(1);
    WriteCurveFiles();
    ASSERT_TRUE(fs::exists("curves/lc1_sig1_exp"));
    EXPECT_EQ(fs::file_size("curves/lc1_sig1_exp"), 0u);
    EXPECT_TRUE(fs::exists("curves/lc2_sub1_sig1_res"));
    EXPECT_EQ(s.workspace().nextA4CurveNumber, 60);
}

// Quotes, braces, backslash and newline in the label become underscores, so the label cannot end
// the XYDATA block early; comma and space stay.
TEST(WriteCurveFiles, HostileLabelsCannotBreakTheFileOrItsSessions) {
    InWorkDir dir;
    study::Study s;
    s.BuildSmallStudy();
    s.SetFormat(2);
    Loadcase &lc1 = s.workspace().loadcases[0];
    lc1.datafiles[0].curves[0].label = s.Text("x\"}{\\\nENDATA\nXYDATA, evil");
    WriteCurveFiles();
    const ReadBack back = ReadWithProgramReader("curves/lc1_sig1_exp.dat");
    // Still ten curves, so no extra block was made out of the label.
    ASSERT_EQ(back.names.size(), 10u);
    EXPECT_EQ(back.names[0], "x_____ENDATA_XYDATA, evil");
}

// With no curves directory to write into, the first file cannot be opened.
TEST(WriteCurveFiles, ACurveFileThatCannotBeCreatedEndsTheRun) {
    InWorkDir dir;
    fs::remove("curves");
    study::Study s;
    s.BuildSmallStudy();
    s.SetFormat(2);
    // The run ends with exit code 1 and exactly this one line on stderr.
    EXPECT_EXIT(WriteCurveFiles(), testing::ExitedWithCode(1),
                "^Error: Can't create file curves/lc1_sig1_exp.dat\n$");
}

TEST(CurveFilesWanted, WheneverSomethingReadsThem) {
    struct Case {
        int exportCurves;
        int postProcessorMode;
        int format;
        int a4;
        bool wanted;
    };
    // The export flag or an A4 session wants the files even with format 1; post-processor mode
    // wants them only for formats 2, 4 and 5.
    const Case cases[] = {
        {1, 0, 1, 0, true},  {0, 0, 2, 0, false}, {0, 1, 2, 0, true}, {0, 1, 4, 0, true},
        {0, 1, 5, 0, true},  {0, 1, 1, 0, false}, {0, 1, 3, 0, false}, {0, 0, 1, 1, true},
    };
    for (const Case &c : cases) {
        study::Study s;
        s.params().EXPORT_CURVES = c.exportCurves;
        s.workspace().postProcessorMode = c.postProcessorMode;
        s.SetFormat(c.format);
        s.workspace().a4Session = static_cast<uint8_t>(c.a4);
        EXPECT_EQ(CurveFilesWanted(), c.wanted)
            << c.exportCurves << " " << c.postProcessorMode << " " << c.format << " " << c.a4;
    }
}

}  // namespace
