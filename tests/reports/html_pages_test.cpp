// The pages of the HTML report for a small hand-built study: every page
// against golden files (date fixed), the print page against the bodies of
// those golden files, the print page's rules,
// the shipped templates, hostile names and the pass's fatal errors.
//
// The golden files live in tests/reports/data/html/. After a deliberate
// change of the pages or templates, run the tests once with
// VELK_UPDATE_GOLDEN=1 to rewrite them, and review the difference.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/memory.h"
#include "control/records.h"
#include "html_study.h"
#include "reports/html_fill.h"
#include "reports/html_report.h"
#include "reports/print_page.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using html_test::Capture;
using html_test::ReadAll;

// The golden pages are read from, and in update mode written to, the html folder of the test data
// directory.
const fs::path kGoldenDir = fs::path(VELK_TEST_DATA_DIR) / "html";

// Runs in a fresh working directory and returns to the old one afterwards.
class InWorkDir {
public:
    // Members are built in declaration order, so the temporary directory exists before the old
    // path is saved and the change into it happens in the body.
    InWorkDir() : old_(fs::current_path()) { fs::current_path(dir_.path()); }
    // The old directory is restored in the destructor's body, before dir_ is destroyed, so the
    // temporary directory is no longer the current one when it is removed.
    ~InWorkDir() { fs::current_path(old_); }
    const fs::path &path() const { return dir_.path(); }

private:
    velk_test::TempDir dir_;
    fs::path old_;
};

class HtmlPagesTest : public ::testing::Test {
protected:
    // The report time is fixed so DATUM and WS->dateText come out the same on every run, which the
    // golden files need.
    void SetUp() override {
        html_test::NewWorkspace();
        html_test::BuildStudy();
        SetHtmlReportTimeForTests(html_test::FixedTime());
    }
    // Clearing the time override lets later tests see the real time again.
    void TearDown() override { SetHtmlReportTimeForTests(std::nullopt); }

    // Pages are read from the html folder below the test's working directory, where WriteHtmlPages
    // writes them.
    std::string Page(const std::string &name) const { return ReadAll(work_.path() / "html" / name); }

    // Built before SetUp runs, so every page a test writes lands in its own temporary directory.
    InWorkDir work_;
};

// The thirteen pages in reading order: the main page, then each load case followed by its signal
// pages, or by its subloadcases each followed by theirs. The print-page model and the break count
// both rely on this order.
const std::vector<std::string> kStudyPages = {
    "result_VELKrate.html", "loadcase1.html",     "lc1_sig1.html",      "lc1_sig2.html",
    "loadcase2.html",       "lc2_sub1.html",      "lc2_sub1_sig1.html", "lc2_sub2.html",
    "lc2_sub2_sig1.html",   "loadcase3.html",     "lc3_sig1.html",      "loadcase4.html",
    "lc4_sig1.html",
};

// The print page that the golden pages make: the bodies in reading order, each
// without its <body> and </body> lines and its navigation lines, the first
// line holding "text-align:" of every page but the last with the page break
// in front of it (that line is never dropped).
std::string PrintPageOfTheGoldenPages() {
    // The fixed head of the print page, ending with the opening body tag.
    std::string print =
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html lang=\"de-de\">\n<head>\n"
        "<meta content=\"text/html; charset=ISO-8859-1\" http-equiv=\"content-type\">\n"
        "<title>AlleSeiten</title>\n</head>\n<body>\n";
    // Navigation texts are matched with their surrounding ">" and "<", so only link texts count;
    // the print page's own file name is dropped wherever it appears.
    const char *const navigation[] = {">Up to Summary<",   ">Up to Experiment<", ">Up to Loadcase<",
                                      ">Previous Signal<", ">Next Signal<",      ">Previous Experiment<",
                                      ">Next Experiment<", ">Previous Loadcase<", ">Next Loadcase<",
                                      "all_pages.html"};
    for (size_t p = 0; p < kStudyPages.size(); ++p) {
        const std::string page = ReadAll(kGoldenDir / kStudyPages[p]);
        // Text outside the body tags never reaches the print page.
        const size_t body = page.find("<body>\n"), end = page.find("</body>\n");
        EXPECT_TRUE(body != std::string::npos && end != std::string::npos) << kStudyPages[p];
        // A page without its body tags has already failed above and adds nothing.
        if (body == std::string::npos || end == std::string::npos) continue;
        // The flag records whether this page's break is placed; starting it true on the last page
        // means no break follows the final body.
        bool broken = p + 1 == kStudyPages.size();  // the last page gets no break
        // Skips the 7 characters of "<body>\n".
        size_t start = body + 7;
        for (size_t next; start < end; start = next) {
            // Each line is taken with its line feed; the loop stops at the start of "</body>\n",
            // so that line is never copied.
            next = page.find('\n', start) + 1;
            std::string line = page.substr(start, next - start);
            const size_t align = line.find("text-align:");
            // Only the first line holding "text-align:" gets the break, inserted right before that
            // text; this branch also exempts the break line from the navigation filter.
            if (!broken && align != std::string::npos) {
                line.insert(align, "page-break-after:always; ");
                broken = true;
            } else {
                bool dropped = false;
                // A line with any navigation text is dropped whole, not just its link.
                for (const char *link : navigation) dropped = dropped || line.find(link) != std::string::npos;
                if (dropped) continue;
            }
            print += line;
        }
    }
    // The print page ends with "</html>" and no final line feed.
    return print + "</body>\n</html>";
}

