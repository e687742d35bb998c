// Start scripts and the HyperGraph, LS-PrePost and PAM-View session files of
// the small study: exact texts, csh's own syntax check of every script, and
// every curve that a session names found in the curve file it loads.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "a4_parseable.h"
#include "control/signal_types.h"
#include "pipeline/curve_file_helpers.h"
#include "pipeline/curve_reader.h"
#include "report_study.h"
#include "reports/curve_export.h"
#include "reports/hypergraph_session.h"
#include "reports/lspost_session.h"
#include "reports/pamview_session.h"
#include "reports/start_scripts.h"
#include "reports/text_escapes.h"
#include "read_all.h"

namespace {

namespace fs = std::filesystem;
using study::InWorkDir;

std::string Slurp(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// csh's syntax check (-n) of a script.
void ExpectCshAccepts(const fs::path &script) {
    const std::string command = "csh -n " + CshQuote(script.string()) + " 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    const std::string output = velk_test::ReadAll(pipe);
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << script << ": " << output;
    EXPECT_EQ(output, "") << script;
}

// As "chmod +x" leaves a new file: 0777 less the umask (0755 under the usual one).
void ExpectExecutable(const fs::path &script) {
    struct stat status {};
    ASSERT_EQ(stat(script.c_str(), &status), 0) << script;
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(status.st_mode & 0777, 0777u & ~mask) << script;
}

bool EndsWith(const std::string &text, const std::string &end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::set<std::string> CurveNames(const fs::path &path) {
    Curve *curves = nullptr;
    int32_t count = 0;
    EXPECT_EQ(ReadCurves(path.c_str(), &curves, &count), 0);
    std::set<std::string> names;
    for (int i = 0; i < count; ++i) names.insert(curves[i].name != nullptr ? curves[i].name : "");
    FreeCurves(curves, count);
    return names;
}

int CurveCount(const fs::path &path) {
    Curve *curves = nullptr;
    int32_t count = 0;
    EXPECT_EQ(ReadCurves(path.c_str(), &curves, &count), 0);
    const int read = count;
    FreeCurves(curves, count);
    return read;
}

// The text between the first pair of double quotes of a line.
std::string Quoted(const std::string &line) {
    const size_t a = line.find('"');
    const size_t b = line.find('"', a + 1);
    return line.substr(a + 1, b - a - 1);
}

class Sessions : public testing::Test {
protected:
    void Prepare(int format, const std::string &workDirName = "") {
        dir_ = std::make_unique<InWorkDir>(workDirName);
        s_.BuildSmallStudy();
        s_.SetFormat(format);
        s_.GiveCurveColors();
        s_.workspace().postProcessorMode = 1;
        s_.workspace().hyperGraphProgram = s_.Text("/opt/hyper graph $x&y;(z)/hg");
        s_.workspace().lsPrePostProgram = s_.Text("/opt/ls $dyna/lsprepost");
        s_.workspace().pamViewProgram = s_.Text("/opt/pam view/pamview");
        s_.output().scale[GetSignalType("DS")] = 0.001;
        s_.output().scale[GetSignalType("MA")] = 1000;
        s_.output().scale[GetSignalType("TI")] = 0.001;
        WriteCurveFiles();
    }
    study::Study s_;
    std::unique_ptr<InWorkDir> dir_;
};

// ---------------------------------------------------------------------------
// Start scripts

TEST_F(Sessions, LsPrePostScriptsQuoteTheProgramAndShrinkEveryImage) {
    Prepare(4);
    s_.workspace().startBrowser = 1;
    s_.workspace().browser = s_.Text("/usr/bin/my browser");
    WriteLSPostSessions();
    const std::string url = "'file://" + PercentEncode(fs::current_path().string()) + "/html/result_VELKrate.html'";
    auto converts = [](const std::string &stem, bool res) {
        std::string text = "convert images/" + stem + "_exp.png -resize 390x254 images/" + stem + "_exp.png\n";
        if (res) text += "convert images/" + stem + "_res.png -resize 390x254 images/" + stem + "_res.png\n";
        return text;
    };
    EXPECT_EQ(Slurp("lspost/master.sh"),
              "#!/bin/csh -f\n#\n'/opt/ls $dyna/lsprepost' c=lspost/master.cfile >>& VELKrate.log\n#\n" +
                  converts("lc1_sig1", true) + converts("lc1_sig2", true) + converts("lc2_sub1_sig1", true) +
                  converts("lc2_sub2_sig1", true) + converts("lc3_sig1", false) + converts("lc4_sig1", true) +
                  "#\n'/usr/bin/my browser' " + url + " &\n#\n");
    // The load-case script converts res images even for ISO 9790.
    EXPECT_EQ(Slurp("lspost/loadcase_3.sh"),
              "#!/bin/csh -f\n#\n'/opt/ls $dyna/lsprepost' c=lspost/loadcase_3.cfile >>& VELKrate.log\n#\n" +
                  converts("lc3_sig1", true) + "#\n'/usr/bin/my browser' " + url + " &\n#\n");
    for (const char *script : {"lspost/master.sh", "lspost/loadcase_1.sh", "lspost/loadcase_2.sh",
                               "lspost/loadcase_3.sh", "lspost/loadcase_4.sh"}) {
        ExpectCshAccepts(script);
        ExpectExecutable(script);
    }
    EXPECT_FALSE(fs::exists("lspost/loadcase_5.sh"));
}

TEST_F(Sessions, HyperGraphScriptsWaitForThePostScriptAndNumberItsPages) {
    Prepare(2);
    WriteHyperGraphSessions();
    const std::string program = "'/opt/hyper graph $x&y;(z)/hg'";
    auto four = [](int c, const std::string &stem) {
        char text[1024];
        std::snprintf(text, sizeof text,
                      "convert -rotate 90 -resize 400x300 images/curve_%d.png images/%s_exp.png\n"
                      "convert -rotate 90 images/curve_%d.png images/big_%s_exp.png\n"
                      "convert -rotate 90 -resize 400x300 images/curve_%d.png images/%s_res.png\n"
                      "convert -rotate 90 images/curve_%d.png images/big_%s_res.png\n",
                      c, stem.c_str(), c + 1, stem.c_str(), c + 2, stem.c_str(), c + 3, stem.c_str());
        return std::string(text);
    };
    EXPECT_EQ(Slurp("hypergraph/master.sh"),
              "#!/bin/csh -f\n#\n" + program +
                  " -p hypergraph/master.mvw images/curves.ps >>& VELKrate.log\n#\n"
                  "while ( ! -r 'images/curves.ps' )\nsleep 2\nend\n"
                  "gs -dNOPAUSE -sDEVICE=png256 -sOutputFile='images/curve_%000d.png' -q -dBATCH -r100 "
                  "images/curves.ps\n" +
                  four(1, "lc1_sig1") + four(5, "lc1_sig2") + four(9, "lc3_sig1") + four(13, "lc4_sig1"));
    EXPECT_EQ(Slurp("hypergraph/loadcase_4.sh"),
              "#!/bin/csh -f\n#\n" + program +
                  " -p hypergraph/loadcase_4.mvw images/curves.ps >>& VELKrate.log\n#\n"
                  "gs -dNOPAUSE -sDEVICE=png256 -sOutputFile='images/curve_%000d.png' -q -dBATCH images/curves.ps\n" +
                  four(1, "lc4_sig1"));
    EXPECT_EQ(Slurp("hypergraph/loadcase_2.sh"),
              "#!/bin/csh -f\n#\n" + program +
                  " -p hypergraph/loadcase_2.mvw images/curves.ps >>& VELKrate.log\n#\n"
                  "gs -dNOPAUSE -sDEVICE=png256 -sOutputFile='images/curve_%000d.png' -q -dBATCH images/curves.ps\n");
    for (const char *script : {"hypergraph/master.sh", "hypergraph/loadcase_1.sh", "hypergraph/loadcase_2.sh",
                               "hypergraph/loadcase_3.sh", "hypergraph/loadcase_4.sh"})
        ExpectCshAccepts(script);
}

TEST_F(Sessions, ProgramsOrBrowsersCshCannotQuoteEndTheRunBeforeAnyScript) {
    struct Case {
        const char *program;
        const char *browser;
        const char *shown;
    };
    const Case cases[] = {
        {"/opt/bang!/lsprepost", nullptr, "/opt/bang!/lsprepost"},
        {"/opt/it's/lsprepost", nullptr, "/opt/it's/lsprepost"},
        {"/opt/line\nbreak", nullptr, "/opt/line\nbreak"},
        {"/opt/fine", "firefox 'x'", "firefox 'x'"},
    };
    Prepare(4);
    for (const Case &c : cases) {
        s_.workspace().lsPrePostProgram = s_.Text(c.program);
        s_.workspace().startBrowser = c.browser != nullptr;
        s_.workspace().browser = s_.TextOrNull(c.browser);
        EXPECT_EXIT(WriteLSPostSessions(), testing::ExitedWithCode(1),
                    "Error: Can't use program path " + std::string(c.shown) + " in a start script\n$");
        EXPECT_TRUE(fs::is_empty("lspost")) << c.program;
    }
    for (const char *missing : {"", static_cast<const char *>(nullptr)}) {
        s_.workspace().lsPrePostProgram = s_.TextOrNull(missing);
        EXPECT_EXIT(WriteLSPostSessions(), testing::ExitedWithCode(1), "^Error: Postprocessor not defined !\n$");
        s_.workspace().pamViewProgram = s_.TextOrNull(missing);
        EXPECT_EXIT(WritePamviewSessions(), testing::ExitedWithCode(1),
                    "^Error: Environement variable PAMVIEW not set!\n$");
    }
}

TEST_F(Sessions, NoBrowserCommandGivesTheMessageOnceAndClearsTheFlag) {
    Prepare(4);
    s_.workspace().startBrowser = 1;
    testing::internal::CaptureStderr();
    WriteLSPostSessions();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Environement variable BROWSER not set!");
    EXPECT_EQ(s_.workspace().startBrowser, 0);
    EXPECT_EQ(Slurp("lspost/master.sh").find("file://"), std::string::npos);
}

TEST_F(Sessions, AHostileWorkingDirectoryStaysOneQuotedWord) {
    Prepare(5, "we ird 'q' \"d\" $(touch pwned);#x");
    s_.workspace().startBrowser = 1;
    s_.workspace().browser = s_.Text("/usr/bin/browser");
    WritePamviewSessions();
    const std::string master = Slurp("pamview/master.sh");
    const std::string encoded = PercentEncode(fs::current_path().string());
    EXPECT_NE(encoded.find("/we%20ird%20%27q%27%20%22d%22%20%24%28touch%20pwned%29%3B%23x"), std::string::npos);
    EXPECT_EQ(master, "#!/bin/csh -f\n#\npamview/loadcase_1.sh\npamview/loadcase_2.sh\npamview/loadcase_3.sh\n"
                      "pamview/loadcase_4.sh\n#\n#\n'/usr/bin/browser' 'file://" +
                          encoded + "/html/result_VELKrate.html' &\n#\n");
    ExpectCshAccepts("pamview/master.sh");
    ExpectExecutable("pamview/master.sh");
}

// ---------------------------------------------------------------------------
// HyperGraph sessions

TEST_F(Sessions, HyperGraphSessionsDefineThePlotFilesAndFourPagesPerSignal) {
    Prepare(2);
    WriteHyperGraphSessions();
    const std::string master = Slurp("hypergraph/master.mvw");
    const std::vector<std::string> lines = Lines(master);
    ASSERT_GE(lines.size(), 10u);
    const std::vector<std::string> head(lines.begin(), lines.begin() + 10);
    EXPECT_EQ(head, (std::vector<std::string>{
                        "{ safe_quotes_on }",
                        "{ PLOT_FILE_1 = \"../curves/lc1_sig1_exp.dat\" }",
                        "{ PLOT_FILE_2 = \"../curves/lc1_sig1_res.dat\" }",
                        "{ PLOT_FILE_3 = \"../curves/lc1_sig2_exp.dat\" }",
                        "{ PLOT_FILE_4 = \"../curves/lc1_sig2_res.dat\" }",
                        "{ PLOT_FILE_5 = \"../curves/lc3_sig1_exp.dat\" }",
                        "{ PLOT_FILE_6 = \"../curves/lc3_sig1_res.dat\" }",  // not written: left as it is
                        "{ PLOT_FILE_7 = \"../curves/lc4_sig1_exp.dat\" }",
                        "{ PLOT_FILE_8 = \"../curves/lc4_sig1_res.dat\" }",
                        "*Id(\"HyperGraph\", \"7.*\")",
                    }));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "*BeginPage()   // Page 3"), 4);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "  *Name(\"page2\")"), 4);
    EXPECT_EQ(Slurp("hypergraph/loadcase_2.mvw"), "{ safe_quotes_on }\n*Id(\"HyperGraph\", \"7.*\")\n");
    const std::string lc4 = Slurp("hypergraph/loadcase_4.mvw");
    EXPECT_NE(lc4.find("{ PLOT_FILE_1 = \"../curves/lc4_sig1_exp.dat\" }\n"
                       "{ PLOT_FILE_2 = \"../curves/lc4_sig1_res.dat\" }\n*Id"),
              std::string::npos);
    EXPECT_EQ(Lines(Slurp("hypergraph/lc1_sig2.mvw"))[1], "{ PLOT_FILE_1 = \"../curves/lc1_sig2_exp.dat\" }");
}

