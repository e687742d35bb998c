// The example's HTML report as a reader meets it in a browser: the main
// page's table sorted by a click on "Rating", both ways, with the ratings in
// parentheses that the report writes (blanks inside them); and every page
// laid out at the printable width of Letter and A4 paper, portrait, without
// anything wider than the paper, the print page printed to PDF on both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "report_checker.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

// Every test reads the results of one run made for the whole suite: the example is copied and run
// on crash_study.ctl once. Each test first asserts that run's exit code, so a failed run shows in
// every test together with its standard error.
class ReportInBrowser : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        // The tests write their checker, fixture and print pages into this copy's html folder.
        // Those names begin with '_', so ReportPages never lists them.
        fs::copy(ExampleDir(), dir_->path(), fs::copy_options::recursive);
        run_ = new RunResult(RunVelkrate(*dir_, {"crash_study.ctl"}));
    }
    static void TearDownTestSuite() {
        delete run_;
        delete dir_;
    }
    static fs::path Html() { return dir_->path() / "html"; }

    // The report's pages, the print page last.
    static std::vector<std::string> ReportPages() {
        // Takes every .html file except those beginning with '_' and all_pages.html, and sorts
        // them by name. all_pages.html is then appended, so it is always the last entry and size()
        // - 1 counts the other pages.
        std::vector<std::string> pages;
        for (const auto &entry : fs::directory_iterator(Html())) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() == ".html" && name[0] != '_' && name != "all_pages.html")
                pages.push_back(name);
        }
        std::sort(pages.begin(), pages.end());
        pages.push_back("all_pages.html");
        return pages;
    }

    // Created in SetUpTestSuite and deleted in TearDownTestSuite; both are null outside the suite.
    static TempDir *dir_;
    static RunResult *run_;
};

TempDir *ReportInBrowser::dir_ = nullptr;
RunResult *ReportInBrowser::run_ = nullptr;

// ---------------------------------------------------------------------------
// Sorting

// A main-page table with the list rows the report writes (cell openers and
// number texts of eight characters), more of them than the example has and
// with every form a rating text takes.
std::string SortFixture() {
    // The opener has no closing '>'; the loop appends it before each cell's text.
    const std::string cell = "<td style=\"width: 15%; text-align: center; font-weight: normal; border-width:1px; "
                             "border-color:#000000; border-style:solid;\"";
    // Twelve rows, where the example has three, as rowCounts checks. "(  0.9007)" rates 0.9007, "
    // 2e+06" rates 2000000 and " -0.250" rates -0.25, so an ascending sort must put Drop first and
    // Rear last.
    const std::vector<std::pair<const char *, const char *>> rows = {
        {"Frontal", "(  0.9007)"}, {"Sled", "  0.8912"},  {"Pole", "(  0.0450)"}, {"Pendulum", "  6.50"},
        {"Offset", "( 10.0)"},      {"Rear", "   2e+06"}, {"Side", "( 2.5e-05)"}, {"Roof", "  0.0"},
        {"Oblique", "(  0.7123)"},  {"Drop", " -0.250"},  {"Knee", "(   1.0)"},   {"Neck", "  0.90"},
    };
    std::string page =
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html lang=\"en\">\n<head>\n"
        "<script type=\"text/javascript\" src=\"sorttable.js\"></script>\n</head>\n<body>\n"
        "<table class=\"sortable\">\n<thead>\n<tr><th>No.</th><th>Load case</th><th>Rating</th><th>Weight</th></tr>\n"
        "</thead>\n<tbody>\n";
    int i = 0;
    for (const auto &[name, rating] : rows) {
        ++i;
        page += "          <tr>\n            " + cell + ">" + std::to_string(i) + "</th>\n            " + cell +
                "><a href=\"loadcase" + std::to_string(i) + ".html\">" + name + "</a></th>\n            " + cell +
                ">" + rating + "</th>\n            " + cell + ">  0.10</th>\n          </tr>\n";
    }
    return page + "</tbody>\n</table>\n</body>\n</html>\n";
}

// The value of a rating text: blanks and parentheses dropped, and all of the
// rest a number.
double RatingValue(const std::string &text) {
    // Works on cell text that the checker trimmed at its ends. Once blanks and parentheses are
    // dropped, strtod must consume the whole rest, so "( 2.5e-05)" gives 2.5e-05. An empty or
    // partly numeric text fails the expectation but still returns what strtod read (0 when empty),
    // so the caller goes on.
    std::string bare;
    for (char c : text)
        if (c != ' ' && c != '(' && c != ')') bare += c;
    char *end = nullptr;
    const double value = std::strtod(bare.c_str(), &end);
    EXPECT_TRUE(!bare.empty() && *end == '\0') << "not a number: \"" << text << "\"";
    return value;
}