// Compares every study page with its golden file, unless VELK_UPDATE_GOLDEN is exactly "1", in
// which case the golden files are rewritten from this run and nothing is compared.
TEST_F(HtmlPagesTest, EveryPageAndThePrintPageMatchTheirGoldenFiles) {
    WriteHtmlPages();
    const std::vector<std::string> &names = kStudyPages;
    const char *update = std::getenv("VELK_UPDATE_GOLDEN");
    for (const std::string &name : names) {
        const std::string page = Page(name);
        ASSERT_FALSE(page.empty()) << name;
        if (update != nullptr && std::string(update) == "1") {
            fs::create_directories(kGoldenDir);
            // Binary mode keeps the golden bytes identical to the page.
            std::FILE *out = std::fopen((kGoldenDir / name).c_str(), "wb");
            std::fwrite(page.data(), 1, page.size(), out);
            std::fclose(out);
            continue;
        }
        EXPECT_EQ(page, ReadAll(kGoldenDir / name)) << "differs from " << (kGoldenDir / name);
    }
    // The print page is checked against a model built from the golden pages, so a change to either
    // one shows here.
    EXPECT_EQ(Page("all_pages.html"), PrintPageOfTheGoldenPages());
    // The report's own pages only; nothing for subloadcases of a load case with signals.
    size_t files = 0;
    for (const auto &entry : fs::directory_iterator(work_.path() / "html")) {
        (void)entry;
        ++files;
    }
    // Thirteen pages plus the print page and sorttable.js make fifteen entries; any extra file
    // fails the count.
    EXPECT_EQ(files, names.size() + 2);  // and the print page and sorttable.js
    // sorttable.js is copied byte for byte from the shipped html folder.
    EXPECT_EQ(Page("sorttable.js"), ReadAll(html_test::SourceRoot() / "html" / "sorttable.js"));
    EXPECT_STREQ(WS->dateText, "Dec  5 2026");
}

// Checks exact cell texts on the main and load-case pages, whose formats are fixed by the list and
// rating rows, plus the headings and the neighbour links.
TEST_F(HtmlPagesTest, ListsRatingsWeightsAndParenthesesAsTheMethodsAsk) {
    WriteHtmlPages();
    const std::string main = Page("result_VELKrate.html");
    // Load case 4 is rated by ISO/TS 18571: its rating and the total in parentheses.
    EXPECT_NE(main.find("><a href=\"loadcase4.html\">Oblique_ISO</a></th>\n"), std::string::npos);
    EXPECT_NE(main.find("border-style:solid;\">(  0.450)</th>\n"), std::string::npos);
    EXPECT_NE(main.find("border-style:solid;\">  0.70</th>\n"), std::string::npos);
    EXPECT_NE(main.find("border-style:solid;\">(  0.7123)</td>\n"), std::string::npos);
    EXPECT_NE(main.find("border-style:solid;\">  1.0</td>\n"), std::string::npos);  // 0.4 + 0.3 + 0.2 + 0.1
    // Load case 2 lists its subloadcases, the ISO/TS 18571 one in parentheses.
    const std::string sled = Page("loadcase2.html");
    EXPECT_NE(sled.find("><a href=\"lc2_sub2.html\">Femur</a></th>\n"), std::string::npos);
    EXPECT_NE(sled.find("border-style:solid;\">(  0.810)</th>\n"), std::string::npos);
    EXPECT_NE(sled.find(">Experiment</th>"), std::string::npos);
    const std::string frontal = Page("loadcase1.html");
    EXPECT_NE(frontal.find("><a href=\"lc1_sig2.html\">11CHST0000H3ACX</a></th>\n"), std::string::npos);
    EXPECT_NE(frontal.find(">Signals</th>"), std::string::npos);
    // Load case 1 is the first in reading order, so it has a next link and no previous one.
    EXPECT_NE(frontal.find("<a href=\"loadcase2.html\">Next Loadcase</a>"), std::string::npos);
    EXPECT_EQ(frontal.find("Previous Loadcase"), std::string::npos);
    EXPECT_NE(Page("lc2_sub2.html").find("<a href=\"lc2_sub1.html\">Previous Experiment</a>"), std::string::npos);
    EXPECT_NE(Page("lc2_sub1.html").find("<a href=\"loadcase2.html\">Up to Loadcase</a>"), std::string::npos);
}

