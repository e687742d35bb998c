/*
 * Writes the report session's pages through the a4 helpers: the read commands for each signal's
 * exported curve files, the page header, the summary and load-case pages, the axis titles of a
 * plot and the two interval marker curves of a signal. Both rating pages fill a RatingTable with
 * one row per load case, signal or subloadcase and hand it to WriteRatingTable, which lays out the
 * head, the entries and the total row. A load-case page starts with "add pag"; the summary sets
 * portrait orientation.
 */
#include "reports/a4_pages.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/message_format.h"
#include "control/output_names.h"
#include "control/records.h"
#include "reports/a4_commands.h"

using a4::Pre;

void ReadLoadcaseCurveFiles(int method, int signalCount, int loadcaseNumber, int subloadcaseNumber) {
    // The names under which the curve export wrote the files.
    const char *extension = WS->params->curveExtension;
    // Signal numbers in SignalPlace start at 1, not 0.
    for (int s = 1; s <= signalCount; ++s) {
        const SignalPlace place = SignalPlace::FromNumbers(loadcaseNumber, subloadcaseNumber, s);
        const std::string exp = InFolder(OutputFolder::kCurves, CurveFileName(place, Picture::kExp, extension));
        a4::Plain("rea c2d XYCurve " + a4::Text(exp.c_str()) + " C=\"unknown\" F=\"xy-curve\" I=all");
        // ISO 9790 reads only the exp file; every other method also reads the res file, under the
        // name "simulation".
        if (method == kMethodIso9790) continue;
        const std::string res = InFolder(OutputFolder::kCurves, CurveFileName(place, Picture::kRes, extension));
        a4::Plain("rea c2d XYCurve " + a4::Text(res.c_str()) + " C=\"unknown\" F=\"xy-curve\" N=\"simulation\"");
    }
}

void WriteA4PresHeader(const char *kind, const char *text) {
    Pre(VelkFormat("add txt %s Report", kind));
    Pre({"sel txt -1", "set pos .05 .92", "set fon siz 18", "set fon sty bol", "des all"});
    Pre({"add txt {VDATUM}", "sel txt -1", "set pos .8 .92", "set fon siz 14", "des all"});
    // With no text, only the kind's report title and the {VDATUM} text are written; the "Rating
    // of:" line is left out.
    if (text == nullptr) return;
    Pre("add txt Rating of: " + a4::Text(text));
    Pre({"sel txt -1", "set pos .05 .89", "set fon siz 14", "des all"});
}

