/*
 * Runs the built program end to end against control files written into a temporary directory, and
 * checks its exit code, its standard error text and the message file it leaves behind. ControlRun
 * owns that directory and a few empty curve files. Each Control call rewrites ctl.txt and reruns
 * the binary, so one ControlRun can serve several runs. Every control file ends with a STOP line,
 * which the program rejects as an unknown keyword, so even a run that accepts every block fails
 * with exit code 1 at a line the test can predict. The expected line numbers come from counting
 * the newlines of the text before them. The tests cover prompted answers, keyword checks in the
 * global block, load case blocks, signal lines, data file lines, and parameter files enciphered by
 * the encryption tool.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "e2e_support.h"

namespace {

namespace fs = std::filesystem;
using e2e::ReadFile;
using e2e::WriteFile;

// Start-up output up to the first line of the control file.
const std::string kAtControlFile = "*** VELKrate 4.2.0 ***\n.......";
// Every expected error text ends with this line naming the control file, so each case appends it
// after its own message.
const std::string kInFile = "In file ctl.txt\n";

// Every global parameter, so that nothing is asked.
const std::string kGlobals =
    "BEGIN GLOBAL_PARAMETERS\n"
    "K 2\nD_MIN 0.0\nD_MAX 0.2\nK_V 1\nK_G 1\nK_P 1\nG_V 1\nG_G 1\nG_P 1\nG_1 0.5\nG_2 0.5\n"
    "INT_MIN 0.8\nA_THRES 0.1\nB_THRES 0.1\nA_EVAL 0.1\nMIN_NORM 0.1\nOUTPUT_FORMAT E\n"
    "T_MIN/T_MAX x x\na_0/b_0 0.05 0.5\na_sigma/b_sigma 0 0\nY_NORM extremum\nPreT_LC/PostT_LC 0.1 0.1\n"
    "ISONAME_1-2/11-12 y y\nB_DELTA_END 0.1\nFONT_SMALL 10\nFONT_LARGE 12\nDES_MOD model\nDES_GLO basis\n"
    "WF_NORM yes\n";
// Kept apart from kGlobals so a case can put one extra keyword line before the block closes;
// LinesOf(kGlobals + kGlobalsEnd) is 31, the last line of a complete global block.
const std::string kGlobalsEnd = "END GLOBAL_PARAMETERS\n";

// Counts newline characters, which equals the line count when every line ends in '\n'; callers add
// 1 to reach the line that follows the text. Example: LinesOf(kGlobals) is 30, the BEGIN line plus
// 29 parameter lines.
int LinesOf(const std::string &text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// The run ends at this top-level line, so every test ends inside the control file.
std::string StopAt(int line) {
    // Expected tail for a run stopped by STOP at top level. Inside an open LOADCASE block the same
    // keyword gives a different message, which the signal and data file tests build themselves.
    return "Error: Unknown keyword STOP\n in line " + std::to_string(line) + "\n" + kInFile;
}

// One temporary working directory plus the result of the latest run. Tests that need fresh files
// make a new ControlRun for each case.
struct ControlRun {
    e2e::TempDir work;
    // Overwritten by each Control call, and references returned by Control point here, so a later
    // call changes what an earlier reference shows.
    e2e::RunResult result;

    ControlRun() {
        // The empty files let data file lines that name them be opened; missing.mme is not made,
        // which gives the case that cannot open its curve file.
        for (const char *name : {"test1.mme", "test2.mme", "sim.mme"}) WriteFile(work / name, "");
    }
    // Writes the text to ctl.txt and runs the program with that file name as the default argument.
    // stdinText answers the interactive questions; an empty string means input is at its end from
    // the start.
    const e2e::RunResult &Control(const std::string &text, const std::string &stdinText = "",
                                  std::vector<std::string> args = {"ctl.txt"}) {
        WriteFile(work / "ctl.txt", text);
        e2e::RunOptions options;
        options.workDir = work.path();
        options.args = std::move(args);
        options.stdinText = stdinText;
        // INST_PATH points at the source tree, as it does for the encryption tool in Encipher.
        options.env = {{"INST_PATH", e2e::SourceDir().string()}, {"BROWSER", std::nullopt}};
        result = e2e::Run(VELKRATE_BIN, options);
        return result;
    }
    // The whole content of VELKrate.msg in the working directory; the tests compare it with an
    // expected string, often the empty one.
    std::string Messages() const { return ReadFile(work / "VELKrate.msg"); }
};

// Leaves every global value out and keeps the load case blocks empty, so each value is asked on
// standard error in a fixed order. The expected prompts pin down that order and show which answer
// each question consumed.
TEST(ControlFileGlobals, PromptsReadTheAnswersAsFormattedReads) {
    ControlRun run;
    // Seven lines with STOP on the seventh, hence StopAt(7) below.
    const std::string control = "BEGIN GLOBAL_PARAMETERS\nEND GLOBAL_PARAMETERS\n"
                                "BEGIN LOADCASE\nBEGIN SUBLOADCASE\nEND SUBLOADCASE\nEND LOADCASE\nSTOP\n";
    // Formatted answers: the rest of each line is discarded. Words: several on one line.
    const std::string answers =
        "2 junk after the number\n0.1\n0.2\n1\n0x2\n010\n1\n1\n1\n0.5\n0.5\n"
        "0\n"  // INT_MIN 0 is accepted as an answer
        "0.1\n0.1\n0.1\n0.1\n"
        "hypergraph\n"
        "model basis x 0.1 0.05 0.5 0 0 extremum 0.1 0.1 y n 0.01 10 12 y\n"
        "0.25sub-name sub-description 2 lc-name lc-description\n";
    // The line "model basis x 0.1 ... y" answers 17 questions in a row, DES_MOD through WF_NORM,
    // because those are read word by word. "0.25sub-name" gives a weight of 0.25 and then the name
    // "sub-name". INT_MIN 0 passes as an answer, although the same value as a keyword line fails
    // its bound check in the next test.
    const auto &r = run.Control(control, answers);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
              kAtControlFile +
                  "Enter exponent K for the corridor method:\n"
                  "Enter D_MIN for the phase correlation:\n"
                  "Enter D_MAX for the phase correlation:\n"
                  "Enter exponent K_V for the progression rating of the cross correlation:\n"
                  "Enter exponent K_G for the size rating of the cross correlation:\n"
                  "Enter exponent K_P for the phase rating of the cross correlation:\n"
                  "Enter factor G_V for the progression rating of the cross correlation:\n"
                  "Enter factor G_G for the size rating of the cross correlation:\n"
                  "Enter factor G_P for the phase rating of the cross correlation:\n"
                  "Enter factor G_1 for the corridor correlation:\n"
                  "Enter factor G_2 for the cross correlation:\n"
                  "Enter the minimum time interval INT_MIN for the cross correlation:\n"
                  "Enter the threshold value A_THRES for the calculation of the start of evaluation interval:\n"
                  "Enter the threshold value B_THRES for the calculation of the end of the evaluation interval:\n"
                  "Enter A_EVAL to enlarge the the evaluation interval:\n"
                  "Enter MIN_NORM to define 'small signals':\n"
                  "Enter the program used to create the curve images:\n"
                  "Enter modell description (DES_MOD):\n"
                  "Enter evaluation basis (DES_GLO):\n"
                  "Specify global t_min:\n"
                  "Specify global t_max:\n"
                  "Specify global inner corridor scale factor a_0:\n"
                  "Specify global outer corridor scale factor b_0:\n"
                  "Specify global inner corridor standard deviation factor a_sigma:\n"
                  "Specify global outer corridor standard deviation factor b_sigma:\n"
                  "Specify global reference value for the corridor method Y_norm:\n"
                  "Specify global diagram margin before the evaluation interval PreT_LC:\n"
                  "Specify global diagram margin after the evaluation interval PostT_LC:\n"
                  "Ignore testobject and seat position (character 1-2) in iso names (y/n) ?\n"
                  "Ignore fine location (character 11-12) in iso names (y/n) ?\n"
                  "Enter the margin to shorten the evaluation interval:\n"
                  "Enter small font size for html reports:\n"
                  "Enter large font size for html reports:\n"
                  "WF_NORM not defined. Should all weighting factors be normalized (y/n) ?\n"
                  // A number glued to a word: the weight reads the number, the next question the rest.
                  "Enter weigth for subloadcase 1 (loadcase 1):\n"
                  "Enter name for subloadcase 1 (loadcase 1):\n"
                  "Enter description for subloadcase 1 (loadcase 1):\n"
                  "Enter weigth for loadcase 1:\n"
                  "Enter name for loadcase 1:\n"
                  "Enter description for loadcase 1:\n" +
                  StopAt(7));

    // Without answers (standard input at its end): the first question for a
    // number ends the run, naming the keyword that would have answered it.
    const auto &empty = run.Control(control, "");
    // Same ControlRun and control file, no input; result is overwritten, so r above now shows this
    // run as well.
    EXPECT_EQ(empty.exitCode, 1);
    // K is the first question, so the run stops there, and the message names K and the block it
    // belongs in.
    EXPECT_EQ(empty.err, kAtControlFile +
                             "Enter exponent K for the corridor method:\n"
                             "Error: no answer for K (end of input): give K in the GLOBAL_PARAMETERS block\n" +
                             kInFile);
}

// Each case adds one keyword line to the complete global block. It expects either that line's
// error or, if the line is accepted, the STOP error on the line after END GLOBAL_PARAMETERS. The
// messages field is the whole expected message file. It is non-empty only for the "Global
// parameter" bound errors and the unknown signal type.
TEST(ControlFileGlobals, KeywordLinesAndEndChecks) {
    const int end = LinesOf(kGlobals) + 2;  // the line of END GLOBAL_PARAMETERS with one extra line before it
    const std::string at = std::to_string(end - 1);
    // A DIM_WEIGHTS factor error ends with the signal type code and the line of the case, as built
    // here.
    auto dimAt = [&at](const std::string &code) { return ", DIM_WEIGHTS " + code + ", line " + at + "\n" + kInFile; };
    const struct {
        std::string line;
        std::string err;
        std::string messages;
    } cases[] = {
        {"K 2.5", "Error: line " + at + ", parameter K=2.500000 should be integer\n" + kInFile, ""},
        {"K_V 1.5", "Error: line " + at + ", parameter K_V=1.500000 should be integer\n" + kInFile, ""},
        {"K 2.000001", StopAt(end + 1), ""},
        // Just outside the tolerance of 0.00001 that makes 2.000001 whole.
        {"K 2.01", "Error: line " + at + ", parameter K=2.010000 should be integer\n" + kInFile, ""},
        // An exponent or a hexadecimal number is read whole, and is no whole number as written.
        {"K 1e1", "Error: line " + at + ", parameter K=10.000000 should be integer\n" + kInFile, ""},
        {"K 0x1A", "Error: line " + at + ", parameter K=26.000000 should be integer\n" + kInFile, ""},
        {"K=2", "Error: Unknown keyword: |K=2\n| ... in line " + at + "\n" + kInFile, ""},
        {"  # indented", "Error: Unknown keyword: |# indented\n| ... in line " + at + "\n" + kInFile, ""},
        {"INT_MIN 0", "Error: INT_MIN 0.000000 out of bounds (0-1) in line " + at + "\n" + kInFile, ""},
        {"INT_MIN 1", StopAt(end + 1), ""},
        // D_MINIMUM is D_MIN, read from one character behind the keyword: "MUM 3" is no number.
        {"D_MINIMUM 3", "Error: line " + at + " of file ctl.txt: value 'MUM' is not a number\n" + kInFile, ""},
        {"D_MIN 3", "\nError: Global parameter D_MIN > 1.000000\nQuitting\n\n" + kInFile,
         "\nError: Global parameter D_MIN > 1.000000"},
        {"A_EVAL -0.5", "\nError: Global parameter A_EVAL < 0.000000\nQuitting\n\n" + kInFile,
         "\nError: Global parameter A_EVAL < 0.000000"},
        {"a_0/b_0 0.5 0.5", "\nError: global parameter b0 <= a0!\nQuitting!\n\n" + kInFile, ""},
        {"FONT_SMALL px12", "\nError: global parameter FONT_SMALL <= 0!\nQuitting!\n\n" + kInFile, ""},
        {"FONT_LARGE 0", "\nError: global parameter FONT_LARGE <= 0!\nQuitting!\n\n" + kInFile, ""},
        {"T_UNIT ms", "Error: found deprecated keyword T_UNIT !\n" + kInFile, ""},
        // A word that is no rating type: the message lists the words that are.
        {"Y_NORM bogus_type",
         "Error: line " + at + " of file ctl.txt: value 'bogus_type' is not a number\n"
         "Y_NORM takes a number, extremum or a rating type: corridor, peak, peak_low, peak_low_5, peak_high, "
         "peak_high_5\n" + kInFile,
         ""},
        {"T_MIN/T_MAX soon 0.1",
         "Error: line " + at + ", T_MIN/T_MAX value 'soon' is neither a number, x nor automatic\n" + kInFile, ""},
        {"DIM_WEIGHTS AC 1 1", "Error: Wrong number of arguments in DIM_WEIGHTS definition !\n" + kInFile, ""},
        {"DIM_WEIGHTS AC", "Error: Wrong number of arguments in DIM_WEIGHTS definition !\n" + kInFile, ""},
        {"DIM_WEIGHTS AC 0 0 0 1 1", "Error: Wrong DIM_WEIGHTS definition gv + gg + gp < 0 !\n" + kInFile, ""},
        {"DIM_WEIGHTS AC 1 1 1 0 0", "Error: Wrong DIM_WEIGHTS definition g1 + g2 < 0 !\n" + kInFile, ""},
        // A negative factor among the first five, whose sums would pass;
        // the sixth below -1 means "not given".
        {"DIM_WEIGHTS DS 1 1 1 -0.5 1.5", "Error: G_1 = -0.500000 < 0.0" + dimAt("DS"), ""},
        {"DIM_WEIGHTS AC -1 1 1 1 1", "Error: gv = -1.000000 < 0.0" + dimAt("AC"), ""},
        {"DIM_WEIGHTS AC 1 -1 2 1 1", "Error: gg = -1.000000 < 0.0" + dimAt("AC"), ""},
        {"DIM_WEIGHTS FO 1 1 -0.25 1 1 0.5", "Error: gp = -0.250000 < 0.0" + dimAt("FO"), ""},
        {"DIM_WEIGHTS AC 1 1 1 1.5 -0.5 -1", "Error: G_2 = -0.500000 < 0.0" + dimAt("AC"), ""},
        {"DIM_WEIGHTS AC 1 1 1 1 1 -1.5", StopAt(end + 1), ""},
        // Sums that overflow.
        {"DIM_WEIGHTS AC 1e308 1e308 1e308 1 1", "Error: gv + gg + gp is not a finite number" + dimAt("AC"), ""},
        {"DIM_WEIGHTS AC 1 1 1 1e308 1e308", "Error: G_1 + G_2 is not a finite number" + dimAt("AC"), ""},
        // The open upper bound of a global factor reads as it is written.
        {"G_1 1e41", "\nError: Global parameter G_1 > 9e+40\nQuitting\n\n" + kInFile,
         "\nError: Global parameter G_1 > 9e+40"},
        {"G_P 9.5e40", "\nError: Global parameter G_P > 9e+40\nQuitting\n\n" + kInFile,
         "\nError: Global parameter G_P > 9e+40"},
        {"DIM_WEIGHTS XY 1 1 1 1 1", "Signal type in: 'XY 1 1 1 1 1\n' unknown\n" + StopAt(end + 1),
         "Signal type in: 'XY 1 1 1 1 1\n' unknown\n"},
        {"OUTPUT_FORMAT xyz",
         "Unknown postprozessor program: xyz\n!\nHypergraph, LSPOST and Pamview are supported.\n"
         "No HTML output is created.\n" +
             StopAt(end + 1),
         ""},
    };
    // A new ControlRun per case, so no file from one case reaches the next.
    for (const auto &c : cases) {
        ControlRun run;
        // The case line sits just before END GLOBAL_PARAMETERS, and STOP follows the block at top
        // level.
        const auto &r = run.Control(kGlobals + c.line + "\n" + kGlobalsEnd + "STOP\n");
        // Streaming the case line into each expectation names the failing case in the test output.
        EXPECT_EQ(r.exitCode, 1) << c.line;
        EXPECT_EQ(r.err, kAtControlFile + c.err) << c.line;
        EXPECT_EQ(run.Messages(), c.messages) << c.line;
    }
}

// Checks that comment lines, blank lines and the lines inside SIGNALS and DATAFILES blocks all
// advance the one line counter shown in LOADCASE and SUBLOADCASE errors. It also checks the bound
// checks of load case parameters.
TEST(ControlFileLoadcases, BlocksAndTheirLineNumbers) {
    // A signal line with the sixteen fields after its name that a signal needs, between its block
    // markers.
    const std::string signals = "BEGIN SIGNALS\n11HEAD0000H3ACXA 1 x x x x x x x x x x NOTSPEC x x x x\nEND SIGNALS\n";
    // Two data files, both created empty by ControlRun, so the load case has curves to compare.
    const std::string datafiles = "BEGIN DATAFILES\ntest1.mme 0 mm-kg-ms n\nsim.mme 0\nEND DATAFILES\n";
    // Sixteen lines: five up to WF_LC, three of signals, four of data files, then an empty line, a
    // line of blanks, END LOADCASE and a comment. Two copies put STOP at 32 + 32 = 64.
    const std::string loadcase = "# a load case\nBEGIN LOADCASE\nNAM_LC a\nDES_LC b\nWF_LC 1\n" + signals +
                                 datafiles + "\n   \nEND LOADCASE\n# comment\n";
    const int first = LinesOf(kGlobals + kGlobalsEnd) + 1;
    // The FOO case shows that BEGIN LOADCASES opens a LOADCASE block. A tab before NAM_LC makes it
    // an unknown keyword. A lowercase iso9790 is an unknown METHOD. The text after ';' is dropped
    // from a SUBLOADCASE METHOD, and its trailing space stays in the message.
    const struct {
        std::string body;
        std::string err;
        std::string messages;
    } cases[] = {
        // Comment lines, blank lines and the lines of the blocks all count.
        {loadcase + loadcase + "STOP\n", StopAt(first + 2 * LinesOf(loadcase)), ""},
        {"BEGIN LOADCASES\nFOO\n", "Error: Unknown keyword FOO\n in the LOADCASE block line " +
                                       std::to_string(first + 1) + "\n" + kInFile,
         ""},
        {"BEGIN LOADCASE\n\tNAM_LC a\n",
         "Error: Unknown keyword \tNAM_LC a\n in the LOADCASE block line " + std::to_string(first + 1) + "\n" + kInFile,
         ""},
        {"BEGIN LOADCASE\nBEGIN SUBLOADCASE\nNAM_LC a\n",
         "Error: Unknown keyword NAM_LC a\n in the SUBLOADCASE block line " + std::to_string(first + 2) + "\n" +
             kInFile,
         ""},
        {"BEGIN LOADCASE\nMETHOD iso9790\n",
         "\nError: loadcase parameter:\nMETHOD = iso9790\n\nunkown.\nQuitting\n\n" + kInFile,
         "\nError: loadcase parameter:\nMETHOD = iso9790\n"},
        {"BEGIN LOADCASE\nBEGIN SUBLOADCASE\nMETHOD ISO 18571 ; x\n",
         "\nError: Subloadcase parameter:\nMETHOD = ISO 18571 \nunkown.\nQuitting\n\n" + kInFile,
         "\nError: Subloadcase parameter:\nMETHOD = ISO 18571 "},
        {"BEGIN LOADCASE\nMinOrd_LC 0.5\n", "\nError: Loadcase parameter MinOrd_LC < 1.000000\nQuitting\n\n" + kInFile,
         "\nError: Loadcase parameter MinOrd_LC < 1.000000"},
        {"BEGIN LOADCASE\nPreT_LC 0.1\nWF_LC -1\nMinOrd_LC automatic\nBEGIN SUBLOADCASE\nPreT_SLC 0.1\n",
         "\nError: Subloadcase parameter PreT_SLC < 1.000000\nQuitting\n\n" + kInFile,
         "\nError: Subloadcase parameter PreT_SLC < 1.000000"},
        // A subloadcase weight names the subloadcase and its load case as
        // far as the block has named them by its line.
        {"BEGIN LOADCASE\nNAM_LC front\nBEGIN SUBLOADCASE\nNAM_SLC head\nWF_SLC -1\n",
         "\nError: Subloadcase parameter WF_SLC < 0.000000, subloadcase head, loadcase front, line " +
             std::to_string(first + 4) + "\nQuitting\n\n" + kInFile,
         "\nError: Subloadcase parameter WF_SLC < 0.000000, subloadcase head, loadcase front, line " +
             std::to_string(first + 4)},
        {"BEGIN LOADCASE\nBEGIN SUBLOADCASE\nWF_SLC 1e41\nNAM_SLC head\n",
         "\nError: Subloadcase parameter WF_SLC > 9e+40, subloadcase (null), loadcase (null), line " +
             std::to_string(first + 2) + "\nQuitting\n\n" + kInFile,
         "\nError: Subloadcase parameter WF_SLC > 9e+40, subloadcase (null), loadcase (null), line " +
             std::to_string(first + 2)},
    };
    for (const auto &c : cases) {
        ControlRun run;
        // The body follows a complete global block. Bodies without STOP end with their error while
        // the load case is still open.
        const auto &r = run.Control(kGlobals + kGlobalsEnd + c.body);
        EXPECT_EQ(r.exitCode, 1) << c.body;
        EXPECT_EQ(r.err, kAtControlFile + c.err) << c.body;
        EXPECT_EQ(run.Messages(), c.messages) << c.body;
    }
}

// Each case puts one line in the SIGNALS block of a load case named front. The cases imply this
// column layout: name, a number, Y_norm in column 3, t_min, t_max, gv, gg, gp, G_1, G_2, a0, b0,
// the NOTSPEC field, a_sigma, b_sigma, D_MIN, D_MAX, and an optional filter class.
TEST(ControlFileLoadcases, SignalLines) {
    const std::string head = kGlobals + kGlobalsEnd + "BEGIN LOADCASE\nNAM_LC front\nBEGIN SIGNALS\n";
    const std::string line = std::to_string(LinesOf(head) + 1);
    // Fifteen fields. After S this is one short of the sixteen needed, and one more "x" makes the
    // line complete, as the first and third cases show.
    const std::string tokens15 = "1 x x x x x x x x x x NOTSPEC x x x";
    // Suffix that signal errors carry: the signal name, its load case and the line of the signal.
    const std::string at = ", signal S, loadcase front, line " + line;
    // The unknown filter message repeats the token as written, spaces included, and then lists the
    // accepted classes.
    auto unknownFilter = [&at](const std::string &token) {
        return "Error: unknow filter class " + token + at +
               "\nWrite the filter class as A (CFC 1000), B (CFC 600), C (CFC 180), D (CFC 60) or 0 (no filter)\n";
    };
    // Bound errors use the layout with blank lines around the message and "Quitting".
    auto rangeError = [&at](const std::string &bound) {
        return "\nError: Signal parameter " + bound + at + "\nQuitting\n\n";
    };
    // An empty err means the line is accepted. A non-number in the second column ("one") gets the
    // same message as a line that is too short.
    const struct {
        std::string signal;
        std::string err;
    } cases[] = {
        {"S " + tokens15, "Error: Not enough parameter for signal S, loadcase: front at line " + line + " specified\n"},
        {"S one x x x x x x x x x x NOTSPEC x x x x",
         "Error: Not enough parameter for signal S, loadcase: front at line " + line + " specified\n"},
        {"S " + tokens15 + " x", ""},
        {"S " + tokens15 + " x c", ""},
        {"S " + tokens15 + " x 0", ""},
        // The filter class is a letter; a token that holds a number must
        // hold the class of its letter (C180, CFC180, a1000, D60 read).
        {"S " + tokens15 + " x E", unknownFilter("E")},
        {"S " + tokens15 + " x CFC60", unknownFilter("CFC60")},
        {"S " + tokens15 + " x CFC1000", unknownFilter("CFC1000")},
        {"S " + tokens15 + " x Cfc_1000", unknownFilter("Cfc_1000")},
        {"S " + tokens15 + " x C60", unknownFilter("C60")},
        {"S " + tokens15 + " x c1000", unknownFilter("c1000")},
        {"S " + tokens15 + " x A100", unknownFilter("A100")},
        {"S " + tokens15 + " x B60", unknownFilter("B60")},
        {"S " + tokens15 + " x D600", unknownFilter("D600")},
        {"S " + tokens15 + " x C180/60", unknownFilter("C180/60")},
        {"S " + tokens15 + " x CFC18", unknownFilter("CFC18")},
        {"S " + tokens15 + " x CFC1800", unknownFilter("CFC1800")},
        {"S " + tokens15 + " x 60", unknownFilter("60")},
        // A class written apart from its number reads as the two written together.
        {"S " + tokens15 + " x CFC 60", unknownFilter("CFC 60")},
        {"S " + tokens15 + " x CFC 1000", unknownFilter("CFC 1000")},
        {"S " + tokens15 + " x cfc  600", unknownFilter("cfc  600")},
        {"S " + tokens15 + " x D 180", unknownFilter("D 180")},
        {"S " + tokens15 + " x C 180", ""},
        {"S " + tokens15 + " x D head", ""},
        {"S " + tokens15 + " x C180", ""},
        {"S " + tokens15 + " x CFC180", ""},
        {"S " + tokens15 + " x a1000", ""},
        {"S " + tokens15 + " x D60", ""},
        {"S " + tokens15 + " x b600", ""},
        {"S " + tokens15 + " x 060", ""},
        {"S " + tokens15 + " x CFC", ""},
        {"S 1 x 0.05 0.01 x x x x x x x NOTSPEC x x x x",
         "Error: t_min= 0.050000 > t_max= 0.010000, signal S, loadcase front, line " + line + "\n"},
        {"S 1 x x x -1 0 0 x x x x NOTSPEC x x x x",
         "Error: gv = -1.000000 < 0.0, signal S, loadcase front, line " + line + "\n"},
        // The range checks name the signal, its load case and its line;
        // the open upper bound reads as it is written.
        {"S 1 x x x x x x 1 -1 x x NOTSPEC x x x x", rangeError("G_2 < 0.000000")},
        {"S 1 x x x x x x 1e41 1 x x NOTSPEC x x x x", rangeError("G_1 > 9e+40")},
        {"S 1 x x x x x x 1 1e41 x x NOTSPEC x x x x", rangeError("G_2 > 9e+40")},
        {"S 1 x x x x x x x x -0.1 x NOTSPEC x x x x", rangeError("a0 < 0.000000")},
        {"S 1 x x x x x x x x 1e41 1e42 NOTSPEC x x x x", rangeError("a0 > 9e+40")},
        {"S 1 x x x x x x x x x x NOTSPEC 1.5 x x x", rangeError("a_sigma > 1.000000")},
        {"S 1 x x x x x x x x x x NOTSPEC x -1 x x", rangeError("b_sigma < 0.000000")},
        {"S 1 x x x x x x x x x x NOTSPEC x x 3 x", rangeError("D_MIN > 1.000000")},
        {"S 1 x x x x x x x x x x NOTSPEC x x x -0.5", rangeError("D_MAX < 0.000000")},
        // Factors that are each finite but overflow their sum.
        {"S 1 x x x 1e308 1e308 1e308 x x x x NOTSPEC x x x x",
         "Error: gv + gg + gp is not a finite number, signal S, loadcase front, line " + line + "\n"},
        {"S 1 x x x 1e308 1e308 0 x x x x NOTSPEC x x x x",
         "Error: gv + gg + gp is not a finite number, signal S, loadcase front, line " + line + "\n"},
        {"S 1 x x x 1e308 0 0 x x x x NOTSPEC x x x x", ""},
        {"S 1 x x x x x x x x 0.5 0.5 NOTSPEC x x x x", "Error: signal parameter b0 <= a0!\nSignal: S\nQuitting!\n\n"},
        // A rating type that does not exist: the message names those that do.
        {"S 1 bogus_type x x x x x x x x x NOTSPEC x x x x",
         "Error: line " + line + " of file ctl.txt: value 'bogus_type' is not a number\n"
         "Column 3 of a signal line takes Y_norm (a number, x or extremum) or, for ISO9790, a rating type: "
         "corridor, peak, peak_low, peak_low_5, peak_high, peak_high_5\n"},
        {"S 1 x x x x x x x x x x NOTSPEC x x 0.5 0.4",
         "Error: D_min= 0.500000 > D_max= 0.400000, signal S, loadcase front, line " + line + "\n"},
        // A comment needs its '#' in the first column.
        {" # x", "Error: Not enough parameter for signal #, loadcase: front at line " + line + " specified\n"},
    };
    for (const auto &c : cases) {
        ControlRun run;
        const auto &r = run.Control(head + c.signal + "\nEND SIGNALS\nSTOP\n");
        EXPECT_EQ(r.exitCode, 1) << c.signal;
        // For an accepted line the run reads END SIGNALS and then fails at STOP, two lines below
        // the signal, inside the still-open LOADCASE block.
        EXPECT_EQ(r.err, kAtControlFile + (c.err.empty() ? "Error: Unknown keyword STOP\n in the LOADCASE block line " +
                                                               std::to_string(LinesOf(head) + 3) + "\n"
                                                         : c.err) +
                             kInFile)
            << c.signal;
    }
    // No signal at all; a name that is still unset is shown as (null).
    ControlRun run;
    // Only a blank line between the markers. The error names load case 1 and the END SIGNALS line,
    // 31 + 4 = 35.
    auto r = run.Control(kGlobals + kGlobalsEnd + "BEGIN LOADCASE\nBEGIN SIGNALS\n\nEND SIGNALS\n");
    EXPECT_EQ(r.err, kAtControlFile + "Error: No signals for loadcase 1 up to line " +
                         std::to_string(LinesOf(kGlobals + kGlobalsEnd) + 4) + " found !\n" + kInFile);
    r = run.Control(kGlobals + kGlobalsEnd + "BEGIN LOADCASE\nBEGIN SIGNALS\nS 1 x\n");
    EXPECT_EQ(r.err, kAtControlFile + "Error: Not enough parameter for signal S, loadcase: (null) at line " +
                         std::to_string(LinesOf(kGlobals + kGlobalsEnd) + 3) + " specified\n" + kInFile);
}

// Each case fills a DATAFILES block. It expects a unit, count, length or file error, or, when the
// block is accepted, the STOP error inside the open LOADCASE block.
TEST(ControlFileLoadcases, DatafileLines) {
    // 33 lines, so the first data file line is 34.
    const std::string head = kGlobals + kGlobalsEnd + "BEGIN LOADCASE\nBEGIN DATAFILES\n";
    const std::string first = std::to_string(LinesOf(head) + 1);
    // Accepted cases end here. The first case gives 33 + 4 = 37 (two file lines, END DATAFILES,
    // STOP); the second gives 39, because its blank and comment lines count too.
    const std::string stop = "Error: Unknown keyword STOP\n in the LOADCASE block line ";
    // The units field joins its parts with '-'. "m-mm-kg-ms" is accepted alongside the three-part
    // forms, and unknown units are reported upper-cased (sec as SEC, g as G, cm as CM). An empty
    // block is reported at the END DATAFILES line, 34.
    const struct {
        std::string lines;
        std::string err;
    } cases[] = {
        {"test1.mme 0.0 mm-kg-ms n\nsim.mme 0.5 MM-T-S y\n", stop + std::to_string(LinesOf(head) + 4) + "\n"},
        {"test1.mme 0\n  \n# c\nsim.mme 0\n", stop + std::to_string(LinesOf(head) + 6) + "\n"},
        {"test1.mme 0 m-mm-kg-ms n\nsim.mme 0\n", stop + std::to_string(LinesOf(head) + 4) + "\n"},
        {"test1.mme dummy\n", "Error: Not enough parameter (seperated with blanks) in curve file definition line " +
                                  first + "\n"},
        {"test1.mme\n", "Error: Not enough parameter (seperated with blanks) in curve file definition line " +
                            first + "\n"},
        {"test1.mme 0 mm-kg-sec n\n", "Error: Unknown time unit SEC for file test1.mme !\n"},
        {"test1.mme 0 kg-s n\n",
         "Error: Missing '-' between time and mass unit in the definition of the system of units for file test1.mme !\n"},
        {"test1.mme 0 mmkgs n\n", "Error: No '-' found in the definition of the system of units for file test1.mme !\n"},
        {"test1.mme 0 mm-g-s n\n", "Error: Unknown mass unit G for file test1.mme !\n"},
        {"test1.mme 0 cm-mm-kg-s n\n", "Error: Unknown length unit CM for file test1.mme !\n"},
        {"missing.mme 0\n", "Error: Can't open curve file missing.mme used in line: " + first + "!\n"},
        {std::string(4096, 'a') + " 0\n", "Error: line " + first + " of file ctl.txt is longer than 4095 characters\n"},
        {"sim.mme 0\n", "Error: Loadcase 1 has only one datafile. Can't compare curves!\n\n"},
        {"", "Error: Specify at least 1 curve file for loadcase 1, line " + std::to_string(LinesOf(head) + 1) + "!\n"},
    };
    // A fresh ControlRun per case keeps each run's files apart.
    for (const auto &c : cases) {
        ControlRun run;
        const auto &r = run.Control(head + c.lines + "END DATAFILES\nSTOP\n");
        EXPECT_EQ(r.exitCode, 1) << c.lines;
        EXPECT_EQ(r.err, kAtControlFile + c.err + kInFile) << c.lines;
    }
    // ISO 9790 takes one data file when its METHOD comes before the block.
    ControlRun run;
    // METHOD ISO9790 read before the block lets a single data file pass, so the run reaches STOP
    // at 31 + 6 = 37.
    auto r = run.Control(kGlobals + kGlobalsEnd +
                         "BEGIN LOADCASE\nMETHOD ISO9790\nBEGIN DATAFILES\nsim.mme 0\nEND DATAFILES\nSTOP\n");
    EXPECT_EQ(r.err, kAtControlFile + stop + std::to_string(LinesOf(kGlobals + kGlobalsEnd) + 6) + "\n" + kInFile);
    // With METHOD after the block, the single-file error comes first, so the later METHOD does not
    // change the outcome.
    r = run.Control(kGlobals + kGlobalsEnd +
                    "BEGIN LOADCASE\nBEGIN DATAFILES\nsim.mme 0\nEND DATAFILES\nMETHOD ISO9790\n");
    EXPECT_EQ(r.err, kAtControlFile + "Error: Loadcase 1 has only one datafile. Can't compare curves!\n\n" + kInFile);
}


// A parameter file enciphered by the encryption tool of the same installation.
void Encipher(const ControlRun &run, const std::string &plain, const std::string &name) {
    // The encryption tool runs in the same working directory with -e, the plain file, the output
    // name and a fourth argument. It must exit with 0.
    WriteFile(run.work / "plain.txt", plain);
    e2e::RunOptions options;
    options.workDir = run.work.path();
    options.args = {"-e", "plain.txt", name, "secret"};
    options.env = {{"INST_PATH", e2e::SourceDir().string()}};
    ASSERT_EQ(e2e::Run(VELKRATE_ENCRYPT_BIN, options).exitCode, 0);
}

// PARAM_FILE inside GLOBAL_PARAMETERS: the deciphered lines are read as block lines without
// questions, and each one counts on the line counter, so STOP moves down by the number of lines
// read.
TEST(ControlFileParamFile, DecipheredLinesAreReadWithoutQuestions) {
    // The control file supplies the BEGIN line itself, so 29 parameter lines remain.
    const std::string params = kGlobals.substr(kGlobals.find('\n') + 1);  // without the BEGIN line
    const int paramLines = LinesOf(params);
    // The second text is read up to its own END line: the comment, 29 parameters and END make 31
    // lines. The line after END is never read, so it is not counted.
    const struct {
        std::string plain;
        int deciphered;  // lines of the enciphered text that are read
    } texts[] = {
        {params, paramLines},
        {"# enciphered comment\n" + params + "END GLOBAL_PARAMETERS\nignored\n", paramLines + 2},
    };
    for (const auto &t : texts) {
        ControlRun run;
        Encipher(run, t.plain, "params.enc");
        // Eight lines: a comment, BEGIN, a comment, PARAM_FILE with extra spaces and a ';' note, a
        // blank line, a comment, END and STOP. So STOP is at 8 plus the deciphered lines, for
        // example 37 for the first text.
        const std::string control =
            "# c\nBEGIN GLOBAL_PARAMETERS\n# comment\nPARAM_FILE  params.enc ; note \n\n# c\nEND GLOBAL_PARAMETERS\nSTOP\n";
        // No standard input, so any question asked would end the run with the no-answer error
        // instead.
        const auto &r = run.Control(control, "");
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, kAtControlFile + StopAt(8 + t.deciphered));
        // The deciphered parameters go to neither the message file nor the log.
        EXPECT_EQ(run.Messages(), "");
        // DES_MOD is one of the deciphered keywords, and its absence from VELKrate.log shows the
        // parameter text was not written there.
        EXPECT_EQ(ReadFile(run.work / "VELKrate.log").find("DES_MOD"), std::string::npos);
    }

    // Values missing from the parameter file are not asked for; the end checks judge the defaults.
    ControlRun run;
    // A parameter file with only K in it. No question is asked for the rest, and the font size end
    // check is the one that fails.
    Encipher(run, "K 2\n", "params.enc");
    const auto &r = run.Control("BEGIN GLOBAL_PARAMETERS\nPARAM_FILE params.enc\nEND GLOBAL_PARAMETERS\n");
    EXPECT_EQ(r.err, kAtControlFile + "\nError: global parameter FONT_SMALL <= 0!\nQuitting!\n\n" + kInFile);
}

// One ControlRun serves every case. The files are prepared once, and ctl.txt is rewritten for each
// run.
TEST(ControlFileParamFile, Errors) {
    ControlRun run;
    const std::string params = kGlobals.substr(kGlobals.find('\n') + 1);
    Encipher(run, params + "BAD keyword\n", "bad.enc");
    Encipher(run, params, "params.enc");
    // "# " plus 4094 characters makes a 4096-character line, one past the 4095 limit the error
    // names.
    Encipher(run, "# " + std::string(4094, 'c') + "\n", "long.enc");
    const std::string encrypted = ReadFile(run.work / "params.enc");
    // Only the first 12 bytes of a valid enciphered file, which the program reports as damaged.
    WriteFile(run.work / "cut.enc", encrypted.substr(0, 12));
    // Dropping 3 bytes leaves the enciphered text no longer a whole number of 8-byte blocks, which
    // the case expects to be reported.
    WriteFile(run.work / "cut_text.enc", encrypted.substr(0, encrypted.size() - 3));  // inside the last block
    // Plain text under an .enc name, expected to fail the format check.
    WriteFile(run.work / "plain.enc", params);
    fs::create_directory(run.work / "dir.enc");
    // Opening a named pipe for reading waits for a writer, so the case expects it to be refused
    // like the directory.
    ASSERT_EQ(::mkfifo((run.work / "fifo.enc").c_str(), 0600), 0);
    const std::string begin = "BEGIN GLOBAL_PARAMETERS\n";
    const std::string end = "END GLOBAL_PARAMETERS\n";
    const struct {
        std::string control;
        std::string err;
    } cases[] = {
        {begin + "K 2\nPARAM_FILE params.enc\n", "Error: Mixing parameter file and global parameters not allowed !\n"},
        {begin + "\nPARAM_FILE params.enc\n", "Error: Mixing parameter file and global parameters not allowed !\n"},
        {begin + "PARAM_FILE nosuch.enc\n", "Error: Can't open crypted parameter file !\n"},
        {begin + "PARAM_FILE plain.enc\n", "Error: Crypted parameter file has wrong format !\n"},
        {begin + "PARAM_FILE cut.enc\n", "Error: Crypted parameter file seems to be damaged !\n"},
        // The end of the last line would be lost without a word.
        {begin + "PARAM_FILE cut_text.enc\n" + end,
         "Error: Crypted parameter file cut_text.enc is cut short: its text is not a whole number of 8-byte "
         "blocks !\n"},
        // Only a regular file: a FIFO would block the run.
        {begin + "PARAM_FILE dir.enc\n", "Error: Can't open crypted parameter file !\n"},
        {begin + "PARAM_FILE fifo.enc\n", "Error: Can't open crypted parameter file !\n"},
        // Deciphered lines count on the one line counter.
        {"# c\n" + begin + "PARAM_FILE bad.enc\n" + end,
         "Error: Unknown keyword: |BAD keyword\n| ... in line " + std::to_string(3 + LinesOf(params) + 1) + "\n"},
        {begin + "PARAM_FILE long.enc\n" + end, "Error: line 3 of file long.enc is longer than 4095 characters\n"},
        {begin + "PARAM_FILE params.enc\nK 2\n" + end,
         "Error: Unknown keyword: |K 2\n| ... in line " + std::to_string(2 + LinesOf(params) + 1) + "\n"},
        // A second parameter block cannot mix plain values into the encrypted ones.
        {begin + "PARAM_FILE params.enc\n" + end + kGlobals + end,
         "Error: PARAM_FILE block must be the only GLOBAL_PARAMETERS block\n"},
    };
    for (const auto &c : cases) {
        // No input, so a case that reached a question would fail with the no-answer error instead
        // of its expected text.
        const auto &r = run.Control(c.control, "");
        EXPECT_EQ(r.exitCode, 1) << c.control;
        EXPECT_EQ(r.err, kAtControlFile + c.err + kInFile) << c.control;
    }
}

}  // namespace
