// The fill rule of the HTML templates, the signal page's placeholders, time
// and colour texts, the legend rows of each method and the date text.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/memory.h"
#include "base/message_format.h"
#include "control/records.h"
#include "html_study.h"
#include "reports/html_escape.h"
#include "reports/html_fill.h"
#include "reports/html_report.h"
#include "reports/html_signal_pages.h"
#include "reports/time_text.h"

namespace {

using html_test::Capture;

// The expected texts show that only &, <, >, " and ' become entities, each by a fixed reference;
// digits, dashes, underscores, dots and spaces pass as written, and a null pointer yields an empty
// text instead of failing.
TEST(HtmlEscape, EscapesTheFiveMarkupCharactersOnly) {
    struct Case {
        const char *text;
        const char *escaped;
    };
    // The "&amp;" case shows escaping is not idempotent: an already escaped text gains a second
    // layer, so a text must pass through HtmlEscape exactly once before it reaches a page.
    const Case cases[] = {
        {"plain text 1-2_3", "plain text 1-2_3"},
        {"a&b<\"c>.dat", "a&amp;b&lt;&quot;c&gt;.dat"},
        {"<script>alert('x')</script>", "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
        {"small\"><b>", "small&quot;&gt;&lt;b&gt;"},
        {"Gr\xfc\xdf" "e \xc3\xa4", "Gr\xfc\xdf" "e \xc3\xa4"},  // bytes of 0x80 and above pass
        {"&amp;", "&amp;amp;"},                                    // escaped once more, never decoded
        {"", ""},
    };
    // Streaming the input into the failure message names the case that broke, since all cases
    // share one assertion.
    for (const Case &c : cases) EXPECT_EQ(HtmlEscape(c.text), c.escaped) << c.text;
    EXPECT_EQ(HtmlEscape(nullptr), "");
}

// The main page's placeholders with short sentinel texts.
std::string FillMainLike(const char *piece) {
    // The sentinel replacements hold angle brackets, and the expected pages show them unchanged:
    // FillHtmlPiece writes word replacements verbatim and leaves any escaping to whoever builds
    // them.
    const std::vector<HtmlWord> words = {{"DES_MOD", "<mod>"}, {"DES_GLO", "<glo>"}, {"DATUM", "Dec  5 2026"}};
    // Each table pairs its placeholder with a callback that writes straight to the output stream;
    // the bracketed markers let a test see where a table's rows land and which table ran.
    const std::vector<HtmlTable> tables = {
        {"TABELLE_LC", [](FILE *out) { std::fputs("[rows]\n", out); }},
        {"TABELLE_RATING", [](FILE *out) { std::fputs("[rating]\n", out); }},
    };
    // Capture supplies the output FILE and hands back everything written to it once the fill is
    // done.
    Capture page;
    FillHtmlPiece(piece, page.file(), words, tables);
    return page.text();
}

// Matching is case-sensitive, needs no delimiters around a key, and a key must stand whole, as the
// partial and lower-case cases show. A table placeholder decides the fate of its whole piece: text
// already written for replaced words stays, while literal text anywhere in the piece, before or
// after the table, is dropped and only the callback's output appears.
TEST(HtmlFill, ReplacesWordsWhereTheyStandAndTablesForTheirWholePiece) {
    struct Case {
        const char *piece;
        const char *page;
    };
    const Case cases[] = {
        {"<p>Made on DATUM by us</p>\n", "<p>Made on Dec  5 2026 by us</p>\n"},          // mid-line
        {"DES_MOD / DES_GLO\n", "<mod> / <glo>\n"},                                        // two on a line
        {"DES_MODDES_GLODATUM\n", "<mod><glo>Dec  5 2026\n"},                              // no delimiters
        {"datum Datum DES_mod\n", "datum Datum DES_mod\n"},                                // other case stays
        {"<td>TABELLE_LC</td>\n", "[rows]\n"},                                             // whole piece goes
        {"TABELLE_LC_RATING\n", "[rows]\n"},                                               // the first table wins
        {"  TABELLE_RATING  \n", "[rating]\n"},
        {"DATUM <b>TABELLE_RATING</b>\n", "Dec  5 2026[rating]\n"},   // written text stays, the rest goes
        {"no placeholder, no line feed", "no placeholder, no line feed"},
        {"DES_MO DATU TABELLE_L\n", "DES_MO DATU TABELLE_L\n"},                            // partial words
    };
    // Every case runs through the same main-page words and tables.
    for (const Case &c : cases) EXPECT_EQ(FillMainLike(c.piece), c.page) << c.piece;
}

// The replacement of DES_MOD contains both DATUM and DES_MOD itself; the expected page keeps them
// literal, so a replacement is written once and never matched again, which also rules out endless
// expansion.
TEST(HtmlFill, NeverScansAReplacementAgain) {
    const std::vector<HtmlWord> words = {{"DES_MOD", "DATUM and DES_MOD"}, {"DATUM", "date"}};
    const std::vector<HtmlTable> tables = {{"TABELLE_LC", [](FILE *out) { std::fputs("rows", out); }}};
    Capture page;
    FillHtmlPiece("<DES_MOD> DATUM\n", page.file(), words, tables);
    EXPECT_EQ(page.text(), "<DATUM and DES_MOD> date\n");
}

// Worked numbers: the first line's 4093 x's plus "DA" fill a 4095-character piece, so that DATUM
// is split and stays literal while the next one, wholly inside the second piece, becomes "d". On
// the second line the 4095 y's fill one piece exactly, leaving "TABELLE_LC\n" as a piece of its
// own; only that piece is replaced, so the y's survive.
TEST(HtmlFill, ReadsLongLinesInPiecesOf4095Characters) {
    // A placeholder that straddles the end of a piece is not found; one right
    // behind it is, and a table placeholder drops only its own piece.
    const std::string longLine = std::string(4093, 'x') + "DATUM DATUM\n" + std::string(4095, 'y') + "TABELLE_LC\n";
    // The template is read from a stream here, unlike FillHtmlPiece, so it goes into a temporary
    // file that is rewound before the fill starts reading it.
    FILE *tpl = std::tmpfile();
    std::fputs(longLine.c_str(), tpl);
    std::rewind(tpl);
    const std::vector<HtmlWord> words = {{"DATUM", "d"}};
    const std::vector<HtmlTable> tables = {{"TABELLE_LC", [](FILE *out) { std::fputs("[rows]\n", out); }}};
    Capture page;
    FillHtmlTemplate(tpl, page.file(), words, tables);
    std::fclose(tpl);
    EXPECT_EQ(page.text(), std::string(4093, 'x') + "DA" + "TUM d\n" + std::string(4095, 'y') + "[rows]\n");
}

// The cell bytes are pinned because the golden pages depend on them. Traced: the index 2 lands in
// the first cell, the passed text follows the second cell's style and closes its tag with its
// leading ">", the rating 0.5 prints six wide with two decimals and the true flag puts it in
// parentheses, and the weight 0.25 prints seven wide with three decimals. The rating row prints
// 0.7123 with four decimals in a bold cell, bare because of the false flag, then 1.0 with one
// decimal.
TEST(HtmlFill, ListAndRatingRowsHaveTheirCellsByteForByte) {
    Capture page;
    WriteHtmlListRow(page.file(), 2, "><a href=\"loadcase2.html\">Sled</a></th>\n", 0.5, true, 0.25);
    WriteHtmlRatingRow(page.file(), 0.7123, false, 1.0);
    // The style tail shared by all four list cells; the rating row's cells use their own borders
    // instead.
    const std::string td = " font-weight: normal; border-width:1px; border-color:#000000; border-style:solid;\"";
    EXPECT_EQ(page.text(),
              "          <tr>\n"
              "            <td style=\"width: 10%; text-align: center;" + td + ">2</th>\n"
              "            <td style=\"width: 60%; text-align: left;" + td + "><a href=\"loadcase2.html\">Sled</a></th>\n"
              "            <td style=\"width: 15%; text-align: center;" + td + ">(  0.50)</th>\n"
              "            <td style=\"width: 15%; text-align: center;" + td + ">  0.250</th>\n"
              "          </tr>\n"
              "            <th style=\"width: 15%; text-align: center; font-weight: bold; border-width:2px 0px 2px; "
              "border-color:#000000; border-style:solid;\">  0.7123</td>\n"
              "            <th style=\"width: 15%; text-align: center; font-weight: normal; border-width:2px; "
              "border-color:#000000; border-style:solid;\">  1.0</td>\n");
}

// Each test starts from a new workspace with the hand-built study, so changes a test makes to the
// records never reach the next one.
class SignalPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        html_test::NewWorkspace();
        html_test::BuildStudy();
        // A fixed date text makes DATUM predictable; snprintf bounded by the buffer's size keeps
        // the write inside the field.
        std::snprintf(WS->dateText, sizeof WS->dateText, "Dec  5 2026");
    }