// Every *Request of a page names a curve of the XYDATA file of its plot file,
// and outside texts (a label, a signal name, axis names and units) keep every
// line readable.
TEST_F(Sessions, EveryHyperGraphCurveIsInThePlotFileItReads) {
    Prepare(2);
    s_.workspace().loadcases[0].datafiles[1].curves[0].label = s_.Text("crash \"2\" {b}");
    Signal &first = s_.workspace().loadcases[0].signals[0];
    first.name = s_.Text("HEAD \"1\" {a}\\b");
    first.meanCurve->xName = s_.Text("time \"t\"");
    first.meanCurve->yUnit = s_.Text("m/s{2}\\");
    WriteCurveFiles();
    WriteHyperGraphSessions();
    for (const char *session : {"hypergraph/master.mvw", "hypergraph/loadcase_1.mvw", "hypergraph/lc1_sig1.mvw",
                                "hypergraph/loadcase_3.mvw", "hypergraph/loadcase_4.mvw"}) {
        SCOPED_TRACE(session);
        velk_test::ExpectParseableSession(Slurp(session));
        std::map<std::string, std::string> plotFiles;
        std::string request;
        int curves = 0;
        for (const std::string &line : Lines(Slurp(session))) {
            if (line.rfind("{ PLOT_FILE_", 0) == 0) {
                const std::string key = line.substr(2, line.find(' ', 2) - 2);
                plotFiles[key] = "hypergraph/" + Quoted(line);
            } else if (line.rfind("          *Request(\"", 0) == 0) {
                request = Quoted(line);
            } else if (line.rfind("          *Filename({", 0) == 0 && !request.empty()) {
                const std::string key = line.substr(21, line.find('}') - 21);
                ASSERT_TRUE(plotFiles.count(key)) << key;
                const fs::path file = plotFiles[key];
                if (file.string().find("lc3_sig1_res") != std::string::npos) {
                    EXPECT_FALSE(fs::exists(file));  // ISO 9790 has no res file
                } else {
                    EXPECT_TRUE(CurveNames(file).count(request)) << request << " in " << file;
                }
                ++curves;
                request.clear();
            }
        }
        EXPECT_GT(curves, 0);
    }
    const std::string master = Slurp("hypergraph/master.mvw");
    EXPECT_NE(master.find("*BeginCurve(On, \"crash _2_ _b_\")"), std::string::npos);
    EXPECT_NE(master.find("        *Text(\"HEAD _1_ _a__b\")\n"), std::string::npos);
    EXPECT_NE(master.find("        *Label(\"time _t_ [ms]\")\n"), std::string::npos);
    EXPECT_NE(master.find("        *Label(\"Acceleration [m/s_2__]\")\n"), std::string::npos);
    // ISO 9790 pages name the corridor-file curves, never generated ones; no cc_reference anywhere.
    EXPECT_EQ(master.find("cc_reference"), std::string::npos);
}

