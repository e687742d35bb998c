// The guide's sample studies with one file changed: a layout that the
// readers accept rates exactly as the clean sample (its result file byte for
// byte), and a damaged line or file ends the run with its exact message,
// naming the file. One-point ISO 9790 level limits, Colvane rows with runs of
// separators, a value split by a blank or before its exponent in each text
// layout beside files whose every line holds a third column or a note behind
// a value, an unknown unit in an ISO-MME channel
// file, DIAdem time channels without their step, header numbers with bytes
// outside ASCII and ASCII values followed by padding, PAM-View values written past their columns, and corridor files
// (VELK and ISO/TS 18571 limits, ISO 9790 corridor pairs and windows, the
// Colvane layout) whose curves are out of order or whose times go back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

const fs::path kSamples = SourceDir() / "docs" / "samples";

struct Row {
    const char *what;
    const char *sample;   // a folder of docs/samples
    const char *file;     // the file of that sample that the row replaces
    std::string text;     // its new content
    std::string message;  // the end of standard error; empty: rates as the clean sample
    // A row that rates with ratings of its own ("-"), or as the clean sample
    // (""): the warning that standard error and VELKrate.msg hold, and the
    // total it rates.
    std::string warning = "";
    std::string total = "";
    // The METHOD that the sample's study.ctl is changed to, in this row and
    // in the clean sample that it is compared with; empty: as written.
    std::string method = "";
    // A text of the study.ctl (a SIGNALS line's columns, say) and what it is
    // changed to, in this row and in its clean sample; empty: as written.
    std::string studyText = "";
    std::string studyTextAs = "";
};

struct Outcome {
    RunResult run;
    std::string result;    // the result file, when there is one
    std::string messages;  // VELKrate.msg, when there is one
};

// The row's sample with its study changed as the row says, and with the
// row's file changed too unless `clean`.
Outcome RateSample(const Row &row, bool clean) {
    TempDir dir;
    fs::copy(kSamples / row.sample, dir.path(), fs::copy_options::recursive);
    std::string study = ReadFile(dir / "study.ctl");
    if (!row.method.empty()) {
        const size_t at = study.find("\nMETHOD ") + 8;
        EXPECT_NE(at, std::string::npos + 8) << row.sample;
        study.replace(at, study.find('\n', at) - at, row.method);
    }
    if (!row.studyText.empty()) {
        const size_t at = study.find(row.studyText);
        EXPECT_NE(at, std::string::npos) << row.studyText;
        if (at != std::string::npos) study.replace(at, row.studyText.size(), row.studyTextAs);
    }
    WriteFile(dir / "study.ctl", study);
    if (!clean) WriteFile(dir / row.file, row.text);
    Outcome outcome{RunVelkrate(dir, {"study.ctl"}), "", ""};
    if (fs::exists(dir / "result_VELKrate.txt")) outcome.result = ReadFile(dir / "result_VELKrate.txt");
    if (fs::exists(dir / "VELKrate.msg")) outcome.messages = ReadFile(dir / "VELKrate.msg");
    return outcome;
}