    // Fills one template text for signal s of load case l (subloadcase k, or -1).
    static std::string Fill(const std::string &tpl, int l, int k, int s) {
        FILE *in = std::tmpfile();
        std::fputs(tpl.c_str(), in);
        std::rewind(in);
        // A subloadcase index of -1 selects the load case itself; otherwise the signal is taken
        // from subloadcase k of load case l, and both indices are passed on because page and image
        // names are built from them.
        const Loadcase &owner = WS->loadcases[l];
        const Loadcase &lc = k >= 0 ? owner.subloadcases[k] : owner;
        Capture page;
        // The template stream and the output stream are passed separately, so one template can be
        // filled for any signal.
        ParseHtmlSignalPages(&lc, l, k, s, &lc.signals[s], in, page.file());
        std::fclose(in);
        return page.text();
    }
};

// All cases use signal 1 of load case 1, which has no subloadcases and a following signal. Keys
// that find nothing to show, such as EXPERIMENT, LOADCASE and FUNCTION_A of a plain load case,
// become empty text, and LINK_PREV is empty for a first signal.
TEST_F(SignalPageTest, FillsEveryPlaceholderOfASignalOfAPlainLoadcase) {
    struct Case {
        const char *tpl;
        const char *page;
    };
    // Worked example of the fixed lengths: VALUE_YNORM and VALUE_YNxxx are both 11 characters and
    // both print " 52.50"; VALUE_EX has 8 characters but 10 are consumed, so in "VALUE_EX!\n" the
    // "!" and the line feed vanish along with the key.
    const Case cases[] = {
        {"VALUE_DELTA_MINMAX|VALUE_DELTA\n", "1.2 - 12.0|-0.3\n"},   // the longer key first
        {"VALUE_G1G2|VALUE_G1|VALUE_G2\n", "  1.0|  0.50|  0.50\n"},
        {"VALUE_GV VALUE_GG VALUE_GP\n", "  1.0   1.0   1.0\n"},
        // Two letters decide, and the key's whole length is consumed.
        {"VALUE_EXPK|VALUE_EXZZ|VALUE_YNORM|VALUE_YNxxx|\n", "2|2| 52.50| 52.50|\n"},
        {"VALUE_EX!\n", "2"},
        {"VALUE_KG VALUE_KP VALUE_KV\n", "1 1 2\n"},
        {"VALUE_G VALUE_K VALUE_P VALUE_V VALUE_FXY\n", "  0.90   0.930   0.950   0.870   0.810\n"},
        {"VALUE_C1 VALUE_C2 VALUE_C3\n", "  0.80   0.90   0.850\n"},
        {"VALUE_A0 VALUE_B0\n", "  0.050   0.50\n"},
        {"VALUE_ VALUE_X value_c3\n", "VALUE_ VALUE_X value_c3\n"},   // no key: no placeholder
        {"INTERVAL|INTERVALL\n", "0.0 - 120.0|0.0 - 120.0\n"},
        {"GRADE_Z GRADE_R GRADE_EP GRADE_EM GRADE_ES GRADE_X\n",
         "   Fair    Good    Excellent    Good    Good GRADE_X\n"},
        {"IMAGE1_BIG IMAGE2_BIG IMAGE1 IMAGE2\n",
         "../images/big_lc1_sig1_exp.png ../images/big_lc1_sig1_res.png ../images/lc1_sig1_exp.png "
         "../images/lc1_sig1_res.png\n"},
        {"[LINK_PREV][LINK_NEXT]\n", "[][<a href=\"lc1_sig2.html\">Next Signal</a>]\n"},
        {"LINK_UP LINK_MAIN\n",
         "<a href=\"loadcase1.html\">Up to Loadcase</a> <a href=\"result_VELKrate.html\">Up to Summary</a>\n"},
        {"METHOD SIGNAL NAM_SIG NAM_LC\n", "Velk 1 11HEAD0000H3ACX Frontal_FW56\n"},
        {"LOAD_EXP EXPERIMENT [LOADCASE] FUNCTION_A.\n", "Load Case 1 [] .\n"},
        {"DATUM DES_MOD\n", "Dec  5 2026 Compact sedan FE model, release 3.2\n"},
        {"style=\"FONT_SMALL;FONT_LARGE\"\n", "style=\"font-size: 12px;font-size: 16px\"\n"},
    };
    // Signal index 0 of load case index 0, no subloadcase.
    for (const Case &c : cases) EXPECT_EQ(Fill(c.tpl, 0, -1, 0), c.page) << c.tpl;
    // The last signal of its load case links back only.
    EXPECT_EQ(Fill("[LINK_PREV][LINK_NEXT]\n", 0, -1, 1), "[<a href=\"lc1_sig1.html\">Previous Signal</a>][]\n");
}

