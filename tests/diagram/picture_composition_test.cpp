// What each picture of a signal holds once it is put together, before any
// pixel is drawn: its curve entries (which curve, colour, x shift, legend),
// its axis titles and ranges, and the y extent it leaves in the signal. One
// small study per rating method, every expected value worked out by hand.
//
// The study (times in ms): the interval is [10, 60] with a step of 0.5 ms;
// the simulation comes 3 steps late (m0 = -3), so the cross-correlation
// reference is drawn 1.5 ms to the right; the tests start at -30, -20 and
// -25 ms, before the simulation (0 ms), and their mean at -30 ms. The load
// case's margins are PreT_LC 1 and PostT_LC 0.5 of the interval length (50): the
// time axis wants -40 … 85 and is bounded by the first and last point of the
// curve that the picture takes its range from:
//   the mean, -30 … 100:    -30 … 85 → nice -40 … 100, step 20, 7 intervals
//   (the simulation, 0 … 80: 0 … 80 → 0 … 80, step 10, 8 intervals)
// Only points inside [10, 60] make the y extent; every curve has its points
// there at 20 and 30 ms (the mean's at 20 and 30 too, the simulation's at
// 21.5 and 31.5), so each extent below is read off the point lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagram/diagram_layout.h"
#include "diagram/image_pass.h"
#include "diagram/image_state.h"
#include "image_test_support.h"

namespace {

using diagram_test::Row;
using diagram_test::Study;
using diagram_test::kBlue;     // experimentcolor
using diagram_test::kCyan;     // referencecolor
using diagram_test::kGreen;    // innercolor
using diagram_test::kGrey;     // curve colour 1
using diagram_test::kMagenta;  // intervalcolor
using diagram_test::kOrange;   // curve colour 2
using diagram_test::kRed;      // simulationcolor
using diagram_test::kYellow;   // outercolor

// Where a picture's entry should come from.
enum class Source {
    kTest1,       // data file 1's curve of the signal as read
    kTest2,
    kTest3,
    kMean,        // Signal.meanCurve
    kSimulation,  // Signal.caeCurve
    kShifted,     // Signal.caeShifted
    kWarpedTest,
    kWarpedCae,
    kCorridor1,   // Signal.corridorCurves[0 … 3]: inner low, inner high, outer low, outer high
    kCorridor2,
    kCorridor3,
    kCorridor4,
    kFileCurve1,  // Signal.corridorFileCurves[0 … 3]
    kFileCurve2,
    kFileCurve3,
    kFileCurve4,
    kMarkerMin,   // the picture's own "t min" line
    kMarkerMax,
};

const char *SourceName(Source s) {
    static const char *const kNames[] = {"test 1",       "test 2",       "test 3",       "mean",
                                         "simulation",   "shifted",      "warped test",  "warped cae",
                                         "corridor 1",   "corridor 2",   "corridor 3",   "corridor 4",
                                         "file curve 1", "file curve 2", "file curve 3", "file curve 4",
                                         "t min",        "t max"};
    return kNames[static_cast<int>(s)];
}

struct Entry {
    Source source;
    Row colour;
    double xShift;
    const char *legend;
};

struct Axis {
    double min;
    double max;
    int intervals;
    const char *firstLabel;
    const char *lastLabel;
};

struct PictureCase {
    Picture picture;
    std::vector<Entry> entries;
    double markerLow;  // the y span of the "t min" and "t max" lines
    double markerHigh;
    Axis x;
    Axis y;
    const char *xTitle;
    const char *yTitle;
    double yMin;  // the extent the picture leaves in the signal
    double yMax;
};

struct MethodCase {
    const char *name;
    int32_t method;
    std::vector<PictureCase> pictures;  // in the order the image pass draws them
};

void PrintTo(const MethodCase &c, std::ostream *out) { *out << c.name; }

// The y extent that the pipeline leaves before the first picture: the span of
// the first picture's marker lines.
constexpr double kPipelineYMin = -7;
constexpr double kPipelineYMax = 55;

// The studied signal is the second of two, so that each data file's curve of
// this signal is its second curve.
constexpr int kSignal = 1;

class PictureComposition : public testing::TestWithParam<MethodCase> {
protected:
    Study study;
    Loadcase *lc = nullptr;