// The head must match exactly and no second head may follow; one break per page but the last, so
// twelve breaks for thirteen pages.
TEST_F(HtmlPagesTest, PrintPageHoldsEveryBodyWithoutNavigationAndBreaksBetweenPages) {
    WriteHtmlPages();
    const std::string print = Page("all_pages.html");
    const std::string head =
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html lang=\"de-de\">\n<head>\n"
        "<meta content=\"text/html; charset=ISO-8859-1\" http-equiv=\"content-type\">\n"
        "<title>AlleSeiten</title>\n</head>\n<body>\n";
    ASSERT_EQ(print.substr(0, head.size()), head);
    EXPECT_EQ(print.substr(print.size() - 15), "</body>\n</html>");
    for (const char *link : {"Up to Summary", "Up to Loadcase", "Up to Experiment", "Previous Signal", "Next Signal",
                             "Previous Loadcase", "Next Loadcase", "Previous Experiment", "Next Experiment",
                             "all_pages.html"})
        EXPECT_EQ(print.find(link), std::string::npos) << link;
    int breaks = 0;
    for (size_t at = print.find("page-break-after:always; text-align:"); at != std::string::npos;
         at = print.find("page-break-after:always;", at + 1))
        ++breaks;
    EXPECT_EQ(breaks, static_cast<int>(kStudyPages.size()) - 1);
    EXPECT_EQ(print.find("<head>", head.size()), std::string::npos);
    // Bodies in reading order.
    size_t last = 0;
    // Each mark is searched from the previous hit, so the bodies must appear in exactly this
    // order.
    for (const char *mark : {"VELKrate correlation report", "Load case 1: Frontal_FW56", "Signal 1: 11HEAD0000H3ACX",
                             "Signal 2: 11CHST0000H3ACX", "Load case 2: Sled_40", "experiment 1: Head",
                             "Signal 1: 11HEAD0000H3ACR", "experiment 2: Femur", "Signal 1: 11FEMRLE00H3FOZ",
                             "Load case 3: Pendulum_thorax", "Signal 1: 11THSP0000H3FOX", "Load case 4: Oblique_ISO",
                             "Signal 1: 11PELV0000H3ACY"}) {
        const size_t at = print.find(mark, last);
        ASSERT_NE(at, std::string::npos) << mark;
        last = at;
    }
}

// Runs the print-page rules on one page text; lastPage true means no page break is inserted.
std::string PrintBody(const std::string &page, bool lastPage) {
    std::FILE *in = std::tmpfile();
    std::fputs(page.c_str(), in);
    std::rewind(in);
    Capture print;
    ParseHtmlFile(in, print.file(), lastPage);
    std::fclose(in);
    return print.text();
}

