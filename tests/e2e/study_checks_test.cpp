// What a study says must be something the rating can use. Each row damages one
// line of a sample study of the guide (a SIGNALS column missing, a negative
// weight, a group of factors that sums to 0, a Y_norm that is no size, a
// unit factor with something glued to it): the run ends with a message that
// names the line, where the reading alone would rate wrong numbers with exit 0.
// The rows that keep working show the forms the checks leave alone.
#include <gtest/gtest.h>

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
struct Row {
    std::string what;
    fs::path sample;
    Edits edits;
    std::string errEnd;  // empty for a run that must go through
    std::string total = "clean";
    std::string stdinText = "";
};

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
    if (row.total == "clean")
        EXPECT_EQ(run.ResultFile(), CleanResult(row.sample));
    else
        EXPECT_EQ(Total(run.ResultFile()), row.total);
}

std::string At(const fs::path &sample, const std::string &line, int shift = 0) {
    return std::to_string(LineOf(sample, line) + shift);
}

TEST(StudyChecks, PhaseLimitColumnsTakeANumberXOrAutomatic) {
    const std::string line = At(kFirstStudy, kHead);
    const std::string notANumber = "Error: line " + line + " of file study.ctl: value '";
    const std::string hint =
        "' is not a number\nColumns 16 and 17 of a signal line (D_MIN, D_MAX) take a number, x or automatic" +
        std::string(kInFile);
    const Row rows[] = {
        // b_sigma left out: the filter letter would be read as D_MAX and the
        // signal rated unfiltered with the global phase limits.
        {"a middle column missing", kFirstStudy, {{kHead, Head("0.6 x x x x x x x x x x NOTSPEC x x x C")}},
         notANumber + "C" + hint},
        {"a word in D_MIN", kFirstStudy, {{kHead, Head("0.6 x x x x x x x x x x NOTSPEC x x none x 0")}},
         notANumber + "none" + hint},
        {"a dash in D_MAX", kFirstStudy, {{kHead, Head("0.6 x x x x x x x x x x NOTSPEC x x x - 0")}},
         notANumber + "-" + hint},
        {"a decimal comma in D_MAX", kFirstStudy, {{kHead, Head("0.6 x x x x x x x x x x NOTSPEC x x x 0,05 0")}},
         notANumber + "0,05" + hint},
        {"x and x", kFirstStudy, {{kHead, Head("0.6 x x x x x x x x x x NOTSPEC x x x x 0")}}, ""},
        {"automatic and auto", kFirstStudy, {{kHead, Head("0.6 x x x x x x x x x x NOTSPEC x x automatic auto 0")}},
         ""},
        {"numbers", kFirstStudy, {{kHead, Head("0.6 x x x x x x x x x x NOTSPEC x x 0.5 1 0")}}, "", "0.9083"},
    };
    for (const Row &row : rows) CheckRow(row);
}

TEST(StudyChecks, NegativeWeightsEndTheRun) {
    const std::string line = At(kFirstStudy, kHead);
    const std::string weightLine = At(kFirstStudy, "WF_LC 1");
    const std::string chestTotal = [] {
        const auto rows = ResultRows(CleanResult(kFirstStudy), "11CHST0000H3DSXB");
        return rows.size() == 2 ? Fields(rows[1])[3] : "";
    }();
    const Row rows[] = {
        // 1.5 and -0.5 sum to 1 and rate above 1.
        {"a signal weight", kFirstStudy, {{kHead, Head("-0.5 x x x x x x x x x x NOTSPEC x x x x 0")}},
         "Error: WF = -0.500000 < 0.0, signal 11HEAD0000H3ACXA, loadcase Sled_30, line " + line + kInFile},
        {"a load-case weight", kFirstStudy, {{"WF_LC 1", "WF_LC -1"}},
         "Error: WF_LC = -1.000000 < 0.0, loadcase Sled_30, line " + weightLine + kInFile},
        {"a load-case weight answered", kFirstStudy, {{"WF_LC 1\n", ""}},
         "Enter weigth for loadcase 1:\n"
         "Error: WF_LC = -1.000000 < 0.0, loadcase Sled_30 (answer to the weight question)" +
             std::string(kInFile),
         "", "-1\n"},
        {"a subloadcase weight", kFirstStudy, kAsSubloadcase + Edits{{"WF_SLC 1", "WF_SLC -1"}},
         "\nError: Subloadcase parameter WF_SLC < 0.000000\nQuitting\n" + std::string(kInFile)},
        {"a subloadcase weight answered", kFirstStudy, kAsSubloadcase + Edits{{"WF_SLC 1\n", ""}},
         "Enter weigth for subloadcase 1 (loadcase 1):\n"
         "Error: WF_SLC = -1.000000 < 0.0, subloadcase Driver, loadcase Sled_30 (answer to the weight question)" +
             std::string(kInFile),
         "", "-1\n"},
        {"a DIM_WEIGHTS weight", kFirstStudy, {{"G_2 0.5\n", "G_2 0.5\nDIM_WEIGHTS AC 1 1 1 1 1 -2\n"}},
         "Error: Wrong DIM_WEIGHTS definition weight < 0 !" + std::string(kInFile)},
        // A weight of 0 leaves the signal out of the load case's rating.
        {"a signal weight of 0", kFirstStudy, {{kHead, Head("0 x x x x x x x x x x NOTSPEC x x x x 0")}}, "",
         chestTotal},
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

TEST(StudyChecks, YNormOfAVelkOrIso18571CaseIsASize) {
    const std::string at = ", signal 11HEAD0000H3ACXA, loadcase Sled_30, line " + At(kFirstStudy, kHead) + kInFile;
    auto withType = [](const std::string &type) {
        return Edits{{kHead, Head("0.6 " + type + " x x x x x x x x x NOTSPEC x x x x 0")}};
    };
    const std::string word = "Error: Y_norm ";
    const std::string rated = " is a rating type of METHOD ISO9790";
    const Row rows[] = {
        {"Y_norm 0", kFirstStudy, withType("0"), "Error: Y_norm = 0.000000 <= 0.0" + at},
        {"Y_norm below 0", kFirstStudy, withType("-48.4"), "Error: Y_norm = -48.400000 <= 0.0" + at},
        {"the global Y_NORM 0", kFirstStudy, {{"Y_NORM extremum", "Y_NORM 0"}}, "Error: Y_norm = 0.000000 <= 0.0" + at},
        {"peak", kFirstStudy, withType("peak"), word + "peak" + rated + at},
        {"peak_high_5", kFirstStudy, withType("peak_high_5"), word + "peak_high_5" + rated + at},
        {"corridor", kFirstStudy, withType("corridor"), word + "corridor" + rated + at},
        {"peak in ISO/TS 18571", kFirstStudy, withType("peak") + Edits{{"METHOD VELK", "METHOD ISO18571"}},
         word + "peak" + rated + at},
        // A subloadcase takes its METHOD from its load case at its end.
        {"peak in a subloadcase", kFirstStudy, kAsSubloadcase + withType("peak"),
         word + "peak" + rated + ", signal 11HEAD0000H3ACXA, loadcase Driver, line " +
             At(kFirstStudy, kHead, kSubloadcaseLines) + kInFile},
        {"extremum", kFirstStudy, withType("extremum"), ""},
        {"a size", kFirstStudy, withType("48.4"), "", "0.8472"},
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

}  // namespace