// For a subloadcase, LOAD_EXP names the experiment by the subloadcase index plus one, and LOADCASE
// names the owning load case; image names gain a sub part.
TEST_F(SignalPageTest, NamesTheSubloadcaseAndItsLoadcaseForASignalOfASubloadcase) {
    EXPECT_EQ(Fill("LOAD_EXP EXPERIMENT, LOADCASE\n", 1, 0, 0), "Experiment 1, Load Case 2\n");
    EXPECT_EQ(Fill("IMAGE1_BIG IMAGE2\n", 1, 1, 0),
              "../images/big_lc2_sub2_sig1_exp.png ../images/lc2_sub2_sig1_res.png\n");
    // LINK_UP of a subloadcase signal yields two links: the replacement ends the template's cell
    // after the experiment link and opens a second cell, which the template's own closing tag then
    // ends, so the placeholder has to stand inside a cell.
    EXPECT_EQ(Fill("<th>LINK_UP</th>\n", 1, 1, 0),
              "<th><a href=\"lc2_sub2.html\">Up to Experiment</a></th>\n"
              "          <th style=\"width: 20%;text-align: left;  font-weight: normal;\">"
              "<a href=\"loadcase2.html\">Up to Loadcase</a></th>\n");
    EXPECT_EQ(Fill("METHOD\n", 1, 1, 0), "ISO18571\n");
}