// A page without a body adds nothing. Text sharing a line with the body tags is kept with its
// surrounding spaces trimmed. Navigation lines go whole even when they hold other text, the break
// line is kept even with a navigation link in it, and nothing after "</body>" is copied.
TEST(PrintPage, CopiesBodiesByItsRules) {
    struct Case {
        const char *name;
        const char *page;
        bool last;
        const char *print;
    };
    const Case cases[] = {
        {"no body", "<html>\n<p style=\"text-align: left\">x</p>\n</html>\n", false, ""},
        {"text on the body lines", "<head>\n</head>\n<body>  <div>  \n<p>x</p>\n  </div> </body>\n", true,
         "<div>\n<p>x</p>\n</div>\n"},
        {"first text-align line only",
         "<body>\n<div style=\"text-align: left;\">\n<p style=\"text-align: right;\">x</p>\n</body>\n", false,
         "<div style=\"page-break-after:always; text-align: left;\">\n<p style=\"text-align: right;\">x</p>\n"},
        {"last page: no break", "<body>\n<div style=\"text-align: left;\">\n</body>\n", true,
         "<div style=\"text-align: left;\">\n"},
        {"navigation lines dropped whole",
         "<body>\n<td><a href=\"lc1_sig2.html\">Next Signal</a> kept?</td>\n<td>>Up to Summary<</td>\n"
         "<a href=\"loadcase2.html\">Next Loadcase</a>\n<a href=\"all_pages.html\">print</a>\n<p>stays</p>\n</body>\n",
         true, "<p>stays</p>\n"},
        {"the break line is not filtered",
         "<body>\n<div style=\"text-align: left;\"><a href=\"x\">Next Signal</a>\n</body>\n", false,
         "<div style=\"page-break-after:always; text-align: left;\"><a href=\"x\">Next Signal</a>\n"},
        {"nothing after the body", "<body>\n<p>a</p>\n</body>\n<p>b</p>\n", true, "<p>a</p>\n"},
        {"bytes of 0x80 end the trim", "<body> \xa0x \n</body>\n", true, "\xa0x\n"},
    };
    for (const Case &c : cases) EXPECT_EQ(PrintBody(c.page, c.last), c.print) << c.name;
    Capture out;
    // The first line holds "Previous Experiment" but not between ">" and "<", so it stays; the
    // link form is dropped.
    PrintHtmlLine(out.file(), "<p>the Previous Experiment</p>\n");
    PrintHtmlLine(out.file(), "<a href=\"lc1_sub2.html\">Previous Experiment</a>\n");
    PrintHtmlLine(out.file(), "<p>plain</p>\n");
    EXPECT_EQ(out.text(), "<p>the Previous Experiment</p>\n<p>plain</p>\n");
}

// ---------------------------------------------------------------------------
// The shipped templates

struct TemplateCase {
    const char *file;
    // The fill tries the words in this order, so a longer key has to come before any key that
    // starts it.
    std::vector<const char *> words;   // in their order of comparison
    std::vector<const char *> tables;
    // Table placeholders are counted in the same map as the words.
    std::map<std::string, int> counts; // how often each placeholder is meant to stand
};

// Each longer key stands before its prefixes: INTERVALL before INTERVAL, VALUE_DELTA_MINMAX before
// VALUE_DELTA, VALUE_G1G2, VALUE_GV, VALUE_GG and VALUE_GP before VALUE_G1 and VALUE_G, and the
// _BIG images before the small ones.
std::vector<const char *> SignalWords() {
    return {"DATUM",      "DES_MOD",    "GRADE_Z",   "GRADE_R",   "GRADE_EP",  "GRADE_EM",  "GRADE_ES",
            "NAM_LC",     "LOAD_EXP",   "EXPERIMENT", "LOADCASE", "FUNCTION_A", "IMAGE1_BIG", "IMAGE2_BIG",
            "IMAGE1",     "IMAGE2",     "INTERVALL", "INTERVAL",  "LINK_PREV", "LINK_NEXT", "LINK_UP",
            "LINK_MAIN",  "METHOD",     "NAM_SIG",   "SIGNAL",    "VALUE_DELTA_MINMAX", "VALUE_DELTA",
            "VALUE_EX",   "VALUE_YN",   "VALUE_A0",  "VALUE_B0",  "VALUE_C3",  "VALUE_C2",  "VALUE_C1",
            "VALUE_FXY",  "VALUE_G1G2", "VALUE_GV",  "VALUE_GG",  "VALUE_GP",  "VALUE_G1",  "VALUE_G2",
            "VALUE_KG",   "VALUE_KP",   "VALUE_KV",  "VALUE_G",   "VALUE_K",   "VALUE_P",   "VALUE_V",
            "FONT_SMALL", "FONT_LARGE"};
}