namespace {

// The description and "Rating:" lines above the table of the summary and
// load-case pages.
void WriteDescription(const char *description) {
    Pre("add txt Description: " + a4::Text(description));
    Pre({"sel txt -1", "set pos .05 .843", "set fon siz 14", "des all"});
    // The "Rating:" line sits at .81, just above the table, whose top WriteRatingTable keeps at
    // .795.
    Pre({"add txt Rating:", "sel txt -1", "set pos .05 .81", "set fon siz 14", "des all"});
}

// One table entry; when written, the name goes through a4::Text and both numbers through
// a4::Printed.
struct TableRow {
    const char *name;
    double rating;
    double weight;
};

// The rating table of the summary and load-case pages: a head row, one row
// per entry, the total row. The two pages differ in their row height and in
// the number form of the column sizes ("%f" on the summary, "%g" on the
// load-case pages).
struct RatingTable {
    // Height of every row, so the table's height scales with its row count.
    double rowHeight;
    bool fixedSizes;
    const char *nameHead;
    std::vector<TableRow> rows;
    std::string totalName;
    double totalRating;
    std::string totalWeight;  // the cell text as it follows "= "
};

// With fixed, 0.035 prints as "0.035000"; otherwise 0.028 prints as "0.028".
std::string ColumnSize(const char *column, double height, bool fixed) {
    return fixed ? VelkFormat("set siz %s %f", column, height) : VelkFormat("set siz %s %g", column, height);
}

void WriteRatingTable(const RatingTable &table) {
    const int n = static_cast<int>(table.rows.size());
    // n entries plus the head row, an empty row after the entries and the total row give n + 3
    // rows of 4 columns.
    Pre(VelkFormat("add tab 4 %d", n + 3));
    Pre({"sel tab -1", "set fon siz 14"});
    // Position plus height is always .795, so the table grows downward as rows are added: 5 load
    // cases at 0.035 give a height of 8 × 0.035 = 0.28 and a position of .515.
    Pre(VelkFormat("set pos .1 %f", 0.795 - (n + 3) * table.rowHeight));
    Pre(VelkFormat("set siz .8 %f", (n + 3) * table.rowHeight));
    Pre("des all");
    Pre("cal tab A1TAB1=\"No.\"");
    Pre(VelkFormat("cal tab B1TAB1=\"%s\"", table.nameHead));
    Pre({"cal tab C1TAB1=\"Rating\"", "cal tab D1TAB1=\"Weight\""});
    for (int m = 1; m <= n; ++m) {
        const TableRow &row = table.rows[static_cast<size_t>(m - 1)];
        const int r = m + 1;
        // Entry m goes to row m + 1, below the head; the number column is written unquoted, the
        // others as quoted texts.
        Pre(VelkFormat("cal tab A%dTAB1= %d", r, m));
        Pre(VelkFormat("cal tab B%dTAB1= \"%s\"", r, a4::Text(row.name).c_str()));
        Pre(VelkFormat("cal tab C%dTAB1= \"%s\"", r, a4::Printed(row.rating).c_str()));
        Pre(VelkFormat("cal tab D%dTAB1= \"%s\"", r, a4::Printed(row.weight).c_str()));
    }
    Pre("sel clm 1 1");
    // The column widths 0.08 + 0.48 + 2 × 0.12 add up to 0.8, the table width set above.
    Pre(ColumnSize("0.08", table.rowHeight, table.fixedSizes));
    Pre({"set tep hce", "des all", "sel clm 2 1"});
    Pre(ColumnSize("0.48", table.rowHeight, table.fixedSizes));
    Pre({"des all", "sel clm 3-4 1"});
    Pre(ColumnSize("0.12", table.rowHeight, table.fixedSizes));
    Pre({"set tep hce", "des all"});

    // Row n + 2 stays empty and only gets frame settings for its left and right sides, between the
    // entries and the total.
    Pre(VelkFormat("sel row %d 1", n + 2));
    Pre({"set fra lef stp 5", "set fra rig stp 5", "des all"});
    const int total = n + 3;
    Pre(VelkFormat("cal tab B%dTAB1= \"%s\"", total, table.totalName.c_str()));
    Pre(VelkFormat("cal tab C%dTAB1= \"%s\"", total, a4::Printed(table.totalRating).c_str()));
    // The weight cell is written as given, unquoted, so the caller supplies any quotes: the
    // summary passes 1.0 bare, a load-case page a quoted printed weight.
    Pre(VelkFormat("cal tab D%dTAB1= %s", total, table.totalWeight.c_str()));
    Pre(VelkFormat("sel taf A%d 1", total));
    Pre({"set fra lef stp 5", "set fra top stp 5", "set fra bot stp 5", "des all"});
}

}  // namespace

void WriteVelkA4MainPage() {
    const GlobalParams *params = WS->params;
    Pre("set pag ori por");
    // The header shows DES_MOD, the description DES_GLO, and each load case becomes a row with its
    // rating and WF_LC.
    WriteA4PresHeader("Summary", params->DES_MOD);
    WriteDescription(params->DES_GLO);
    // The summary shows the weight of the whole as 1.0, whatever the load-case weights sum to.
    RatingTable table{0.035, true, "Load Case", {}, "Total rating", params->totalResult, "1.0"};
    for (int i = 0; i < WS->loadcaseCount; ++i) {
        const Loadcase &loadcase = WS->loadcases[i];
        table.rows.push_back({loadcase.NAM_LC, loadcase.rating, loadcase.WF_LC});
    }
    WriteRatingTable(table);
}

