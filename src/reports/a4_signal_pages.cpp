/*
 * Builds the Animator4 pages for single signals by emitting command lines through Pre. The VELK
 * and ISO/TS page has a title, the overall rating, two side-by-side plots and three tables. The
 * ISO 9790 page has one plot with fitted axis ranges and a small name and rating table. Curves are
 * addressed by the a4Number that the curve export stored on each Curve, so the export must have
 * run first for those numbers to be set. On a signal page the first plot must come before the
 * second, because only the first creates the interval curves.
 */
#include "reports/a4_signal_pages.h"

#include <algorithm>
#include <cstdint>

#include "base/message_format.h"
#include "diagram/axis_range.h"
#include "reports/a4_commands.h"
#include "reports/a4_pages.h"
#include "reports/time_text.h"

using a4::Pre;

namespace {

// Labels of the rating types on the biofidelity page.
const char *const kRatingTypeLabels[] = {"Corridor",         "Peak",             "Peak lower limit",
                                         "Peak lower limit", "Peak upper limit", "Peak upper limit"};

// An index outside the label table gives an empty label rather than reading past the table.
const char *RatingTypeLabel(int32_t ratingType) {
    if (ratingType < 0 || ratingType >= kRatingTypeCount) return "";
    return kRatingTypeLabels[ratingType];
}

// The number under which the curve export wrote the curve (0: never written).
int32_t Number(const Curve *curve) { return curve != nullptr ? curve->a4Number : 0; }

// Curve of signal s in data file k as read (the test curves of the export).
const Curve *DatafileCurve(const Loadcase *record, int k, int s) {
    // Gives nullptr when the data file index or signal index is out of range, or when the data
    // file has no curves; AddCurve then refers to curve number 0.
    if (k < 0 || k >= record->datafileCount) return nullptr;
    const Datafile &datafile = record->datafiles[k];
    if (s < 0 || s >= datafile.curveCount || datafile.curves == nullptr) return nullptr;
    return &datafile.curves[s];
}

// The corridor limits the curve export wrote for the signal: the corridor
// file's curves when it has any, else the generated limits. At most four, and
// only those that exist: an ISO/TS 18571 corridor file may hold fewer.
struct Limits {
    // Points at the first limit curve; the others follow it in the same array.
    const Curve *curves = nullptr;
    // Number of limit curves to draw, 0 when the signal has none.
    int count = 0;
};

// Corridor-file curves win over the generated ones and are capped at four. The generated limits
// always count as four curves, so their array must hold four.
Limits CorridorLimits(const Signal *signal) {
    if (signal->corridorFileCurveCount > 0 && signal->corridorFileCurves != nullptr)
        return {signal->corridorFileCurves, std::min(signal->corridorFileCurveCount, 4)};
    if (signal->corridorCurves != nullptr) return {signal->corridorCurves, 4};
    return {};
}

// The title names the load case when j is -1, else experiment j + 1. Indices print from 1: s = 2
// in load case 0 reads "Report of signal 3 of load case 1".
void WriteTitle(const Loadcase *record, int i, int j, int s) {
    const std::string name = a4::Text(record->signals[s].name);
    if (j == -1)
        Pre(VelkFormat("add txt Report of signal %d of load case %d: %s", s + 1, i + 1, name.c_str()));
    else
        Pre(VelkFormat("add txt Report of signal %d of experiment %d: %s", s + 1, j + 1, name.c_str()));
    Pre({"sel txt -1", "set pos .05 .865", "set fon siz 14", "set fon sty bol", "des all"});
}

// A null curve, or one the export never numbered, is added as number 0.
void AddCurve(const Curve *curve) { Pre(VelkFormat("add cur -1 %d", Number(curve))); }

// First plot: tests in the curve colours, mean, the limits and the interval curves.
void WriteFirstPlot(const Loadcase *record, int i, int j, int s, double top, double height) {
    const Signal *signal = &record->signals[s];
    const DiagramConfig *config = WS->config;
    Pre({"add plo", "sel plo -1", "set wid .2"});
    Pre(VelkFormat("set pos 0.15 %f", top));
    Pre(VelkFormat("set siz 0.375 %f", height));
    Pre("des all");
    // With n data files only files 0 to n - 2 are drawn as tests: for n = 3 that is files 0 and 1.
    // With a single file no test curve is drawn, only the mean and the limits.
    const int n = record->datafileCount;
    if (n > 1) {
        for (int k = 0; k <= n - 2; ++k) {
            AddCurve(DatafileCurve(record, k, s));
            Pre("sel cur -1 1");
            // Colours cycle through the configured curve colours: with three colours, file 3 takes
            // the first colour again.
            const ColorDef &color = config->colors[config->curveColors[k % config->curveColorCount]];
            Pre(VelkFormat("set col for %f %f %f %f", color.r, color.g, color.b, color.a));
            Pre("des all");
        }
    }
    AddCurve(signal->meanCurve);
    Pre({"use cur -1 1", "del obj tit", "sel cur -1 1", "set col for black", "des all"});
    const Limits limits = CorridorLimits(signal);
    for (int c = 0; c < limits.count; ++c) {
        AddCurve(&limits.curves[c]);
        Pre({"use cur -1 1", "del obj tit", "sel cur -1 1"});
        // The first two limits are the inner pair and are drawn green; the third and fourth are
        // the outer pair and are drawn blue.
        Pre(c < 2 ? "set col for green" : "set col for blue");
        Pre("des all");
    }
    // The interval curves are created here; the second plot only adds them (create false), so this
    // plot must be written first.
    AddVelkA4IntervallCurves(signal, i, j, s, true);
    SetPlotAxisTitlesA4(signal->meanCurve);
    Pre({"use plo -1", "del obj tit", "del obj sub"});
}

// Second plot: mean against simulation, the limits with their legend texts,
// the interval curves.
void WriteSecondPlot(const Loadcase *record, int i, int j, int s, double top, double height) {
    const Signal *signal = &record->signals[s];
    Pre({"add plo", "sel plo -1", "set wid .2"});
    Pre(VelkFormat("set pos 0.555 %f", top));
    Pre(VelkFormat("set siz 0.375 %f", height));
    Pre({"des all", "del axi 2 2"});
    AddCurve(signal->meanCurve);
    Pre({"sel cur -1 2", "set col for black", "des all", "use cur -1 2", "edi obj tit",
         "set str Average of experiments", "edi off"});
    AddCurve(signal->caeCurve);
    Pre({"sel cur -1 2", "set col for red", "des all"});
    const Limits limits = CorridorLimits(signal);
    for (int c = 0; c < limits.count; ++c) {
        AddCurve(&limits.curves[c]);
        // Only the first limit of each pair keeps a legend entry, renamed after the pair; the
        // other loses its title, so the legend shows one line per pair.
        if (c % 2 == 0)
            Pre({"edi txt -1", c == 0 ? "set str Limits inner corridor" : "set str Limits outer corridor", "edi off"});
        else
            Pre({"use cur -1 2", "del obj tit"});
        Pre("sel cur -1 2");
        Pre(c < 2 ? "set col for green" : "set col for blue");
        Pre("des all");
    }
    AddVelkA4IntervallCurves(signal, i, j, s, false);
    // Only the x axis gets a title and unit here, taken from the mean curve; without a mean curve
    // no axis text is set.
    if (const Curve *mean = signal->meanCurve; mean != nullptr) {
        a4::AxisText("1 2", "tit", mean->xName, false);
        a4::AxisText("1 2", "sub", mean->xUnit, true);
    }
    // Places the legends of both plots at the x positions of their plots (.15 and .555), below the
    // plots.
    Pre({"sel leg 1", "set pos .15 .5", "des all", "sel leg 2", "set pos .555 .5", "des all", "use plo -1",
         "del obj tit", "del obj sub"});
}

// Writes the text into a table cell as a quoted string; cell names carry the table number, as in
// C2TAB1.
void SetValue(const char *cell, const std::string &text) {
    Pre(VelkFormat("cal tab %s= \"%s\"", cell, text.c_str()));
}

// Table 1 lists the three methods with their ratings C1, C2 and C3 and the weights g_1 and g_2.
// The combined method has no weight cell, and its rating, the overall one, is set blue and bold.
void WriteMethodTable(const Signal *signal) {
    Pre({"add tab 4 4", "sel tab -1", "set fon siz 14", "set pos .1 .26", "set siz .8 .22", "des all"});
    Pre({"cal tab A1TAB1=\"Method\"", "cal tab B1TAB1=\"Name\"", "cal tab C1TAB1=\"Rating\"",
         "cal tab D1TAB1=\"Weight\"", "cal tab A2TAB1=\"1\"", "cal tab A3TAB1=\"2\"", "cal tab A4TAB1=\"3\"",
         "cal tab B2TAB1=\"Corridor Method\"", "cal tab B3TAB1=\"Cross Correlation Method\"",
         "cal tab B4TAB1=\"Combination of 1 and 2\""});
    Pre({"sel row 1 1", "set fon sty bol", "des all"});
    Pre("sel clm 1 1");
    Pre(VelkFormat("set siz 0.12 %f", 0.0275));
    Pre({"des all", "sel clm 2 1"});
    Pre(VelkFormat("set siz 0.5 %f", 0.0275));
    Pre({"des all", "sel clm 3 1"});
    Pre(VelkFormat("set siz 0.09 %f", 0.0275));
    Pre({"set tep hce", "des all", "sel clm 4 1"});
    Pre(VelkFormat("set siz 0.09 %f", 0.0275));
    Pre({"set tep hce", "des all", "sel taf B3 1"});
    Pre(VelkFormat("set siz 0.5 %f", 0.1375));
    Pre("des all");
    SetValue("C2TAB1", a4::Printed(signal->C1));
    SetValue("C3TAB1", a4::Printed(signal->C2));
    SetValue("C4TAB1", a4::Printed(signal->C3));
    SetValue("D2TAB1", a4::Printed(signal->g_1));
    SetValue("D3TAB1", a4::Printed(signal->g_2));
    Pre({"sel taf C3 1", "sel taf D3 1", "set tep vce", "des all", "sel taf C4 1", "set col for blue",
         "set fon sty bol", "des all"});
}

void WriteCrossCorrelationTable(const Signal *signal) {
    Pre({"add tab 4 4", "sel tab -1", "set fon siz 14", "set pos .228 .295", "set col bac glass100", "des all"});
    Pre({"cal tab B1TAB2=\"Value\"", "cal tab C1TAB2=\"Rating\"", "cal tab D1TAB2=\"Weight\"",
         "cal tab A2TAB2=\"Cross correlation\"", "cal tab A3TAB2=\"Size\"", "cal tab A4TAB2=\"Phase shift\""});
    Pre({"sel row 1 2", "set fra lef stp 5", "set fra rig stp 5", "set fra top stp 5", "set col bac glass100",
         "des all"});
    Pre("sel clm 1 2");
    Pre(VelkFormat("set siz 0.24 %f", 0.0275));
    Pre("des all");
    for (const char *column : {"sel clm 2 2", "sel clm 3 2", "sel clm 4 2"}) {
        Pre(column);
        Pre(VelkFormat("set siz 0.08 %f", 0.0275));
        Pre({"set tep hce", "des all"});
    }
    SetValue("B2TAB2", a4::Printed(signal->K));
    SetValue("C2TAB2", a4::Printed(signal->V));
    SetValue("D2TAB2", a4::Printed(signal->g_V));
    SetValue("B3TAB2", a4::Printed(signal->energyRatio));
    SetValue("C3TAB2", a4::Printed(signal->G));
    SetValue("D3TAB2", a4::Printed(signal->g_G));
    // The phase shift is shown as a time, m0 * t_inter: the same product by which the curve export
    // moves the reference curve to the left.
    SetValue("B4TAB2", PrintTime(signal->m0 * signal->t_inter));
    SetValue("C4TAB2", a4::Printed(signal->P));
    SetValue("D4TAB2", a4::Printed(signal->g_P));
    Pre("sel tab -1");
    Pre(VelkFormat("set siz 0.48 %f", 0.11));
    Pre("des all");
}

// Table 3 has three columns by eight rows: a group label in column A, the parameter name in B and
// its value in C.
void WriteParameterTable(const Signal *signal) {
    const GlobalParams *params = WS->params;
    Pre({"add tab 3 8", "cal tab A1TAB3=\"Parameters:\"", "cal tab A2TAB3=\"Method1:\"",
         "cal tab A8TAB3=\"Method2:\"", "cal tab B1TAB3=\"Evaluation Interval:\"",
         "cal tab B2TAB3=\"Max. half width of inner corridor:\"",
         "cal tab B3TAB3=\"Max. half width of outer corridor:\"", "cal tab B4TAB3=\"Corridor curve file:\"",
         "cal tab B5TAB3=\"Reference value:\"", "cal tab B6TAB3=\"Transition exponent:\"",
         "cal tab B7TAB3=\"Limits for phase shift:\"",
         "cal tab B8TAB3=\"Rating exponents (shape, magnitude, phase):\""});
    SetValue("C1TAB3", PrintTime(signal->t_min) + "  -  " + PrintTime(signal->t_max));
    SetValue("C2TAB3", a4::Printed(signal->a_0));
    SetValue("C3TAB3", a4::Printed(signal->b_0));
    // Without a corridor file this cell stays empty.
    if (signal->corridorFile != nullptr) SetValue("C4TAB3", a4::Text(signal->corridorFile));
    SetValue("C5TAB3", a4::Printed(signal->Y_norm));
    // The transition exponent shown is the global one, also where a method uses its own.
    Pre(VelkFormat("cal tab C6TAB3= %d", params->K));
    SetValue("C7TAB3", PrintTime(signal->D_min) + "  -  " + PrintTime(signal->D_max));
    // The three exponents are joined by commas without spaces, for example 2,1,1.
    SetValue("C8TAB3", VelkFormat("%d,%d,%d", params->K_V, params->K_G, params->K_P));
    Pre({"sel tab -1", "set pos .1 .05", "set siz .8 .21", "sel row 1-9 3", "set fra all stp 5", "des all",
         "sel clm 1 3", "set siz 0.12 0.024", "des all", "sel clm 2 3", "set siz 0.5 0.024", "des all",
         "sel clm 3 3", "set siz 0.18 0.024", "des all"});
}

}  // namespace

