// What a study says must be something the rating can use. Each row damages one
// line of a sample study of the guide (a SIGNALS column missing, a negative
// weight, a group of factors that sums to 0, a Y_norm that is no size, a
// unit factor with something glued to it): the run ends with a message that
// names the line, where the reading alone would rate wrong numbers with exit 0.
// The rows that keep working show the forms the checks leave alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e_support.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

const fs::path kFirstStudy = SourceDir() / "docs" / "samples" / "first-study";
const fs::path kBiofidelity = SourceDir() / "docs" / "samples" / "biofidelity";

// The first study's head signal as its control file writes it.
const std::string kHead =
    "11HEAD0000H3ACXA 0.6 x      x     x     x  x  x  x   x   x   x   NOTSPEC            x       x       x     x     0";
// The biofidelity study's pendulum signal (ISO 9790).
const std::string kPendulum =
    "D0PEND0000WSFOYA 0.4 corridor    x     x     x  x  x  1   0   x   x   pendulum_force.dat  x       x       x     x     0";

// The head signal with its columns written out, one blank apart.
std::string Head(const std::string &columns) { return "11HEAD0000H3ACXA " + columns; }

// Replacements in the control file, in order: the first occurrence of each
// text by the other.
using Edits = std::vector<std::pair<std::string, std::string>>;