// The sample's file with one text replaced (which must be there).
std::string Changed(const std::string &sample, const char *file, const std::string &from, const std::string &to) {
    std::string text = ReadFile(kSamples / sample / file);
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << sample << "/" << file << ": " << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A sample's file with every line (without its line feed) rewritten.
std::string EachLineOf(const std::string &sample, const char *file,
                       const std::function<std::string(const std::string &)> &rewrite) {
    const std::string text = ReadFile(kSamples / sample / file);
    std::string out;
    for (size_t begin = 0; begin < text.size();) {
        const size_t end = text.find('\n', begin);
        out += rewrite(text.substr(begin, end - begin)) + "\n";
        begin = end + 1;
    }
    return out;
}

// Every row of the Colvane sample written with the given separator.
std::string ColvaneWith(const std::string &separator) {
    return EachLineOf("curve-layouts", "test_e.txt", [&](std::string line) {
        const size_t blank = line.find(' ');
        if (line[0] != '#' && blank != std::string::npos) line.replace(blank, 1, separator);
        return line;
    });
}

// The PAM-View sample with every point line written anew from its two
// numbers, by a writer of another layout.
std::string PamviewPointsWrittenAs(const std::function<std::string(double, double)> &write) {
    return EachLineOf("curve-layouts", "test_d.pv", [&](const std::string &line) {
        double x = 0, y = 0;
        return line.size() == 40 && std::sscanf(line.c_str(), "%lf %lf", &x, &y) == 2 ? write(x, y) : line;
    });
}

// Writes the numbers with one C format.
template <class... Values>
std::string Written(const char *format, Values... values) {
    char line[128];
    std::snprintf(line, sizeof line, format, values...);
    return line;
}

// The sample's file with a text added to every point line: every line that
// is two numbers and nothing else.
std::string EveryPointLineWith(const std::string &sample, const char *file, const std::string &added) {
    return EachLineOf(sample, file, [&](const std::string &line) {
        double x = 0, y = 0;
        char rest = 0;
        const bool pair = std::sscanf(line.c_str(), "%lf %lf %c", &x, &y, &rest) == 2;
        return line + (pair ? added : "");
    });
}

// The Colvane sample with a second column of flags (a curve named flag,
// which no signal takes) in every row.
std::string ColvaneWithFlagColumn() {
    std::string text = EveryPointLineWith("curve-layouts", "test_e.txt", " 1");
    const std::string legend = "#$Legtxt \"11CHST0000H3ACXA\"";
    text.insert(text.find(legend) + legend.size(), " \"flag\"");
    return text;
}

const std::string kSplit = ": a value split by a blank?\n";

// "value '%s' is split before its exponent" at a line of a file.
std::string SplitAt(int line, const std::string &file, const std::string &value) {
    return "Error: line " + std::to_string(line) + " of file " + file + ": value '" + value +
           "' is split before its exponent; write the value as one number, such as 3.909E+01\n";
}

// "value '%s' is not a number" at a line of a file, and where the value
// holds a byte outside printable ASCII, that byte as the message names it.
std::string NotANumberAt(int line, const std::string &file, const std::string &value, const std::string &byte = "") {
    const std::string what = byte.empty() ? "" : ": it holds the byte " + byte +
                                                     ", which is no printable ASCII character; write numbers in "
                                                     "plain ASCII, with the minus - and blanks only between values";
    return "Error: line " + std::to_string(line) + " of file " + file + ": value '" + value + "' is not a number" +
           what + "\n";
}

// The first study's simulation with the blanks that right-align its columns
// at the start of each line written as another blank.
std::string PaddedWith(const std::string &blank) {
    return EachLineOf("first-study", "sim.dat", [&](std::string line) {
        const size_t padding = line.find_first_not_of(' ');
        if (padding == std::string::npos) return line;
        std::string padded;
        for (size_t k = 0; k < padding; ++k) padded += blank;
        return padded + line.substr(padding);
    });
}

// Lines of words and of marks, some behind blanks of another kind.
const std::string kWordsAndMarks =
    "second half of the pulse\n# note\n-- end --\n+++\n----------\n-\n\xE2\x80\x93 second half\n"
    "\xC2\xA0-- end --\n\xA0\xA0second half\n\xEF\xBB\xBF# note\n";

// Notes behind an em dash or a horizontal bar, which are no minus, before a
// word that begins with a digit or not.
const std::string kNotesBehindADash = "\xE2\x80\x94 2nd half\n\xE2\x80\x95 2nd half\n\xE2\x80\x94 second half\n";

// An XYDATA corridor file of a sample with its blocks in another order.
std::string BlocksInOrder(const std::string &sample, const char *file, const std::vector<int> &order) {
    const std::string text = ReadFile(kSamples / sample / file);
    std::vector<std::string> blocks;
    for (size_t begin = 0; begin < text.size();) {
        const size_t end = text.find("ENDATA\n", begin) + 7;
        blocks.push_back(text.substr(begin, end - begin));
        begin = end;
    }
    std::string out;
    for (int k : order) out += blocks[static_cast<size_t>(k)];
    return out;
}

// The first study's corridor file with its four blocks in another order.
std::string ChestCorridorInOrder(const std::vector<int> &order) {
    EXPECT_EQ(BlocksInOrder("first-study", "chest_corridor.dat", {0, 1, 2, 3}),
              ReadFile(kSamples / "first-study" / "chest_corridor.dat"));
    return BlocksInOrder("first-study", "chest_corridor.dat", order);
}

// The first study's four limits in the Colvane layout: one table, a column
// for each limit in the order of the XYDATA blocks, the same numbers.
const std::string kChestCorridorColvane =
    "#$Title chest corridor\n"
    "#$Legtxt \"inner lower limit\" \"inner upper limit\" \"outer lower limit\" \"outer upper limit\"\n"
    "0.000  -0.002  0.002  -0.006  0.006\n"
    "0.065   0.036  0.044   0.030  0.050\n"
    "0.150  -0.002  0.002  -0.006  0.006\n";

// The warnings for a row of that table whose time goes back at line 6:
// every limit of the table takes the row's time.
std::string ColvaneRowGoesBack(const std::string &from, const std::string &to) {
    std::string warnings;
    const char *const names[] = {"inner lower limit", "inner upper limit", "outer lower limit", "outer upper limit"};
    for (int k = 0; k < 4; ++k)
        warnings += "Warning: Corridor file chest_corridor.dat: the times of curve " + std::to_string(k + 1) + " (" +
                    names[k] + ") go back at line 6, from " + from + " to " + to +
                    "; the limit is read as it stands\n";
    return warnings;
}

// The biofidelity sample's level limit (60 from 0 to 50) as a DIAdem header whose
// two channels are made from a start and a step.
const std::string kDiademLevel =
    "DIAEXTENDED {@:ENGLISH\n#BEGINCHANNELHEADER\n200,Time\n210,IMPLICIT\n220,2\n240,0\n241,50\n"
    "#ENDCHANNELHEADER\n#BEGINCHANNELHEADER\n200,highest peak\n210,IMPLICIT\n220,2\n240,60\n241,0\n"
    "#ENDCHANNELHEADER\n";

std::string Without(std::string text, const std::string &part) {
    const size_t at = text.find(part);
    EXPECT_NE(at, std::string::npos) << part;
    if (at != std::string::npos) text.erase(at, part.size());
    return text;
}

const std::string kAsItStands = "; the limit is read as it stands\n";

const std::string kOrder =
    "; its four curves must be the inner lower, inner upper, outer lower and outer upper limit, in this order\n";

const std::string kPairOrder = "; its two curves must be the lower and the upper limit, in this order\n";

const std::string kLevelOrder = "; its two curves must be the lower and the upper level, in this order\n";

const std::string kWindowOrder = "; its two curves must be the start and the end of the window, in this order\n";

// The biofidelity sample's pendulum force line up to its interval and gv
// columns, and the same line with other columns there.
const std::string kPendulumLine = "D0PEND0000WSFOYA 0.4 corridor    x     x     x  ";

std::string PendulumLineWith(const std::string &tMin, const std::string &tMax, const std::string &gv) {
    return "D0PEND0000WSFOYA 0.4 corridor    " + tMin + " " + tMax + " " + gv + "  ";
}

// The rib deflection's value window: a level line from 0 to 50 ms for each
// of the two levels, in the order given.
std::string RibLevels(const std::string &first, const std::string &second) {
    return "XYDATA, lowest peak\n 0.0  " + first + "\n50.0  " + first + "\nENDATA\nXYDATA, highest peak\n 0.0  " +
           second + "\n50.0  " + second + "\nENDATA\n";
}

// The rib deflection's time window: a vertical line at each of the two
// times, in the order given.
std::string RibTimes(const std::string &first, const std::string &second) {
    return "XYDATA, window start\n" + first + "  0\n" + first + "  1\nENDATA\nXYDATA, window end\n" + second +
           "  0\n" + second + "  1\nENDATA\n";
}

// Rates every row's changed sample and holds it to its outcome.
template <size_t N>
void ExpectOutcomes(const Row (&rows)[N]) {
    std::map<std::string, Outcome> clean;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const std::string twin =
            std::string(row.sample) + " " + row.method + " " + row.studyText + " " + row.studyTextAs;
        if (!clean.count(twin)) {
            clean[twin] = RateSample(row, true);
            ASSERT_EQ(clean[twin].run.exitCode, 0) << clean[twin].run.err;
        }
        const Outcome changed = RateSample(row, false);
        if (row.message.empty()) {
            EXPECT_EQ(changed.run.exitCode, 0) << changed.run.err;
            EXPECT_EQ(changed.result, clean[twin].result);
            if (row.warning.empty()) {
                EXPECT_EQ(changed.messages, clean[twin].messages);
            } else {  // the clean sample's messages and the warning
                EXPECT_EQ(changed.run.err.find(row.warning), changed.run.err.rfind(row.warning)) << changed.run.err;
                EXPECT_NE(changed.run.err.find(row.warning), std::string::npos) << changed.run.err;
                EXPECT_EQ(Without(changed.messages, row.warning), clean[twin].messages);
            }
        } else if (row.message == "-") {  // rates, with ratings of its own
            EXPECT_EQ(changed.run.exitCode, 0) << changed.run.err;
            EXPECT_FALSE(changed.result.empty());
            EXPECT_NE(changed.run.err.find(row.warning), std::string::npos) << changed.run.err;
            EXPECT_NE(changed.messages.find(row.warning), std::string::npos) << changed.messages;
            if (!row.total.empty()) {
                EXPECT_NE(changed.result.find("Total Result:    " + row.total + "\n"), std::string::npos)
                    << changed.result;
            }
        } else {
            EXPECT_EQ(changed.run.exitCode, 1);
            // A failing row does not hide the rows behind it.
            const std::string &err = changed.run.err;
            EXPECT_EQ(err.substr(err.size() - std::min(err.size(), row.message.size())), row.message) << err;
            EXPECT_TRUE(changed.result.empty());
        }
    }
}