// Load case 3 is rated by ISO 9790 here: FUNCTION_A shows the corridor file, A0 and B0 print a
// dash, and METHOD names the rating type rather than the method.
TEST_F(SignalPageTest, ShowsTheCorridorFileAndItsRatingTypeForIso9790) {
    EXPECT_EQ(Fill("FUNCTION_A|VALUE_A0|VALUE_B0|METHOD\n", 2, -1, 0),
              "thorax_force.txt|-|-|Peak upper limit\n");
    struct TypeCase {
        int type;
        const char *text;
    };
    // Each label covers two rating types, so the loop shows that both members of each pair map to
    // the same text.
    const TypeCase types[] = {{kRatingCorridor, "Corridor\n"},          {kRatingPeak, "Peak\n"},
                              {kRatingPeakLow5, "Peak lower limit\n"},  {kRatingPeakLow, "Peak lower limit\n"},
                              {kRatingPeakHigh5, "Peak upper limit\n"}, {kRatingPeakHigh, "Peak upper limit\n"}};
    for (const TypeCase &t : types) {
        // The rating type is changed in the workspace between fills; the fixture rebuilds the
        // study for the next test.
        WS->loadcases[2].signals[0].ratingType = t.type;
        EXPECT_EQ(Fill("METHOD\n", 2, -1, 0), t.text) << t.type;
    }
    html_test::SetText(WS->loadcases[2].signals[0].corridorFile, "plain_name.txt");
    EXPECT_EQ(Fill("FUNCTION_A\n", 2, -1, 0), "plain_name.txt\n");
}

