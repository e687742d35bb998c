// The whole HTML report of the bundled example study, made by the real
// program with its images: the files it writes, a headless browser that
// loads every page (images, links, scripts, the total), the print page as a
// PDF, hostile names in the control file, and a load case that has both
// signals and subloadcases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "report_checker.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

const fs::path kExample = ExampleDir();

// The example's pages in reading order with the template each comes from.
struct Page {
    std::string name;
    std::string tpl;
};

std::vector<Page> ExamplePages() {
    std::vector<Page> pages = {{"result_VELKrate.html", "mainTPL.html"}, {"loadcase1.html", "loadcaseTPL.html"}};
    pages.push_back({"lc1_sub1.html", "subcaseTPL.html"});
    for (int s = 1; s <= 3; ++s) pages.push_back({"lc1_sub1_sig" + std::to_string(s) + ".html", "signalTPL.html"});
    pages.push_back({"lc1_sub2.html", "subcaseTPL.html"});
    for (int s = 1; s <= 2; ++s) pages.push_back({"lc1_sub2_sig" + std::to_string(s) + ".html", "signalTPL.html"});
    pages.push_back({"loadcase2.html", "loadcaseTPL.html"});
    for (int s = 1; s <= 3; ++s) pages.push_back({"lc2_sig" + std::to_string(s) + ".html", "iso18571TPL.html"});
    pages.push_back({"loadcase3.html", "loadcaseTPL.html"});
    for (int s = 1; s <= 3; ++s) pages.push_back({"lc3_sig" + std::to_string(s) + ".html", "biofidelityTPL.html"});
    return pages;
}

int Count(const std::string &text, const std::string &what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The number of a rating text: its blanks and parentheses dropped.
std::string Bare(std::string text) {
    std::string bare;
    for (char c : text)
        if (c != ' ' && c != '(' && c != ')') bare += c;
    return bare;
}

class ExampleReport : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        fs::copy(kExample, dir_->path(), fs::copy_options::recursive);
        run_ = new RunResult(RunVelkrate(*dir_, {"crash_study.ctl"}));
    }
    static void TearDownTestSuite() {
        delete run_;
        delete dir_;
    }
    static TempDir *dir_;
    static RunResult *run_;
};

TempDir *ExampleReport::dir_ = nullptr;
RunResult *ExampleReport::run_ = nullptr;

TEST_F(ExampleReport, WritesEveryPageAndImage) {
    ASSERT_EQ(run_->exitCode, 0) << run_->err;
    EXPECT_EQ(run_->err.find("Error"), std::string::npos) << run_->err;
    const fs::path html = dir_->path() / "html";
    for (const Page &page : ExamplePages()) EXPECT_TRUE(fs::is_regular_file(html / page.name)) << page.name;
    EXPECT_TRUE(fs::is_regular_file(html / "all_pages.html"));
    EXPECT_EQ(ReadFile(html / "sorttable.js"), ReadFile(SourceDir() / "html" / "sorttable.js"));
    const std::string log = ReadFile(dir_->path() / "VELKrate.log");
    size_t last = 0;
    for (const char *line : {"HTML-Output\n", "Writing curve files\n", "Writing HTML main page\n",
                             "Writing HTML loadcase pages\n", "Writing HTML subcase pages\n",
                             "Writing HTML signal pages\n", "Writing HTML print pages\n", "Creating images\n"}) {
        const size_t at = log.find(line, last);
        EXPECT_NE(at, std::string::npos) << line;
        if (at != std::string::npos) last = at;
    }
    // The date, as ctime shows month, day and year.
    EXPECT_TRUE(std::regex_search(ReadFile(html / "result_VELKrate.html"),
                                  std::regex(">[A-Z][a-z][a-z] [ 123][0-9] 20[0-9][0-9]<")));
}

TEST_F(ExampleReport, EveryPageLoadsInABrowserWithItsImagesLinksAndTotal) {
    ASSERT_EQ(run_->exitCode, 0) << run_->err;
    const fs::path html = dir_->path() / "html";
    std::vector<std::string> names;
    for (const Page &page : ExamplePages()) names.push_back(page.name);
    names.push_back("all_pages.html");
    WriteFile(html / "_checker.html", ReportCheckerPage(names));
    const auto browser = RunChromium(html, {"--dump-dom", "file://" + (html / "_checker.html").string()});
    if (!browser) GTEST_SKIP() << kChromium << " is not installed (scripts/install-deps installs it)";
    ASSERT_EQ(browser->exitCode, 0) << browser->err;
    const std::vector<std::string> lines = CheckerLines(browser->out);
    ASSERT_FALSE(lines.empty()) << browser->out;

    std::map<std::string, int> scripts;
    int images = 0, bigImages = 0, links = 0;
    std::string total;
    for (const std::string &line : lines) {
        std::istringstream words(line);
        std::string kind, page, what, state;
        words >> kind >> page >> what >> state;
        if (kind == "PAGE") {
            ASSERT_EQ(what.rfind("scripts=", 0), 0u) << line;
            scripts[page] = std::atoi(what.c_str() + 8);
        } else if (kind == "IMG") {
            ++images;
            EXPECT_EQ(state, "400x250") << line;
        } else if (kind == "BIG") {
            ++bigImages;
            EXPECT_EQ(state, "1000x800") << line;
        } else if (kind == "LINK") {
            ++links;
            EXPECT_EQ(state, "ok") << line;
            // Every link stays inside the report: its pages or its images.
            const fs::path target = fs::weakly_canonical(html / what);
            const bool inReport = target.parent_path() == fs::canonical(html) ||
                                  target.parent_path() == fs::canonical(dir_->path() / "images");
            EXPECT_TRUE(inReport) << line;
        } else if (kind == "TOTAL") {
            total = line.substr(6);
        }
    }
    for (const Page &page : ExamplePages()) {
        ASSERT_EQ(scripts.count(page.name), 1u) << page.name << " did not load";
        EXPECT_EQ(scripts[page.name], Count(ReadFile(SourceDir() / "html" / page.tpl), "<script")) << page.name;
    }
    // Signal pages: two pictures each for VELK and ISO/TS 18571, one for ISO
    // 9790; the print page shows them all once more.
    EXPECT_EQ(images, 2 * (2 * 5 + 2 * 3 + 3));
    EXPECT_EQ(bigImages, images);
    EXPECT_GT(links, 0);
    // The total shown is the result file's.
    const std::string result = ReadFile(dir_->path() / "result_VELKrate.txt");
    const size_t at = result.find("Total Result: ");
    ASSERT_NE(at, std::string::npos);
    const std::string line = result.substr(at + 14, result.find('\n', at) - at - 14);
    EXPECT_EQ(Bare(total), Bare(line)) << total << " against " << line;
    EXPECT_FALSE(Bare(total).empty());
}

