// The diagrams of a real run, read for what they show rather than compared
// with stored pixels: a simulation 3 ms late whose cross-correlation
// reference must be drawn onto it, and tests that start 25 ms before the
// simulation, whose pre-trigger part the "exp" picture must show.
// (tests/diagram/picture_composition_test.cpp checks the records of every
// picture against hand-worked values.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "png_reading.h"

namespace {

using e2e::ReadFile;
using e2e::WriteFile;

// Colours of the installation's VELKrate.cfg, as 8-bit components (a float
// component times 255 may round either way).
bool Is(Rgb p, Rgb want) {
    return std::abs(p.r - want.r) <= 1 && std::abs(p.g - want.g) <= 1 && std::abs(p.b - want.b) <= 1;
}
const Rgb kBlack = {0, 0, 0};
const Rgb kWhite = {255, 255, 255};
const Rgb kExperiment = {0, 0, 255};  // blue: the tests' mean
const Rgb kSimulation = {255, 0, 0};  // red
const Rgb kReference = {0, 153, 0};   // green: "cc_reference"
const Rgb kInner = {204, 128, 0};     // amber: the inner limits
const Rgb kOuter = {153, 77, 204};    // violet: the outer limits

// The plot's left and right frame columns: the longest run of black in one
// row is the frame's top or bottom edge (grid lines are dashed; the legend
// frame is narrower and stands apart from the plot).
struct Columns {
    int left = 0;
    int right = 0;
};
Columns PlotColumns(const PngImage &image) {
    Columns best;
    for (int y = 0; y < static_cast<int>(image.height); ++y) {
        int start = -1;
        for (int x = 0; x <= static_cast<int>(image.width); ++x) {
            const bool black = x < static_cast<int>(image.width) && Is(image.At(x, y), kBlack);
            if (black && start < 0) start = x;
            if (!black && start >= 0) {
                if (x - 1 - start > best.right - best.left) best = {start, x - 1};
                start = -1;
            }
        }
    }
    return best;
}

// The column of a curve's highest point inside the plot: the middle of its
// topmost pixels of that colour (-1 when the colour is not there).
double PeakColumn(const PngImage &image, const Columns &plot, Rgb colour) {
    for (int y = 0; y < static_cast<int>(image.height); ++y) {
        int count = 0;
        double sum = 0;
        for (int x = plot.left + 1; x < plot.right; ++x) {
            if (Is(image.At(x, y), colour)) ++count, sum += x;
        }
        if (count > 0) return sum / count;
    }
    return -1;
}

// The leftmost column inside the plot with any curve pixel (neither the
// background nor the foreground of frame, grid and markers).
int FirstCurveColumn(const PngImage &image, const Columns &plot) {
    for (int x = plot.left + 1; x < plot.right; ++x) {
        for (int y = 0; y < static_cast<int>(image.height); ++y) {
            const Rgb p = image.At(x, y);
            if (!Is(p, kWhite) && !Is(p, kBlack)) return x;
        }
    }
    return -1;
}

// The leftmost (or rightmost) column inside the plot with a pixel of the
// colour (-1 when the colour is not there).
int FirstColumnOf(const PngImage &image, const Columns &plot, Rgb colour, bool fromRight = false) {
    for (int k = plot.left + 1; k < plot.right; ++k) {
        const int x = fromRight ? plot.left + plot.right - k : k;
        for (int y = 0; y < static_cast<int>(image.height); ++y)
            if (Is(image.At(x, y), colour)) return x;
    }
    return -1;
}

// A force pulse of `peak` kN at `at` ms, sampled every ms over [from, 100].
std::string Pulse(const char *channel, double peak, int at, int from) {
    std::string text = std::string("XYDATA, ") + channel + "\n";
    char line[64];
    for (int t = from; t <= 100; ++t) {
        std::snprintf(line, sizeof line, "%d %.17g\n", t, peak * std::exp(-((t - at) / 15.0) * ((t - at) / 15.0)));
        text += line;
    }
    return text + "ENDATA\n";
}

TEST(DiagramPictures, ReferenceDrawnOntoTheSimulationAndTheTestsShownFromTheirStart) {
    e2e::TempDir work;
    const char channel[] = "11FEMRLE00H3FOZ0";
    // Control-file numbers in the output units (ms, kN), so that nothing is converted.
    WriteFile(work / "internal_units.txt", ReadFile(e2e::SourceDir() / "config" / "output_units.txt"));
    // Two tests from -25 ms around a mean of peak 10 at 30 ms; the simulation
    // 1.2 times as high and 3 ms late, from 0 ms: the best shift is -3 steps
    // of 1 ms, and the reference moved by +3 ms peaks under the simulation's
    // peak.
    WriteFile(work / "test1.dat", Pulse(channel, 9, 30, -25));
    WriteFile(work / "test2.dat", Pulse(channel, 11, 30, -25));
    WriteFile(work / "sim.dat", Pulse(channel, 12, 33, 0));
    // PreT_LC 1: the time axis would start 50 ms before t_min = 10 and so is
    // bounded by the first point of its curve: the tests' mean at -25 ms
    // (nice axis -30 … 70), not the simulation at 0.
    const std::string control =
        "BEGIN GLOBAL_PARAMETERS\nDES_MOD model\nDES_GLO basis\nK 2\na_0/b_0 0.5 1.0\na_sigma/b_sigma 0 0\n"
        "K_V 1\nK_G 1\nK_P 1\nG_V 1\nG_G 1\nG_P 1\nD_MIN 0.01\nD_MAX 0.1\nINT_MIN 0.8\nG_1 0.5\nG_2 0.5\n"
        "T_MIN/T_MAX 10 60\nY_NORM extremum\nA_THRES 0.05\nB_THRES 0.1\nA_EVAL 0\nB_DELTA_END 0\nMIN_NORM 0\n"
        "ISONAME_1-2/11-12 no no\nWF_NORM yes\nOUTPUT_FORMAT hypergraph\nEXPORT_CURVES no\n"
        "PreT_LC/PostT_LC 1 0.1\nFONT_SMALL 12px\nFONT_LARGE 16px\nEND GLOBAL_PARAMETERS\n"
        "BEGIN LOADCASE\nNAM_LC LC1\nDES_LC velk\nWF_LC 1\nBEGIN SIGNALS\n" +
        std::string(channel) +
        " 1 x x x x x x x x x x NOTSPEC x x x x\nEND SIGNALS\nBEGIN DATAFILES\n"
        "test1.dat 0 mm-kg-ms n\ntest2.dat 0 mm-kg-ms n\nsim.dat 0 mm-kg-ms n\nEND DATAFILES\nEND LOADCASE\n";
    WriteFile(work / "ctl.txt", control);
    const e2e::RunResult run = e2e::RunVelkrate(work, {"ctl.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const PngImage res = ReadPng((work / "images" / "big_lc1_sig1_res.png").string());
    ASSERT_TRUE(res.IsRgb8());
    const Columns resPlot = PlotColumns(res);
    ASSERT_GT(resPlot.right - resPlot.left, static_cast<int>(res.width) / 2);
    const double pxPerMs = (resPlot.right - resPlot.left) / 100.0;  // the axis -30 … 70
    const double simulationPeak = PeakColumn(res, resPlot, kSimulation);
    const double referencePeak = PeakColumn(res, resPlot, kReference);
    const double meanPeak = PeakColumn(res, resPlot, kExperiment);
    ASSERT_GT(simulationPeak, 0);
    ASSERT_GT(referencePeak, 0);
    ASSERT_GT(meanPeak, 0);
    // Within half a millisecond; drawn the wrong way it would stand 6 ms
    // left of the simulation's peak, 3 ms left of the mean's.
    EXPECT_NEAR(referencePeak, simulationPeak, 0.5 * pxPerMs);
    EXPECT_NEAR(simulationPeak - meanPeak, 3 * pxPerMs, 0.5 * pxPerMs);

    const PngImage exp = ReadPng((work / "images" / "big_lc1_sig1_exp.png").string());
    ASSERT_TRUE(exp.IsRgb8());
    const Columns expPlot = PlotColumns(exp);
    ASSERT_GT(expPlot.right - expPlot.left, static_cast<int>(exp.width) / 2);
    // The curves begin at -25 ms, 5 ms into the axis -30 … 70 (a twentieth of
    // the plot), not cut off at its left edge.
    const int first = FirstCurveColumn(exp, expPlot);
    ASSERT_GT(first, 0);
    EXPECT_NEAR(first - expPlot.left, 0.05 * (expPlot.right - expPlot.left), 3.0);
}

// The ISO 9790 window lines of the guide's biofidelity sample with its
// curves 5 ms earlier: t_min is -5 ms, and the lines run from there to 50 ms.
// The curve files leave their point at -5 ms out; the diagram draws them
// whole, from the rated curve's first point at -5 ms on.
TEST(DiagramPictures, Iso9790WindowLinesBeforeTimeZeroAreDrawnWhole) {
    e2e::TempDir work;
    std::filesystem::copy(e2e::SourceDir() / "docs" / "samples" / "biofidelity", work.path(),
                          std::filesystem::copy_options::recursive);
    std::string control = ReadFile(work / "study.ctl");
    const size_t at = control.find("pendulum.dat 0 ");
    ASSERT_NE(at, std::string::npos);
    WriteFile(work / "study.ctl", control.replace(at, 15, "pendulum.dat -5 "));
    const e2e::RunResult run = e2e::RunVelkrate(work, {"study.ctl"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const PngImage image = ReadPng((work / "images" / "big_lc1_sig2_exp.png").string());  // the rib deflection
    ASSERT_TRUE(image.IsRgb8());
    const Columns plot = PlotColumns(image);
    ASSERT_GT(plot.right - plot.left, static_cast<int>(image.width) / 2);
    const int curve = FirstColumnOf(image, plot, kExperiment), curveEnd = FirstColumnOf(image, plot, kExperiment, true);
    ASSERT_GT(curve, 0);
    // The curve spans 50 ms (-5 to 45); cut at 0 ms the lines would start a
    // tenth of that later. Within 2 pixels: where a line begins is rounded.
    ASSERT_GT(curveEnd - curve, 200);
    for (const Rgb limit : {kInner, kOuter}) {
        const int line = FirstColumnOf(image, plot, limit);
        ASSERT_GT(line, 0);
        EXPECT_NEAR(line, curve, 2.0);
    }
}

}  // namespace