TEST(ReaderLayouts, EachChangedFileRatesAsItsCleanTwinOrEndsTheRun) {
    const Row rows[] = {
        // A one-sided ISO 9790 limit is a level: one point gives it.
        {"one-point level", "biofidelity", "t1_acceleration.dat", "XYDATA, highest peak\n 0.0  60.0\nENDATA\n", ""},
        {"empty level", "biofidelity", "t1_acceleration.dat", "XYDATA, highest peak\nENDATA\n",
         "Error: Corridor curve 1 (highest peak) in file t1_acceleration.dat holds 0 points; its limit needs at "
         "least 1\n"},
        {"one-point peak window", "biofidelity", "rib_deflection.dat",
         "XYDATA, lowest peak\n 0.0  30.0\nENDATA\nXYDATA, highest peak\n 0.0  45.0\nENDATA\n",
         "Error: Corridor curve 1 (lowest peak) in file rib_deflection.dat holds 1 points; its limit needs at least "
         "2\n"},
        {"one-point corridor pair", "biofidelity", "pendulum_force.dat",
         Changed("biofidelity", "pendulum_force.dat", "XYDATA, upper limit\n 0.0  0.5\n10.0  3.0\n20.0  5.5\n30.0  3.8\n",
                 "XYDATA, upper limit\n"),
         "Error: Corridor curve 2 (upper limit) in file pendulum_force.dat holds 1 points; its limit needs at least "
         "2\n"},
        // Colvane: a run of separators is one.
        {"t;;y rows", "curve-layouts", "test_e.txt", ColvaneWith(";;"), ""},
        {"t ; / y rows", "curve-layouts", "test_e.txt", ColvaneWith(" ; / "), ""},
        {"a missing value", "curve-layouts", "test_e.txt",
         Changed("curve-layouts", "test_e.txt", "\n50 38.62\n", "\n50;;\n"),
         "Error: line 8 of file test_e.txt holds 1 values where the first row of its table holds 2\n"},
        // A value split by a blank, in every text layout: the line holds
        // another count of numbers than the first value line of its block.
        {"XYDATA split value", "curve-layouts", "sim.dat", Changed("curve-layouts", "sim.dat", " 50.0   39.09", " 50.0   3 9.09"),
         "Error: line 7 of file sim.dat holds 3 numbers, but line 2 of the file, the "
         "block's first point line, holds 2" + kSplit},
        {"Curveplot split value", "curve-layouts", "test_c.cur",
         Changed("curve-layouts", "test_c.cur", "\n50 37.91\n", "\n50 37 .91\n"),
         "Error: line 12 of file test_c.cur holds 3 numbers, but line 7 of the file, the "
         "block's first point line, holds 2" + kSplit},
        {"PAM-View split value", "curve-layouts", "test_d.pv",
         Changed("curve-layouts", "test_d.pv", "        4.010405e+01\n", "        4.0 10405e+1\n"),
         "Error: line 14 of file test_d.pv holds 2 numbers in columns 21-40, where one value stands" + kSplit},
        // A PAM-View value must end at column 40: written by "%20.6e %20.6e"
        // it ends in column 41, and columns 21-40 hold 0.000000e+0.
        {"PAM-View values moved by a blank", "curve-layouts", "test_d.pv",
         PamviewPointsWrittenAs([](double x, double y) { return Written("%20.6e %20.6e", x, y); }),
         "Error: line 9 of file test_d.pv holds the value 0.000000e+00 across column 40, where the value of columns "
         "21-40 ends: a field moved by a blank?\n"},
        {"PAM-View values left-aligned", "curve-layouts", "test_d.pv",
         PamviewPointsWrittenAs([](double x, double y) { return Written("%-20.6e%-20.6e", x, y); }), ""},
        {"PAM-View third full-width field", "curve-layouts", "test_d.pv",
         PamviewPointsWrittenAs([](double x, double y) { return Written("%20.14e%20.14e%20.14e", x, y, 1.0); }),
         ""},
        {"Colvane split value", "curve-layouts", "test_e.txt",
         Changed("curve-layouts", "test_e.txt", "\n50 38.62\n", "\n50 38 .62\n"),
         "Error: line 8 of file test_e.txt holds 3 numbers, but line 3 of the file, the "
         "block's first point line, holds 2" + kSplit},
        {"ISO-MME split value", "curve-layouts", "test_a.001", Changed("curve-layouts", "test_a.001", "\n34.64\n", "\n34 .64\n"),
         "Error: line 11 of file test_a.001 holds 2 numbers, but line 7 of the file, the "
         "block's first point line, holds 1" + kSplit},
        // A value split before its exponent, in every text layout, ends the
        // run on its own, naming the value.
        {"XYDATA value split before its exponent", "curve-layouts", "sim.dat",
         Changed("curve-layouts", "sim.dat", " 50.0   39.09", " 50.0   3.909 e1"), SplitAt(7, "sim.dat", "3.909 e1")},
        {"Curveplot value split before its exponent", "curve-layouts", "test_c.cur",
         Changed("curve-layouts", "test_c.cur", "\n50 37.91\n", "\n50 3.791 E+01\n"),
         SplitAt(12, "test_c.cur", "3.791 E+01")},
        {"PAM-View value split before its exponent", "curve-layouts", "test_d.pv",
         Changed("curve-layouts", "test_d.pv", "        4.010405e+01\n", "       4.010405 e+01\n"),
         SplitAt(14, "test_d.pv", "4.010405 e+01")},
        {"Colvane value split before its exponent", "curve-layouts", "test_e.txt",
         Changed("curve-layouts", "test_e.txt", "\n50 38.62\n", "\n50 3.862 E1\n"), SplitAt(8, "test_e.txt", "3.862 E1")},
        {"ISO-MME value split before its exponent", "curve-layouts", "test_a.001",
         Changed("curve-layouts", "test_a.001", "\n34.64\n", "\n3.464 E1\n"), SplitAt(11, "test_a.001", "3.464 E1")},
        {"DIAdem value split before its exponent", "curve-layouts", "test_b.asc",
         Changed("curve-layouts", "test_b.asc", "\n40.37\n", "\n4.037 E1\n"), SplitAt(6, "./test_b.asc", "4.037 E1")},
        // A point line behind blanks of another kind, behind a minus of
        // another kind or behind a sign set apart from its number is judged
        // in every layout: the first study's simulation padded with no-break
        // spaces (columns copied from a web page or a document), in UTF-8 or
        // Latin-1, ends the run at its first point line rather than rate
        // 0.2941 without it, and so does such a line in each layout.
        {"first study padded with no-break spaces", "first-study", "sim.dat", PaddedWith("\xC2\xA0"),
         NotANumberAt(2, "sim.dat", "\xC2\xA0\xC2\xA0" "0.0", "0xC2")},
        {"first study padded with Latin-1 no-break spaces", "first-study", "sim.dat", PaddedWith("\xA0"),
         NotANumberAt(2, "sim.dat", "\xA0\xA0" "0.0", "0xA0")},
        {"XYDATA figure space", "curve-layouts", "sim.dat",
         Changed("curve-layouts", "sim.dat", " 50.0   39.09", "\xE2\x80\x87" "50.0   39.09"),
         NotANumberAt(7, "sim.dat", "\xE2\x80\x87" "50.0", "0xE2")},
        {"XYDATA zero-width space", "curve-layouts", "sim.dat",
         Changed("curve-layouts", "sim.dat", " 50.0   39.09", " \xE2\x80\x8B" "50.0   39.09"),
         NotANumberAt(7, "sim.dat", "\xE2\x80\x8B" "50.0", "0xE2")},
        {"XYDATA byte-order mark inside the file", "curve-layouts", "sim.dat",
         Changed("curve-layouts", "sim.dat", " 50.0   39.09", "\xEF\xBB\xBF" "50.0   39.09"),
         NotANumberAt(7, "sim.dat", "\xEF\xBB\xBF" "50.0", "0xEF")},
        {"XYDATA minus U+2212", "curve-layouts", "sim.dat",
         Changed("curve-layouts", "sim.dat", " 50.0   39.09", "\xE2\x88\x92" "50.0   39.09"),
         NotANumberAt(7, "sim.dat", "\xE2\x88\x92" "50.0", "0xE2")},
        {"XYDATA em dash glued to the time", "curve-layouts", "sim.dat",
         Changed("curve-layouts", "sim.dat", " 50.0   39.09", "\xE2\x80\x94" "50.0   39.09"),
         NotANumberAt(7, "sim.dat", "\xE2\x80\x94" "50.0", "0xE2")},
        {"XYDATA en dash for a minus", "curve-layouts", "sim.dat",
         Changed("curve-layouts", "sim.dat", " 50.0   39.09", "\xE2\x80\x93" "50.0   39.09"),
         NotANumberAt(7, "sim.dat", "\xE2\x80\x93" "50.0", "0xE2")},
        {"XYDATA word joiner", "curve-layouts", "sim.dat",
         Changed("curve-layouts", "sim.dat", " 50.0   39.09", " \xE2\x81\xA0" "50.0   39.09"),
         NotANumberAt(7, "sim.dat", "\xE2\x81\xA0" "50.0", "0xE2")},
        {"XYDATA next-line character U+0085", "curve-layouts", "sim.dat",
         Changed("curve-layouts", "sim.dat", " 50.0   39.09", "\xC2\x85" "50.0   39.09"),
         NotANumberAt(7, "sim.dat", "\xC2\x85" "50.0", "0xC2")},
        {"XYDATA soft hyphen", "curve-layouts", "sim.dat",
         Changed("curve-layouts", "sim.dat", " 50.0   39.09", "\xC2\xAD" "50.0   39.09"),
         NotANumberAt(7, "sim.dat", "\xC2\xAD" "50.0", "0xC2")},
        {"XYDATA soft hyphen of Latin-1 and Windows-1252", "curve-layouts", "sim.dat",
         Changed("curve-layouts", "sim.dat", " 50.0   39.09", " \xAD" "50.0   39.09"),
         NotANumberAt(7, "sim.dat", "\xAD" "50.0", "0xAD")},
        {"XYDATA right-to-left override", "curve-layouts", "sim.dat",
         Changed("curve-layouts", "sim.dat", " 50.0   39.09", "\xE2\x80\xAE" "50.0   39.09"),
         NotANumberAt(7, "sim.dat", "\xE2\x80\xAE" "50.0", "0xE2")},
        {"XYDATA note behind an en dash", "curve-layouts", "sim.dat",
         Changed("curve-layouts", "sim.dat", " 50.0   39.09\n", " 50.0   39.09\n\xE2\x80\x93 2nd half\n"),
         NotANumberAt(8, "sim.dat", "\xE2\x80\x93", "0xE2")},
        {"XYDATA note behind a minus", "curve-layouts", "sim.dat",
         Changed("curve-layouts", "sim.dat", " 50.0   39.09\n", " 50.0   39.09\n- 2nd half\n"),
         NotANumberAt(8, "sim.dat", "-")},
        {"XYDATA sign set apart", "curve-layouts", "sim.dat",
         Changed("curve-layouts", "sim.dat", " 50.0   39.09", "- 50.0   39.09"), NotANumberAt(7, "sim.dat", "-")},
        {"Curveplot no-break space", "curve-layouts", "test_c.cur",
         Changed("curve-layouts", "test_c.cur", "\n50 37.91\n", "\n\xC2\xA0" "50 37.91\n"),
         NotANumberAt(12, "test_c.cur", "\xC2\xA0" "50", "0xC2")},
        {"Curveplot full-width hyphen-minus", "curve-layouts", "test_c.cur",
         Changed("curve-layouts", "test_c.cur", "\n50 37.91\n", "\n\xE2\x80\xA8\xEF\xBC\x8D" "50 37.91\n"),
         NotANumberAt(12, "test_c.cur", "\xE2\x80\xA8\xEF\xBC\x8D" "50", "0xE2")},
        {"Curveplot first-strong isolate", "curve-layouts", "test_c.cur",
         Changed("curve-layouts", "test_c.cur", "\n50 37.91\n", "\n\xE2\x81\xA8" "50 37.91\n"),
         NotANumberAt(12, "test_c.cur", "\xE2\x81\xA8" "50", "0xE2")},
        {"Curveplot soft hyphen of Latin-1 and Windows-1252", "curve-layouts", "test_c.cur",
         Changed("curve-layouts", "test_c.cur", "\n50 37.91\n", "\n\xAD" "50 37.91\n"),
         NotANumberAt(12, "test_c.cur", "\xAD" "50", "0xAD")},
        {"Curveplot note behind an en dash", "curve-layouts", "test_c.cur",
         Changed("curve-layouts", "test_c.cur", "\n50 37.91\n", "\n50 37.91\n\xE2\x80\x93 2nd half\n"),
         NotANumberAt(13, "test_c.cur", "\xE2\x80\x93", "0xE2")},
        {"Curveplot sign set apart", "curve-layouts", "test_c.cur",
         Changed("curve-layouts", "test_c.cur", "\n50 37.91\n", "\n- 50 37.91\n"), NotANumberAt(12, "test_c.cur", "-")},
        {"PAM-View no-break space", "curve-layouts", "test_d.pv",
         Changed("curve-layouts", "test_d.pv", "        5.000000e-02", "      \xC2\xA0" "5.000000e-02"),
         NotANumberAt(14, "test_d.pv", "\xC2\xA0" "5.000000e-02", "0xC2")},
        {"Colvane no-break space", "curve-layouts", "test_e.txt",
         Changed("curve-layouts", "test_e.txt", "\n50 38.62\n", "\n\xC2\xA0" "50 38.62\n"),
         NotANumberAt(8, "test_e.txt", "\xC2\xA0" "50", "0xC2")},
        {"ISO-MME minus U+2212", "curve-layouts", "test_a.001",
         Changed("curve-layouts", "test_a.001", "\n34.64\n", "\n\xE2\x88\x92" "34.64\n"),
         NotANumberAt(11, "test_a.001", "\xE2\x88\x92" "34.64", "0xE2")},
        {"DIAdem sign set apart", "curve-layouts", "test_b.asc",
         Changed("curve-layouts", "test_b.asc", "\n40.37\n", "\n- 40.37\n"),
         "Reading value 5 of curve \"11CHST0000H3ACXA\" failed\nError: line 6 of file ./test_b.asc holds no number\n"},
        // Lines of words and marks among the point lines, behind blanks of
        // any kind too, are passed over: the files rate as the clean sample.
        {"XYDATA lines of words and marks", "curve-layouts", "sim.dat",
         Changed("curve-layouts", "sim.dat", " 50.0   39.09\n", " 50.0   39.09\n" + kWordsAndMarks), ""},
        {"Curveplot lines of words and marks", "curve-layouts", "test_c.cur",
         Changed("curve-layouts", "test_c.cur", "\n50 37.91\n", "\n50 37.91\n" + kWordsAndMarks), ""},
        {"XYDATA notes behind an em dash or a horizontal bar", "curve-layouts", "sim.dat",
         Changed("curve-layouts", "sim.dat", " 50.0   39.09\n", " 50.0   39.09\n" + kNotesBehindADash), ""},
        {"Curveplot notes behind an em dash or a horizontal bar", "curve-layouts", "test_c.cur",
         Changed("curve-layouts", "test_c.cur", "\n50 37.91\n", "\n50 37.91\n" + kNotesBehindADash), ""},
        // A number cut short by a decimal comma behind a value is a value
        // split by a blank, as before.
        {"XYDATA split value with a decimal comma", "curve-layouts", "sim.dat",
         Changed("curve-layouts", "sim.dat", " 50.0   39.09", " 50.0 3 9,09"),
         "Error: line 7 of file sim.dat holds 3 numbers, but line 2 of the file, the block's first point line, holds "
         "2" + kSplit},
        {"Curveplot split value with a decimal comma", "curve-layouts", "test_c.cur",
         Changed("curve-layouts", "test_c.cur", "\n50 37.91\n", "\n50 3 7,91\n"),
         "Error: line 12 of file test_c.cur holds 3 numbers, but line 7 of the file, the block's first point line, "
         "holds 2" + kSplit},
        {"ISO-MME split value with a decimal comma", "curve-layouts", "test_a.001",
         Changed("curve-layouts", "test_a.001", "\n34.64\n", "\n3 4,64\n"),
         "Error: line 11 of file test_a.001 holds 2 numbers, but line 7 of the file, the block's first point line, "
         "holds 1" + kSplit},
        // A note behind the values, a word that begins with a digit, is
        // text: the file rates as the clean sample. So does the value with
        // its exponent glued, and a lone exponent that a word follows.
        {"XYDATA note behind the pair", "curve-layouts", "sim.dat",
         Changed("curve-layouts", "sim.dat", " 50.0   39.09", " 50.0 39.09 1st peak"), ""},
        {"ISO-MME note behind a value", "curve-layouts", "test_a.001",
         Changed("curve-layouts", "test_a.001", "\n34.64\n", "\n34.64   2nd\n"), ""},
        {"DIAdem note behind a value", "curve-layouts", "test_b.asc",
         Changed("curve-layouts", "test_b.asc", "\n40.37\n", "\n40.37   2nd\n"), ""},
        {"Colvane note behind a row", "curve-layouts", "test_e.txt",
         Changed("curve-layouts", "test_e.txt", "\n50 38.62\n", "\n50 38.62 ; 2nd peak\n"), ""},
        {"Curveplot value with its exponent", "curve-layouts", "test_c.cur",
         Changed("curve-layouts", "test_c.cur", "\n50 37.91\n", "\n50 3.791E+01\n"), ""},
        {"Curveplot lone exponent in a note", "curve-layouts", "test_c.cur",
         Changed("curve-layouts", "test_c.cur", "\n50 37.91\n", "\n50 37.91 E1 peak\n"), ""},
        // Files whose every point line holds the same count read as before.
        {"XYDATA third column", "curve-layouts", "sim.dat", EveryPointLineWith("curve-layouts", "sim.dat", "  1"), ""},
        {"Curveplot third column", "curve-layouts", "test_c.cur",
         EveryPointLineWith("curve-layouts", "test_c.cur", " 0"), ""},
        {"Colvane rows of three fields", "curve-layouts", "test_e.txt", ColvaneWithFlagColumn(), ""},
        {"XYDATA trailing comment", "curve-layouts", "sim.dat",
         Changed("curve-layouts", "sim.dat", " 50.0   39.09\n", " 50.0   39.09 ! peak 1\n"), ""},
        {"XYDATA trailing blanks and CR", "curve-layouts", "sim.dat",
         Changed("curve-layouts", "sim.dat", " 50.0   39.09\n", " 50.0   39.09  \t\r\n"), ""},
        // An unknown unit is named with the channel file that holds it.
        {"ISO-MME unknown unit", "curve-layouts", "test_a.001",
         Changed("curve-layouts", "test_a.001", "Unit                           :g\n",
                 "Unit                           :gee\n"),
         "Error: unknown acceleration unit: gee, file: test_a.001\n"},
        // DIAdem: a time channel made from a start and a step needs its
        // step; an ASCII channel reads the lines that its count names, each
        // holding one number like the first.
        {"DIAdem time channel without its step", "curve-layouts", "test_b.dat",
         Changed("curve-layouts", "test_b.dat", "241,0.010\n", ""),
         "Error: time channel \"Time\" of DIAdem file test_b.dat has no step (key 241)\n"},
        {"DIAdem time step of 0", "curve-layouts", "test_b.dat",
         Changed("curve-layouts", "test_b.dat", "241,0.010\n", "241,0\n"),
         "Error: time channel \"Time\" of DIAdem file test_b.dat has a step of 0 (key 241)\n"},
        {"DIAdem value split by a blank", "curve-layouts", "test_b.asc",
         Changed("curve-layouts", "test_b.asc", "\n40.37\n", "\n40 .37\n"),
         "Error: line 6 of file ./test_b.asc holds 2 numbers, but line 1 of the file, the "
         "block's first point line, holds 1" + kSplit},
        // The keys whose numbers the reading uses refuse a byte outside
        // 32-126 in or before the number, or standing for it in a value
        // that holds none, and drop one behind it.
        {"DIAdem start with a typographic minus", "curve-layouts", "test_b.dat",
         Changed("curve-layouts", "test_b.dat", "240,0.0\n", "240,\xE2\x88\x92" "0.01\n"),
         "Error: line 12 of file test_b.dat holds the byte 0xE2 in the value of key 240, which is no printable ASCII "
         "character: the number of a key is written in ASCII\n"},
        {"DIAdem step of a unit alone", "curve-layouts", "test_b.dat",
         Changed("curve-layouts", "test_b.dat", "241,0.010\n", "241,\xC2\xB5\n"),
         "Error: line 13 of file test_b.dat holds the byte 0xC2 in the value of key 241, which is no printable ASCII "
         "character: the number of a key is written in ASCII\n"},
        {"DIAdem count of a no-break space alone", "curve-layouts", "test_b.dat",
         Changed("curve-layouts", "test_b.dat", "220,16\n", "220,\xC2\xA0\n"),
         "Error: line 11 of file test_b.dat holds the byte 0xC2 in the value of key 220, which is no printable ASCII "
         "character: the number of a key is written in ASCII\n"},
        {"DIAdem step with a unit and tabs", "curve-layouts", "test_b.dat",
         Changed("curve-layouts", "test_b.dat", "240,0.0\n241,0.010\n", "240,\t0.0\n241,0.010\t\xB5s\n"), ""},
        {"DIAdem level limit", "biofidelity", "t1_acceleration.dat", kDiademLevel, ""},
        {"DIAdem level limit over a time channel without its step", "biofidelity", "t1_acceleration.dat",
         Without(kDiademLevel, "241,50\n"),
         "Error: time channel \"Time\" of DIAdem file t1_acceleration.dat has no step (key 241)\n"},
        {"DIAdem values padded with NUL bytes", "curve-layouts", "test_b.asc",
         ReadFile(kSamples / "curve-layouts" / "test_b.asc") + std::string(512, '\0'), ""},
        {"DIAdem values followed by text", "curve-layouts", "test_b.asc",
         ReadFile(kSamples / "curve-layouts" / "test_b.asc") + "end of record\r\n", ""},
        // VELK corridor files: the four curves in their order.
        {"lower and upper swapped", "first-study", "chest_corridor.dat", ChestCorridorInOrder({1, 0, 3, 2}),
         "Error: Corridor file chest_corridor.dat: the inner lower limit (curve 1, inner upper limit) lies above the "
         "inner upper limit (curve 2, inner lower limit) at time 0.011" + kOrder},
        {"inner and outer swapped", "first-study", "chest_corridor.dat", ChestCorridorInOrder({2, 3, 0, 1}),
         "Error: Corridor file chest_corridor.dat: the inner lower limit (curve 1, outer lower limit) lies below the "
         "outer lower limit (curve 3, inner lower limit) at time 0.011" + kOrder},
        {"outer pair swapped", "first-study", "chest_corridor.dat", ChestCorridorInOrder({0, 1, 3, 2}),
         "Error: Corridor file chest_corridor.dat: the outer lower limit (curve 3, outer upper limit) lies above the "
         "outer upper limit (curve 4, outer lower limit) at time 0.011" + kOrder},
        {"inner limits touching the outer", "first-study", "chest_corridor.dat", ChestCorridorInOrder({0, 1, 0, 1}),
         "-"},
        // A limit whose time steps back is read as it stands, with a warning;
        // its twin with a step (the point at 0.065) rates 0.9066.
        {"a point a little behind its neighbour", "first-study", "chest_corridor.dat",
         Changed("first-study", "chest_corridor.dat", "0.065   0.050\n", "0.065   0.050\n0.064   0.049\n"), "-",
         "Warning: Corridor file chest_corridor.dat: the times of curve 4 (outer upper limit) go back at line 19, "
         "from 0.065 to 0.064" + kAsItStands,
         "0.9055"},
        {"a step", "first-study", "chest_corridor.dat",
         Changed("first-study", "chest_corridor.dat", "0.065   0.050\n", "0.065   0.050\n0.065   0.049\n"), "-", "",
         "0.9066"},
        {"a last time that goes back", "first-study", "chest_corridor.dat",
         Changed("first-study", "chest_corridor.dat", "0.150  -0.002\n", "0.050  -0.002\n"), "-",
         "Warning: Corridor file chest_corridor.dat: the times of curve 1 (inner lower limit) go back at line 4, "
         "from 0.065 to 0.05" + kAsItStands,
         "0.8971"},
        // Limits that then cross inside the rated interval are refused.
        {"a point behind its neighbour that crosses", "first-study", "chest_corridor.dat",
         Changed("first-study", "chest_corridor.dat", "0.065   0.050\n", "0.065   0.050\n0.064   0.040\n"),
         "Error: Corridor file chest_corridor.dat: the inner upper limit (curve 2, inner upper limit) lies above the "
         "outer upper limit (curve 4, outer upper limit) at time 0.065" + kOrder.substr(0, kOrder.size() - 1) +
             "; the times of curve 4 go back at line 19\n"},
        // The same limits in the Colvane layout read as the XYDATA file; a
        // row whose time goes back (0.149 behind 0.150, beyond the rated
        // interval that ends at 0.119, so that every value rated stays)
        // warns for each limit of the table and rates as the clean sample.
        {"Colvane corridor file", "first-study", "chest_corridor.dat", kChestCorridorColvane, ""},
        {"Colvane corridor row going back", "first-study", "chest_corridor.dat",
         kChestCorridorColvane + "0.149  -0.002  0.002  -0.006  0.006\n", "", ColvaneRowGoesBack("0.15", "0.149")},
        {"Colvane corridor columns out of order", "first-study", "chest_corridor.dat",
         "#$Legtxt \"outer upper limit\" \"inner lower limit\" \"inner upper limit\" \"outer lower limit\"\n"
         "0.000   0.006  -0.002  0.002  -0.006\n"
         "0.065   0.050   0.036  0.044   0.030\n"
         "0.150   0.006  -0.002  0.002  -0.006\n",
         "Error: Corridor file chest_corridor.dat: the inner lower limit (curve 1, outer upper limit) lies above the "
         "inner upper limit (curve 2, inner lower limit) at time 0.011" + kOrder},
        // ISO/TS 18571 reads the four limits in the same order: the first
        // study rated by it (its interval is that of VELK, from 11 ms to
        // 119 ms) ends the run where the outer upper limit comes first,
        // warns of a time going back, and reads the Colvane twin.
        {"ISO/TS 18571 outer upper limit first", "first-study", "chest_corridor.dat", ChestCorridorInOrder({3, 0, 1, 2}),
         "Error: Corridor file chest_corridor.dat: the inner lower limit (curve 1, outer upper limit) lies above the "
         "inner upper limit (curve 2, inner lower limit) at time 0.011" + kOrder,
         "", "", "ISO18571"},
        {"ISO/TS 18571 Colvane corridor file", "first-study", "chest_corridor.dat", kChestCorridorColvane, "", "", "",
         "ISO18571"},
        {"ISO/TS 18571 last time going back", "first-study", "chest_corridor.dat",
         Changed("first-study", "chest_corridor.dat", "0.150   0.006\n", "0.150   0.006\n0.149   0.006\n"), "",
         "Warning: Corridor file chest_corridor.dat: the times of curve 4 (outer upper limit) go back at line 20, "
         "from 0.15 to 0.149" + kAsItStands,
         "", "ISO18571"},
        {"ISO/TS 18571 point behind its neighbour that crosses", "first-study", "chest_corridor.dat",
         Changed("first-study", "chest_corridor.dat", "0.065   0.050\n", "0.065   0.050\n0.064   0.040\n"),
         "Error: Corridor file chest_corridor.dat: the inner upper limit (curve 2, inner upper limit) lies above the "
         "outer upper limit (curve 4, outer upper limit) at time 0.065" + kOrder.substr(0, kOrder.size() - 1) +
             "; the times of curve 4 go back at line 19\n",
         "", "", "ISO18571"},
        // ISO 9790 corridor pairs: the lower limit first. The pendulum
        // force's limits swapped lie 0.5 apart at 0 ms, more than the one
        // decimal written; a point of the upper limit at 19 ms behind the
        // one at 20 ms keeps every point of the force inside (10 points);
        // the lower limit's 20 ms written as 2 lifts it to 3.8 kN at 2 ms,
        // above the upper limit's 1.0 kN there.
        {"ISO 9790 corridor pair swapped", "biofidelity", "pendulum_force.dat",
         BlocksInOrder("biofidelity", "pendulum_force.dat", {1, 0}),
         "Error: Corridor file pendulum_force.dat: the lower limit (curve 1, upper limit) lies above the upper limit "
         "(curve 2, lower limit) at time 0" + kPairOrder},
        {"ISO 9790 corridor pair point a little behind its neighbour", "biofidelity", "pendulum_force.dat",
         Changed("biofidelity", "pendulum_force.dat", "20.0  5.5\n", "20.0  5.5\n19.0  5.5\n"), "",
         "Warning: Corridor file pendulum_force.dat: the times of curve 2 (upper limit) go back at line 12, from 20 "
         "to 19" + kAsItStands},
        {"ISO 9790 corridor pair point behind its neighbour that crosses", "biofidelity", "pendulum_force.dat",
         Changed("biofidelity", "pendulum_force.dat", "20.0  3.8\n", "2.0  3.8\n"),
         "Error: Corridor file pendulum_force.dat: the lower limit (curve 1, lower limit) lies above the upper limit "
         "(curve 2, upper limit) at time 2" + kPairOrder.substr(0, kPairOrder.size() - 1) +
             "; the times of curve 1 go back at line 4\n"},
        // The pair's order holds wherever both limits are defined, also
        // where the signal's interval (42 to 48 ms) does not reach.
        {"ISO 9790 corridor pair swapped beyond the signal's interval", "biofidelity", "pendulum_force.dat",
         BlocksInOrder("biofidelity", "pendulum_force.dat", {1, 0}),
         "Error: Corridor file pendulum_force.dat: the lower limit (curve 1, upper limit) lies above the upper limit "
         "(curve 2, lower limit) at time 0" + kPairOrder,
         "", "", "", kPendulumLine, PendulumLineWith("42   ", "48   ", "x")},
        // Over a displacement (gv column DS) the messages name the
        // abscissa as it is.
        {"ISO 9790 corridor pair over a displacement swapped", "biofidelity", "pendulum_force.dat",
         BlocksInOrder("biofidelity", "pendulum_force.dat", {1, 0}),
         "Error: Corridor file pendulum_force.dat: the lower limit (curve 1, upper limit) lies above the upper limit "
         "(curve 2, lower limit) at displacement 0" + kPairOrder,
         "", "", "", kPendulumLine, PendulumLineWith("x    ", "x    ", "DS")},
        {"ISO 9790 corridor pair over a displacement going back", "biofidelity", "pendulum_force.dat",
         Changed("biofidelity", "pendulum_force.dat", "20.0  5.5\n", "20.0  5.5\n19.0  5.5\n"), "",
         "Warning: Corridor file pendulum_force.dat: the displacement values of curve 2 (upper limit) go back at line "
         "12, from 20 to 19" + kAsItStands,
         "", "", kPendulumLine, PendulumLineWith("x    ", "x    ", "DS")},
        {"ISO 9790 corridor pair over a displacement going back and crossing", "biofidelity", "pendulum_force.dat",
         Changed("biofidelity", "pendulum_force.dat", "20.0  3.8\n", "2.0  3.8\n"),
         "Error: Corridor file pendulum_force.dat: the lower limit (curve 1, lower limit) lies above the upper limit "
         "(curve 2, upper limit) at displacement 2" + kPairOrder.substr(0, kPairOrder.size() - 1) +
             "; the displacement values of curve 1 go back at line 4\n",
         "", "", "", kPendulumLine, PendulumLineWith("x    ", "x    ", "DS")},
        // ISO 9790 windows: the value window runs from the first curve's
        // level up to the second's, the time window from the first line on to
        // the second; the other way round they hold no peak. A downward window
        // is written the same way, lower level first; windows of no width,
        // levels that the peak touches (38 mm at 25 ms; 0 mm, the smallest
        // value, for a window at or below 0), and a line written 0.01 before
        // the other where the other is written in whole milliseconds (within
        // the last digit written) read as before.
        {"ISO 9790 value window highest level first", "biofidelity", "rib_deflection.dat",
         BlocksInOrder("biofidelity", "rib_deflection.dat", {1, 0}),
         "Error: Corridor file rib_deflection.dat: the lower level (curve 1, highest peak) lies above the upper level "
         "(curve 2, lowest peak)" + kLevelOrder},
        {"ISO 9790 downward value window upper level first", "biofidelity", "rib_deflection.dat",
         RibLevels("-30.0", "-45.0"),
         "Error: Corridor file rib_deflection.dat: the lower level (curve 1, lowest peak) lies above the upper level "
         "(curve 2, highest peak)" + kLevelOrder},
        {"ISO 9790 time window end line first", "biofidelity", "rib_deflection.dat", RibTimes("30.0", "15.0"),
         "Error: Corridor file rib_deflection.dat: the start of the window (curve 1, window start) lies after the end "
         "of the window (curve 2, window end)" + kWindowOrder},
        // A window at or below 0 looks for the smallest value, here the rib
        // deflection's 0 mm, which lies above [-45, -30] by more than its
        // width: 0 points, a total of 5.50 (written in its 10-wide field).
        {"ISO 9790 downward value window lower level first", "biofidelity", "rib_deflection.dat",
         RibLevels("-45.0", "-30.0"), "-", "", " 5.50 "},
        {"ISO 9790 downward value window touching the peak", "biofidelity", "rib_deflection.dat",
         RibLevels("-5.0", "0.0"), ""},
        {"ISO 9790 value window of no width", "biofidelity", "rib_deflection.dat", RibLevels("38.0", "38.0"), ""},
        {"ISO 9790 upper level touching the peak", "biofidelity", "rib_deflection.dat", RibLevels("30.0", "38.0"), ""},
        {"ISO 9790 lower level touching the peak", "biofidelity", "rib_deflection.dat", RibLevels("38.0", "45.0"), ""},
        {"ISO 9790 time window in its order", "biofidelity", "rib_deflection.dat", RibTimes("15.0", "30.0"), ""},
        {"ISO 9790 time window of no width", "biofidelity", "rib_deflection.dat", RibTimes("25.0", "25.0"), ""},
        {"ISO 9790 time window within the digits written", "biofidelity", "rib_deflection.dat",
         RibTimes("25", "24.99"), ""},
    };
    ExpectOutcomes(rows);
}