// PrintTime works in milliseconds with one decimal unless the time scale says otherwise. Tiny
// values of either sign print "0.0", never "-0.0". With a scale of 1.0 the unit is seconds with
// four decimals.
TEST_F(SignalPageTest, PrintsTimesInMillisecondsOrSeconds) {
    EXPECT_EQ(PrintTime(0.0000001), "0.0");
    EXPECT_EQ(PrintTime(-0.0000009), "0.0");
    EXPECT_EQ(PrintTime(120.0), "120.0");
    EXPECT_EQ(PrintTime(-2.25), "-2.2");      // "%.1f" rounds half to even in binary: 2.25 is exact
    EXPECT_EQ(PrintTime(1e41), VelkFormat("%.1f", 1e41));  // an unset bound prints whole
    html_test::SetTimeScale(1.0);
    EXPECT_EQ(PrintTime(0.0000001), "0.0000");
    EXPECT_EQ(PrintTime(0.12), "0.1200");
    // INTERVAL prints its lower bound through PrintTime, so it follows the same scale.
    EXPECT_EQ(Fill("INTERVAL\n", 0, -1, 0).substr(0, 9), "0.0000 - ");
    html_test::SetTimeScale(0.00105);  // strictly inside (0.0009, 0.0011): milliseconds
    EXPECT_EQ(PrintTime(1.25), "1.2");
    html_test::SetTimeScale(0.0011);   // the bound itself is not
    EXPECT_EQ(PrintTime(1.25), "1.2500");
}

// Non-negative indices read a colour table whose components are scaled by 255 and truncated to
// hex; negative indices pick named colours, and any index without a colour gives black.
TEST_F(SignalPageTest, ColourTextsComeFromTheTableOrTheNamedCodes) {
    struct Case {
        int index;
        const char *text;
    };
    const Case cases[] = {
        {2, "\"#ff0000\""}, {0, "\"#ffffff\""}, {1, "\"#000000\""},
        {3, "\"#009900\""},   // 0.6 * 255 = 153 (0x99), truncated
        {6, "\"#bfffbf\""},   // 0.75 * 255 = 191.25
        {-2, "\"black\""}, {-6, "\"black\""}, {-5, "\"blue\""}, {-4, "\"green\""}, {-3, "\"red\""},
        {-1, "\"black\""},    // a named colour left unset
        {8, "\"black\""},     // beyond the table
        {-7, "\"black\""},
    };
    for (const Case &c : cases) EXPECT_EQ(GetHtmlColor(c.index), c.text) << c.index;
}