void WriteVelkA4LoadcasePage(const Loadcase *record, int loadcaseIndex, int subloadcaseIndex) {
    const bool hasSignals = record->signalCount > 0;
    Pre("add pag");
    // A subloadcaseIndex of -1 marks a load case and any other value an experiment, which decides
    // the header kind and the total row's name.
    WriteA4PresHeader(subloadcaseIndex == -1 ? "Load Case" : "Experiment", record->NAM_LC);
    WriteDescription(record->DES_LC);
    // The index shown in the total name counts from 1, so load case index 0 reads "Total rating
    // for load case 1".
    RatingTable table{0.028,
                      false,
                      hasSignals ? "Signal" : "Experiment",
                      {},
                      subloadcaseIndex == -1 ? VelkFormat("Total rating for load case %d", loadcaseIndex + 1)
                                             : VelkFormat("Total rating for experiment %d", subloadcaseIndex + 1),
                      record->rating,
                      "\"" + a4::Printed(record->WF_LC) + "\""};
    // A record with signals lists them with C3 as their rating; one without lists its subloadcases
    // with their ratings and WF_LC.
    if (hasSignals) {
        for (int s = 0; s < record->signalCount; ++s) {
            const Signal &signal = record->signals[s];
            table.rows.push_back({signal.name, signal.C3, signal.WF});
        }
    } else {
        for (int k = 0; k < record->subloadcaseCount; ++k) {
            const Loadcase &sub = record->subloadcases[k];
            table.rows.push_back({sub.NAM_LC, sub.rating, sub.WF_LC});
        }
    }
    WriteRatingTable(table);
}

void SetPlotAxisTitlesA4(const Curve *curve) {
    // A null curve writes nothing; otherwise axis "1 1" gets the x name and unit and axis "2 1"
    // the y name and unit, each skipped by AxisText when null.
    if (curve == nullptr) return;
    a4::AxisText("1 1", "tit", curve->xName, false);
    a4::AxisText("1 1", "sub", curve->xUnit, true);
    a4::AxisText("2 1", "tit", curve->yName, false);
    a4::AxisText("2 1", "sub", curve->yUnit, true);
}

void AddVelkA4IntervallCurves(const Signal *signal, int loadcaseIndex, int subloadcaseIndex, int signalIndex,
                              bool create) {
    if (create) {
        // The indices go in as given: load case 2 and signal 3 give "2_3", so the curves are named
        // t_min_2_3 and t_max_2_3; with subloadcase 1 the suffix is "2_1_3".
        const std::string suffix = subloadcaseIndex == -1
                                       ? VelkFormat("%d_%d", loadcaseIndex, signalIndex)
                                       : VelkFormat("%d_%d_%d", loadcaseIndex, subloadcaseIndex, signalIndex);
        // Each marker is a two-point curve, a vertical line at t_min (then t_max) from yMin to
        // yMax; the variable set after it holds the curve id the session reports for the last
        // slot.
        a4::Plain(VelkFormat("c2d cre set t_min_%s 2 %f %f %f %f", suffix.c_str(), signal->t_min, signal->yMin,
                             signal->t_min, signal->yMax));
        a4::Plain("set var num t_min {V{VLASTSLOT}:CURVEID}");
        a4::Plain(VelkFormat("c2d cre set t_max_%s 2 %f %f %f %f", suffix.c_str(), signal->t_max, signal->yMin,
                             signal->t_max, signal->yMax));
        a4::Plain("set var num t_max {V{VLASTSLOT}:CURVEID}");
    }
    // The curves are added through the t_min and t_max variables, so without create they are the
    // ones an earlier call with create left in them.
    for (const char *variable : {"{Vt_min}", "{Vt_max}"}) {
        Pre(std::string("add cur -1 ") + variable);
        // Each added curve loses its title and is drawn in black.
        Pre({"use cur -1 1", "del obj tit", "sel cur -1 1", "set col for black", "des all"});
    }
}