TEST_F(Sessions, HyperGraphPageOfGivenOrdinateFactorsHasNoAutoscale) {
    Prepare(2);
    Loadcase &lc4 = s_.workspace().loadcases[3];
    lc4.MinOrd_LC = 1.1;
    lc4.MaxOrd_LC = 1.2;
    FILE *file = std::tmpfile();
    const int plotFile = 7;
    WriteHyperGraphPage(file, 3, 3, 0, 1, 1, &plotFile);
    std::rewind(file);
    const std::string text = velk_test::ReadAll(file);
    std::fclose(file);
    const std::string head =
        "*BeginPage()   // Page 3\n  *IsActive()\n  *Name(\"page2\")\n  *Layout(1)\n  *AnimationMode(Transient)\n"
        "  *Tag() // do not edit\n  *BeginWindow(Plot)         // Window 1\n    *IsActive()\n    *BeginPlot()\n"
        "      *PlotType(0)\n      *BeginPlotHeader(On)\n        *PrimaryFont(\"Arial\", 0, 0, 32)\n"
        "        *SecondaryFont(\"Arial\", 0, 0, 24)\n        *TertiaryFont(\"Arial\", 0, 0, 24)\n"
        "        *Color(0)\n        *Text(\"11HEAD0000H3ACXP\")\n        *HeaderAlignment(2)\n"
        "      *EndPlotHeader()\n      *BeginLegend(On)\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    // y: 1.1 x yMin (-1) to 1.2 x yMax (4); x: the interval 0.5 to 2.5 widened to
    // the corridor file's 0 to 3.
    EXPECT_NE(text.find("      *BeginAxis(Y, \"Primary\", on)\n        *Label(\"Acceleration [g]\")\n"
                        "        *Scale(Linear)\n        *TicMethod(PerAxis)\n        *Min(-1.100000)\n"
                        "        *Max(4.800000)\n"),
              std::string::npos);
    EXPECT_NE(text.find("        *Label(\"Time [ms]\")\n        *Scale(Linear)\n        *TicMethod(PerAxis)\n"
                        "        *Min(0.000000)\n        *Max(3.000000)\n"),
              std::string::npos);
    // Res page: mean "0", simulation "2", the file's corridors 3, 3, 4, 4, the marks "0".
    const std::string curve =
        "      *BeginCurve(On, \"cor_sim\")\n        *Line(1, 2, 3)\n        *Symbol(0, 2, 1)\n"
        "        *Shade(False)\n        *Bar(0, 0, 2)\n        *ShowInLegend(True)\n"
        "        *BeginVector(Y, File)\n          *Filename({PLOT_FILE_7})\n          *Datatype(\"Unknown\")\n"
        "          *Request(\"cor_sim\")\n          *Component(\"Column 2\")\n          *ScaleFactor(1)\n"
        "          *Offset(0)\n          *AxisIndex(1)\n        *EndVector()\n"
        "        *BeginVector(X, File)\n          *Filename({PLOT_FILE_7})\n          *Datatype(\"Unknown\")\n"
        "          *Request(\"cor_sim\")\n          *Component(\"Column 1\")\n          *ScaleFactor(1)\n"
        "          *Offset(0)\n          *AxisIndex(1)\n        *EndVector()\n"
        "        *BeginVector(Time, File)\n          *Filename({PLOT_FILE_7})\n          *Datatype(\"Column 1\")\n"
        "          *ScaleFactor(1)\n          *Offset(0)\n        *EndVector()\n      *EndCurve()\n";
    EXPECT_NE(text.find(curve), std::string::npos);
    std::vector<std::string> named;
    for (const std::string &line : Lines(text))
        if (line.rfind("      *BeginCurve(On, ", 0) == 0) named.push_back(Quoted(line));
    EXPECT_EQ(named, (std::vector<std::string>{"11HEAD0000H3ACXP", "cor_sim", "limit_inn_low", "limit_inn_upp",
                                               "limit_out_low", "limit_out_upp", "t_min", "t_max"}));
    EXPECT_TRUE(EndsWith(text, "      *EndCurve()\n    *EndPlot()\n  *EndWindow()\n*EndPage()\n"));
}