// The overall rating in the page head is C3, the same value the method table shows for the
// combined method.
void WriteVelkA4SignalPage(const Loadcase *record, int loadcaseIndex, int subloadcaseIndex, int signalIndex) {
    const Signal *signal = &record->signals[signalIndex];
    Pre("add pag");
    WriteA4PresHeader("Signal", record->DES_LC);
    WriteTitle(record, loadcaseIndex, subloadcaseIndex, signalIndex);
    Pre("add txt Overall Rating: " + a4::Printed(signal->C3));
    Pre({"sel txt -1", "set pos .05 .84", "set fon siz 14", "set fon sty bol", "set col for blue", "des all"});

    // The plots make room for the legend lines of many data files.
    const int n = record->datafileCount;
    // Up to four data files the plots keep y position 0.634 and height 0.196, which the formula
    // also gives for n = 4. Each further file raises the lower edge by 0.024 and shrinks the
    // height by as much, so position plus height stays 0.83. For n = 6 this gives 0.682 and 0.148.
    const double top = n <= 4 ? 0.634 : 0.61 + (n - 3) * 0.024;
    const double height = n <= 4 ? 0.196 : 0.22 - (n - 3) * 0.024;
    WriteFirstPlot(record, loadcaseIndex, subloadcaseIndex, signalIndex, top, height);
    WriteSecondPlot(record, loadcaseIndex, subloadcaseIndex, signalIndex, top, height);
    WriteMethodTable(signal);
    WriteCrossCorrelationTable(signal);
    WriteParameterTable(signal);
}

