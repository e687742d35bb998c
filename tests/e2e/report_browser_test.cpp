// The example's HTML report as a reader meets it in a browser: the main
// page's table sorted by a click on "Rating", both ways, with the ratings in
// parentheses that the report writes (blanks inside them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "report_checker.h"

#ifdef VELKRATE_BIN

namespace {

using namespace e2e;
namespace fs = std::filesystem;

class ReportInBrowser : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        fs::copy(SourceDir() / "examples" / "crash_study", dir_->path(), fs::copy_options::recursive);
        run_ = new RunResult(RunVelkrate(*dir_, {"crash_study.ctl"}));
    }
    static void TearDownTestSuite() {
        delete run_;
        delete dir_;
    }
    static fs::path Html() { return dir_->path() / "html"; }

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
    const std::string cell = "<td style=\"width: 15%; text-align: center; font-weight: normal; border-width:1px; "
                             "border-color:#000000; border-style:solid;\"";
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
    for (std::string cell; std::getline(in, cell, '|');) cells.push_back(cell);
    return cells;
}

TEST_F(ReportInBrowser, ARatingClickSortsByValueUpThenDownWithTheRatingsInParentheses) {
    ASSERT_EQ(run_->exitCode, 0) << run_->err;
    WriteFile(Html() / "_sort_fixture.html", SortFixture());
    WriteFile(Html() / "_sort.html", SortCheckerPage({"result_VELKrate.html", "_sort_fixture.html"}, "Rating"));
    const auto browser = RunChromium(Html(), {"--dump-dom", "file://" + (Html() / "_sort.html").string()});
    if (!browser) GTEST_SKIP() << kChromium << " is not installed (scripts/install-deps installs it)";
    ASSERT_EQ(browser->exitCode, 0) << browser->err;
    const std::vector<std::string> lines = CheckerLines(browser->out);
    ASSERT_FALSE(lines.empty()) << browser->out;

    // page -> the rows before any click, after the first and after the second.
    std::map<std::string, std::vector<std::vector<std::string>>> orders;
    std::vector<std::string> *rows = nullptr;
    for (const std::string &line : lines) {
        std::istringstream words(line);
        std::string kind, page;
        int click = -1;
        words >> kind >> page >> click;
        if (kind == "SORTED") {
            auto &page_orders = orders[page];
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
        std::vector<std::string> before = orders[page][0];
        ASSERT_EQ(before.size(), count);
        std::sort(before.begin(), before.end());
        int parenthesised = 0;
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

}  // namespace

#endif  // VELKRATE_BIN