    void SetUp() override {
        OpenImageContext(&study.ws());
        lc = study.AddLoadcase(GetParam().method);
        lc->PreT_LC = 1.0;
        lc->PostT_LC = 0.5;
        const bool velk = GetParam().method == kMethodVelk;
        // VELK: three tests and the simulation; the other methods: one test.
        const int files = velk ? 4 : 2;
        Datafile *datafiles = study.Datafiles(lc, files);
        const std::vector<std::vector<CurvePoint>> asRead = {
            {{-30, 0}, {20, -4}, {30, 40}, {100, 0}},
            {{-20, 0}, {20, -6}, {30, 60}, {100, 0}},
            {{-25, 0}, {20, -2}, {30, 50}, {100, 0}},
        };
        for (int d = 0; d < files; ++d) {
            const bool simulation = d + 1 == files;
            Datafile &file = datafiles[d];
            file.curves = study.CurveArray(2);
            file.resampledCurves = study.CurveArray(2);
            file.curveCount = 2;
            file.curves[0] = *study.NewCurve({{-30, 900}, {20, 900}, {100, 900}}, "other signal");
            file.resampledCurves[0] = file.curves[0];
            const std::string label = simulation ? "fw56" : "T230" + std::to_string(d + 1);
            file.curves[kSignal] = *study.NewCurve(
                simulation ? std::vector<CurvePoint>{{0, 0}, {21.5, -5}, {31.5, 80}, {80, 0}} : asRead[d], label.c_str());
            // The resampled copies start on the interval's grid and peak higher:
            // a picture that showed them would say so in its entries and extent.
            file.resampledCurves[kSignal] =
                *study.NewCurve({{10, 0}, {20, -50}, {30, 500}, {60, 0}}, (label + " resampled").c_str());
        }
        Signal &s = study.Signals(lc, 2)[kSignal];
        s.t_min = 10;
        s.t_max = 60;
        s.t_inter = 0.5;
        s.m0 = -3;
        s.yMin = kPipelineYMin;
        s.yMax = kPipelineYMax;
        s.ratingType = kRatingCorridor;
        s.meanCurve = study.NewCurve({{-30, 0}, {20, -5}, {30, 50}, {100, 0}}, "11HEAD0000H3ACX");
        s.meanCurve->xUnit = study.Text("ms");
        s.meanCurve->yName = study.Text("Acceleration of the tests");
        s.meanCurve->yUnit = study.Text("g");
        if (GetParam().method != kMethodIso9790) {
            // caeCurve is the last data file's resampled curve.
            Curve &cae = datafiles[files - 1].resampledCurves[kSignal];
            cae = *study.NewCurve({{0, 0}, {21.5, -5}, {31.5, 80}, {80, 0}}, "fw56");
            cae.xUnit = study.Text("ms");
            cae.yName = study.Text("Acceleration of the simulation");
            cae.yUnit = study.Text("g");
            s.caeCurve = &cae;
            Curve *corridors = study.CurveArray(4);
            const double at20[4] = {-10, 0, -15, 5};
            const double at30[4] = {45, 55, 40, 60};
            const char *names[4] = {"inner low", "inner high", "outer low", "outer high"};
            for (int i = 0; i < 4; ++i) corridors[i] = *study.NewCurve({{20, at20[i]}, {30, at30[i]}}, names[i]);
            s.corridorCurves = corridors;
        }
        if (GetParam().method == kMethodIso18571) {
            s.caeShifted = study.NewCurve({{-1.5, 0}, {20, -5}, {30, 80}, {78.5, 0}}, "fw56 shifted");
            s.warpedTest = study.NewCurve({{1, 10}, {2, 30}, {3, 50}, {4, 20}, {5, 0}}, "warped test");
            s.warpedCae = study.NewCurve({{1, 12}, {2, 35}, {3, 70}, {4, 25}, {5, -2}}, "warped simulation");
        }
        if (GetParam().method == kMethodIso9790) {
            // A corridor-type signal: its file's curves widen the time axis (to 90).
            Curve *limits = study.CurveArray(4);
            const double at20[4] = {-10, 0, -20, 10};
            const double at30[4] = {40, 60, 30, 70};
            const char *names[4] = {"limit 1", "limit 2", "limit 3", "limit 4"};
            for (int i = 0; i < 4; ++i) {
                limits[i] = *study.NewCurve({{-20, 0}, {20, at20[i]}, {30, at30[i]}, {90, 0}}, names[i]);
            }
            s.corridorFileCurves = limits;
            s.corridorFileCurveCount = 4;
        }
        study.Publish();
    }
    void TearDown() override {
        ReleasePicture(OS->diagram);
        CloseImageContext();
    }