// ---------------------------------------------------------------------------
// LS-PrePost command files

std::string Style(int index, const std::string &color, int width) {
    return "xyplot 1 select " + std::to_string(index) + "\nxyplot 1 attribute color " + color +
           "\nxyplot 1 attribute lwidth " + std::to_string(width) + "\n";
}

TEST_F(Sessions, LsPrePostStylesTheCurvesOfTheFileItLoads) {
    Prepare(4);
    WriteLSPostSessions();
    const std::string exp = "open xydata curves/lc1_sig1_exp.cur\nshow lc1_sig1_exp.cur\n"
                            "xyplot 1 xmin 0.500000 xmax 2.500000\nxyplot 1 select 1-10\n"
                            "xyplot 1 attribute lstyle 0\nxyplot 1 attribute symbol 0 0\n" +
                            Style(1, "red", 2) + Style(2, "green", 2) + Style(3, "1", 2) + Style(5, "3", 2) +
                            Style(6, "3", 2) + Style(7, "4", 2) + Style(8, "4", 2) + Style(9, "1", 3) +
                            Style(10, "1", 3) +
                            "xyplot 1 legend on\nprint win#1 PNG/I file \" images/big_lc1_sig1_exp.png\"\n"
                            "xyplot 1 legend off\nprint win#1 PNG/I file \" images/lc1_sig1_exp.png\"\n";
    const std::string res = "open xydata curves/lc1_sig1_res.cur\nshow lc1_sig1_res.cur\n"
                            "xyplot 1 xmin 0.500000 xmax 2.500000\nxyplot 1 select 1-9\n"
                            "xyplot 1 attribute lstyle 0\nxyplot 1 attribute symbol 0 0\n" +
                            Style(1, "1", 2) + Style(2, "2", 2) + Style(4, "3", 2) + Style(5, "3", 2) +
                            Style(6, "4", 2) + Style(7, "4", 2) + Style(8, "1", 3) + Style(9, "1", 3) +
                            "xyplot 1 legend on\nprint win#1 PNG/I file \" images/big_lc1_sig1_res.png\"\n"
                            "xyplot 1 legend off\nprint win#1 PNG/I file \" images/lc1_sig1_res.png\"\n";
    EXPECT_EQ(Slurp("lspost/lc1_sig1.cfile"), exp + res + "exit\n");
    // ISO 9790: exp only: mean "1", the four corridor-file curves, the marks.
    EXPECT_EQ(Slurp("lspost/lc3_sig1.cfile"),
              "open xydata curves/lc3_sig1_exp.cur\nshow lc3_sig1_exp.cur\n"
              "xyplot 1 xmin 0.000000 xmax 3.000000\nxyplot 1 select 1-7\n"
              "xyplot 1 attribute lstyle 0\nxyplot 1 attribute symbol 0 0\n" +
                  Style(1, "1", 2) + Style(2, "3", 2) + Style(3, "3", 2) + Style(4, "4", 2) + Style(5, "4", 2) +
                  Style(6, "1", 3) + Style(7, "1", 3) +
                  "xyplot 1 legend on\nprint win#1 PNG/I file \" images/big_lc3_sig1_exp.png\"\n"
                  "xyplot 1 legend off\nprint win#1 PNG/I file \" images/lc3_sig1_exp.png\"\nexit\n");
    EXPECT_NE(Slurp("lspost/lc2_sub2_sig1.cfile").find("open xydata curves/lc2_sub2_sig1_res.cur\n"),
              std::string::npos);
    // The load-case and master files hold the same commands and end with exit.
    const std::string lc1 = Slurp("lspost/loadcase_1.cfile");
    EXPECT_EQ(lc1.substr(0, exp.size() + res.size()), exp + res);
    EXPECT_EQ(lc1.substr(lc1.size() - 5), "exit\n");
    EXPECT_EQ(std::count(lc1.begin(), lc1.end(), '\n'), 2 * 71 + 1);  // 37 exp and 34 res lines a signal
    const std::string master = Slurp("lspost/master.cfile");
    EXPECT_EQ(master.substr(0, lc1.size() - 5), lc1.substr(0, lc1.size() - 5));
    EXPECT_EQ(master.substr(master.size() - 5), "exit\n");
}