std::vector<const char *> CaseWords() {
    return {"DES_MOD", "NAM_LC", "DES_LC", "DATUM", "EXP_SIG", "EXPERIMENT", "LOADCASE",
            "LINK_PREV_LC", "LINK_NEXT_LC", "LINK_UP", "LINK_MAIN"};
}

// Builds the expected counts of a signal template: the shared keys and LEGEND once each, the
// second image and the grades once when asked, each listed value once, and FONT_SMALL as often as
// given.
std::map<std::string, int> SignalCounts(std::vector<const char *> values, bool secondImage, bool grades,
                                        int smallFonts) {
    std::map<std::string, int> counts = {
        {"DATUM", 1},     {"DES_MOD", 1},   {"NAM_LC", 1},   {"LOAD_EXP", 1},  {"EXPERIMENT", 1},
        {"LOADCASE", 1},  {"IMAGE1_BIG", 1}, {"IMAGE1", 1},  {"INTERVAL", 1},  {"LEGEND", 1},
        {"LINK_PREV", 1}, {"LINK_NEXT", 1}, {"LINK_UP", 1},  {"LINK_MAIN", 1}, {"METHOD", 1},
        {"NAM_SIG", 1},   {"SIGNAL", 1},    {"FONT_LARGE", 1}};
    if (secondImage) counts["IMAGE2_BIG"] = 1, counts["IMAGE2"] = 1;
    if (grades)
        for (const char *g : {"GRADE_Z", "GRADE_R", "GRADE_EP", "GRADE_EM", "GRADE_ES"}) counts[g] = 1;
    for (const char *v : values) counts[v] = 1;
    counts["FONT_SMALL"] = smallFonts;
    return counts;
}

// The expectations of each shipped template. Only the subloadcase template shows EXPERIMENT, only
// the ISO/TS 18571 template has grades, and the ISO 9790 template shows a single image.
std::vector<TemplateCase> Templates() {
    return {
        {"mainTPL.html", {"DES_MOD", "DES_GLO", "DATUM"}, {"TABELLE_LC", "TABELLE_RATING"},
         {{"DES_MOD", 1}, {"DES_GLO", 1}, {"DATUM", 1}, {"TABELLE_LC", 1}, {"TABELLE_RATING", 1}}},
        {"loadcaseTPL.html", CaseWords(), {"TABELLE_SIGNAL", "TABELLE_LC_RATING"},
         {{"DES_MOD", 1}, {"NAM_LC", 1}, {"DES_LC", 1}, {"DATUM", 1}, {"EXP_SIG", 1}, {"LOADCASE", 1},
          {"LINK_PREV_LC", 1}, {"LINK_NEXT_LC", 1}, {"LINK_UP", 1}, {"LINK_MAIN", 1}, {"TABELLE_SIGNAL", 1},
          {"TABELLE_LC_RATING", 1}}},
        {"subcaseTPL.html", CaseWords(), {"TABELLE_SIGNAL", "TABELLE_LC_RATING"},
         {{"DES_MOD", 1}, {"NAM_LC", 1}, {"DES_LC", 1}, {"DATUM", 1}, {"EXP_SIG", 1}, {"EXPERIMENT", 1},
          {"LOADCASE", 1}, {"LINK_PREV_LC", 1}, {"LINK_NEXT_LC", 1}, {"LINK_UP", 1}, {"LINK_MAIN", 1},
          {"TABELLE_SIGNAL", 1}, {"TABELLE_LC_RATING", 1}}},
        {"signalTPL.html", SignalWords(), {"LEGEND"},
         SignalCounts({"FUNCTION_A", "VALUE_DELTA_MINMAX", "VALUE_DELTA", "VALUE_EX", "VALUE_YN", "VALUE_A0",
                       "VALUE_B0", "VALUE_C3", "VALUE_C2", "VALUE_C1", "VALUE_FXY", "VALUE_G1G2", "VALUE_GV",
                       "VALUE_GG", "VALUE_GP", "VALUE_G1", "VALUE_G2", "VALUE_KG", "VALUE_KP", "VALUE_KV",
                       "VALUE_G", "VALUE_K", "VALUE_P", "VALUE_V"},
                      true, false, 7)},
        // Each signal page shows only the values its method computes: ISO
        // 9790 gives points against the corridor file, and no Y_norm.
        {"biofidelityTPL.html", SignalWords(), {"LEGEND"},
         SignalCounts({"FUNCTION_A", "VALUE_C1", "VALUE_G1", "VALUE_C3"}, false, false, 6)},
        {"iso18571TPL.html", SignalWords(), {"LEGEND"},
         SignalCounts({"VALUE_C1", "VALUE_G1", "VALUE_P", "VALUE_GP", "VALUE_G", "VALUE_GG", "VALUE_V", "VALUE_GV",
                       "VALUE_C3", "VALUE_YN", "VALUE_A0", "VALUE_B0", "VALUE_DELTA", "VALUE_K"},
                      true, true, 7)},
    };
}