Edits operator+(Edits a, const Edits &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The first study's load case made its one subloadcase "Driver" (weight 1).
const Edits kAsSubloadcase = {
    {"WF_LC 1\n", "WF_LC 1\nBEGIN SUBLOADCASE\nNAM_SLC Driver\nDES_SLC Driver dummy\nWF_SLC 1\n"},
    {"END DATAFILES\nEND LOADCASE", "END DATAFILES\nEND SUBLOADCASE\nEND LOADCASE"}};
constexpr int kSubloadcaseLines = 4;  // lines it adds before the signals

const char kInFile[] = "\nIn file study.ctl\n";

struct StudyRun {
    TempDir work;
    RunResult result;

    StudyRun(const fs::path &sample, const Edits &edits, const std::string &stdinText = "",
             const std::optional<std::string> &unitMappings = std::nullopt) {
        fs::copy(sample, work.path(), fs::copy_options::recursive);
        std::string control = ReadFile(work / "study.ctl");
        for (const auto &[from, to] : edits) {
            const size_t at = control.find(from);
            if (at == std::string::npos) {
                ADD_FAILURE() << "the study has no text " << from;
                continue;
            }
            control.replace(at, from.size(), to);
        }
        WriteFile(work / "study.ctl", control);
        if (unitMappings) WriteFile(work / "map_units.txt", *unitMappings);
        RunOptions options;
        options.workDir = work.path();
        options.args = {"-p", "study.ctl"};
        options.stdinText = stdinText;
        options.env = {{"INST_PATH", SourceDir().string()}, {"BROWSER", std::nullopt}};
        result = Run(VELKRATE_BIN, options);
    }
    std::string ResultFile() const {
        return fs::exists(work / "result_VELKrate.txt") ? ReadFile(work / "result_VELKrate.txt") : "";
    }
    std::string Messages() const { return ReadFile(work / "VELKrate.msg"); }
};

bool EndsWith(const std::string &text, const std::string &end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The number of the line of the sample's control file that holds the text.
int LineOf(const fs::path &sample, const std::string &text) {
    std::istringstream in(ReadFile(sample / "study.ctl"));
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
        if (line.find(text) != std::string::npos) return number;
    ADD_FAILURE() << "no line holds " << text;
    return 0;
}

// The result file of the sample as it ships.
const std::string &CleanResult(const fs::path &sample) {
    static std::vector<std::pair<fs::path, std::string>> done;
    for (const auto &[path, text] : done)
        if (path == sample) return text;
    StudyRun run(sample, {});
    EXPECT_EQ(run.result.exitCode, 0) << run.result.err;
    done.emplace_back(sample, run.ResultFile());
    return done.back().second;
}

// The overall rating as the result file writes it, without the blanks around it.
std::string Total(const std::string &result) {
    const std::string key = "Total Result:";
    const size_t at = result.find(key);
    if (at == std::string::npos) return "";
    std::string value = result.substr(at + key.size(), result.find('\n', at) - at - key.size());
    value.erase(0, value.find_first_not_of(' '));
    value.erase(value.find_last_not_of(' ') + 1);
    return value;
}

// One row: the edits of the sample's control file (a single damaged line, or
// a form that must keep working), what standard input answers, and either
// the end of standard error of the failing run or, for a run that goes
// through, its total ("clean": the sample's own result file, byte for byte).
// A well-formed row may instead name a twin: other edits of the same sample
// whose run must write the same result file ("twin"), the same results from
// the "Results:" line on ("twin ratings": the parameter rows show a value as
// written, the ratings must not change), or the same total ("twin total",
// where the results print a value as written too).
struct Row {
    std::string what;
    fs::path sample;
    Edits edits;
    std::string errEnd;  // empty for a run that must go through
    std::string total = "clean";
    std::string stdinText = "";
    Edits twin = {};
};

// The result file from its first "Results:" line on.
std::string Ratings(const std::string &result) {
    const size_t at = result.find("Results:");
    return at == std::string::npos ? result : result.substr(at);
}

void CheckRow(const Row &row, const std::optional<std::string> &unitMappings = std::nullopt) {
    SCOPED_TRACE(row.what);
    StudyRun run(row.sample, row.edits, row.stdinText, unitMappings);
    if (!row.errEnd.empty()) {
        EXPECT_EQ(run.result.exitCode, 1);
        EXPECT_TRUE(EndsWith(run.result.err, row.errEnd)) << run.result.err;
        EXPECT_FALSE(fs::exists(run.work / "result_VELKrate.txt"));
        return;
    }
    EXPECT_EQ(run.result.exitCode, 0) << run.result.err;
    if (row.total.rfind("twin", 0) == 0) {
        StudyRun twin(row.sample, row.twin, row.stdinText, unitMappings);
        EXPECT_EQ(twin.result.exitCode, 0) << twin.result.err;
        EXPECT_FALSE(run.ResultFile().empty());
        if (row.total == "twin")
            EXPECT_EQ(run.ResultFile(), twin.ResultFile());
        else if (row.total == "twin ratings")
            EXPECT_EQ(Ratings(run.ResultFile()), Ratings(twin.ResultFile()));
        else
            EXPECT_EQ(Total(run.ResultFile()), Total(twin.ResultFile()));
    } else if (row.total == "clean") {
        EXPECT_EQ(run.ResultFile(), CleanResult(row.sample));
    } else {
        EXPECT_EQ(Total(run.ResultFile()), row.total);
    }
}

std::string At(const fs::path &sample, const std::string &line, int shift = 0) {
    return std::to_string(LineOf(sample, line) + shift);
}

TEST(StudyChecks, PhaseLimitColumnsTakeANumberOrAWordForTheGlobalValue) {
    const std::string line = At(kFirstStudy, kHead);
    const std::string at = ", signal 11HEAD0000H3ACXA, loadcase Sled_30, line " + line;
    const std::string columnMissing =
        "\nA column of this line seems to be missing; write x where a value takes the global one" +
        std::string(kInFile);
    const std::string notANumber = "Error: line " + line + " of file study.ctl: value '";
    const std::string hint =
        "' is not a number\nColumns 16 and 17 of a signal line (D_MIN, D_MAX) take a number, or a word such as x "
        "for the global value" +
        std::string(kInFile);
    // D_MIN and D_MAX written as a word, in a line of 18 columns.
    auto limits = [](const std::string &dMin, const std::string &dMax, const std::string &tail = " 0") {
        return Edits{{kHead, Head("0.6 x x x x x x x x x x NOTSPEC x x " + dMin + " " + dMax + tail)}};
    };
    const Row rows[] = {
        // b_sigma left out: the filter letter would be read as D_MAX and the
        // signal rated unfiltered with the global phase limits.
        {"a middle column missing", kFirstStudy, {{kHead, Head("0.6 x x x x x x x x x x NOTSPEC x x x C")}},
         "Error: D_MAX = C is a filter class" + at + columnMissing},
        {"a middle column missing, filter d", kFirstStudy, {{kHead, Head("0.6 x x x x x x x x x x NOTSPEC x x x d")}},
         "Error: D_MAX = d is a filter class" + at + columnMissing},
        // The one word that a 17-column line cannot take: a lone a meant as
        // automatic looks like filter class A.
        {"a lone a in D_MAX of 17 columns", kFirstStudy, limits("x", "a", ""),
         "Error: D_MAX = a is a filter class" + at + columnMissing},
        {"a decimal comma in D_MAX", kFirstStudy, limits("x", "0,05"), notANumber + "0,05" + hint},
        // Words that do not begin with a number take the global value.
        {"X in D_MIN", kFirstStudy, limits("X", "x"), ""},
        {"- in D_MIN", kFirstStudy, limits("-", "x"), ""},
        {"none in D_MIN", kFirstStudy, limits("none", "x"), ""},
        {"default in D_MIN", kFirstStudy, limits("default", "x"), ""},
        {"n/a in D_MIN", kFirstStudy, limits("n/a", "x"), ""},
        {"a dash in D_MAX", kFirstStudy, limits("x", "-"), ""},
        {"a lone a in D_MAX before the filter column", kFirstStudy, limits("x", "a"), ""},
        {"words in D_MIN and D_MAX of 17 columns", kFirstStudy, limits("none", "n/a", ""), ""},
        {"x and x", kFirstStudy, limits("x", "x"), ""},
        {"automatic and auto", kFirstStudy, limits("automatic", "auto"), ""},
        {"numbers", kFirstStudy, limits("0.5", "1"), "", "0.9083"},
    };
    for (const Row &row : rows) CheckRow(row);
}

// The first study with a second load case Sled_31, a copy of its own, after it.
Edits WithSecondLoadcase() {
    const std::string control = ReadFile(kFirstStudy / "study.ctl");
    const size_t begin = control.find("BEGIN LOADCASE\n");
    const size_t end = control.find("END LOADCASE\n") + std::string("END LOADCASE\n").size();
    std::string block = control.substr(begin, end - begin);
    block.replace(block.find("NAM_LC Sled_30"), std::string("NAM_LC Sled_30").size(), "NAM_LC Sled_31");
    return {{"END LOADCASE\n", "END LOADCASE\n" + block}};
}

// The message of a signal weight above 9e40, for the head signal on the given line.
std::string WeightAboveBound(const std::string &line) {
    return "Error: Signal parameter WF > 9e+40, signal 11HEAD0000H3ACXA, loadcase Sled_30, line " + line + "\n";
}

TEST(StudyChecks, NegativeWeightsEndTheRunWhereTheyEnterASum) {
    const std::string line = At(kFirstStudy, kHead);
    const std::string chestLine = At(kFirstStudy, "11CHST0000H3DSXB");
    const std::string weightLine = At(kFirstStudy, "WF_LC 1");
    const std::string chestTotal = [] {
        const auto rows = ResultRows(CleanResult(kFirstStudy), "11CHST0000H3DSXB");
        return rows.size() == 2 ? Fields(rows[1])[3] : "";
    }();
    const Edits twoLoadcases = WithSecondLoadcase();
    const Edits iso18571 = {{"METHOD VELK", "METHOD ISO18571"}};
    const Row rows[] = {
        // 1.5 and -0.5 sum to 1 and rate above 1.
        {"a signal weight", kFirstStudy, {{kHead, Head("-0.5 x x x x x x x x x x NOTSPEC x x x x 0")}},
         "Error: WF = -0.500000 < 0.0, signal 11HEAD0000H3ACXA, loadcase Sled_30, line " + line + "\n"},
        {"signal weights 1.5 and -0.5", kFirstStudy,
         {{kHead, Head("1.5 x x x x x x x x x x NOTSPEC x x x x 0")},
          {"11CHST0000H3DSXB 0.4", "11CHST0000H3DSXB -0.5"}},
         "Error: WF = -0.500000 < 0.0, signal 11CHST0000H3DSXB, loadcase Sled_30, line " + chestLine + "\n"},
        // Two load cases, or a first one rated by ISO 9790, sum their weights
        // into the total.
        {"a load-case weight beside another load case", kFirstStudy, twoLoadcases + Edits{{"WF_LC 1", "WF_LC -1"}},
         "Error: WF_LC = -1.000000 < 0.0, loadcase Sled_30, line " + weightLine + kInFile},
        {"a load-case weight answered beside another load case", kFirstStudy,
         twoLoadcases + Edits{{"WF_LC 1\n", ""}},
         "Enter weigth for loadcase 1:\n"
         "Error: WF_LC = -1.000000 < 0.0, loadcase Sled_30 (answer to the weight question)" +
             std::string(kInFile),
         "", "-1\n"},
        // 8.50 points would total -8.50.
        {"the weight of an ISO 9790 load case", kBiofidelity, {{"WF_LC 1", "WF_LC -1"}},
         "Error: WF_LC = -1.000000 < 0.0, loadcase Pendulum_thorax, line " + At(kBiofidelity, "WF_LC 1") + kInFile},
        // A single load case of another method is divided by its own weight,
        // and rates as with weight 1 (the result file shows the -1). Its sum
        // -1 is below 0.00001: only reported, and no weight question (which
        // the A of the last row would answer, ending the run without a result).
        {"the weight of a single VELK load case", kFirstStudy, {{"WF_LC 1", "WF_LC -1"}}, "", "twin ratings"},
        {"the weight of a single VELK load case answered", kFirstStudy, {{"WF_LC 1\n", ""}}, "", "twin ratings",
         "-1\n"},
        {"the weight of a single ISO/TS 18571 load case", kFirstStudy, iso18571 + Edits{{"WF_LC 1", "WF_LC -1"}}, "",
         "twin ratings", "", iso18571},
        {"the weight of a single VELK load case, WF_NORM not given", kFirstStudy,
         {{"WF_LC 1", "WF_LC -1"}, {"WF_NORM yes\n", ""}}, "", "0.9083", "x\nA\n"},
        {"a subloadcase weight", kFirstStudy, kAsSubloadcase + Edits{{"WF_SLC 1", "WF_SLC -1"}},
         "\nError: Subloadcase parameter WF_SLC < 0.000000, subloadcase Driver, loadcase Sled_30, line " +
             At(kFirstStudy, "WF_LC 1", kSubloadcaseLines) + "\nQuitting\n" + std::string(kInFile)},
        {"a subloadcase weight answered", kFirstStudy, kAsSubloadcase + Edits{{"WF_SLC 1\n", ""}},
         "Enter weigth for subloadcase 1 (loadcase 1):\n"
         "Error: WF_SLC = -1.000000 < 0.0, subloadcase Driver, loadcase Sled_30 (answer to the weight question)" +
             std::string(kInFile),
         "", "-1\n"},
        // DIM_WEIGHTS: a sixth value above -1 replaces the weights, -1 and
        // below mean "not given", and between them it would be negative.
        {"a DIM_WEIGHTS weight of -0.5", kFirstStudy, {{"G_2 0.5\n", "G_2 0.5\nDIM_WEIGHTS AC 1 1 1 1 1 -0.5\n"}},
         "Error: Wrong DIM_WEIGHTS definition weight < 0 !" + std::string(kInFile)},
        {"a DIM_WEIGHTS weight of -1", kFirstStudy, {{"G_2 0.5\n", "G_2 0.5\nDIM_WEIGHTS AC 1 1 1 1 1 -1\n"}}, "",
         "twin", "", {{"G_2 0.5\n", "G_2 0.5\nDIM_WEIGHTS AC 1 1 1 1 1\n"}}},
        {"a DIM_WEIGHTS weight of -2", kFirstStudy, {{"G_2 0.5\n", "G_2 0.5\nDIM_WEIGHTS AC 1 1 1 1 1 -2\n"}}, "",
         "twin", "", {{"G_2 0.5\n", "G_2 0.5\nDIM_WEIGHTS AC 1 1 1 1 1\n"}}},
        // A replaced weight is never judged: the head's -0.5 gives way to 1.
        {"a negative signal weight that DIM_WEIGHTS replaces", kFirstStudy,
         {{"G_2 0.5\n", "G_2 0.5\nDIM_WEIGHTS AC 1 1 1 1 1 1\n"},
          {kHead, Head("-0.5 x x x x x x x x x x NOTSPEC x x x x 0")}},
         "", "twin", "", {{"G_2 0.5\n", "G_2 0.5\nDIM_WEIGHTS AC 1 1 1 1 1 1\n"}}},
        // A weight of 0 leaves the signal out of the load case's rating, from
        // its SIGNALS line or from DIM_WEIGHTS (were that 0 ignored, the head
        // would keep its 0.6 and the total 0.9083).
        {"a signal weight of 0", kFirstStudy, {{kHead, Head("0 x x x x x x x x x x NOTSPEC x x x x 0")}}, "",
         chestTotal},
        {"a DIM_WEIGHTS weight of 0", kFirstStudy, {{"G_2 0.5\n", "G_2 0.5\nDIM_WEIGHTS AC 1 1 1 1 1 0\n"}}, "",
         chestTotal},
    };
    for (const Row &row : rows) CheckRow(row);
}

// Weights so large that their sum overflows would rate nan (or 0 after
// dividing by an infinite sum) with exit 0.
TEST(StudyChecks, HugeWeightsAndRatingsThatAreNoNumberEndTheRun) {
    const Row rows[] = {
        {"signal weights of 1e308", kFirstStudy,
         {{kHead, Head("1e308 x x x x x x x x x x NOTSPEC x x x x 0")},
          {"11CHST0000H3DSXB 0.4", "11CHST0000H3DSXB 1e308"}},
         WeightAboveBound(At(kFirstStudy, kHead))},
        {"a DIM_WEIGHTS weight of 1e308", kFirstStudy,
         {{"G_2 0.5\n", "G_2 0.5\nDIM_WEIGHTS AC 1 1 1 1 1 1e308\n"}},
         WeightAboveBound(At(kFirstStudy, kHead, 1))},  // the head line moved down by the DIM_WEIGHTS line
        // A huge signal weight that DIM_WEIGHTS replaces is never judged.
        {"a huge signal weight that DIM_WEIGHTS replaces", kFirstStudy,
         {{"G_2 0.5\n", "G_2 0.5\nDIM_WEIGHTS AC 1 1 1 1 1 1.5\n"},
          {kHead, Head("1e308 x x x x x x x x x x NOTSPEC x x x x 0")}},
         "", "twin", "", {{"G_2 0.5\n", "G_2 0.5\nDIM_WEIGHTS AC 1 1 1 1 1 1.5\n"}}},
        {"signal weights of 9e40", kFirstStudy,
         {{kHead, Head("9e40 x x x x x x x x x x NOTSPEC x x x x 0")},
          {"11CHST0000H3DSXB 0.4", "11CHST0000H3DSXB 6e40"}},
         "", "0.9083"},
        // Load-case weights have no upper bound (a written one above 9e40
        // counts as not given, an answer is taken as it is); kept (WF_NORM
        // no), two of 1e308 overflow the total.
        {"load-case weights of 1e308", kFirstStudy,
         WithSecondLoadcase() + Edits{{"WF_NORM yes", "WF_NORM no"}, {"WF_LC 1\n", ""}, {"WF_LC 1\n", ""}},
         "Error: the total result is not a finite number\n", "", "1e308\n1e308\n"},
    };
    for (const Row &row : rows) CheckRow(row);
}

TEST(StudyChecks, FactorGroupsThatSumToZeroWhereTheyCountEndTheRun) {
    const std::string at = ", signal 11HEAD0000H3ACXA, loadcase Sled_30, line " + At(kFirstStudy, kHead) + "\n";
    const Edits globalsG12 = {{"G_1 0.5", "G_1 0"}, {"G_2 0.5", "G_2 0"}};
    const Edits globalsGvGgGp = {{"G_V 1", "G_V 0"}, {"G_G 1", "G_G 0"}, {"G_P 1", "G_P 0"}};
    const Row rows[] = {
        {"G_1 and G_2 of a signal", kFirstStudy, {{kHead, Head("0.6 x x x x x x 0 0 x x NOTSPEC x x x x 0")}},
         "Error: G_1 + G_2 = 0" + at},
        {"the global G_1 and G_2", kFirstStudy, globalsG12,
         "Error: G_1 + G_2 = 0" + at + "(G_1 and G_2 of GLOBAL_PARAMETERS are both 0)\n"},
        {"gv, gg and gp of a signal", kFirstStudy, {{kHead, Head("0.6 x x x 0 0 0 x x x x NOTSPEC x x x x 0")}},
         "Error: gv + gg + gp = 0 with G_2 > 0" + at},
        {"the global G_V, G_G and G_P", kFirstStudy, globalsGvGgGp,
         "Error: gv + gg + gp = 0 with G_2 > 0" + at + "(G_V, G_G and G_P of GLOBAL_PARAMETERS are all 0)\n"},
        {"G_1 and G_2 in a subloadcase", kFirstStudy,
         kAsSubloadcase + Edits{{kHead, Head("0.6 x x x x x x 0 0 x x NOTSPEC x x x x 0")}},
         "Error: G_1 + G_2 = 0, signal 11HEAD0000H3ACXA, loadcase Driver, line " +
             At(kFirstStudy, kHead, kSubloadcaseLines) + "\n"},
        // ISO 9790 rates a signal G_1 times its points.
        {"G_1 and G_2 of an ISO 9790 signal", kBiofidelity,
         {{kPendulum, "D0PEND0000WSFOYA 0.4 corridor x x x x x 0 0 x x pendulum_force.dat x x x x 0"}},
         "Error: G_1 + G_2 = 0, signal D0PEND0000WSFOYA, loadcase Pendulum_thorax, line " +
             At(kBiofidelity, kPendulum) + "\n"},
        // Groups that the rating does not use.
        {"gv, gg and gp 0 where G_2 is 0", kFirstStudy,
         {{kHead, Head("0.6 x x x 0 0 0 1 0 x x NOTSPEC x x x x 0")}}, "", "0.9111"},
        {"G_2 and the global G_V, G_G and G_P 0", kFirstStudy, globalsGvGgGp + Edits{{"G_2 0.5", "G_2 0"}}, "",
         "0.8295"},
        {"DIM_WEIGHTS replacing a signal's G_1 and G_2", kFirstStudy,
         {{"G_2 0.5\n", "G_2 0.5\nDIM_WEIGHTS AC 1 1 1 1 1\n"},
          {kHead, Head("0.6 x x x 0 0 0 0 0 x x NOTSPEC x x x x 0")}},
         "", "0.9083"},
        {"ISO/TS 18571, which sets its own", kFirstStudy,
         {{"METHOD VELK", "METHOD ISO18571"}, {kHead, Head("0.6 x x x 0 0 0 0 0 x x NOTSPEC x x x x 0")}}, "",
         "(   0.9188)"},
        {"ISO 9790 with the global G_V, G_G and G_P 0", kBiofidelity, globalsGvGgGp, "", "8.50"},
    };
    for (const Row &row : rows) CheckRow(row);
}

// A negative factor among others that sum above 0 rates its signals above 1
// (DIM_WEIGHTS DS 1 1 1 -0.5 1.5 gave the chest 1.1861 and the total
// 1.0716), and factors whose sum overflows become 0 after dividing by it:
// both end the run, naming the line. Their well-formed twins rate as the
// same ratios written small.
TEST(StudyChecks, NegativeOrOverflowingFactorsEndTheRun) {
    auto dimWeights = [](const std::string &values) {
        return Edits{{"G_2 0.5\n", "G_2 0.5\nDIM_WEIGHTS " + values + "\n"}};
    };
    const std::string dimAt = ", line " + At(kFirstStudy, "G_2 0.5", 1) + kInFile;
    const std::string headAt = ", signal 11HEAD0000H3ACXA, loadcase Sled_30, line " + At(kFirstStudy, kHead) + kInFile;
    auto factors = [](const std::string &gvGgGp) {
        return Edits{{kHead, Head("0.6 x x x " + gvGgGp + " x x x x NOTSPEC x x x x 0")}};
    };
    const Row rows[] = {
        {"a negative G_1", kFirstStudy, dimWeights("DS 1 1 1 -0.5 1.5"),
         "Error: G_1 = -0.500000 < 0.0, DIM_WEIGHTS DS" + dimAt},
        {"a negative gp", kFirstStudy, dimWeights("AC 1 2 -0.5 1 1"),
         "Error: gp = -0.500000 < 0.0, DIM_WEIGHTS AC" + dimAt},
        {"DIM_WEIGHTS gv + gg + gp overflowing", kFirstStudy, dimWeights("AC 1e308 1e308 1e308 1 1"),
         "Error: gv + gg + gp is not a finite number, DIM_WEIGHTS AC" + dimAt},
        {"DIM_WEIGHTS G_1 + G_2 overflowing", kFirstStudy, dimWeights("DS 1 1 1 1e308 1e308"),
         "Error: G_1 + G_2 is not a finite number, DIM_WEIGHTS DS" + dimAt},
        {"SIGNALS gv + gg + gp overflowing", kFirstStudy, factors("1e308 1e308 1e308"),
         "Error: gv + gg + gp is not a finite number" + headAt},
        // Twins: the same ratios.
        {"DIM_WEIGHTS factors 0.5 and 1.5", kFirstStudy, dimWeights("DS 1 1 1 0.5 1.5"), "", "twin", "",
         dimWeights("DS 2 2 2 1 3")},
        {"huge DIM_WEIGHTS factors with a finite sum", kFirstStudy, dimWeights("AC 1e308 0 0 0 1e308"), "",
         "twin", "", dimWeights("AC 1 0 0 0 1")},
        {"huge SIGNALS factors with a finite sum", kFirstStudy, factors("0 1e308 0"), "", "twin", "",
         factors("0 1 0")},
        {"a DIM_WEIGHTS weight below -1", kFirstStudy, dimWeights("DS 1 1 1 0.5 1.5 -3"), "", "twin", "",
         dimWeights("DS 2 2 2 1 3")},
    };
    for (const Row &row : rows) CheckRow(row);
}

// The filter column is a class letter: CFC60 read by its C would filter at
// CFC 180 without a word. A token that holds the number of its letter's
// class reads as that letter. A class written apart from its number (CFC 60)
// is read as the two written together, where the number would otherwise be
// a word behind the last column that nobody reads.
TEST(StudyChecks, FilterColumnHoldsAClassLetter) {
    const std::string at = ", signal 11HEAD0000H3ACXA, loadcase Sled_30, line " + At(kFirstStudy, kHead) +
                           "\nWrite the filter class as A (CFC 1000), B (CFC 600), C (CFC 180), D (CFC 60) or 0 (no "
                           "filter)" + kInFile;
    auto filter = [](const std::string &token) {
        return Edits{{kHead, Head("0.6 x x x x x x x x x x NOTSPEC x x x x " + token)}};
    };
    const Row rows[] = {
        {"CFC60", kFirstStudy, filter("CFC60"), "Error: unknow filter class CFC60" + at},
        {"CFC1000", kFirstStudy, filter("CFC1000"), "Error: unknow filter class CFC1000" + at},
        {"C60", kFirstStudy, filter("C60"), "Error: unknow filter class C60" + at},
        {"C180", kFirstStudy, filter("C180"), "", "twin", "", filter("C")},
        {"CFC180", kFirstStudy, filter("CFC180"), "", "twin", "", filter("C")},
        {"a1000", kFirstStudy, filter("a1000"), "", "twin", "", filter("A")},
        {"D60", kFirstStudy, filter("D60"), "", "twin", "", filter("D")},
        {"060", kFirstStudy, filter("060"), "", "clean"},
        {"CFC 60", kFirstStudy, filter("CFC 60"), "Error: unknow filter class CFC 60" + at},
        {"C 180", kFirstStudy, filter("C 180"), "", "twin", "", filter("C")},
        {"A 1000", kFirstStudy, filter("A 1000"), "", "twin", "", filter("A")},
        {"D head", kFirstStudy, filter("D head"), "", "twin", "", filter("D")},
    };
    for (const Row &row : rows) CheckRow(row);
}

TEST(StudyChecks, YNormOfAVelkOrIso18571CaseIsASizeWhereTheRatingReadsIt) {
    const std::string headAt = ", signal 11HEAD0000H3ACXA, loadcase Sled_30, line " + At(kFirstStudy, kHead) + "\n";
    const std::string chestLine = "11CHST0000H3DSXB 0.4 x      x     x     x  x  x  x   x   x   x   chest_corridor.dat";
    const std::string chestAt =
        ", signal 11CHST0000H3DSXB, loadcase Sled_30, line " + At(kFirstStudy, chestLine) + "\n";
    const std::string thresholds = "Y_norm sets the thresholds that find this signal's automatic evaluation interval\n";
    const std::string generated =
        "Y_norm sizes the corridor that is generated for this signal (it has no corridor file)\n";
    const std::string tailCut = "Y_norm sets the band in which B_DELTA_END cuts this signal's evaluation interval\n";
    // The head signal (no corridor file) with column 3 and the bounds written out.
    auto head = [](const std::string &type, const std::string &bounds = "x x") {
        return Edits{{kHead, Head("0.6 " + type + " " + bounds + " x x x x x x x NOTSPEC x x x x 0")}};
    };
    // The chest signal (with its corridor file) likewise.
    auto chest = [](const std::string &type, const std::string &bounds) {
        return Edits{{"11CHST0000H3DSXB 0.4 x      x     x",
                      "11CHST0000H3DSXB 0.4 " + type + " " + bounds}};
    };
    const std::string word = "Error: Y_norm ";
    const std::string rated = " is a rating type of METHOD ISO9790";
    const Edits bDeltaEnd = {{"B_DELTA_END 0\n", "B_DELTA_END 0.05\n"}};
    const Row rows[] = {
        // Read: the thresholds of an automatic bound.
        {"Y_norm 0", kFirstStudy, head("0"), "Error: Y_norm = 0.000000 <= 0.0" + headAt + thresholds},
        {"Y_norm below 0", kFirstStudy, head("-48.4"), "Error: Y_norm = -48.400000 <= 0.0" + headAt + thresholds},
        {"the global Y_NORM 0", kFirstStudy, {{"Y_NORM extremum", "Y_NORM 0"}},
         "Error: Y_norm = 0.000000 <= 0.0" + headAt + thresholds},
        {"peak", kFirstStudy, head("peak"), word + "peak" + rated + headAt + thresholds},
        {"peak_high_5", kFirstStudy, head("peak_high_5"), word + "peak_high_5" + rated + headAt + thresholds},
        {"corridor", kFirstStudy, head("corridor"), word + "corridor" + rated + headAt + thresholds},
        {"peak in ISO/TS 18571", kFirstStudy, head("peak") + Edits{{"METHOD VELK", "METHOD ISO18571"}},
         word + "peak" + rated + headAt + thresholds},
        // A subloadcase takes its METHOD from its load case at its end.
        {"peak in a subloadcase", kFirstStudy, kAsSubloadcase + head("peak"),
         word + "peak" + rated + ", signal 11HEAD0000H3ACXA, loadcase Driver, line " +
             At(kFirstStudy, kHead, kSubloadcaseLines) + "\n" + thresholds},
        {"the chest's automatic bounds", kFirstStudy, chest("0", "x x"),
         "Error: Y_norm = 0.000000 <= 0.0" + chestAt + thresholds},
        // Read: a generated corridor, with bounds given.
        {"Y_norm 0 with a generated corridor", kFirstStudy, head("0", "0.014 0.086"),
         "Error: Y_norm = 0.000000 <= 0.0" + headAt + generated},
        {"peak with a generated corridor", kFirstStudy, head("peak", "0.014 0.086"),
         word + "peak" + rated + headAt + generated},
        // Read: the tail cut of an end taken from the first signal.
        {"the chest's end from the head with B_DELTA_END", kFirstStudy, bDeltaEnd + chest("0", "y y"),
         "Error: Y_norm = 0.000000 <= 0.0" + chestAt + tailCut},
        // Unread: a corridor file, and bounds given or taken from the first
        // signal without B_DELTA_END. The ratings are those of a size.
        {"Y_norm 0 with a corridor file and bounds given", kFirstStudy, chest("0", "0.011 0.119"), "",
         "twin ratings", "", chest("0.0397650", "0.011 0.119")},
        {"peak with a corridor file and bounds given", kFirstStudy, chest("peak", "0.011 0.119"), "",
         "twin ratings", "", chest("0.0397650", "0.011 0.119")},
        {"Y_norm 0 with a corridor file and the head's bounds", kFirstStudy, chest("0", "y y"), "", "twin ratings",
         "", chest("0.0397650", "y y")},
        // ISO/TS 18571 prints its corridor widths a_0 x Y_norm among the results.
        {"peak with a corridor file and bounds given, ISO/TS 18571", kFirstStudy,
         chest("peak", "0.011 0.119") + Edits{{"METHOD VELK", "METHOD ISO18571"}}, "", "twin total", "",
         chest("0.0397650", "0.011 0.119") + Edits{{"METHOD VELK", "METHOD ISO18571"}}},
        {"extremum", kFirstStudy, head("extremum"), ""},
        {"a size", kFirstStudy, head("48.4"), "", "0.8472"},
        {"an ISO 9790 load case with peak", kBiofidelity, {}, "", "8.50"},
    };
    for (const Row &row : rows) CheckRow(row);
}

TEST(StudyChecks, SubloadcasesBesideOwnSignalsAreReportedAndNotRated) {
    auto subloadcase = [](const std::string &name) {
        return "BEGIN SUBLOADCASE\nNAM_SLC " + name + "\nDES_SLC Not rated\nWF_SLC 1\nBEGIN SIGNALS\n" + kHead +
               "\nEND SIGNALS\nBEGIN DATAFILES\ntest1.dat 0 mm-kg-ms y\nsim.dat 0 mm-kg-ms y\nEND DATAFILES\n"
               "END SUBLOADCASE\n";
    };
    const std::string warning = "Warning: loadcase Sled_30 has signals of its own; its subloadcases are not rated: ";
    const struct {
        std::string what;
        Edits edits;
        std::string names;
    } cases[] = {
        {"after the data files", {{"END LOADCASE", subloadcase("Extra") + "END LOADCASE"}}, "Extra"},
        {"before the signals, two", {{"WF_LC 1\n", "WF_LC 1\n" + subloadcase("Extra") + subloadcase("Second")}},
         "Extra, Second"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        StudyRun run(kFirstStudy, c.edits);
        EXPECT_EQ(run.result.exitCode, 0) << run.result.err;
        EXPECT_EQ(run.ResultFile(), CleanResult(kFirstStudy));
        const std::string line = warning + c.names + "\n";
        EXPECT_NE(run.result.err.find(line), std::string::npos) << run.result.err;
        EXPECT_NE(run.Messages().find(line), std::string::npos) << run.Messages();
    }
}

// A factor is the number a definition begins with, text behind it unread;
// only a decimal comma, which would give another number, and a factor too
// large for a double end the run.
TEST(StudyChecks, UnitMappingFactorsAreTheNumbersTheyBeginWith) {
    const std::string shipped = ReadFile(SourceDir() / "config" / "map_units.txt");
    const struct {
        std::string file;
        std::string errEnd;  // empty: the run goes through and rates as the sample
    } cases[] = {
        // A decimal comma would give 9.
        {"AC gee, 9,81\n", "Error: line 1 of file map_units.txt: value '9,81' is not a number\n"},
        {"# spellings\nAC gee, 9,81g\n", "Error: line 2 of file map_units.txt: value '9,81g' is not a number\n"},
        {"# spellings\nAC gee, 9.81g\n", ""},
        {"FO kp, 9.80665kp # old unit\n", ""},
        {"DS inch, 2.54e-2.0\n", ""},
        {"AC gee, 1e999\n", "Error: line 1 of file map_units.txt: value '1e999' is not a finite number\n"},
        {shipped, ""},
        {"DS inch, 0.0254 # a comment\nFO lbf, 4.448 N\nTI msec, ms\nDS nanometer, nm\n", ""},
    };
    for (const auto &c : cases) {
        CheckRow({c.file, kFirstStudy, {}, c.errEnd}, c.file);
    }
}

// A given bound that misses the curves is reported in the output time unit
// (ms in the first study) though it was written in the internal one (s): a
// bound written in ms shows as a thousand times the number typed. The last
// line names where the bound was written (the T_MIN/T_MAX line for a column
// x, the signal's line for its own column, or the prompt), the number as
// written and both units; the message file holds the lines before it.
TEST(StudyChecks, ABoundOutsideTheCurvesSaysWhereItWasWrittenAndInWhichUnits) {
    const std::string times = "T_MIN/T_MAX automatic automatic\n";
    const std::string units = " is a time in s, the internal time unit; the two times above are in ms, the output "
                              "time unit.\n";
    // The curves run from 0 to 150 ms; 10000 s is 10000000 ms, -0.02 s is -20 ms.
    const std::string afterEnd =
        "Error: T_min 10000000.000000 of Evaluation interval > end time of signal: 150.000000, 11HEAD0000H3ACXA, "
        "loadcase: Sled_30.\n";
    const struct {
        const char *what;
        Edits edits;
        std::string stdinText;
        std::string error;  // the lines of the error, the last one on standard error alone
        std::string last;
    } rows[] = {
        {"T_MIN/T_MAX in ms, taken by the columns x",
         {{times, "T_MIN/T_MAX 10000 20000\n"}},
         "",
         afterEnd,
         "The bound t_min 10000 on line " + At(kFirstStudy, "T_MIN/T_MAX") + " of study.ctl" + units},
        {"the signal's own t_max column",
         {{kHead, Head("0.6 x x -0.02 x x x x x x x NOTSPEC x x x x 0")}},
         "",
         "Error: T_max -20.000000 of Evaluation interval < start time of signal: 0.000000,  11HEAD0000H3ACXA, "
         "loadcase: Sled_30.\n",
         "The bound t_max -0.02 on line " + At(kFirstStudy, kHead) + " of study.ctl" + units},
        {"bounds answered at the prompts",
         {{times, ""}},
         "10000\n20000\n",
         afterEnd,
         "The bound t_min 10000 answered at the prompt" + units},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        StudyRun run(kFirstStudy, row.edits, row.stdinText);
        EXPECT_EQ(run.result.exitCode, 1);
        EXPECT_TRUE(EndsWith(run.result.err, row.error + row.last)) << run.result.err;
        EXPECT_TRUE(EndsWith(run.Messages(), row.error)) << run.Messages();
        EXPECT_FALSE(fs::exists(run.work / "result_VELKrate.txt"));
    }
}

}  // namespace