TEST_F(Sessions, EveryLsPrePostSelectionCountsTheCurvesOfTheLoadedFile) {
    Prepare(4);
    WriteLSPostSessions();
    int files = 0;
    int count = 0;
    for (const std::string &line : Lines(Slurp("lspost/master.cfile"))) {
        if (line.rfind("open xydata curves/", 0) == 0) {
            count = CurveCount("curves/" + line.substr(19));
            ++files;
        } else if (line.rfind("xyplot 1 select 1-", 0) == 0) {
            EXPECT_EQ(std::stoi(line.substr(18)), count);
        } else if (line.rfind("xyplot 1 select ", 0) == 0) {
            EXPECT_LE(std::stoi(line.substr(16)), count);
        }
    }
    EXPECT_EQ(files, 11);  // exp and res of 5 signals, the ISO 9790 exp alone
}

// ---------------------------------------------------------------------------
// PAM-View sessions

// Outside texts (the axis names and a curve label) keep every line of the
// command files readable: their quotes paired, no brace or backslash.
TEST_F(Sessions, PamviewCommandFilesKeepOutsideTextsInsideTheirQuotes) {
    Prepare(5);
    Loadcase &oblique = s_.workspace().loadcases[3];
    oblique.signals[0].caeCurve->xName = s_.Text("time \"t\" {x}\\");
    oblique.signals[0].caeCurve->yName = s_.Text("acc \"a\"");
    oblique.datafiles[0].curves[0].label = s_.Text("test \"1\"");
    WritePamviewSessions();
    for (const char *file : {"pamview/lc4_sig1_exp.cmdf", "pamview/lc4_sig1_res.cmdf"}) {
        SCOPED_TRACE(file);
        velk_test::ExpectParseableSession(Slurp(file));
    }
    EXPECT_NE(Slurp("pamview/lc4_sig1_res.cmdf").find("AXE:\n\"time _t_ _x__\"\nEND\n"), std::string::npos);
}

