// The bundled example study rated by the real program: its result file for
// each rating method against golden files, and the enciphered copy of a run
// whose parameters come from an encrypted parameter file.
//
// The golden files live in tests/e2e/data/example/. After a deliberate change
// of the results, run the tests once with VELK_UPDATE_GOLDEN=1 to rewrite
// them, and review the difference before committing it.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

const fs::path kExample = ExampleDir();
const fs::path kGoldenDir = fs::path(VELK_E2E_DATA_DIR) / "example";

// The example's control file cut into its GLOBAL_PARAMETERS part (with the
// comments before it) and its load-case blocks.
struct ControlFile {
    std::string head;
    std::vector<std::string> loadcases;
};

ControlFile SplitControlFile() {
    const std::string text = ReadFile(kExample / "crash_study.ctl");
    const std::string mark = "\nBEGIN LOADCASE\n";
    ControlFile parts;
    size_t at = text.find(mark);
    parts.head = text.substr(0, at + 1);
    while (at != std::string::npos) {
        const size_t next = text.find(mark, at + 1);
        parts.loadcases.push_back(text.substr(at + 1, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return parts;
}

struct ExampleCase {
    const char *golden;
    std::vector<int> loadcases;  // indices into the example's load cases; empty: the whole example
};

void PrintTo(const ExampleCase &c, std::ostream *out) { *out << c.golden; }

class ExampleStudy : public ::testing::TestWithParam<ExampleCase> {};

TEST_P(ExampleStudy, ResultFileMatchesTheGoldenFile) {
    TempDir dir;
    fs::copy(kExample, dir.path(), fs::copy_options::recursive);
    std::string control = "crash_study.ctl";
    if (!GetParam().loadcases.empty()) {
        const ControlFile parts = SplitControlFile();
        ASSERT_EQ(parts.loadcases.size(), 3u);
        std::string text = parts.head;
        for (int i : GetParam().loadcases) text += parts.loadcases[static_cast<size_t>(i)];
        control = "part.ctl";
        WriteFile(dir / control, text);
    }
    const RunResult run = RunVelkrate(dir, {control});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("Error"), std::string::npos) << run.err;
    ExpectGolden(ReadFile(dir / "result_VELKrate.txt"), kGoldenDir / GetParam().golden);
    EXPECT_FALSE(fs::exists(dir / "result_VELKrate.enc"));
    // The HTML report comes with it (html_report_test.cpp checks it in full).
    EXPECT_TRUE(fs::is_regular_file(dir / "html" / "result_VELKrate.html"));
    EXPECT_TRUE(fs::is_regular_file(dir / "html" / "all_pages.html"));
}

INSTANTIATE_TEST_SUITE_P(Methods, ExampleStudy,
                         ::testing::Values(ExampleCase{"whole_study.txt", {}},
                                           ExampleCase{"velk_subloadcases.txt", {0}},
                                           ExampleCase{"iso18571.txt", {1}},
                                           ExampleCase{"iso9790.txt", {2}}),
                         [](const auto &info) {
                             std::string name = info.param.golden;
                             std::string id;
                             for (char c : name.substr(0, name.find('.')))
                                 if (std::isalnum(static_cast<unsigned char>(c))) id += c;
                             return id;
                         });

// The example's total mixes ISO 9790 points with 0-1 ratings: its README
// shows the total as the golden result file has it and says plainly that it
// is not a figure to use.
TEST(ExampleStudyReadme, ShowsTheTotalAndSaysItIsNotAFigureToUse) {
    const std::string golden = ReadFile(kGoldenDir / "whole_study.txt");
    const size_t at = golden.find("Total Result:");
    ASSERT_NE(at, std::string::npos);
    std::string total = golden.substr(at, golden.find('\n', at) - at);
    while (!total.empty() && total.back() == ' ') total.pop_back();
    const std::string readme = ReadFile(kExample / "README.md");
    EXPECT_NE(readme.find("`" + total + "`"), std::string::npos) << total;
    EXPECT_NE(readme.find("## The total is not a figure to use\n"), std::string::npos);
}

// The sled test with one sample written again 1e-12 s after itself (a time
// with more digits than the 0.1 ms step): the two are one time, merged before
// the CFC filter, and the load case rates exactly as with the clean file.
TEST(ExampleStudyDamaged, SampleRepeatedATinyFractionOfTheStepLaterRatesAsTheCleanTwin) {
    TempDir dir;
    fs::copy(kExample, dir.path(), fs::copy_options::recursive);
    const fs::path sled = dir / "tests" / "S0412_sled40.dat";
    std::string text = ReadFile(sled);
    const std::string sample = "\n0.05 -26.8349\n";
    const size_t at = text.find(sample);
    ASSERT_NE(at, std::string::npos);
    text.insert(at + sample.size(), "0.050000000001 -26.8349\n");
    WriteFile(sled, text);
    const ControlFile parts = SplitControlFile();
    WriteFile(dir / "part.ctl", parts.head + parts.loadcases[1]);

    const RunResult run = RunVelkrate(dir, {"-p", "part.ctl"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Warning: signal 11CHST0000H3ACX in file tests/S0412_sled40.dat has points with equal "
                           "time values, merged into their mean\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("constant time step"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(dir / "result_VELKrate.txt"), ReadFile(kGoldenDir / "iso18571.txt"));
}

// The sled load case with a belt-force normalisation of five integer digits:
// its ISO/TS 18571 corridor widths fill and overflow their ten-character
// columns behind the signal name, and still stand apart; the other signals'
// rows are as in the golden file.
TEST(ExampleStudyWideValues, ColumnsStayApart) {
    TempDir dir;
    fs::copy(kExample, dir.path(), fs::copy_options::recursive);
    const ControlFile parts = SplitControlFile();
    const std::string belt = "11SEBE0000B3FO0 0.3 x      x     x ";
    const size_t at = parts.loadcases[1].find(belt);
    ASSERT_NE(at, std::string::npos);
    std::string sled = parts.loadcases[1];
    sled.replace(at, belt.size(), "11SEBE0000B3FO0 0.3 280047.3444 10.5 105.9 ");
    WriteFile(dir / "sled.ctl", parts.head + sled);
    const RunResult run = RunVelkrate(dir, {"-p", "sled.ctl"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::string result = ReadFile(dir / "result_VELKrate.txt");
    const std::string golden = ReadFile(kGoldenDir / "iso18571.txt");
    for (const char *name : {"11CHST0000H3ACX", "11PELV0000H3ACX", "11SEBE0000B3FO0"}) {
        const std::vector<std::string> rows = ResultRows(result, name);
        ASSERT_EQ(rows.size(), 2u) << name << "\n" << result;
        // The name and 13 parameters; the name, 9 results and the grade.
        EXPECT_EQ(Fields(rows[0]).size(), 14u) << rows[0];
        EXPECT_EQ(Fields(rows[1]).size(), 11u) << rows[1];
        if (std::string(name) != "11SEBE0000B3FO0") {
            for (const std::string &row : rows) EXPECT_NE(golden.find(row + "\n"), std::string::npos) << row;
        }
    }
    EXPECT_EQ(ResultRows(result, "11SEBE0000B3FO0")[1].substr(0, 38), "11SEBE0000B3FO0 14002.3672 140023.6722");
}

// The global parameters of the example, enciphered with VELKrate_encrypt,
// rate the sled load case; the enciphered results, deciphered with the tool
// and the parameter file's password, are the parameter text and then the
// result file.
TEST(ExampleStudyEncrypted, DecipheredResultsHoldTheParametersAndTheResults) {
    TempDir dir;
    fs::copy(kExample, dir.path(), fs::copy_options::recursive);
    const ControlFile parts = SplitControlFile();
    const std::string begin = "BEGIN GLOBAL_PARAMETERS\n";
    const std::string end = "END GLOBAL_PARAMETERS\n";
    const size_t from = parts.head.find(begin) + begin.size();
    const std::string parameters = parts.head.substr(from, parts.head.find(end) - from);
    WriteFile(dir / "params.txt", parameters);
    WriteFile(dir / "study.ctl", begin + "PARAM_FILE params.enc\n" + end + parts.loadcases[1]);

    const std::string password = "crash study 2023";
    RunOptions tool;
    tool.workDir = dir.path();
    tool.env = {{"INST_PATH", SourceDir().string()}};
    tool.args = {"-e", "params.txt", "params.enc", password};
    ASSERT_EQ(e2e::Run(VELKRATE_ENCRYPT_BIN, tool).exitCode, 0);

    const RunResult run = RunVelkrate(dir, {"-p", "study.ctl"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("Enter"), std::string::npos) << "no questions after PARAM_FILE: " << run.err;
    const std::string result = ReadFile(dir / "result_VELKrate.txt");
    ASSERT_TRUE(fs::exists(dir / "result_VELKrate.enc"));

    tool.args = {"-d", "result_VELKrate.enc", "deciphered.txt", password};
    const RunResult decipher = e2e::Run(VELKRATE_ENCRYPT_BIN, tool);
    ASSERT_EQ(decipher.exitCode, 0) << decipher.err;

    const std::string banner = "*** VELKrate 4.2.0 ***\n";
    ASSERT_EQ(result.rfind(banner, 0), 0u);
    const std::string dashes = std::string(80, '-') + "\n";
    EXPECT_EQ(ReadFile(dir / "deciphered.txt"), banner + "Global parameter:\n" + dashes + parameters + dashes +
                                                     "Results:\n" + dashes + result.substr(banner.size()));
    EXPECT_EQ(result.find("Global parameter:"), std::string::npos);

    // Another password does not open it.
    tool.args = {"-d", "result_VELKrate.enc", "other.txt", "crash study 2024"};
    EXPECT_EQ(e2e::Run(VELKRATE_ENCRYPT_BIN, tool).exitCode, 13);
}

}  // namespace