// The curve-layouts sample's file with the value of every point or value
// line written anew from a tenth of it by a C format: "%.7f E+01" writes
// 39.09 as 3.9090000 E+01. The times stay as they are written; PAM-View
// lines keep their two 20-wide fields.
std::string EveryValueAs(const char *file, const char *format) {
    return EachLineOf("curve-layouts", file, [&](const std::string &line) {
        double x = 0, y = 0;
        char rest = 0;
        char time[64] = "";
        int timeEnd = 0;
        if (std::sscanf(line.c_str(), "%63s %lf %c", time, &y, &rest) == 2 &&
            std::sscanf(time, "%lf%n", &x, &timeEnd) == 1 && time[timeEnd] == '\0') {
            const std::string value = Written(format, y / 10);
            return line.size() == 40 ? Written("%20s%20s", time, value.c_str()) : std::string(time) + " " + value;
        }
        if (std::sscanf(line.c_str(), "%lf %c", &y, &rest) == 1) return Written(format, y / 10);
        return line;
    });
}

// A file whose every value is split before its exponent ends the run at its
// first point line, in every layout and in each split form: counted as a
// number, the exponent would give every line the same count and the file
// would rate its mantissas. Written whole, the same values rate as the clean
// sample, and so do notes that begin like an exponent.
TEST(ReaderLayouts, ValuesSplitBeforeTheirExponentOnEveryLineEndTheRun) {
    // Every value of a file in a split form: the message names the first
    // value line (the first value, 0, written in that form) and the file.
    auto split = [](const char *file, const char *form, int line, const std::string &named) {
        return Row{form, "curve-layouts", file, EveryValueAs(file, form), SplitAt(line, named, Written(form, 0.0))};
    };
    const Row rows[] = {
        split("sim.dat", "%.7f E+01", 2, "sim.dat"),
        split("test_c.cur", "%.7f E +01", 7, "test_c.cur"),
        split("test_d.pv", "%.7f E + 01", 9, "test_d.pv"),
        split("test_e.txt", "%.7f E 01", 3, "test_e.txt"),
        split("test_a.001", "%.7f e1", 7, "test_a.001"),
        split("test_b.asc", "%.7f D+01", 1, "./test_b.asc"),
        split("test_b.asc", "%.7f E+01", 1, "./test_b.asc"),
        // Twins: the exponent written right behind the digits, and a lone
        // letter or a word behind a value.
        {"XYDATA exponents written whole", "curve-layouts", "sim.dat", EveryValueAs("sim.dat", "%.7fE+01"), ""},
        {"ISO-MME exponents written whole", "curve-layouts", "test_a.001", EveryValueAs("test_a.001", "%.7fe1"), ""},
        {"DIAdem exponents written whole", "curve-layouts", "test_b.asc", EveryValueAs("test_b.asc", "%.7fE+01"), ""},
        {"Curveplot lone E behind every value", "curve-layouts", "test_c.cur",
         EveryPointLineWith("curve-layouts", "test_c.cur", " E"), ""},
        {"DIAdem EOF behind every value", "curve-layouts", "test_b.asc",
         EveryValueAs("test_b.asc", "%.7fE+01 EOF"), ""},
    };
    ExpectOutcomes(rows);
}