TEST_F(Sessions, PamviewCommandFilesOfATwoFileSignal) {
    Prepare(5);
    WritePamviewSessions();
    EXPECT_EQ(Slurp("pamview/loadcase_1.sh"),
              "#!/bin/csh -f\n#\n"
              "#\n'/opt/pam view/pamview' -cmdf pamview/lc1_sig1_exp.cmdf >>& VELKrate.log\n"
              "'/opt/pam view/pamview' -cmdf pamview/lc1_sig1_res.cmdf >>& VELKrate.log\n#\n"
              "#\n'/opt/pam view/pamview' -cmdf pamview/lc1_sig2_exp.cmdf >>& VELKrate.log\n"
              "'/opt/pam view/pamview' -cmdf pamview/lc1_sig2_res.cmdf >>& VELKrate.log\n#\n");
    EXPECT_EQ(Slurp("pamview/loadcase_2.sh"), "#!/bin/csh -f\n#\n");
    for (int L = 1; L <= 4; ++L) ExpectCshAccepts("pamview/loadcase_" + std::to_string(L) + ".sh");
    ExpectCshAccepts("pamview/master.sh");
    EXPECT_FALSE(fs::exists("pamview/lc2_sub1_sig1_exp.cmdf"));

    const std::string head = "OPENEXTERN: curves/lc4_sig1_res.pv\nUNITNAME: MM.T.MS system\nUNITOK:\n"
                             "$ Groesse\n$ Position\nPSW2D:\n100 50 \"lc4_sig1_res.pv\" \nEND\n"
                             "$ Hintergrundfarbe\nCRVBC: 5\nCRVGENOK:\n$ Legendenfarbe\nCRVLEGC: 0\nCRVGENOK:\n"
                             "$ Achsenfarben und Gridstyle\n"
                             "AORD:\nAXE:\n\"Acceleration\"\nEND\nACOL: 0\nATEXTCOL: 0\nAGRID:   ON\nADT:\nAOK:\n"
                             "AABSC:\nAXE:\n\"Time\"\nEND\nACOL: 0\nATEXTCOL: 0\nAGRID:   ON\nASET:\n"
                             "AMIN: 0.000000\nAMAX: 3.000000\nAOK:\n";
    auto block = [](int v, const std::string &name, const std::string &color) {
        return "$ Versuch " + std::to_string(v) + "\nCRVATT:\n\"" + name + "\"\nEND\nCRVLINECOL: " + color +
               "\nCRVLINESOL:\nCRVLINEWIDTH:  2\nCRVOK:\n";
    };
    auto image = [](const std::string &path) {
        return "$ Bild schreiben\nPSPNG:\nPSA4:\nPSFILE: " + path +
               "\nPSCURVEWINDOW:\n\"Active Curve Window\"\nEND\nPSOK:\n";
    };
    EXPECT_EQ(Slurp("pamview/lc4_sig1_res.cmdf"),
              head + block(1, "11HEAD0000H3ACXP", "0") + block(2, "cor_sim", "11") +
                  block(3, "limit_inn_low", "12") + block(4, "limit_inn_upp", "12") +
                  block(5, "limit_out_low", "13") + block(6, "limit_out_upp", "13") + block(7, "t_min", "0") +
                  block(8, "t_max", "0") + image("images/big_lc4_sig1_res.png") +
                  "SSW2D:\n424 334\nEND\nCRVSLG:\n\"100.00\" \"0.00\"\nEND\n" + image("images/lc4_sig1_res.png") +
                  "$ Pamview beenden\nQUIT:\n");
    const std::string exp = Slurp("pamview/lc4_sig1_exp.cmdf");
    EXPECT_NE(exp.find(block(1, "cor_test", "red") + block(2, "11HEAD0000H3ACXP", "0") +
                       block(3, "limit_inn_low", "12")),
              std::string::npos);
    EXPECT_EQ(exp.substr(exp.size() - 6), "QUIT:\n");
    EXPECT_EQ(exp.find("$ Pamview beenden"), std::string::npos);
}

