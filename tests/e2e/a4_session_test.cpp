// The Animator4 report session of whole runs with option -a: the example
// study (every method, several experiments, a load case of subloadcases)
// with a four-curve corridor file on a VELK and on an ISO/TS 18571 signal.
//
// The golden session (without HTML) and the lines in which the session with
// HTML differs from it live in tests/e2e/data/a4/. After a deliberate change,
// run the tests once with VELK_UPDATE_GOLDEN=1 to rewrite them, and review
// the difference before committing it. Outside texts in the session: the
// hostile study of html_report_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "a4_parseable.h"
#include "e2e_support.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

const fs::path kExample = ExampleDir();
const fs::path kGoldenDir = fs::path(VELK_E2E_DATA_DIR) / "a4";

void Replace(std::string &text, const std::string &from, const std::string &to) {
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// Four limits around the head and pelvis accelerations (internal units: ms and g),
// wider than every curve of the study, in the order inner lower, inner
// upper, outer lower, outer upper.
std::string HeadCorridor() {
    std::string text;
    const char *labels[] = {"inner_low", "inner_up", "outer_low", "outer_up"};
    const double levels[] = {-150, 150, -300, 300};
    for (int c = 0; c < 4; ++c) {
        text += std::string("XYDATA, ") + labels[c] + "\n";
        for (int t = 0; t <= 400; t += 50) text += std::to_string(t) + " " + std::to_string(levels[c]) + "\n";
        text += "ENDATA\n";
    }
    return text;
}

// The example study in dir, with the two corridor files; the study's own
// control file is rewritten as study.ctl.
void WriteStudy(const TempDir &dir, const std::string &extraGlobal = "") {
    fs::copy(kExample, dir.path(), fs::copy_options::recursive);
    WriteFile(dir / "corridors" / "head4.dat", HeadCorridor());
    std::string control = ReadFile(dir / "crash_study.ctl");
    Replace(control, "11HEAD0000H3ACX 0.4 x      x     x     x  x  x  x   x   x   x   NOTSPEC",
            "11HEAD0000H3ACX 0.4 x      x     x     x  x  x  x   x   x   x   corridors/head4.dat");
    Replace(control, "11PELV0000H3ACX 0.3 x      x     x     x  x  x  x   x   x   x   NOTSPEC",
            "11PELV0000H3ACX 0.3 x      x     x     x  x  x  x   x   x   x   corridors/head4.dat");
    if (!extraGlobal.empty()) Replace(control, "END GLOBAL_PARAMETERS\n", extraGlobal + "END GLOBAL_PARAMETERS\n");
    WriteFile(dir / "study.ctl", control);
}

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// ---------------------------------------------------------------------------
// Replay: what Animator4 does with the reader lines, done over the exported
// files. Every curve of an "_exp" file gets the next number, and of a "_res"
// file the simulation curve does.

struct ExportedCurve {
    std::string file;
    std::string label;
    int points = 0;
    double firstX = 0, firstY = 0, lastX = 0, lastY = 0;
};

std::vector<ExportedCurve> ReadXyData(const fs::path &dir, const std::string &file) {
    std::vector<ExportedCurve> curves;
    bool open = false;
    for (const std::string &line : Lines(ReadFile(dir / file))) {
        if (line.rfind("XYDATA, ", 0) == 0) {
            curves.push_back({file, line.substr(8)});
            open = true;
            continue;
        }
        if (line == "ENDATA") {
            open = false;
            continue;
        }
        double x, y;
        if (!open || std::sscanf(line.c_str(), "%lf %lf", &x, &y) != 2) continue;
        ExportedCurve &c = curves.back();
        if (c.points++ == 0) c.firstX = x, c.firstY = y;
        c.lastX = x, c.lastY = y;
    }
    return curves;
}

// The simulation data files of the study, by the base names that label their curves.
const char *const kSimulationLabels[] = {"fw56_driver", "sled40", "pendulum_thorax"};

bool IsSimulation(const std::string &label) {
    for (const char *s : kSimulationLabels)
        if (label == s) return true;
    return false;
}

std::map<int, ExportedCurve> ReplayReaderLines(const fs::path &dir, const std::vector<std::string> &session) {
    std::map<int, ExportedCurve> numbers;
    int next = 1;
    for (const std::string &line : session) {
        const std::string head = "rea c2d XYCurve ";
        if (line.rfind(head, 0) != 0) continue;
        const std::string file = line.substr(head.size(), line.find(' ', head.size()) - head.size());
        const std::vector<ExportedCurve> curves = ReadXyData(dir, file);
        EXPECT_FALSE(curves.empty()) << file;
        if (line.find(" I=all") != std::string::npos) {
            EXPECT_NE(file.find("_exp"), std::string::npos) << line;
            for (const ExportedCurve &c : curves) numbers[next++] = c;
        } else {
            EXPECT_NE(line.find(" N=\"simulation\""), std::string::npos) << line;
            EXPECT_NE(file.find("_res"), std::string::npos) << line;
            int found = 0;
            for (const ExportedCurve &c : curves)
                if (IsSimulation(c.label)) numbers[next] = c, ++found;
            EXPECT_EQ(found, 1) << file;
            ++next;
        }
    }
    return numbers;
}

// What a signal page must add, by file and label, in the order of its "add cur" lines.
struct SignalPlan {
    std::string stem;                 // "curves/lc1_sub1_sig1"
    std::string name;                 // the signal, also the mean curve's label
    std::vector<std::string> tests;   // labels of the test curves
    std::string simulation;
    std::vector<std::string> limits;  // labels of the corridor curves
    bool biofidelity = false;
};

std::vector<std::pair<std::string, std::string>> Expected(const SignalPlan &p) {
    const std::string exp = p.stem + "_exp.dat", res = p.stem + "_res.dat";
    std::vector<std::pair<std::string, std::string>> curves;
    if (p.biofidelity) {
        curves.push_back({exp, p.name});
        for (const std::string &l : p.limits) curves.push_back({exp, l});
        return curves;
    }
    for (const std::string &t : p.tests) curves.push_back({exp, t});
    curves.push_back({exp, p.name});
    for (const std::string &l : p.limits) curves.push_back({exp, l});
    curves.push_back({exp, p.name});
    curves.push_back({res, p.simulation});
    for (const std::string &l : p.limits) curves.push_back({exp, l});
    return curves;
}

const std::vector<std::string> kGenerated = {"limit_inn_low", "limit_inn_upp", "limit_out_low", "limit_out_upp"};

std::vector<SignalPlan> StudyPlan() {
    const std::vector<std::string> frontalTests = {"T2301", "T2302"};
    return {
        {"curves/lc1_sub1_sig1", "11HEAD0000H3ACX", frontalTests, "fw56_driver", kGenerated},  // file limits, named
        {"curves/lc1_sub1_sig2", "11CHST0000H3ACX", frontalTests, "fw56_driver", kGenerated},
        {"curves/lc1_sub1_sig3", "11CHST0000H3DSX", frontalTests, "fw56_driver", kGenerated},
        {"curves/lc1_sub2_sig1", "11FEMRLE00H3FOZ", frontalTests, "fw56_driver", kGenerated},
        {"curves/lc1_sub2_sig2", "11FEMRRI00H3FOZ", frontalTests, "fw56_driver", kGenerated},
        {"curves/lc2_sig1", "11CHST0000H3ACX", {"S0412_sled40"}, "sled40", kGenerated},
        {"curves/lc2_sig2", "11PELV0000H3ACX", {"S0412_sled40"}, "sled40", kGenerated},  // file limits, named
        {"curves/lc2_sig3", "11SEBE0000B3FO0", {"S0412_sled40"}, "sled40", kGenerated},
        {"curves/lc3_sig1", "D0PEND0000WSFOY", {}, "", kGenerated, true},
        {"curves/lc3_sig2", "11TRRI0200WSDSY", {}, "", kGenerated, true},
        {"curves/lc3_sig3", "11THSP0100WSACY", {}, "", {"t1_acceleration"}, true},  // the file's base name
    };
}

// The pages of the session, each from its "add pag" line.
std::vector<std::vector<std::string>> Pages(const std::vector<std::string> &session) {
    std::vector<std::vector<std::string>> pages;
    for (const std::string &line : session) {
        if (line == "p[VelkRpt]:pre add pag") pages.emplace_back();
        if (!pages.empty()) pages.back().push_back(line);
    }
    return pages;
}

// Checks every curve number each signal page adds, and that its interval
// curves stand where the exported interval marks stand. Their heights equal
// the marks' only without the image pass: the HTML pass exports the curves
// before it draws, and the session takes the extents the drawing left.
void ExpectPagesAddTheIntendedCurves(const fs::path &dir, const std::string &text, bool imagePassRan) {
    const std::vector<std::string> session = Lines(text);
    const std::map<int, ExportedCurve> numbers = ReplayReaderLines(dir, session);
    std::vector<std::vector<std::string>> signalPages;
    for (auto &page : Pages(session))
        for (const std::string &line : page)
            if (line.find("add txt Report of signal ") != std::string::npos) {
                signalPages.push_back(page);
                break;
            }
    const std::vector<SignalPlan> plan = StudyPlan();
    ASSERT_EQ(signalPages.size(), plan.size());
    for (size_t k = 0; k < plan.size(); ++k) {
        const SignalPlan &p = plan[k];
        std::vector<std::pair<std::string, std::string>> added;
        const std::string mark = "p[VelkRpt]:pre add cur -1 ";
        for (const std::string &line : signalPages[k]) {
            if (line.rfind(mark, 0) != 0 || line[mark.size()] == '{') continue;
            const int number = std::atoi(line.c_str() + mark.size());
            const auto found = numbers.find(number);
            if (found == numbers.end()) {
                added.push_back({"no curve", std::to_string(number)});
                continue;
            }
            added.push_back({found->second.file, found->second.label});
        }
        EXPECT_EQ(added, Expected(p)) << p.stem;

        // The interval curves (signal pages) stand at the exported marks "t_min" and "t_max".
        if (p.biofidelity) continue;
        std::map<std::string, ExportedCurve> marks;
        for (const ExportedCurve &c : ReadXyData(dir, p.stem + "_exp.dat"))
            if (c.label == "t_min" || c.label == "t_max") marks[c.label] = c;
        ASSERT_EQ(marks.size(), 2u) << p.stem;
        for (const std::string &line : signalPages[k]) {
            if (line.rfind("c2d cre set t_m", 0) != 0) continue;
            const std::string which = line.substr(12, 5);
            double x1, y1, x2, y2;
            const size_t values = line.find(" 2 ") + 3;
            ASSERT_EQ(std::sscanf(line.c_str() + values, "%lf %lf %lf %lf", &x1, &y1, &x2, &y2), 4) << line;
            const ExportedCurve &m = marks[which];
            // Both files print the same doubles, with six decimals and with
            // seven significant digits: they agree to the coarser of the two.
            const double tolerance = 1e-6 + 1e-6 * std::abs(m.firstY) + 1e-6 * std::abs(m.lastY);
            EXPECT_NEAR(x1, m.firstX, 1e-6 + 1e-6 * std::abs(m.firstX)) << line;
            EXPECT_NEAR(x2, m.firstX, 1e-6 + 1e-6 * std::abs(m.firstX)) << line;
            if (!imagePassRan) {
                EXPECT_NEAR(y1, m.firstY, tolerance) << line;
                EXPECT_NEAR(y2, m.lastY, tolerance) << line;
            }
            EXPECT_LE(y1, y2) << line;
            EXPECT_LT(std::abs(y1), 1e29) << "never the empty-extent placeholders: " << line;
            EXPECT_LT(std::abs(y2), 1e29) << line;
        }
    }
}

// ---------------------------------------------------------------------------

TEST(A4Session, WithoutHtmlTheCurveFilesAreWrittenFirstAndTheSessionMatchesTheGolden) {
    TempDir dir;
    WriteStudy(dir, "EXPORT_CURVES no\n");  // the session's curve files are written all the same
    const RunResult run = RunVelkrate(dir, {"-p", "-a", "study.ctl"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(fs::exists(dir / "html"));
    const std::string session = ReadFile(dir / "VELKrate_a4.ses");
    ExpectGolden(session, kGoldenDir / "study_no_html.ses");
    velk_test::ExpectParseableSession(session);
    ExpectPagesAddTheIntendedCurves(dir.path(), session, false);
}

// The lines in which a session differs from another: "line N", "- " and the
// other's line, "+ " and this one's; first the counts when they differ.
std::string LineDifference(const std::string &other, const std::string &session) {
    const std::vector<std::string> a = Lines(other), b = Lines(session);
    std::string diff;
    if (a.size() != b.size()) diff += "lines " + std::to_string(a.size()) + " -> " + std::to_string(b.size()) + "\n";
    for (size_t k = 0; k < std::min(a.size(), b.size()); ++k)
        if (a[k] != b[k]) diff += "line " + std::to_string(k + 1) + "\n- " + a[k] + "\n+ " + b[k] + "\n";
    return diff;
}

// With the HTML pass the curve files are its own (also with EXPORT_CURVES no,
// written once), and the interval curves and the biofidelity y axes take the
// y extents that the image pass left: the session is the one without HTML
// with exactly those lines changed, as study_html.diff holds them.
TEST(A4Session, WithHtmlTheSessionReadsTheHtmlPassCurveFiles) {
    TempDir dir;
    WriteStudy(dir, "EXPORT_CURVES no\n");
    const RunResult run = RunVelkrate(dir, {"-a", "study.ctl"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::exists(dir / "html" / "result_VELKrate.html"));
    EXPECT_TRUE(fs::exists(dir / "images" / "lc1_sub1_sig1_exp.png"));
    const std::string session = ReadFile(dir / "VELKrate_a4.ses");
    velk_test::ExpectParseableSession(session);
    ExpectPagesAddTheIntendedCurves(dir.path(), session, true);

    const std::string without = ReadFile(kGoldenDir / "study_no_html.ses");
    ExpectGolden(LineDifference(without, session), kGoldenDir / "study_html.diff");
    const std::vector<std::string> with = Lines(session), plain = Lines(without);
    ASSERT_EQ(with.size(), plain.size());
    int differing = 0;
    for (size_t k = 0; k < with.size(); ++k) {
        if (with[k] == plain[k]) continue;
        ++differing;
        const bool range = with[k].rfind("c2d cre set t_m", 0) == 0 ||
                           with[k].rfind("p[VelkRpt]:pre set ran yax ", 0) == 0 ||
                           with[k].rfind("p[VelkRpt]:pre set ran num yax ", 0) == 0;
        EXPECT_TRUE(range) << with[k] << " / " << plain[k];
    }
    EXPECT_GT(differing, 0);
}

}  // namespace