std::vector<std::string> Split(const std::string &row) {
    std::vector<std::string> cells;
    std::istringstream in(row);
    // The inspection joins cells with '|'. getline drops a trailing empty field, so a row whose
    // last cell is empty gives three cells and fails the four-cell check.
    for (std::string cell; std::getline(in, cell, '|');) cells.push_back(cell);
    return cells;
}

TEST_F(ReportInBrowser, ARatingClickSortsByValueUpThenDownWithTheRatingsInParentheses) {
    ASSERT_EQ(run_->exitCode, 0) << run_->err;
    // Both pages go into the report's html folder, because the fixture's sorttable.js and the
    // checker's job names resolve relative to it.
    WriteFile(Html() / "_sort_fixture.html", SortFixture());
    WriteFile(Html() / "_sort.html", SortCheckerPage({"result_VELKrate.html", "_sort_fixture.html"}, "Rating"));
    const auto browser = RunChromium(Html(), {"--dump-dom", "file://" + (Html() / "_sort.html").string()});
    // RunChromium returns nullopt only when the browser cannot be executed.
    if (!browser) GTEST_SKIP() << kChromium << " is not installed (scripts/install-deps installs it)";
    ASSERT_EQ(browser->exitCode, 0) << browser->err;
    const std::vector<std::string> lines = CheckerLines(browser->out);
    // CheckerLines is empty unless the checker wrote its closing DONE, so this asserts that every
    // job finished.
    ASSERT_FALSE(lines.empty()) << browser->out;

    // page -> the rows before any click, after the first and after the second.
    std::map<std::string, std::vector<std::vector<std::string>>> orders;
    // Set again after each emplace_back, so it always points at the latest SORTED list and never
    // at an element that a reallocation moved. The map's nodes for other pages stay in place.
    std::vector<std::string> *rows = nullptr;
    for (const std::string &line : lines) {
        std::istringstream words(line);
        std::string kind, page;
        int click = -1;
        // Only SORTED lines use click; a ROW line leaves it at -1. Any other kind, such as NOTABLE
        // when the Rating head is missing or "PAGE name unreadable", fails at the END assertion.
        words >> kind >> page >> click;
        if (kind == "SORTED") {
            auto &page_orders = orders[page];
            // Clicks must arrive as 0, 1, 2 for each page: the second SORTED line carries 1 once
            // one order is stored.
            ASSERT_EQ(click, static_cast<int>(page_orders.size())) << line;
            rows = &page_orders.emplace_back();
        } else if (kind == "ROW") {
            ASSERT_NE(rows, nullptr) << line;
            rows->push_back(line.substr(4));
        } else {
            ASSERT_EQ(kind, "END") << line;
        }
    }
    const std::map<std::string, size_t> rowCounts = {{"result_VELKrate.html", 3}, {"_sort_fixture.html", 12}};
    for (const auto &[page, count] : rowCounts) {
        SCOPED_TRACE(page);
        ASSERT_EQ(orders[page].size(), 3u);
        // Each click's rows, sorted the same way, must equal these. That shows whole row strings
        // only change places and no cell moves without its row.
        std::vector<std::string> before = orders[page][0];
        ASSERT_EQ(before.size(), count);
        std::sort(before.begin(), before.end());
        int parenthesised = 0;
        // Click 1 must leave the ratings ascending; click 2 must leave them non-increasing,
        // checked as ascending from the back.
        for (int click = 1; click <= 2; ++click) {
            const std::vector<std::string> &order = orders[page][click];
            // Whole rows move: the same rows, each with its own cells.
            std::vector<std::string> same = order;
            std::sort(same.begin(), same.end());
            EXPECT_EQ(same, before) << "click " << click;
            std::vector<double> values;
            for (const std::string &row : order) {
                const std::vector<std::string> cells = Split(row);
                ASSERT_EQ(cells.size(), 4u) << row;
                values.push_back(RatingValue(cells[2]));
                // Counted per page, so the example's own main page must also show a blank after an
                // opening parenthesis.
                if (cells[2].find("( ") != std::string::npos) ++parenthesised;
            }
            if (click == 1)
                EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << ::testing::PrintToString(order);
            else
                EXPECT_TRUE(std::is_sorted(values.rbegin(), values.rend())) << ::testing::PrintToString(order);
        }
        EXPECT_GT(parenthesised, 0) << "no rating in parentheses with blanks";
    }
}

// ---------------------------------------------------------------------------
// Printing

struct PaperSize {
    const char *css;   // @page size
    // At 72 points to the inch: Letter is 8.5 × 11 in = 612 × 792, and A4 is 210 × 297 mm ≈ 595.28
    // × 841.89.
    double widthPt;    // in PDF points
    double heightPt;
    Paper printable;   // printable width in CSS pixels, with margins of 1 cm
};

// Chromium prints with margins of about 1 cm; 96 CSS pixels to the inch.
constexpr double kCssPixelsPerCm = 96 / 2.54;