// PAM-View's name of the output unit system, part by part: a part whose SI
// scale lies outside its bands (their ends excluded) writes nothing.
TEST_F(Sessions, PamviewNamesTheOutputUnitSystemPartByPart) {
    const struct {
        double length, mass, time;
        const char *name;
    } cases[] = {
        {1, 1, 1, "M.K.S"},
        {0.001, 1000, 0.001, "MM.T.MS"},
        {0.001, 1, 1, "MM.K.S"},
        {1, 1000, 0.001, "M.T.MS"},
        {1.09, 0.91, 1.09, "M.K.S"},
        {0.00091, 1000.9, 0.00109, "MM.T.MS"},
        {0.0009, 999, 0.0011, ""},
        {1.1, 0.9, 1, "S"},
        {0.01, 1, 60, "K."},  // cm, kg, min
    };
    Prepare(5);
    for (const auto &c : cases) {
        s_.output().scale[GetSignalType("DS")] = c.length;
        s_.output().scale[GetSignalType("MA")] = c.mass;
        s_.output().scale[GetSignalType("TI")] = c.time;
        WritePamviewSessions();
        for (const char *file : {"pamview/lc1_sig1_exp.cmdf", "pamview/lc4_sig1_res.cmdf"})
            EXPECT_EQ(Lines(Slurp(file))[1], "UNITNAME: " + std::string(c.name) + " system") << c.name << " " << file;
    }
}

// ---------------------------------------------------------------------------
// Ordinate limits in LS-PrePost and PAM-View