// DIAdem ASCII value lines: tabs, form feeds and vertical tabs separate as
// blanks do, so tab-separated columns and a note behind a tab rate as their
// blank twins; any other byte outside 32-126 (a typographic minus, a middle
// dot, a no-break space, a unit or an end-of-file mark glued to a value)
// ends the run naming the file and the line where it stands before the end
// of the numbers or glued to one, where dropped it would change the value,
// and where a value is due in a line that holds no number (a unit alone);
// behind the value, after a blank (a unit, a note), it is dropped, and DOS
// end-of-file marks at the end of the file, NUL padding behind them too,
// end the data: those files rate as the clean sample. A word among the
// values is named with its line.
TEST(ReaderLayouts, DiademAsciiTabsAndBytesOutsideAscii) {
    const std::string outside =
        ", which is no printable ASCII character: a value line holds numbers written in ASCII, separated by blanks or "
        "tabs\n";
    const Row rows[] = {
        {"tab-separated columns", "curve-layouts", "test_b.asc", EveryValueAs("test_b.asc", "%.7fE+01\t1"), ""},
        {"a note behind a tab", "curve-layouts", "test_b.asc",
         Changed("curve-layouts", "test_b.asc", "\n40.37\n", "\n40.37\tpeak\n"), ""},
        {"a value split by a tab", "curve-layouts", "test_b.asc",
         Changed("curve-layouts", "test_b.asc", "\n40.37\n", "\n40\t37\n"),
         "Error: line 6 of file ./test_b.asc holds 2 numbers, but line 1 of the file, the block's first point line, "
         "holds 1" + kSplit},
        {"a typographic minus", "curve-layouts", "test_b.asc",
         Changed("curve-layouts", "test_b.asc", "\n33.98\n", "\n\xE2\x88\x92" "33.98\n"),
         "Error: line 5 of file ./test_b.asc holds the byte 0xE2" + outside},
        {"a middle dot", "curve-layouts", "test_b.asc",
         Changed("curve-layouts", "test_b.asc", "\n33.98\n", "\n3\xC2\xB7" "98\n"),
         "Error: line 5 of file ./test_b.asc holds the byte 0xC2" + outside},
        {"a no-break space", "curve-layouts", "test_b.asc",
         Changed("curve-layouts", "test_b.asc", "\n33.98\n", "\n1\xC2\xA0" "033.98\n"),
         "Error: line 5 of file ./test_b.asc holds the byte 0xC2" + outside},
        {"a unit glued to a value", "curve-layouts", "test_b.asc",
         Changed("curve-layouts", "test_b.asc", "\n10.16\n", "\n10.16\xC2\xB5s\n"),
         "Error: line 3 of file ./test_b.asc holds the byte 0xC2" + outside},
        {"a unit where a value is due", "curve-layouts", "test_b.asc",
         Changed("curve-layouts", "test_b.asc", "\n33.98\n", "\n\xC2\xB5s\n"),
         "Error: line 5 of file ./test_b.asc holds the byte 0xC2" + outside},
        {"an end-of-file mark before the last value", "curve-layouts", "test_b.asc",
         Changed("curve-layouts", "test_b.asc", "\n10.16\n", "\n10.16\x1A\n"),
         "Error: line 3 of file ./test_b.asc holds the byte 0x1A" + outside},
        // Behind the value, after a blank, such a byte belongs to a note and
        // is dropped; form feeds and vertical tabs are blanks wherever they
        // stand; DOS end-of-file marks at the end of the file end the data.
        {"a unit behind a value in Latin-1", "curve-layouts", "test_b.asc",
         Changed("curve-layouts", "test_b.asc", "\n10.16\n", "\n10.16 \xB5s\n"), ""},
        {"a unit behind a value in UTF-8", "curve-layouts", "test_b.asc",
         Changed("curve-layouts", "test_b.asc", "\n10.16\n", "\n10.16 \xC2\xB5s\n"), ""},
        {"a note with a degree sign", "curve-layouts", "test_b.asc",
         Changed("curve-layouts", "test_b.asc", "\n10.16\n", "\n10.16 # 5\xC2\xB0\n"), ""},
        {"form feeds, vertical tabs and tabs", "curve-layouts", "test_b.asc",
         Changed("curve-layouts", "test_b.asc", "\n10.16\n23.49\n33.98\n", "\n\f10.16\n23.49\f\n\t33.98\v\n"), ""},
        {"end-of-file marks glued to the last value", "curve-layouts", "test_b.asc",
         Without(ReadFile(kSamples / "curve-layouts" / "test_b.asc") + "#", "\n#") + "\x1A\x1A", ""},
        {"an end-of-file mark and NUL padding behind the last value", "curve-layouts", "test_b.asc",
         Without(ReadFile(kSamples / "curve-layouts" / "test_b.asc") + "#", "\n#") + "\x1A" + std::string(5, '\0'),
         ""},
        {"an end-of-file mark on a line of its own", "curve-layouts", "test_b.asc",
         ReadFile(kSamples / "curve-layouts" / "test_b.asc") + "\x1A", ""},
        {"a word among the values", "curve-layouts", "test_b.asc",
         Changed("curve-layouts", "test_b.asc", "\n33.98\n", "\nn/a\n"),
         "Reading value 4 of curve \"11CHST0000H3ACXA\" failed\nError: line 5 of file ./test_b.asc holds no number\n"},
    };
    ExpectOutcomes(rows);
}

}  // namespace