TEST_F(ExampleReport, PrintPageGivesAPdfPageForEveryReportPage) {
    ASSERT_EQ(run_->exitCode, 0) << run_->err;
    const fs::path html = dir_->path() / "html";
    const fs::path pdf = dir_->path() / "all_pages.pdf";
    const auto browser = RunChromium(html, {"--no-pdf-header-footer", "--print-to-pdf=" + pdf.string(),
                                        "file://" + (html / "all_pages.html").string()});
    if (!browser) GTEST_SKIP() << kChromium << " is not installed (scripts/install-deps installs it)";
    ASSERT_EQ(browser->exitCode, 0) << browser->err;
    const std::string text = ReadFile(pdf);
    const int pages = Count(text, "/Type /Page") - Count(text, "/Type /Pages");
    EXPECT_GE(pages, static_cast<int>(ExamplePages().size()));
}

// The example with hostile texts in its control file, and a load case that
// has both signals of its own and a SUBLOADCASE block.
std::string Replace(std::string text, const std::string &from, const std::string &to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(HostileReport, OutsideTextAppearsOnlyEscapedAndMixedLoadcasesRunClean) {
    TempDir dir;
    fs::copy(kExample, dir.path(), fs::copy_options::recursive);
    fs::copy_file(dir / "simulation" / "sled40.dat", dir / "simulation" / "a&b<\"c>.dat");
    std::string control = ReadFile(dir / "crash_study.ctl");
    control = Replace(control, "NAM_LC Sled_40", "NAM_LC <script>alert('x')</script>");
    // The font size must start with a number; what follows it is kept.
    control = Replace(control, "FONT_SMALL 12px", "FONT_SMALL 12px\"><b>");
    control = Replace(control, "simulation/sled40.dat 0.5", "simulation/a&b<\"c>.dat 0.5");
    // The pendulum load case gets a SUBLOADCASE block beside its signals.
    control = Replace(control, "simulation/pendulum_thorax.dat 0.0 mm-t-s n\nEND DATAFILES\n",
                      "simulation/pendulum_thorax.dat 0.0 mm-t-s n\nEND DATAFILES\n"
                      "BEGIN SUBLOADCASE\nNAM_SLC Never_read\nDES_SLC x\nWF_SLC 1\nBEGIN SIGNALS\n"
                      "11FEMRLE00H3FOZ 1 x x x x x x x x x x NOTSPEC x x x x B\nEND SIGNALS\n"
                      "BEGIN DATAFILES\nsimulation/fw56_driver.dat 0.0 mm-t-s n\nEND DATAFILES\nEND SUBLOADCASE\n");
    WriteFile(dir / "hostile.ctl", control);
    const RunResult run = RunVelkrate(dir, {"hostile.ctl"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("Error"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir / "html" / "lc3_sub1.html"));
    EXPECT_FALSE(fs::exists(dir / "html" / "lc3_sub1_sig1.html"));
    std::string all;
    for (const auto &entry : fs::directory_iterator(dir / "html")) {
        if (entry.path().extension() != ".html") continue;
        const std::string page = ReadFile(entry.path());
        for (const char *raw : {"<script>alert", "px\"><b>", "a&b<\"c>", "<b>"})
            EXPECT_EQ(page.find(raw), std::string::npos) << entry.path().filename() << ": " << raw;
        all += page;
    }
    EXPECT_NE(all.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(all.find("font-size: 12px&quot;&gt;&lt;b&gt;"), std::string::npos);
    EXPECT_NE(all.find(">a&amp;b&lt;&quot;c&gt;</td>"), std::string::npos);
}

TEST(NoCurveExport, TheReportComesWithoutCurveFiles) {
    TempDir dir;
    fs::copy(kExample, dir.path(), fs::copy_options::recursive);
    WriteFile(dir / "no_curves.ctl",
              Replace(ReadFile(dir / "crash_study.ctl"), "EXPORT_CURVES yes", "EXPORT_CURVES no"));
    const RunResult run = RunVelkrate(dir, {"no_curves.ctl"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(fs::exists(dir / "curves"));
    const std::string log = ReadFile(dir / "VELKrate.log");
    EXPECT_NE(log.find("HTML-Output\nSupressed writing curve files\nWriting HTML main page\n"), std::string::npos)
        << log;
    EXPECT_TRUE(fs::is_regular_file(dir / "images" / "big_lc3_sig3_exp.png"));
    EXPECT_FALSE(fs::exists(dir / "images" / "big_lc3_sig3_res.png"));  // ISO 9790: no second picture
}

}  // namespace