// The y range of a diagram: MinOrd times the signal's yMin to MaxOrd times
// its yMax, written only when both factors are given (below 9e40). Every
// (sub)load case of the study gets the row's factors; the signals' y extents
// are -1 to 4, and -1 to 5 for the second signal of load case 1.
TEST_F(Sessions, GivenOrdinateFactorsSetTheYRangeOfEveryDiagram) {
    const struct {
        double minOrd, maxOrd;
        const char *low;  // MinOrd x -1; null: no y range
        const char *high4, *high5;
    } cases[] = {
        {1.1, 1.2, "-1.100000", "4.800000", "6.000000"},
        {2, 1.5, "-2.000000", "6.000000", "7.500000"},
        {1, 1, "-1.000000", "4.000000", "5.000000"},
        {1.1, kUnset, nullptr, nullptr, nullptr},
        {-kUnset, 1.2, nullptr, nullptr, nullptr},
        {1.1, 9e40, nullptr, nullptr, nullptr},  // the largest MaxOrd a control file takes counts as not given
    };
    Prepare(4);
    std::vector<Loadcase *> records;
    for (int i = 0; i < s_.workspace().loadcaseCount; ++i) {
        Loadcase &lc = s_.workspace().loadcases[i];
        records.push_back(&lc);
        for (int k = 0; k < lc.subloadcaseCount; ++k) records.push_back(&lc.subloadcases[k]);
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.minOrd) + " " + std::to_string(c.maxOrd));
        for (Loadcase *lc : records) {
            lc->MinOrd_LC = c.minOrd;
            lc->MaxOrd_LC = c.maxOrd;
        }
        WriteLSPostSessions();
        WritePamviewSessions();
        auto yRange = [&](bool fifth) -> std::string {
            return c.low == nullptr ? "" : "xyplot 1 ymin " + std::string(c.low) + " ymax " + (fifth ? c.high5 : c.high4);
        };
        // LS-PrePost: the y range follows each x range; an ISO 9790 signal has its exp diagram only.
        const struct {
            const char *file;
            bool fifth;
            size_t diagrams;
        } commandFiles[] = {{"lspost/lc1_sig1.cfile", false, 2},
                            {"lspost/lc1_sig2.cfile", true, 2},
                            {"lspost/lc2_sub2_sig1.cfile", false, 2},
                            {"lspost/lc3_sig1.cfile", false, 1},
                            {"lspost/lc4_sig1.cfile", false, 2}};
        for (const auto &f : commandFiles) {
            const std::vector<std::string> lines = Lines(Slurp(f.file));
            std::vector<std::string> afterX;
            for (size_t i = 0; i + 1 < lines.size(); ++i)
                if (lines[i].rfind("xyplot 1 xmin ", 0) == 0) afterX.push_back(lines[i + 1]);
            ASSERT_EQ(afterX.size(), f.diagrams) << f.file;
            for (const std::string &line : afterX) {
                if (c.low != nullptr)
                    EXPECT_EQ(line, yRange(f.fifth)) << f.file;
                else
                    EXPECT_EQ(line.rfind("xyplot 1 select 1-", 0), 0u) << f.file << ": " << line;
            }
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [](const std::string &l) { return l.find(" ymin ") != std::string::npos; }),
                      c.low != nullptr ? static_cast<long>(f.diagrams) : 0)
                << f.file;
        }
        // PAM-View: the ordinate's block, between AORD: and AABSC:, in both command files.
        for (const char *signal : {"lc1_sig1", "lc1_sig2", "lc3_sig1", "lc4_sig1"}) {
            const bool fifth = std::string(signal) == "lc1_sig2";
            const std::string range =
                c.low == nullptr ? "" : "ASET:\nAMIN: " + std::string(c.low) + "\nAMAX: " + (fifth ? c.high5 : c.high4) + "\n";
            for (const char *kind : {"_exp.cmdf", "_res.cmdf"}) {
                const std::string text = Slurp("pamview/" + std::string(signal) + kind);
                const size_t from = text.find("AORD:\n");
                const size_t to = text.find("AABSC:\n");
                ASSERT_LT(from, to) << signal << kind;
                EXPECT_EQ(text.substr(from, to - from),
                          "AORD:\nAXE:\n\"Acceleration\"\nEND\nACOL: 0\nATEXTCOL: 0\nAGRID:   ON\nADT:\n" + range +
                              "AOK:\n")
                    << signal << kind;
            }
        }
    }
}

TEST_F(Sessions, EveryPamviewCurveIsInTheCurveFileItOpens) {
    Prepare(5);
    s_.workspace().loadcases[0].datafiles[0].curves[1].label = s_.Text("a \"q\" {x}\\y");
    WriteCurveFiles();
    WritePamviewSessions();
    int checked = 0;
    for (const auto &entry : fs::directory_iterator("pamview")) {
        if (entry.path().extension() != ".cmdf") continue;
        const std::vector<std::string> lines = Lines(Slurp(entry.path()));
        const fs::path curves = "curves/" + lines[0].substr(std::string("OPENEXTERN: curves/").size());
        if (!fs::exists(curves)) {
            EXPECT_EQ(curves.filename(), "lc3_sig1_res.pv");  // ISO 9790: no res file, left as it is
            continue;
        }
        const std::set<std::string> names = CurveNames(curves);
        for (size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i] == "CRVATT:") {
                EXPECT_TRUE(names.count(Quoted(lines[i + 1]))) << lines[i + 1] << " in " << curves;
                ++checked;
            }
    }
    EXPECT_GT(checked, 50);
}

}  // namespace