// A portrait page for one ISO 9790 signal. The header gets no text; the rating-type line below it
// carries the load case name instead.
void WriteVelkA4BiofidelityPage(const Loadcase *record, int loadcaseIndex, int subloadcaseIndex, int signalIndex) {
    const Signal *signal = &record->signals[signalIndex];
    Pre({"add pag", "set pag ori por"});
    WriteA4PresHeader("Signal", nullptr);
    Pre(VelkFormat("add txt %s Rating of: %s", RatingTypeLabel(signal->ratingType), a4::Text(record->NAM_LC).c_str()));
    Pre({"sel txt -1", "set pos .05 .89", "set fon siz 14", "des all"});
    WriteTitle(record, loadcaseIndex, subloadcaseIndex, signalIndex);
    Pre(VelkFormat("add txt Overall Rating: %.2f", signal->C3));
    Pre({"sel txt -1", "set pos .05 .84", "set fon siz 14", "set fon sty bol", "set col for blue", "des all"});

    Pre({"add plo", "sel plo -1"});
    Pre(VelkFormat("set pos 0.15 %f", 0.634));
    Pre(VelkFormat("set siz 0.7 %f", 0.196));
    Pre({"des all", "sel leg -1", "set pos .1 .502", "des all"});

    // The legend of the mean curve names the first data file.
    const Curve *mean = signal->meanCurve;
    // The label of this signal's curve in data file 0 names the mean curve in the legend; without
    // that curve a null label is passed to a4::Text.
    const Curve *first = DatafileCurve(record, 0, signalIndex);
    AddCurve(mean);
    Pre("edi txt -1");
    Pre("set str " + a4::Text(first != nullptr ? first->label : nullptr));
    Pre({"edi off", "sel cur -1 1", "set col for black", "des all"});

    // Only the corridor-file curves that exist: one for a one-sided peak
    // limit, four once a pair was widened, none without a corridor file.
    const int limits = signal->corridorFileCurves != nullptr ? std::min(signal->corridorFileCurveCount, 4) : 0;
    for (int c = 0; c < limits; ++c) {
        AddCurve(&signal->corridorFileCurves[c]);
        // Even limits name their pair in the legend and odd ones drop their text, so each pair
        // shows once.
        if (c % 2 == 0)
            Pre({"edi txt -1", c == 0 ? "set str Limits inner corridor" : "set str Limits outer corridor", "edi off"});
        else
            Pre("del txt -1");
        Pre("sel cur -1 1");
        Pre(c < 2 ? "set col for green" : "set col for blue");
        Pre("des all");
    }

    double xMin = 0, xMax = 0;
    int32_t xIntervals = 0;
    // CalculateDrawRangeX gives the x range for the mean curve; CalculateAutoRange then adjusts
    // the range and gives the number of axis intervals.
    CalculateDrawRangeX(record, signal, mean, &xMin, &xMax);
    CalculateAutoRange(&xMin, &xMax, &xIntervals);
    Pre("sel axi 1 1");
    Pre(VelkFormat("set ran xax %f %f\n", xMin, xMax));
    Pre(VelkFormat("set ran num xax %d\n", xIntervals));
    Pre("des all");

    const double span = signal->yMax - signal->yMin;
    // A set MinOrd_LC or MaxOrd_LC scales the signal's extreme ordinate; otherwise 1% of the span
    // is added as a margin. With yMin -10 and yMax 40 this gives -10.5 and 40.5, and a MinOrd_LC
    // of 1.2 gives 1.2 × -10 = -12, before CalculateAutoRange adjusts the range.
    double yMin = record->MinOrd_LC > -kUnsetLimit ? record->MinOrd_LC * signal->yMin : signal->yMin - 0.01 * span;
    double yMax = record->MaxOrd_LC < kUnsetLimit ? record->MaxOrd_LC * signal->yMax : signal->yMax + 0.01 * span;
    int32_t yIntervals = 0;
    CalculateAutoRange(&yMin, &yMax, &yIntervals);
    Pre("sel axi 2 1");
    Pre(VelkFormat("set ran yax %f %f\n", yMin, yMax));
    Pre(VelkFormat("set ran num yax %d\n", yIntervals));
    Pre("des all");

    SetPlotAxisTitlesA4(mean);

    // Table 1 of this page holds only the signal's name and its rating, printed as a whole number.
    Pre({"add tab 2 2", "sel tab -1", "set fon siz 14", "set pos .1 .417", "set siz .8 .07", "des all",
         "cal tab A1TAB1=\"Name\"", "cal tab B1TAB1=\"Rating\""});
    Pre(VelkFormat("cal tab A2TAB1=\"%s\"", a4::Text(signal->name).c_str()));
    // "%.0f" rounds half to even: 2.5 points print as 2.
    Pre(VelkFormat("cal tab B2TAB1=\"%.0f\"", signal->C3));
    Pre({"sel taf B1 1", "sel taf B2 1", "set tep hce", "des all", "sel taf A1 1", "sel taf B1 1",
         "set fon sty bol", "des all"});
}
