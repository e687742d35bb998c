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

#include "a4_parseable.h"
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

// The example with a hostile value in every outside text that reaches a
// page, the Animator4 session or a curve file: model and study descriptions,
// font sizes, every load-case and subloadcase name and description, a signal
// name (through name_mapping.txt), the names of a test file, two simulation
// files and a corridor file (the curves' labels), and the main page's name.
// Each value is a markup and session prefix followed by a marker word that
// nothing else holds; wherever a marker stands, its prefix must stand before
// it in the file's safe form. One load case also has a SUBLOADCASE block
// beside its own signals, which is never read.
std::string Replace(std::string text, const std::string &from, const std::string &to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Words (file names, signal names, font sizes) cannot hold white space; texts hold a tab too.
const std::string kWord = "<i>'&\"{}\\";
const std::string kText = kWord + "\t";

struct Hostile {
    std::string marker;
    std::string prefix;
    bool inPages;    // shown by some page
    bool inSession;  // shown by the Animator4 session or the curve files
};

const std::vector<Hostile> kHostile = {
    {"Qmod", kText, true, true},   {"Qglo", kText, true, true},   {"Qfsm", kWord, true, false},
    {"Qflg", kWord, true, false},  {"Qlc1", kText, true, true},   {"Qdl1", kText, true, true},
    {"Qsl1", kText, true, true},   {"Qds1", kText, true, true},   {"Qsl2", kText, true, true},
    {"Qds2", kText, true, true},   {"Qlc2", kText, true, true},   {"Qdl2", kText, true, true},
    {"Qlc3", kText, true, true},   {"Qdl3", kText, true, true},   {"XWSDSY", kWord, true, true},
    {"Qtst", kWord, false, true},  {"Qsim", kWord, true, true},   {"Qpen", kWord, true, true},
    {"Qcor", kWord, true, true},   {"Qmain", kWord, true, false},
};

std::string HtmlForm(const std::string &text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// Animator4 strings and the curve files' labels: quotes, braces, backslashes
// and control bytes become '_'.
std::string SessionForm(const std::string &text) {
    std::string out;
    for (char c : text) out += (c == '"' || c == '{' || c == '}' || c == '\\' || c == '\t') ? '_' : c;
    return out;
}

// How often the marker stands in the text, and how often with one of the forms before it.
std::pair<int, int> Occurrences(const std::string &text, const std::string &marker,
                                const std::vector<std::string> &forms) {
    int all = 0, safe = 0;
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        ++all;
        for (const std::string &form : forms)
            if (at >= form.size() && text.compare(at - form.size(), form.size(), form) == 0) {
                ++safe;
                break;
            }
    }
    return {all, safe};
}

TEST(HostileReport, EveryOutsideTextAppearsOnlyInItsSafeForm) {
    TempDir dir;
    fs::copy(kExample, dir.path(), fs::copy_options::recursive);
    const auto value = [](const std::string &marker) {
        for (const Hostile &h : kHostile)
            if (h.marker == marker) return h.prefix + marker;
        ADD_FAILURE() << marker;
        return std::string();
    };
    std::string control = ReadFile(dir / "crash_study.ctl");
    // Lines of the control file: the text that stands there, and the marker of its new value.
    const std::pair<const char *, const char *> lines[] = {
        {"DES_MOD Compact sedan FE model, release 3.2", "Qmod"},
        {"DES_GLO Frontal, sled and pendulum tests of 2023", "Qglo"},
        {"FONT_SMALL 12px", "Qfsm"},
        {"FONT_LARGE 16px", "Qflg"},
        {"NAM_LC Frontal_FW56", "Qlc1"},
        {"DES_LC Full-width rigid barrier 56 km/h, driver Hybrid III 50th", "Qdl1"},
        {"NAM_SLC Head_Chest", "Qsl1"},
        {"DES_SLC Head and chest of the driver", "Qds1"},
        {"NAM_SLC Femurs", "Qsl2"},
        {"DES_SLC Axial forces in both femurs", "Qds2"},
        {"NAM_LC Sled_40", "Qlc2"},
        {"DES_LC Sled test 40 km/h with the sedan's pulse, belted Hybrid III 50th", "Qdl2"},
        {"NAM_LC Pendulum_thorax", "Qlc3"},
        {"DES_LC Lateral thorax pendulum 4.3 m/s, WorldSID model against ISO 9790 requirements", "Qdl3"},
    };
    for (const auto &[line, marker] : lines) {
        const std::string old = line;
        // The font sizes keep their number, which must come first.
        const std::string kept = old.rfind("FONT_", 0) == 0 ? old : old.substr(0, old.find(' ') + 1);
        control = Replace(control, old, kept + value(marker));
    }
    // The rib deflection signal under a hostile name, which its curve reaches through the name mapping.
    control = Replace(control, "11TRRI0200WSDSY 0.3 peak", value("XWSDSY") + " 0.3 peak");
    std::string mapping = ReadFile(dir / "name_mapping.txt");
    WriteFile(dir / "name_mapping.txt", mapping + value("XWSDSY") + ";11TRRI0200WSDSY0\n");
    // Data and corridor files under hostile names, which label their curves.
    const std::pair<const char *, const char *> renames[] = {
        {"tests/S0412_sled40.dat", "Qtst"},
        {"simulation/sled40.dat", "Qsim"},
        {"simulation/pendulum_thorax.dat", "Qpen"},
        {"corridors/t1_acceleration.dat", "Qcor"},
    };
    for (const auto &[file, marker] : renames) {
        const fs::path renamed = fs::path(file).parent_path() / (value(marker) + ".dat");
        fs::rename(dir / file, dir / renamed);
        control = Replace(control, file, renamed.string());
    }
    // Weights and exponents of one kind all differ, so that the result file shows a swap.
    control = Replace(control, "K_P 1\nG_V 1\nG_G 1\nG_P 1\n", "K_P 3\nG_V 3\nG_G 2\nG_P 1\n");
    control = Replace(control, "G_1 0.5\nG_2 0.5\n", "G_1 0.7\nG_2 0.3\n");
    // The pendulum load case gets a SUBLOADCASE block beside its signals.
    control = Replace(control, value("Qpen") + ".dat 0.0 mm-t-s n\nEND DATAFILES\n",
                      value("Qpen") + ".dat 0.0 mm-t-s n\nEND DATAFILES\n"
                      "BEGIN SUBLOADCASE\nNAM_SLC Never_read\nDES_SLC x\nWF_SLC 1\nBEGIN SIGNALS\n"
                      "11FEMRLE00H3FOZ 1 x x x x x x x x x x NOTSPEC x x x x B\nEND SIGNALS\n"
                      "BEGIN DATAFILES\nsimulation/fw56_driver.dat 0.0 mm-t-s n\nEND DATAFILES\nEND SUBLOADCASE\n");
    WriteFile(dir / "hostile.ctl", control);
    const std::string mainPage = value("Qmain") + ".html";
    const RunResult run = RunVelkrate(dir, {"-a", "-h", mainPage, "hostile.ctl"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("Error"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir / "html" / "lc3_sub1.html"));
    EXPECT_FALSE(fs::exists(dir / "html" / "lc3_sub1_sig1.html"));
    EXPECT_TRUE(fs::is_regular_file(dir / "html" / mainPage));

    // Every page and every generated file of the report and the session.
    std::vector<fs::path> files = {dir / "VELKrate_a4.ses"};
    for (const char *folder : {"html", "curves"})
        for (const auto &entry : fs::directory_iterator(dir / folder))
            if (entry.path().extension() != ".js") files.push_back(entry.path());
    ASSERT_GT(files.size(), 30u);
    std::map<std::string, int> inPages, inSession;
    for (const fs::path &file : files) {
        const std::string text = ReadFile(file);
        const bool page = file.parent_path().filename() == "html";
        if (!page) velk_test::ExpectParseableSession(text);
        for (const Hostile &h : kHostile) {
            std::vector<std::string> forms = {page ? HtmlForm(h.prefix) : SessionForm(h.prefix)};
            // Links to the main page carry its name percent-encoded.
            if (page && h.marker == "Qmain") forms.push_back("%3Ci%3E%27%26%22%7B%7D%5C");
            const auto [all, safe] = Occurrences(text, h.marker, forms);
            EXPECT_EQ(safe, all) << file.filename() << ": " << h.marker << " without its safe prefix";
            (page ? inPages : inSession)[h.marker] += all;
        }
    }
    for (const Hostile &h : kHostile) {
        if (h.inPages) {
            EXPECT_GT(inPages[h.marker], 0) << h.marker << " reaches no page";
        }
        if (h.inSession) {
            EXPECT_GT(inSession[h.marker], 0) << h.marker << " reaches neither session nor curve file";
        }
    }

    // The result file keeps every column of one kind apart.
    const std::string result = ReadFile(dir / "result_VELKrate.txt");
    EXPECT_NE(result.find("Rating exponents           : K_V= 2, K_G= 1, K_P= 3\n"
                          "Cross corellation weights  : G_V= 0.500000, G_G= 0.333333, G_P= 0.166667\n"
                          "Weights of the 2 methods   : G_1= 0.700000, G_2= 0.300000\n"),
              std::string::npos);
    const size_t row = result.find("\n11HEAD0000H3ACX ");
    ASSERT_NE(row, std::string::npos);
    std::istringstream words(result.substr(row + 1, result.find('\n', row + 1) - row - 1));
    std::vector<std::string> columns;
    for (std::string w; words >> w;) columns.push_back(w);
    ASSERT_GE(columns.size(), 10u);
    // Name, WF, Y_norm, t_min, t_max, then g_V, g_G, g_P, g_1, g_2.
    EXPECT_EQ(std::vector<std::string>(columns.begin() + 5, columns.begin() + 10),
              (std::vector<std::string>{"0.50", "0.3333", "0.1667", "0.70", "0.30"}));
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