    Signal &signal() { return lc->signals[kSignal]; }

    const Curve *CurveOf(Source source) {
        Signal &s = signal();
        switch (source) {
            case Source::kTest1: return &lc->datafiles[0].curves[kSignal];
            case Source::kTest2: return &lc->datafiles[1].curves[kSignal];
            case Source::kTest3: return &lc->datafiles[2].curves[kSignal];
            case Source::kMean: return s.meanCurve;
            case Source::kSimulation: return s.caeCurve;
            case Source::kShifted: return s.caeShifted;
            case Source::kWarpedTest: return s.warpedTest;
            case Source::kWarpedCae: return s.warpedCae;
            case Source::kCorridor1: return &s.corridorCurves[0];
            case Source::kCorridor2: return &s.corridorCurves[1];
            case Source::kCorridor3: return &s.corridorCurves[2];
            case Source::kCorridor4: return &s.corridorCurves[3];
            case Source::kFileCurve1: return &s.corridorFileCurves[0];
            case Source::kFileCurve2: return &s.corridorFileCurves[1];
            case Source::kFileCurve3: return &s.corridorFileCurves[2];
            case Source::kFileCurve4: return &s.corridorFileCurves[3];
            default: return nullptr;
        }
    }

    // What stands in the entry: the source whose curve it shows, for messages.
    std::string Shown(const DiagramCurve &entry) {
        if ((entry.flags & kDiagramCurveOwned) != 0) return "an owned curve";
        for (int s = 0; s <= static_cast<int>(Source::kFileCurve4); ++s) {
            const Curve *curve = CurveOf(static_cast<Source>(s));
            if (curve != nullptr && curve == entry.curve) return SourceName(static_cast<Source>(s));
        }
        return "a curve of no expected source";
    }

    void ExpectAxis(const DiagramAxis &axis, const Axis &want, const char *which) {
        SCOPED_TRACE(which);
        // Nice ends of whole or half numbers: exact also in single precision.
        EXPECT_EQ(axis.min, want.min);
        EXPECT_EQ(axis.max, want.max);
        EXPECT_EQ(axis.intervals, want.intervals);
        ASSERT_EQ(axis.labelCount, want.intervals + 1);
        EXPECT_STREQ(axis.labels[0].text, want.firstLabel);
        EXPECT_STREQ(axis.labels[axis.labelCount - 1].text, want.lastLabel);
    }