// The casts truncate. Letter: 816 − 75.59 = 740.41 gives 740 px. A4: 793.70 − 75.59 = 718.11 gives
// 718 px.
const PaperSize kPapers[] = {
    {"letter portrait", 612, 792, {"Letter", static_cast<int>(8.5 * 96 - 2 * kCssPixelsPerCm)}},
    {"A4 portrait", 595.28, 841.89, {"A4", static_cast<int>(21.0 * kCssPixelsPerCm - 2 * kCssPixelsPerCm)}},
};

TEST_F(ReportInBrowser, EveryPageFitsThePrintableWidthOfLetterAndA4) {
    ASSERT_EQ(run_->exitCode, 0) << run_->err;
    const std::vector<std::string> pages = ReportPages();
    std::vector<Paper> papers;
    for (const PaperSize &paper : kPapers) papers.push_back(paper.printable);
    WriteFile(Html() / "_fit.html", FitCheckerPage(pages, papers));
    const auto browser = RunChromium(Html(), {"--dump-dom", "file://" + (Html() / "_fit.html").string()});
    if (!browser) GTEST_SKIP() << kChromium << " is not installed (scripts/install-deps installs it)";
    ASSERT_EQ(browser->exitCode, 0) << browser->err;
    const std::vector<std::string> lines = CheckerLines(browser->out);
    ASSERT_EQ(lines.size(), pages.size() * papers.size()) << browser->out;
    for (const std::string &line : lines) {
        std::istringstream words(line);
        std::string kind, paper, page, what;
        // broken starts at -1, so a line cut short before that field fails the zero check.
        int view = 0, scroll = 0, right = 0, broken = -1;
        words >> kind >> paper >> page >> view >> scroll >> right >> broken >> what;
        ASSERT_EQ(kind, "FIT") << line;
        const auto printable = std::find_if(papers.begin(), papers.end(), [&](const Paper &p) { return p.name == paper; });
        ASSERT_NE(printable, papers.end()) << line;
        // The frame's inner width must equal the printable width exactly. The inspection rounds
        // the right edge up, so an edge at 740.2 px reads 741 and fails on Letter.
        EXPECT_EQ(view, printable->width) << line;
        EXPECT_LE(scroll, view) << line;
        EXPECT_LE(right, view) << line;
        EXPECT_EQ(broken, 0) << line;
    }
}

TEST_F(ReportInBrowser, ThePrintPagePrintsOnLetterAndA4PortraitPages) {
    ASSERT_EQ(run_->exitCode, 0) << run_->err;
    const std::string print = ReadFile(Html() / "all_pages.html");
    const size_t body = print.find("<body>\n");
    ASSERT_NE(body, std::string::npos);
    // The print page is not counted: the PDF needs at least one page for each other report page.
    const size_t reportPages = ReportPages().size() - 1;
    for (const PaperSize &paper : kPapers) {
        SCOPED_TRACE(paper.css);
        // The paper as a reader picks it in the print dialog.
        std::string onPaper = print;
        // body + 7 lies just past "<body>\n", so the @page rule opens the body and sets paper and
        // orientation for printing.
        onPaper.insert(body + 7, std::string("<style>@page { size: ") + paper.css + "; }</style>\n");
        const std::string name = std::string("_print_") + paper.printable.name;
        WriteFile(Html() / (name + ".html"), onPaper);
        // The HTML copy stays in html so its relative links resolve; the PDF goes to the top of
        // the temporary directory.
        const fs::path pdf = dir_->path() / (name + ".pdf");
        const auto browser = RunChromium(Html(), {"--no-pdf-header-footer", "--print-to-pdf=" + pdf.string(),
                                                  "file://" + (Html() / (name + ".html")).string()});
        if (!browser) GTEST_SKIP() << kChromium << " is not installed (scripts/install-deps installs it)";
        ASSERT_EQ(browser->exitCode, 0) << browser->err;
        const std::string text = ReadFile(pdf);
        ASSERT_EQ(text.rfind("%PDF-", 0), 0u);
        // Reads each /MediaBox [x0 y0 x1 y1] as width x1 − x0 and height y1 − y0, so [0 0 612 792]
        // is one Letter page.
        const std::regex box(R"(/MediaBox\s*\[\s*([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s*\])");
        size_t boxes = 0;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), box); it != std::sregex_iterator(); ++it) {
            ++boxes;
            const double width = std::atof((*it)[3].str().c_str()) - std::atof((*it)[1].str().c_str());
            const double height = std::atof((*it)[4].str().c_str()) - std::atof((*it)[2].str().c_str());
            // Chromium rounds the paper to whole device pixels: within a point.
            EXPECT_NEAR(width, paper.widthPt, 1.0) << it->str();
            EXPECT_NEAR(height, paper.heightPt, 1.0) << it->str();
        }
        // At least, not equal: a PDF may also put a MediaBox on its page tree, which adds to the
        // count.
        EXPECT_GE(boxes, reportPages);
    }
}

}  // namespace