// Counts overlapping occurrences, since the search resumes one character past each hit.
int Count(const std::string &text, const std::string &what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Splits on line feeds without keeping them; a last line without a feed is kept, and a final feed
// adds no empty line.
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Strips spaces, tabs and carriage returns from both ends; a blank line becomes empty.
std::string Trim(const std::string &s) {
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// Every word is replaced by its own name in double braces and every table prints the same, so
// counting the braced names in the filled page shows how often the real fill would meet each
// placeholder under the report's matching rules.
TEST(HtmlTemplates, EachPlaceholderStandsWhereItIsMeantAndNowhereElse) {
    for (const TemplateCase &t : Templates()) {
        SCOPED_TRACE(t.file);
        const std::string text = ReadAll(html_test::SourceRoot() / "html" / t.file);
        ASSERT_FALSE(text.empty());
        std::vector<HtmlWord> words;
        for (const char *w : t.words) {
            HtmlWord word{w, std::string("{{") + w + "}}"};
            // The same consumed lengths as the report's: VALUE_EX has 8 characters but 10 are
            // consumed, VALUE_YN 8 but 11, so each template must write these keys in full.
            if (std::string(w) == "VALUE_EX") word.consumed = 10;
            if (std::string(w) == "VALUE_YN") word.consumed = 11;
            words.push_back(word);
        }
        std::vector<HtmlTable> tables;
        for (const char *name : t.tables)
            tables.push_back({name, [name](FILE *out) { std::fprintf(out, "{{%s}}\n", name); }});
        std::FILE *in = std::tmpfile();
        std::fputs(text.c_str(), in);
        std::rewind(in);
        Capture page;
        FillHtmlTemplate(in, page.file(), words, tables);
        std::fclose(in);
        const std::string filled = page.text();
        std::map<std::string, int> found;
        // Each name is the text between a "{{" and the next "}}"; the search steps past the
        // opening braces.
        for (size_t at = filled.find("{{"); at != std::string::npos; at = filled.find("{{", at + 2))
            ++found[filled.substr(at + 2, filled.find("}}", at) - at - 2)];
        EXPECT_EQ(found, t.counts);

        // Images: the small one shows, the big one is its link.
        if (t.counts.count("IMAGE1")) {
            // The small image must sit inside a link to the big one, exactly once.
            EXPECT_EQ(Count(filled, "<a href=\"{{IMAGE1_BIG}}\"><img src=\"{{IMAGE1}}\""), 1);
        }
        if (t.counts.count("IMAGE2")) {
            EXPECT_EQ(Count(filled, "<a href=\"{{IMAGE2_BIG}}\"><img src=\"{{IMAGE2}}\""), 1);
        }

        // The rules of the fill and print code.
        const std::vector<std::string> lines = Lines(text);
        int body = -1, bodyEnd = -1, firstAlign = -1, tableLc = -1, tableRating = -1;
        for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
            const std::string &line = lines[i];
            if (line.find("<body") != std::string::npos) {
                EXPECT_EQ(line, "<body>");
                body = i;
            }
            if (line.find("</body") != std::string::npos) {
                EXPECT_EQ(line, "</body>");
                bodyEnd = i;
            }
            if (firstAlign < 0 && line.find("text-align:") != std::string::npos) firstAlign = i;
            // LINK_*, table placeholders and LEGEND alone on their lines.
            if (line.find("LINK_") != std::string::npos || line.find("TABELLE_") != std::string::npos ||
                line.find("LEGEND") != std::string::npos) {
                EXPECT_EQ(line, Trim(line)) << line;
                EXPECT_EQ(line.find_first_of(" <>\""), std::string::npos) << line;
            }
            // The print page drops the line linking to it, so that link must open its line.
            if (line.find("all_pages.html") != std::string::npos) {
                EXPECT_EQ(line.substr(0, 25), "<a href=\"all_pages.html\">") << line;
            }
            if (Trim(line) == "TABELLE_LC") tableLc = i;
            if (Trim(line) == "TABELLE_RATING") tableRating = i;
        }
        ASSERT_GE(body, 0);
        EXPECT_GT(bodyEnd, body);
        // The print page inserts its break into the first line holding "text-align:", which
        // therefore has to be the outer element right after the body tag.
        EXPECT_EQ(firstAlign, body + 1) << "the page break needs the outer element right after <body>";
        if (std::string(t.file) == "mainTPL.html") {
            // The load-case table has to come before the rating table on the main page.
            EXPECT_LT(tableLc, tableRating);
        }
        EXPECT_NE(text.find("<meta content=\"text/html; charset=ISO-8859-1\" http-equiv=\"content-type\">"),
                  std::string::npos);
    }
}

// ---------------------------------------------------------------------------
// Hostile names and the pass's fatal errors

TEST_F(HtmlPagesTest, OutsideTextAppearsOnlyEscaped) {
    // Names from the study, the small-font style and the main page's file name are all set to
    // markup; none of it may appear raw on any page, and the escaped forms must be present.
    Loadcase &frontal = WS->loadcases[0];
    html_test::SetText(frontal.NAM_LC, "<script>alert('x')</script>");
    html_test::SetText(frontal.datafiles[0].curves[0].label, "a&b<\"c>");
    html_test::SetText(frontal.signals[0].name, "11HEAD<i>X");
    std::snprintf(WS->params->FONT_SMALL, sizeof WS->params->FONT_SMALL, "small\"><b>");
    html_test::SetText(WS->params->DES_MOD, "Model \"A\" & <B>");
    html_test::SetText(WS->htmlFile, "my \"report\" & co.html");
    WriteHtmlPages();
    for (const std::string &name : kStudyPages) {
        // The main page is written under its set name.
        const std::string page = Page(name == "result_VELKrate.html" ? "my \"report\" & co.html" : name);
        SCOPED_TRACE(name);
        for (const char *raw : {"<script>", "a&b<", "small\">", "<i>X", "& <B>", "\"report\""})
            EXPECT_EQ(page.find(raw), std::string::npos) << raw;
    }
    const std::string signal = Page("lc1_sig1.html");
    EXPECT_NE(signal.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(signal.find(">a&amp;b&lt;&quot;c&gt;</td>"), std::string::npos);
    EXPECT_NE(signal.find("font-size: small&quot;&gt;&lt;b&gt;"), std::string::npos);
    // In the link to the main page the name is percent-encoded, so spaces, quotes and ampersands
    // become %20, %22 and %26.
    EXPECT_NE(signal.find("<a href=\"my%20%22report%22%20%26%20co.html\">Up to Summary</a>"), std::string::npos);
    EXPECT_NE(Page("loadcase1.html").find(">11HEAD&lt;i&gt;X</a></th>"), std::string::npos);
}

// A subloadcase added to a load case that has signals gets no page, no list entry and no place in
// the print page.
TEST_F(HtmlPagesTest, ALoadcaseWithSignalsNeverReachesItsSubloadcases) {
    // The curves of these subloadcases were never read: no data files, no curves.
    Loadcase &frontal = WS->loadcases[0];
    Loadcase *sub = html_test::AddLoadcase(frontal.subloadcases, frontal.subloadcaseCount, "Unread", "x", 1,
                                           kMethodVelk);
    html_test::AddSignal(*sub, "11HEAD0000H3ACZ");
    WriteHtmlPages();
    EXPECT_FALSE(fs::exists(work_.path() / "html" / "lc1_sub1.html"));
    EXPECT_FALSE(fs::exists(work_.path() / "html" / "lc1_sub1_sig1.html"));
    EXPECT_EQ(Page("loadcase1.html").find("Unread"), std::string::npos);
    EXPECT_EQ(Page("all_pages.html").find("Unread"), std::string::npos);
}

// A main-page name that the run would also write ends the run with exit code 1 before the html
// folder is created.
TEST_F(HtmlPagesTest, AMainPageNamedLikeAReportPageEndsTheRunFirst) {
    for (const char *name : {"all_pages.html", "sorttable.js", "loadcase3.html", "lc1_sig2.html", "lc2_sub2.html",
                             "lc2_sub1_sig1.html"}) {
        html_test::SetText(WS->htmlFile, name);
        EXPECT_EXIT(WriteHtmlPages(), ::testing::ExitedWithCode(1),
                    std::string("Error: HTML page name ") + name + " is used by the report\n")
            << name;
        EXPECT_FALSE(fs::exists(work_.path() / "html")) << name;
    }
    // The page is written into html/: a name with a directory part would land elsewhere.
    for (const char *name : {"../study.ctl", "sub/page.html", "/tmp/page.html", "page.html/", ".", "..", ""}) {
        html_test::SetText(WS->htmlFile, name);
        EXPECT_EXIT(WriteHtmlPages(), ::testing::ExitedWithCode(1),
                    std::string("^Error: HTML page name ") + name + " is not a plain file name\n$")
            << name;
        EXPECT_FALSE(fs::exists(work_.path() / "html")) << name;
    }
    // Names that the run does not write are free.
    html_test::SetText(WS->htmlFile, "loadcase5.html");
    EXPECT_EQ(HtmlMainPageCollision(), "");
    html_test::SetText(WS->htmlFile, "lc1_sub1.html");
    EXPECT_EQ(HtmlMainPageCollision(), "");
}

// An installation with the shipped html folder but without the named files.
std::string InstallationWithout(const fs::path &root, std::initializer_list<const char *> missing) {
    // Copies the shipped html folder into root/inst/html, removes the named files and returns the
    // installation path.
    const fs::path inst = root / "inst";
    fs::create_directories(inst / "html");
    for (const auto &entry : fs::directory_iterator(html_test::SourceRoot() / "html"))
        fs::copy_file(entry.path(), inst / "html" / entry.path().filename());
    for (const char *name : missing) fs::remove(inst / "html" / name);
    return inst.string();
}

// A missing signal template and a missing main template each end the run with code 1, and their
// messages are worded differently, so both forms are checked.
TEST_F(HtmlPagesTest, TemplateAndPageErrorsEndTheRunWithTheirMessages) {
    velk_test::TempDir other;
    html_test::SetText(WS->installDir, InstallationWithout(other.path(), {"biofidelityTPL.html"}).c_str());
    EXPECT_EXIT(WriteHtmlPages(), ::testing::ExitedWithCode(1),
                "Template file " + std::string(WS->installDir) + "/html/biofidelityTPL.html can't be opened$");

    // A second installation below its own subfolder keeps the first copy from getting in the way.
    html_test::SetText(WS->installDir, InstallationWithout(other.path() / "b", {"mainTPL.html"}).c_str());
    EXPECT_EXIT(WriteHtmlPages(), ::testing::ExitedWithCode(1),
                "Template file can't be opened: " + std::string(WS->installDir) + "/html/mainTPL.html\n");

    // Without subloadcases the subloadcase template is never needed; without
    // sorttable.js the copy is skipped.
    fs::remove_all(work_.path() / "html");  // what the ended runs left
    velk_test::TempDir plain;
    html_test::SetText(WS->installDir, InstallationWithout(plain.path(), {"subcaseTPL.html", "sorttable.js"}).c_str());
    // With load case 2's subloadcases cut off, the subloadcase template is never opened and the
    // run completes without it.
    WS->loadcases[1].subloadcaseCount = 0;
    WriteHtmlPages();
    EXPECT_TRUE(fs::exists(work_.path() / "html" / "all_pages.html"));
    EXPECT_FALSE(fs::exists(work_.path() / "html" / "sorttable.js"));
}

// The print page reopens every written page; removing the first page and later the last one shows
// that a missing page anywhere ends the run with code 1 and names the file.
TEST_F(HtmlPagesTest, PrintPageEndsTheRunOnAnUnreadablePage) {
    WriteHtmlPages();
    fs::remove(work_.path() / "html" / "result_VELKrate.html");
    EXPECT_EXIT(WriteHtmlPrintPage(), ::testing::ExitedWithCode(1),
                "Error: File html/result_VELKrate.html can't be opened$");
    // A fresh run restores the removed main page before the second removal.
    WriteHtmlPages();
    fs::remove(work_.path() / "html" / "lc2_sub2_sig1.html");
    EXPECT_EXIT(WriteHtmlPrintPage(), ::testing::ExitedWithCode(1),
                "Error: File html/lc2_sub2_sig1.html can't be opened$");
}

}  // namespace