    void ExpectPicture(const PictureCase &want) {
        const Diagram &diagram = *OS->diagram;
        ASSERT_EQ(diagram.curveCount, static_cast<int32_t>(want.entries.size()));
        for (size_t i = 0; i < want.entries.size(); ++i) {
            const Entry &w = want.entries[i];
            const DiagramCurve &entry = diagram.curves[i];
            SCOPED_TRACE("entry " + std::to_string(i) + ", expected " + SourceName(w.source) + " as \"" + w.legend + "\"");
            const bool marker = w.source == Source::kMarkerMin || w.source == Source::kMarkerMax;
            if (marker) {
                EXPECT_EQ(entry.flags & kDiagramCurveOwned, kDiagramCurveOwned);
                ASSERT_NE(entry.curve, nullptr);
                ASSERT_EQ(entry.curve->pointCount, 2);
                const double t = w.source == Source::kMarkerMin ? signal().t_min : signal().t_max;
                EXPECT_EQ(entry.curve->points[0].x, t);
                EXPECT_EQ(entry.curve->points[1].x, t);
                EXPECT_EQ(entry.curve->points[0].y, want.markerLow);
                EXPECT_EQ(entry.curve->points[1].y, want.markerHigh);
            } else {
                EXPECT_EQ(entry.flags & kDiagramCurveOwned, 0);
                EXPECT_EQ(entry.curve, CurveOf(w.source)) << "shows " << Shown(entry);
            }
            EXPECT_EQ(entry.colorIndex, w.colour);
            EXPECT_EQ(entry.xShift, w.xShift);  // -m0 × t_inter = 3 × 0.5, exact
            EXPECT_STREQ(entry.legend, w.legend);
        }
        ExpectAxis(diagram.xAxes[0], want.x, "x axis");
        ExpectAxis(diagram.yAxes[0], want.y, "y axis");
        EXPECT_STREQ(diagram.xAxes[0].title, want.xTitle);
        EXPECT_STREQ(diagram.yAxes[0].title, want.yTitle);
        EXPECT_EQ(signal().yMin, want.yMin);
        EXPECT_EQ(signal().yMax, want.yMax);
    }
};

// Every picture of the signal in the image pass's order, each released before
// the next is put together: the second picture's marker lines span the extent
// that the first one stored.
TEST_P(PictureComposition, EntriesRangesAndExtentOfEachPicture) {
    for (const PictureCase &want : GetParam().pictures) {
        SCOPED_TRACE(want.picture == Picture::kExp ? "exp picture" : "res picture");
        ASSERT_TRUE(ComposePicture(&study.ws(), lc, kSignal, want.picture));
        ExpectPicture(want);
        ReleasePicture(OS->diagram);
    }
    // The interval is the signal's again after the warped picture's ranges.
    EXPECT_EQ(signal().t_min, 10);
    EXPECT_EQ(signal().t_max, 60);
    if (GetParam().method == kMethodIso9790) {
        EXPECT_FALSE(ComposePicture(&study.ws(), lc, kSignal, Picture::kRes));
        EXPECT_EQ(OS->diagram->curveCount, 0);
    }
}

// The time axis of both VELK pictures and of the ISO/TS 18571 "exp" picture:
// from the mean (see the head of the file).
constexpr Axis kMeanTimeAxis = {-40, 100, 7, "-40", "100"};

const Entry kVelkReference = {Source::kMean, kCyan, 1.5, "cc_reference"};
const std::vector<Entry> kGeneratedCorridors = {
    {Source::kCorridor1, kGreen, 0, "inner low"},
    {Source::kCorridor2, kGreen, 0, "inner high"},
    {Source::kCorridor3, kYellow, 0, "outer low"},
    {Source::kCorridor4, kYellow, 0, "outer high"},
};
const std::vector<Entry> kMarkers = {
    {Source::kMarkerMin, kMagenta, 0, "t min"},
    {Source::kMarkerMax, kMagenta, 0, "t max"},
};

std::vector<Entry> Join(std::vector<std::vector<Entry>> parts) {
    std::vector<Entry> all;
    for (const auto &part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

const MethodCase kVelk = {
    "Velk",
    kMethodVelk,
    {
        // The three tests as read in the curve colours (the list of two taken
        // round), their mean, the mean moved onto the simulation (3 steps of
        // 0.5 ms to the right), the corridors and the interval markers. Extent over the
        // tests, the mean and the corridors: -15 (outer low) … 60 (test 2,
        // outer high); widened by 1 %: -15.75 … 60.75, span 76.5 → step 10:
        // -20 … 70, 9 intervals. Titles from the simulation.
        {Picture::kExp,
         Join({{{Source::kTest1, kGrey, 0, "T2301"},
                {Source::kTest2, kOrange, 0, "T2302"},
                {Source::kTest3, kGrey, 0, "T2303"},
                {Source::kMean, kBlue, 0, "11HEAD0000H3ACX"},
                kVelkReference},
               kGeneratedCorridors,
               kMarkers}),
         kPipelineYMin, kPipelineYMax, kMeanTimeAxis, {-20, 70, 9, "-20", "70"},
         "Time [ms]", "Acceleration of the simulation [g]", -15, 60},
        // The mean, the reference on the simulation, the simulation, the
        // corridors and the markers over the "exp" extent. Extent with the
        // simulation's 80: -15 … 80; widened: -15.95 … 80.95, span 96.9 →
        // step 10: -20 … 90, 11 intervals. The titles stay.
        {Picture::kRes,
         Join({{{Source::kMean, kBlue, 0, "11HEAD0000H3ACX"},
                kVelkReference,
                {Source::kSimulation, kRed, 0, "fw56"}},
               kGeneratedCorridors,
               kMarkers}),
         -15, 60, kMeanTimeAxis, {-20, 90, 11, "-20", "90"},
         "Time [ms]", "Acceleration of the simulation [g]", -15, 80},
    },
};

const MethodCase kIso18571 = {
    "Iso18571",
    kMethodIso18571,
    {
        // The mean as "experiment", the simulation, the simulation shifted onto
        // the tests, the corridors and markers. Extent -15 … 80 as for the
        // VELK "res" picture.
        {Picture::kExp,
         Join({{{Source::kMean, kBlue, 0, "experiment"},
                {Source::kSimulation, kRed, 0, "fw56"},
                {Source::kShifted, kCyan, 0, "fw56 shifted"}},
               kGeneratedCorridors,
               kMarkers}),
         kPipelineYMin, kPipelineYMax, kMeanTimeAxis, {-20, 90, 11, "-20", "90"},
         "Time [ms]", "Acceleration of the simulation [g]", -15, 80},
        // The warped curves over their point numbers: interval 1 … 5 (the
        // warped test's 5 points), margins -3 … 7 cut to its points 1 … 5 →
        // step 0.5, 8 intervals (the mean would give -3 … 7). Extent -2 … 70;
        // widened: -2.72 … 70.72 → step 10: -10 … 80, 9 intervals.
        {Picture::kRes,
         {{Source::kWarpedTest, kBlue, 0, "warped test"}, {Source::kWarpedCae, kRed, 0, "warped simulation"}},
         0, 0, {1, 5, 8, "1.0", "5.0"}, {-10, 80, 9, "-10", "80"},
         "", "Warpage", -2, 70},
    },
};

const MethodCase kIso9790 = {
    "Iso9790",
    kMethodIso9790,
    {
        // The mean and the four corridor-file curves, no markers; titles from
        // the mean. The file's curves end at 90, past the mean's 85: -30 … 90
        // → step 20: -40 … 100. Extent -20 … 70; widened: -20.9 … 70.9, span
        // 91.8 → step 10: -30 … 80, 11 intervals.
        {Picture::kExp,
         {{Source::kMean, kBlue, 0, "11HEAD0000H3ACX"},
          {Source::kFileCurve1, kGreen, 0, "limit 1"},
          {Source::kFileCurve2, kGreen, 0, "limit 2"},
          {Source::kFileCurve3, kYellow, 0, "limit 3"},
          {Source::kFileCurve4, kYellow, 0, "limit 4"}},
         0, 0, kMeanTimeAxis, {-30, 80, 11, "-30", "80"},
         "Time [ms]", "Acceleration of the tests [g]", -20, 70},
    },
};

INSTANTIATE_TEST_SUITE_P(Methods, PictureComposition, testing::Values(kVelk, kIso18571, kIso9790),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