// Legend rows of a hand-made load case with n data files.
class LegendTest : public SignalPageTest {
protected:
    // Builds load case "L" with two signals and the given number of data files, all labelled
    // test0, test1, ... except the last, labelled "sim"; the legend is then written for the second
    // signal.
    std::string Legend(int method, int files) {
        Loadcase *lc = html_test::AddLoadcase(WS->loadcases, WS->loadcaseCount, "L", "d", 1, method);
        html_test::AddSignal(*lc, "S0");
        html_test::AddSignal(*lc, "S1");
        std::vector<std::string> labels;
        for (int i = 0; i < files; ++i) labels.push_back(i + 1 == files ? "sim" : "test" + std::to_string(i));
        for (const std::string &label : labels) html_test::AddDatafiles(*lc, {label.c_str()});
        // Every signal's simulation curve points into the last data file, which marks that file as
        // the simulation and the others as tests.
        for (int s = 0; s < lc->signalCount; ++s) lc->signals[s].caeCurve = &lc->datafiles[files - 1].curves[s];
        Capture page;
        WriteHtmlLegend(page.file(), lc, 1, &lc->signals[1]);
        return page.text();
    }
    // The search resumes one character past each hit, so overlapping occurrences are counted too.
    static int Count(const std::string &text, const std::string &what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

// A left-column cell: the colour line of one test curve.
std::string Swatch(const char *color) {
    return "        <td style=\"width: 5%; font-size: 12px;\" ><hr color=" + std::string(color) +
           " width=\"80%\" size=3 noshade=\"noshade\"></td>\n";
}
// A right-column cell; its left border divides the two legend columns.
std::string Bar(const char *color) {
    return "        <td style=\"width: 5%; font-size: 12px; border-left:2px solid black;\"><hr color=" +
           std::string(color) + " width=\"80%\" size=3 noshade=\"noshade\"></td>\n";
}
std::string Text(int width, const char *text) {
    return "        <td style=\"width: " + std::to_string(width) + "%; font-size: 12px;\">" + text + "</td>\n";
}
// The two 45% fillers differ by one space and appear in different places: kEmpty45 fills the left
// text cell when no test is left, kEmpty45B the right text cell when the right column has run out.
const std::string kEmpty5 = "        <td style=\"width: 5%; font-size: 12px;\"></td>\n";
const std::string kEmpty45 = "        <td style=\"width: 45%;font-size: 12px;\"></td>\n";
const std::string kEmpty45B = "        <td style=\"width: 45%; font-size: 12px;\"></td>\n";
// A white line with a border stands in for a right-column entry that no longer exists.
const std::string kWhiteBar = "        <td style=\"width: 5%; font-size: 12px; border-left:2px solid black;\"><hr "
                              "color=\"white\" width=\"1%\" size=3 noshade=\"noshade\"></td>\n";
std::string Row(const std::string &cells) { return "        <tr>\n" + cells + "        </tr>\n"; }

// Three data files give two tests on the left and five entries on the right, so five rows; the
// tests take the curve colours in order and the right column starts with the average of the
// experiments.
TEST_F(LegendTest, VelkWithThreeDataFilesHasTwoTestsBesideFiveEntries) {
    EXPECT_EQ(Legend(kMethodVelk, 3),
              Row(Swatch("\"#0000ff\"") + Text(45, "test0") + Bar("\"#0000ff\"") + Text(45, "Average of experiments")) +
                  Row(Swatch("\"#009900\"") + Text(45, "test1") + Bar("\"#009900\"") +
                      Text(45, "cross-correlation reference")) +
                  Row(kEmpty5 + kEmpty45 + Bar("\"#ff0000\"") + Text(45, "sim")) +
                  Row(kEmpty5 + kEmpty45 + Bar("\"#ffcccc\"") + Text(45, "Limits Outer corridor")) +
                  Row(kEmpty5 + kEmpty45 + Bar("\"#bfffbf\"") + Text(45, "Limits inner corridor")));
}

// The row count is the longer of the two columns, checked at three sizes. Seven files give six
// tests against five right entries, so the sixth row has the white bar and no row needs the left
// filler. Nine files give eight tests, so three rows carry the white bar.
TEST_F(LegendTest, VelkRowCountsFollowTheDataFiles) {
    // One data file: four rows, the right column starts at its second entry.
    EXPECT_EQ(Legend(kMethodVelk, 1),
              Row(kEmpty5 + kEmpty45 + Bar("\"#009900\"") + Text(45, "cross-correlation reference")) +
                  Row(kEmpty5 + kEmpty45 + Bar("\"#ff0000\"") + Text(45, "sim")) +
                  Row(kEmpty5 + kEmpty45 + Bar("\"#ffcccc\"") + Text(45, "Limits Outer corridor")) +
                  Row(kEmpty5 + kEmpty45 + Bar("\"#bfffbf\"") + Text(45, "Limits inner corridor")));
    // Seven data files: six rows; the sixth has test 5 (curve colour 5 mod 3: magenta) and a white bar.
    const std::string seven = Legend(kMethodVelk, 7);
    EXPECT_EQ(Count(seven, "<tr>"), 6);
    EXPECT_NE(seven.find(Row(Swatch("\"#cc00cc\"") + Text(45, "test5") + kWhiteBar + kEmpty45B)), std::string::npos);
    EXPECT_EQ(Count(seven, kEmpty45), 0);
    // Nine data files: eight rows, tests 0 to 7 on the left.
    const std::string nine = Legend(kMethodVelk, 9);
    EXPECT_EQ(Count(nine, "<tr>"), 8);
    for (int i = 0; i < 8; ++i) EXPECT_NE(nine.find(Text(45, ("test" + std::to_string(i)).c_str())), std::string::npos) << i;
    EXPECT_EQ(Count(nine, kWhiteBar), 3);
}

// ISO 9790 uses one column of full-width rows with a line swatch, and of three data files only
// test0 is listed; ISO/TS 18571 lists no single tests, only the average, the simulation, the cut
// and shifted CAE curve and both corridors.
TEST_F(LegendTest, Iso9790AndIso18571HaveTheirOwnRows) {
    EXPECT_EQ(Legend(kMethodIso9790, 3), Row(Swatch("\"#0000ff\"") + Text(95, "test0")) +
                                             Row(Swatch("\"#ffcccc\"") + Text(95, "Limits Outer corridor")) +
                                             Row(Swatch("\"#bfffbf\"") + Text(95, "Limits inner corridor")));
    EXPECT_EQ(Legend(kMethodIso18571, 2), Row(Bar("\"#0000ff\"") + Text(95, "Average of tests")) +
                                              Row(Bar("\"#ff0000\"") + Text(95, "sim")) +
                                              Row(Bar("\"#009900\"") + Text(95, "CAE cut and shifted")) +
                                              Row(Bar("\"#ffcccc\"") + Text(95, "Limits Outer corridor")) +
                                              Row(Bar("\"#bfffbf\"") + Text(95, "Limits inner corridor")));
}

// Load case 3 (ISO 9790) has a legend; the text around LEGEND on its line disappears, and the rows
// stand between the untouched lines before and after it.
TEST_F(SignalPageTest, LegendReplacesItsWholeLine) {
    const std::string page = Fill("<table>\nbefore LEGEND after\n</table>\n", 2, -1, 0);
    EXPECT_EQ(page.find("before"), std::string::npos);
    EXPECT_EQ(page.find("after"), std::string::npos);
    EXPECT_EQ(page.substr(0, 20), "<table>\n        <tr>");
    EXPECT_EQ(page.substr(page.size() - 9), "</table>\n");
}

// The date text shows month, day and year; a one-digit day is padded with a space to two
// characters.
TEST(HtmlDate, MonthDayAndYearAsCtimeShowsThem) {
    EXPECT_EQ(HtmlDateText(html_test::FixedTime()), "Dec  5 2026");
    std::tm day{};
    // tm_mon counts from 0 and tm_year from 1900, so this is 13 December 2026; the noon hour keeps
    // a daylight-saving shift from moving the date, and tm_isdst = -1 leaves that shift to mktime.
    day.tm_year = 2026 - 1900, day.tm_mon = 11, day.tm_mday = 13, day.tm_hour = 12, day.tm_isdst = -1;
    EXPECT_EQ(HtmlDateText(std::mktime(&day)), "Dec 13 2026");
    day.tm_mon = 0, day.tm_mday = 1;
    EXPECT_EQ(HtmlDateText(std::mktime(&day)), "Jan  1 2026");
}

}  // namespace
