// The user's guide under docs/ against the real program: every sample study
// of docs/samples/ is rated in a temporary working directory with exit 0 and
// prints the result lines that the guide shows, and every file the guide
// quotes is the file under docs/ byte for byte, so the guide cannot drift
// from the program.
//
// Sentences of the guide that quote a message or state a rule are checked
// against runs of small variants of the samples (one line changed or a file
// added): the quoted text must stand in the guide and in what the run shows.
//
// The guide marks what it quotes with a line of its own right before a
// fenced block:
//   File `samples/first-study/study.ctl`:      the block is that whole file
//   From the result file of `samples/first-study/study.ctl`:
//                                              every line of the block is a
//                                              line of that study's result file
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

const fs::path kDocs = SourceDir() / "docs";
// The password that the guide enciphers samples/enciphered/params.txt with.
const std::string kPassword = "sled-2024";

struct Quote {
    std::string page;  // the guide page, for messages
    int line = 0;      // the line of the marker
    std::string path;  // relative to docs/
    std::string text;  // the block's lines, each with its line end
};

struct Quotes {
    std::vector<Quote> files;
    std::vector<Quote> results;
};

std::string RightTrimmed(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.pop_back();
    return text;
}

// The path between the backquotes of a marker line "<prefix>`path`:".
std::optional<std::string> MarkedPath(const std::string &line, const std::string &prefix) {
    if (line.rfind(prefix + "`", 0) != 0) return std::nullopt;
    const size_t close = line.find('`', prefix.size() + 1);
    if (close == std::string::npos || line.substr(close) != "`:") return std::nullopt;
    return line.substr(prefix.size() + 1, close - prefix.size() - 1);
}

Quotes ReadQuotes() {
    Quotes quotes;
    for (const auto &entry : fs::directory_iterator(kDocs)) {
        if (entry.path().extension() != ".md") continue;
        std::istringstream in(ReadFile(entry.path()));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::optional<std::string> file = MarkedPath(lines[i], "File ");
            const std::optional<std::string> result = MarkedPath(lines[i], "From the result file of ");
            if (!file && !result) continue;
            Quote quote{entry.path().filename().string(), static_cast<int>(i + 1), file ? *file : *result, ""};
            size_t k = i + 1;
            while (k < lines.size() && lines[k].empty()) ++k;
            EXPECT_TRUE(k < lines.size() && lines[k].rfind("```", 0) == 0)
                << quote.page << ":" << quote.line << ": no fenced block after the marker";
            for (++k; k < lines.size() && lines[k] != "```"; ++k) quote.text += lines[k] + "\n";
            EXPECT_LT(k, lines.size()) << quote.page << ":" << quote.line << ": the block does not end";
            (file ? quotes.files : quotes.results).push_back(quote);
            i = k;
        }
    }
    return quotes;
}

std::vector<fs::path> SampleStudies() {
    std::vector<fs::path> studies;
    for (const auto &entry : fs::directory_iterator(kDocs / "samples"))
        if (fs::is_regular_file(entry.path() / "study.ctl")) studies.push_back(entry.path() / "study.ctl");
    return studies;
}

std::string Relative(const fs::path &path) { return fs::relative(path, kDocs).generic_string(); }

TEST(UserGuide, QuotedFilesAreTheSampleFilesAndEverySampleFileIsQuoted) {
    const Quotes quotes = ReadQuotes();
    std::set<std::string> quoted;
    for (const Quote &quote : quotes.files) {
        quoted.insert(quote.path);
        ASSERT_TRUE(fs::is_regular_file(kDocs / quote.path)) << quote.page << ":" << quote.line << ": " << quote.path;
        EXPECT_EQ(quote.text, ReadFile(kDocs / quote.path)) << quote.page << ":" << quote.line << ": " << quote.path;
    }
    for (const auto &entry : fs::recursive_directory_iterator(kDocs / "samples")) {
        if (!entry.is_regular_file()) continue;
        EXPECT_TRUE(quoted.count(Relative(entry.path()))) << Relative(entry.path());
    }
}

TEST(UserGuide, EverySampleStudyRatesAsTheGuideShows) {
    const Quotes quotes = ReadQuotes();
    std::map<std::string, std::vector<const Quote *>> shown;
    for (const Quote &quote : quotes.results) shown[quote.path].push_back(&quote);

    const std::vector<fs::path> studies = SampleStudies();
    ASSERT_FALSE(studies.empty());
    for (const fs::path &study : studies) {
        const std::string name = Relative(study);
        SCOPED_TRACE(name);
        // The whole samples folder, so that a study may name the files of another.
        TempDir dir;
        fs::copy(kDocs / "samples", dir / "samples", fs::copy_options::recursive);
        RunOptions options;
        options.workDir = dir / fs::path(name).parent_path();
        options.args = {"study.ctl"};
        options.env = {{"INST_PATH", SourceDir().string()}, {"BROWSER", std::nullopt}};
        // A study with a plain parameter file is rated as the guide tells:
        // enciphered first, its results deciphered afterwards.
        const bool enciphered = fs::exists(options.workDir / "params.txt");
        RunOptions tool = options;
        if (enciphered) {
            tool.args = {"-e", "params.txt", "params.enc", kPassword};
            ASSERT_EQ(e2e::Run(VELKRATE_ENCRYPT_BIN, tool).exitCode, 0);
        }
        const RunResult run = e2e::Run(VELKRATE_BIN, options);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        if (enciphered) {
            tool.args = {"-d", "result_VELKrate.enc", "results.txt", kPassword};
            ASSERT_EQ(e2e::Run(VELKRATE_ENCRYPT_BIN, tool).exitCode, 0);
            const std::string deciphered = ReadFile(options.workDir / "results.txt");
            EXPECT_NE(deciphered.find(ReadFile(options.workDir / "params.txt")), std::string::npos);
            const std::string result = ReadFile(options.workDir / "result_VELKrate.txt");
            const std::string afterBanner = result.substr(result.find('\n') + 1);
            EXPECT_EQ(deciphered.substr(deciphered.size() - afterBanner.size()), afterBanner);
        }
        EXPECT_EQ(run.err.find("Error"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Warning"), std::string::npos) << run.err;
        EXPECT_TRUE(fs::is_regular_file(options.workDir / "html" / "result_VELKrate.html"));

        std::set<std::string> resultLines;
        std::istringstream result(ReadFile(options.workDir / "result_VELKrate.txt"));
        for (std::string line; std::getline(result, line);) resultLines.insert(RightTrimmed(line));
        ASSERT_FALSE(shown[name].empty()) << "the guide shows no result lines of " << name;
        for (const Quote *quote : shown[name]) {
            std::istringstream lines(quote->text);
            for (std::string line; std::getline(lines, line);)
                EXPECT_TRUE(resultLines.count(RightTrimmed(line)))
                    << quote->page << ":" << quote->line << ": not in the result file: " << line;
        }
    }
    for (const auto &[path, list] : shown)
        EXPECT_TRUE(fs::is_regular_file(kDocs / path)) << list.front()->page << ": no sample study " << path;
}

// Runs of a sample study changed as the guide describes.

// Blanks, tabs and line ends count as one blank: the guide wraps its lines,
// and messages are quoted without their line structure.
std::string OneBlank(const std::string &text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

void Replace(const fs::path &file, const std::string &from, const std::string &to) {
    std::string text = ReadFile(file);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << file << ": " << from;
    text.replace(at, from.size(), to);
    WriteFile(file, text);
}

// The guide's page (relative to docs/) holds the quote.
void ExpectQuoted(const std::string &page, const std::string &quote) {
    EXPECT_NE(OneBlank(ReadFile(kDocs / page)).find(OneBlank(quote)), std::string::npos)
        << page << " does not quote: " << quote;
}

struct Variant {
    fs::path dir;  // the study's folder in a copy of docs/samples
    RunResult run;
    std::string Result() const { return ReadFile(dir / "result_VELKrate.txt"); }
};

// Copies docs/samples, lets change alter the study's folder, and rates there.
Variant RateVariant(const std::string &study, const std::function<void(const fs::path &)> &change,
                    const std::vector<std::string> &args, const TempDir &root) {
    fs::copy(kDocs / "samples", root / "samples", fs::copy_options::recursive);
    Variant variant;
    variant.dir = root / "samples" / study;
    if (change) change(variant.dir);
    variant.run = RunWithInstallation(VELKRATE_BIN, variant.dir, args);
    return variant;
}

// A DATAFILES block's lines in place of the sample's whole block.
std::string WithDatafiles(const std::string &control, const std::string &lines) {
    const size_t begin = control.find("BEGIN DATAFILES\n");
    const size_t end = control.find("END DATAFILES\n");
    if (begin == std::string::npos || end == std::string::npos) return control;
    return control.substr(0, begin) + "BEGIN DATAFILES\n" + lines + control.substr(end);
}

// The DIAdem sample's channel stored as REAL64 values in test_b.r64, its
// header carrying the lines given after the value type.
std::function<void(const fs::path &)> DiademAsReal64(const std::string &keys) {
    return [keys](const fs::path &dir) {
        std::string values;
        std::istringstream in(ReadFile(dir / "test_b.asc"));
        for (std::string line; std::getline(in, line);) {
            const double value = std::strtod(line.c_str(), nullptr);
            values.append(reinterpret_cast<const char *>(&value), sizeof value);
        }
        WriteFile(dir / "test_b.r64", values);
        Replace(dir / "test_b.dat", "211,test_b.asc\n214,ASCII\n", "211,test_b.r64\n214,REAL64\n" + keys);
    };
}

// The biofidelity sample's pendulum force rated over a deflection: column 6
// DS and a force-deflection corridor (mm, kN: lower 0 to 2 kN at 20 mm to 3
// kN at 40 mm, upper 1 to 4 to 5.5 kN, so a tolerance of 2.5 kN). With an
// empty curve the force keeps its curve over time; else the pendulum.dat
// block becomes the given curve, on each of the given DATAFILES lines.
std::function<void(const fs::path &)> OverADeflection(const std::string &curve, const std::string &datafiles) {
    return [curve, datafiles](const fs::path &dir) {
        Replace(dir / "study.ctl", "corridor    x     x     x  x  x  1   0   x   x   pendulum_force.dat",
                "corridor    x     x     DS x  x  1   0   x   x   force_deflection.dat");
        WriteFile(dir / "force_deflection.dat", "XYDATA, lower limit\n 0.0  0.0\n20.0  2.0\n40.0  3.0\nENDATA\n"
                                                "XYDATA, upper limit\n 0.0  1.0\n20.0  4.0\n40.0  5.5\nENDATA\n");
        if (!curve.empty()) {
            const std::string data = ReadFile(dir / "pendulum.dat");
            const size_t end = data.find("ENDATA\n") + std::string("ENDATA\n").size();
            WriteFile(dir / "pendulum.dat", curve + data.substr(end));
        }
        if (!datafiles.empty()) WriteFile(dir / "study.ctl", WithDatafiles(ReadFile(dir / "study.ctl"), datafiles));
    };
}

// The sample's pendulum force over its rib deflection at the same times: a
// loading and unloading loop whose deflection goes back after 38 mm.
const char kForceOverDeflection[] =
    "XYDATA, D0PEND0000WSFOYA\n 0.00  0.00\n 5.41  1.19\n18.21  2.96\n28.72  4.17\n35.60  4.60\n38.00  4.17\n"
    "35.60  2.96\n28.72  1.19\n18.21  0.00\n 5.41  0.00\n 0.00  0.00\nENDATA\n";

// Every quoted message: the run ends (or rates) as the row says, and each
// quote stands in its page and in the run's standard error or result file.
TEST(UserGuide, QuotedMessagesAreThoseOfTheProgram) {
    const struct {
        const char *page;
        std::vector<std::string> quotes;
        const char *study;
        std::function<void(const fs::path &)> change;
        std::vector<std::string> args;
        int exitCode;
    } rows[] = {
        // DIAdem: a channel stored as BLOCK is passed over.
        {"curve-files.md",
         {"Curve in BLOCK-Format are not supported, skipping some curves", "contains only 0 curves"},
         "curve-layouts",
         [](const fs::path &dir) {
             Replace(dir / "test_b.dat", "214,ASCII", "213,BLOCK\n214,ASCII");
             WriteFile(dir / "study.ctl", WithDatafiles(ReadFile(dir / "study.ctl"),
                                                        "test_b.dat 0 m-kg-s n\nsim.dat 0 mm-kg-ms y\n"));
         },
         {"study.ctl"},
         1},
        // A SIGNALS line that misses a column in the middle.
        {"signals-and-datafiles.md",
         {"value 'chest_corridor.dat' is not a number"},
         "first-study",
         [](const fs::path &dir) {
             Replace(dir / "study.ctl", "11CHST0000H3DSXB 0.4 x      x     x     x  x  x  x   x   x   x",
                     "11CHST0000H3DSXB 0.4 x      x     x     x  x  x  x   x   x");
         },
         {"study.ctl"},
         1},
        // A SIGNALS line of 17 columns whose filter letter slid into D_MAX.
        {"signals-and-datafiles.md",
         {"Error: D_MAX = C is a filter class",
          "A column of this line seems to be missing; write x where a value takes the global one"},
         "first-study",
         [](const fs::path &dir) {
             Replace(dir / "study.ctl", "NOTSPEC            x       x       x     x     0",
                     "NOTSPEC            x       x     x     C");
         },
         {"study.ctl"},
         1},
        // DIAdem: key 241 of a rated channel and of its time channel.
        {"curve-files.md",
         {"Error: binary channel \"11CHST0000H3ACXA\" of DIAdem file test_b.dat has no factor (key 241)"},
         "curve-layouts", DiademAsReal64(""), {"study.ctl"}, 1},
        {"curve-files.md", {"has a factor of 0 (key 241)"}, "curve-layouts", DiademAsReal64("241,0\n"),
         {"study.ctl"}, 1},
        {"curve-files.md",
         {"Error: time channel \"Time\" of DIAdem file test_b.dat has no step (key 241)"},
         "curve-layouts",
         [](const fs::path &dir) { Replace(dir / "test_b.dat", "241,0.010\n", ""); },
         {"study.ctl"},
         1},
        {"curve-files.md", {"has a step of 0 (key 241)"}, "curve-layouts",
         [](const fs::path &dir) { Replace(dir / "test_b.dat", "241,0.010\n", "241,0\n"); }, {"study.ctl"}, 1},
        // DIAdem: a value split by a blank.
        {"curve-files.md",
         {"Error: line 6 of file ./test_b.asc holds 2 numbers, but line 1 of the file, the "
          "block's first point line, holds 1: a value split by a "
          "blank?"},
         "curve-layouts",
         [](const fs::path &dir) { Replace(dir / "test_b.asc", "\n40.37\n", "\n40 .37\n"); },
         {"study.ctl"},
         1},
        // The header shows the cross-correlation weights scaled to sum to 1.
        {"ratings.md",
         {"Cross corellation weights  : G_V= 0.333333, G_G= 0.333333, G_P= 0.333333"},
         "first-study",
         nullptr,
         {"study.ctl"},
         0},
        // A shift range wider than the reference allows: INT_MIN 0.5 lets the
        // head search 3 steps of 10.2857 ms, and it has one point before t_min.
        {"ratings.md",
         {"Warning: Number of supporting points before t_min reduces time shift from       31 to       10 for "
          "signal: 11HEAD0000H3ACXAloadcase: Sled_30 !",
          "Warning: Number of supporting points after t_max reduces time shift from"},
         "first-study",
         [](const fs::path &dir) { Replace(dir / "study.ctl", "INT_MIN 0.8\n", "INT_MIN 0.5\n"); },
         {"study.ctl"},
         0},
        // CFC 60 on curves of 10 ms steps, one of them with a step of 11 ms.
        {"ratings.md",
         {"Warning: signal 11HEAD0000H3ACXA from file test1.dat doesn't have constant time step !",
          "Warning: signal 11HEAD0000H3ACXA sampling rate < CFC filter cutoff frequency in file test1.dat"},
         "first-study",
         [](const fs::path &dir) {
             Replace(dir / "study.ctl", "NOTSPEC            x       x       x     x     0",
                     "NOTSPEC            x       x       x     x     D");
             Replace(dir / "test1.dat", " 20.0   22.96\n", " 21.0   22.96\n");
         },
         {"study.ctl"},
         0},
        // A filtered curve of two points.
        {"ratings.md",
         {"Warning: signal 11HEAD0000H3ACXA from file test1.dat can't be filtered with CFC 60 (time step 0.01 s)"},
         "first-study",
         [](const fs::path &dir) {
             Replace(dir / "study.ctl", "NOTSPEC            x       x       x     x     0",
                     "NOTSPEC            x       x       x     x     D");
             std::string text = ReadFile(dir / "test1.dat");
             const size_t cut = text.find(" 20.0"), end = text.find("ENDATA");
             ASSERT_LT(cut, end);
             text.erase(cut, end - cut);
             WriteFile(dir / "test1.dat", text);
         },
         {"study.ctl"},
         0},
        // A DATAFILES block without file lines, and a load case without the block.
        {"signals-and-datafiles.md",
         {"Error: Specify at least 1 curve file for loadcase 1, line 53!"},
         "first-study",
         [](const fs::path &dir) { WriteFile(dir / "study.ctl", WithDatafiles(ReadFile(dir / "study.ctl"), "")); },
         {"study.ctl"},
         1},
        {"signals-and-datafiles.md",
         {"Error: No curve file for (sub)loadcase Sled_30, line 52"},
         "first-study",
         [](const fs::path &dir) {
             const std::string text = ReadFile(dir / "study.ctl");
             const size_t begin = text.find("BEGIN DATAFILES\n");
             const size_t end = text.find("END DATAFILES\n") + std::string("END DATAFILES\n").size();
             ASSERT_LT(begin, end);
             WriteFile(dir / "study.ctl", text.substr(0, begin) + text.substr(end));
         },
         {"study.ctl"},
         1},
        // A range check names the signal, its load case and its line.
        {"signals-and-datafiles.md",
         {"Error: Signal parameter D_MIN > 1.000000, signal 11HEAD0000H3ACXA, loadcase Sled_30, line 49"},
         "first-study",
         [](const fs::path &dir) {
             Replace(dir / "study.ctl", "NOTSPEC            x       x       x     x     0",
                     "NOTSPEC            x       x       3     x     0");
         },
         {"study.ctl"},
         1},
        // A list of numbers cut by "; ", as where the comma is the decimal mark.
        {"control-file.md",
         {"Error: line 9 of file study.ctl: ';' stands where a_0/b_0 expects its next value, before the number 0.1: "
          "write the values separated by blanks, and a comment only behind the last one"},
         "first-study",
         [](const fs::path &dir) { Replace(dir / "study.ctl", "a_0/b_0 0.05 0.5\n", "a_0/b_0 0.01; 0.1\n"); },
         {"study.ctl"},
         1},
        // The same list behind a typographic minus: the byte is named.
        {"control-file.md",
         {"value '\xE2\x88\x92" "0.5' is not a number: it holds the byte 0xE2"},
         "first-study",
         [](const fs::path &dir) {
             Replace(dir / "study.ctl", "a_0/b_0 0.05 0.5\n", "a_0/b_0 0.05 \xE2\x88\x92" "0.5\n");
         },
         {"study.ctl"},
         1},
        // A filter column that holds another class's number.
        {"signals-and-datafiles.md",
         {"Error: unknow filter class CFC60, signal 11HEAD0000H3ACXA, loadcase Sled_30, line 49",
          "Write the filter class as A (CFC 1000), B (CFC 600), C (CFC 180), D (CFC 60) or 0 (no filter)"},
         "first-study",
         [](const fs::path &dir) {
             Replace(dir / "study.ctl", "NOTSPEC            x       x       x     x     0",
                     "NOTSPEC            x       x       x     x     CFC60");
         },
         {"study.ctl"},
         1},
        {"signals-and-datafiles.md",
         {"Error: unknow filter class CFC 60, signal 11HEAD0000H3ACXA, loadcase Sled_30, line 49"},
         "first-study",
         [](const fs::path &dir) {
             Replace(dir / "study.ctl", "NOTSPEC            x       x       x     x     0",
                     "NOTSPEC            x       x       x     x     CFC 60");
         },
         {"study.ctl"},
         1},
        // Signal factors whose sum overflows.
        {"signals-and-datafiles.md",
         {"Error: gv + gg + gp is not a finite number"},
         "first-study",
         [](const fs::path &dir) {
             Replace(dir / "study.ctl", "11HEAD0000H3ACXA 0.6 x      x     x     x  x  x",
                     "11HEAD0000H3ACXA 0.6 x      x     x     1e308  1e308  1e308");
         },
         {"study.ctl"},
         1},
        // DIM_WEIGHTS: a negative factor, and factors whose sum overflows.
        {"control-file.md",
         {"Error: G_1 = -0.500000 < 0.0, DIM_WEIGHTS DS, line 24"},
         "first-study",
         [](const fs::path &dir) { Replace(dir / "study.ctl", "G_2 0.5\n", "G_2 0.5\nDIM_WEIGHTS DS 1 1 1 -0.5 1.5\n"); },
         {"study.ctl"},
         1},
        {"control-file.md",
         {"Error: gv + gg + gp is not a finite number, DIM_WEIGHTS AC, line 24"},
         "first-study",
         [](const fs::path &dir) {
             Replace(dir / "study.ctl", "G_2 0.5\n", "G_2 0.5\nDIM_WEIGHTS AC 1e308 1e308 1e308 1 1\n");
         },
         {"study.ctl"},
         1},
        // The open upper bound as it is typed.
        {"control-file.md",
         {"Error: Global parameter G_1 > 9e+40"},
         "first-study",
         [](const fs::path &dir) { Replace(dir / "study.ctl", "G_1 0.5\n", "G_1 1e41\n"); },
         {"study.ctl"},
         1},
        {"control-file.md",
         {"Error: Global parameter D_MIN > 1.000000"},
         "first-study",
         [](const fs::path &dir) { Replace(dir / "study.ctl", "D_MIN 0.01\n", "D_MIN 3\n"); },
         {"study.ctl"},
         1},
        {"control-file.md",
         {"Error: Signal parameter WF > 9e+40, signal 11HEAD0000H3ACXA, loadcase Sled_30, line 49"},
         "first-study",
         [](const fs::path &dir) {
             Replace(dir / "study.ctl", "11HEAD0000H3ACXA 0.6", "11HEAD0000H3ACXA 1e41");
         },
         {"study.ctl"},
         1},
        {"control-file.md",
         {"Error: Subloadcase parameter WF_SLC < 0.000000, subloadcase Head, loadcase Sled_30_parts, line 49"},
         "two-methods",
         [](const fs::path &dir) { Replace(dir / "study.ctl", "WF_SLC 0.6\n", "WF_SLC -0.6\n"); },
         {"study.ctl"},
         1},
        // A subloadcase's margin takes 1 or more.
        {"control-file.md",
         {"Error: Subloadcase parameter PreT_SLC < 1.000000"},
         "two-methods",
         [](const fs::path &dir) { Replace(dir / "study.ctl", "WF_SLC 0.6\n", "WF_SLC 0.6\nPreT_SLC 0.1\n"); },
         {"study.ctl"},
         1},
        // Interval bounds written in ms where the internal time unit is s.
        {"ratings.md",
         {"Error: T_min 10000000.000000 of Evaluation interval > end time of signal: 150.000000, "
          "11HEAD0000H3ACXA, loadcase: Sled_30.\nThe bound t_min 10000 on line 25 of study.ctl is a time in s, the "
          "internal time unit; the two times above are in ms, the output time unit."},
         "first-study",
         [](const fs::path &dir) {
             Replace(dir / "study.ctl", "T_MIN/T_MAX automatic automatic\n", "T_MIN/T_MAX 10000 20000\n");
         },
         {"study.ctl"},
         1},
        // A thousands mark in a number of the control file.
        {"control-file.md",
         {"Error: line 22 of file study.ctl: value '1'000' is not a number"},
         "first-study",
         [](const fs::path &dir) { Replace(dir / "study.ctl", "G_1 0.5\n", "G_1 1'000\n"); },
         {"study.ctl"},
         1},
        // A no-break space in a number of the control file: the byte is named.
        {"control-file.md",
         {"it holds the byte 0xC2, which is no printable ASCII character; write numbers in plain ASCII, with the "
          "minus - and blanks only between values"},
         "first-study",
         [](const fs::path &dir) { Replace(dir / "study.ctl", "G_1 0.5\n", "G_1 1\xC2\xA0" "000\n"); },
         {"study.ctl"},
         1},
        // A number split before its exponent.
        {"control-file.md",
         {"Error: line 26 of file study.ctl: value '5.0 E+02' is not a number"},
         "first-study",
         [](const fs::path &dir) { Replace(dir / "study.ctl", "Y_NORM extremum\n", "Y_NORM 5.0 E+02\n"); },
         {"study.ctl"},
         1},
        // A decimal comma in a factor.
        {"units.md",
         {"Error: line 1 of file map_units.txt: value '9,81' is not a number"},
         "curve-layouts",
         [](const fs::path &dir) { WriteFile(dir / "map_units.txt", "AC gee, 9,81\n"); },
         {"study.ctl"},
         1},
        // A value split by a blank in a point line.
        {"curve-files.md",
         {"Error: line 7 of file sim.dat holds 3 numbers, but line 2 of the file, the "
          "block's first point line, holds 2: a value split by a blank?"},
         "curve-layouts",
         [](const fs::path &dir) { Replace(dir / "sim.dat", " 50.0   39.09", " 50.0   3 9.09"); },
         {"study.ctl"},
         1},
        // A point line behind a typographic minus.
        {"curve-files.md",
         {"Error: line 7 of file sim.dat: value '\xE2\x88\x92" "50.0' is not a number: it holds the byte 0xE2, which "
          "is no printable ASCII character; write numbers in plain ASCII, with the minus - and blanks only between "
          "values"},
         "curve-layouts",
         [](const fs::path &dir) { Replace(dir / "sim.dat", " 50.0   39.09", "\xE2\x88\x92" "50.0   39.09"); },
         {"study.ctl"},
         1},
        // A value split before its exponent in a point line.
        {"curve-files.md",
         {"Error: line 7 of file sim.dat: value '3.909 e1' is split before its exponent; write the value as one "
          "number, such as 3.909E+01"},
         "curve-layouts",
         [](const fs::path &dir) { Replace(dir / "sim.dat", " 50.0   39.09", " 50.0   3.909 e1"); },
         {"study.ctl"},
         1},
        // DIAdem ASCII data: a byte outside printable ASCII, and a word where
        // a value is due.
        {"curve-files.md",
         {"Error: line 5 of file ./test_b.asc holds the byte 0xE2, which is no printable ASCII character: a value "
          "line holds numbers written in ASCII, separated by blanks or tabs"},
         "curve-layouts",
         [](const fs::path &dir) { Replace(dir / "test_b.asc", "\n33.98\n", "\n\xE2\x88\x92" "33.98\n"); },
         {"study.ctl"},
         1},
        // DIAdem header: a byte outside printable ASCII in front of a number
        // that the reading uses.
        {"curve-files.md",
         {"Error: line 12 of file test_b.dat holds the byte 0xE2 in the value of key 240, which is no printable "
          "ASCII character: the number of a key is written in ASCII"},
         "curve-layouts",
         [](const fs::path &dir) { Replace(dir / "test_b.dat", "240,0.0\n", "240,\xE2\x88\x92" "0.01\n"); },
         {"study.ctl"},
         1},
        {"curve-files.md",
         {"Reading value 4 of curve \"11CHST0000H3ACXA\" failed", "Error: line 5 of file ./test_b.asc holds no number"},
         "curve-layouts",
         [](const fs::path &dir) { Replace(dir / "test_b.asc", "\n33.98\n", "\nn/a\n"); },
         {"study.ctl"},
         1},
        // An unknown unit in an ISO-MME channel file names that file.
        {"curve-files.md",
         {"Error: unknown acceleration unit: gee, file: test_a.001"},
         "curve-layouts",
         [](const fs::path &dir) {
             Replace(dir / "test_a.001", "Unit                           :g\n",
                     "Unit                           :gee\n");
         },
         {"study.ctl"},
         1},
        // A mapping line may name only what its own rule knows: g is not one
        // of the acceleration rule's spellings.
        {"units.md",
         {"Error: unknown acceleration unit: g"},
         "curve-layouts",
         [](const fs::path &dir) {
             Replace(dir / "test_a.001", "Unit                           :g\n",
                     "Unit                           :gee\n");
             WriteFile(dir / "map_units.txt", "AC gee, g\n");
         },
         {"study.ctl"},
         1},
        // The run's own log as the control file, refused before it is emptied.
        {"control-file.md",
         {"Error: control file VELKrate.log is the log file that the run writes"},
         "first-study",
         nullptr,
         {"VELKrate.log"},
         1},
        // An -o name that leads through a link to an input or another output.
        {"installation.md",
         {"Error: curve file test1.dat is the result file that the run writes"},
         "first-study",
         [](const fs::path &dir) { fs::create_symlink("test1.dat", dir / "out.txt"); },
         {"-p", "-o", "out.txt", "study.ctl"},
         1},
        {"installation.md",
         {"Error: result file out.txt is the log file that the run writes"},
         "first-study",
         [](const fs::path &dir) { fs::create_symlink("VELKrate.log", dir / "out.txt"); },
         {"-p", "-o", "out.txt", "study.ctl"},
         1},
        // Corridor files whose curves are out of order: the first study
        // rated by ISO/TS 18571 with the outer upper limit first, and the
        // biofidelity pendulum force's pair swapped.
        {"curve-files.md",
         {"Error: Corridor file chest_corridor.dat: the inner lower limit (curve 1, outer upper limit) lies above "
          "the inner upper limit (curve 2, inner lower limit) at time 0.011; its four curves must be the inner "
          "lower, inner upper, outer lower and outer upper limit, in this order"},
         "first-study",
         [](const fs::path &dir) {
             Replace(dir / "study.ctl", "METHOD VELK\n", "METHOD ISO18571\n");
             const std::string limits = ReadFile(dir / "chest_corridor.dat");
             const size_t outerUpper = limits.find("XYDATA, outer upper limit\n");
             WriteFile(dir / "chest_corridor.dat", limits.substr(outerUpper) + limits.substr(0, outerUpper));
         },
         {"study.ctl"},
         1},
        // A force over a deflection whose deflection goes back, in the first
        // of two data files.
        {"signals-and-datafiles.md",
         {"Error: the displacement of signal D0PEND0000WSFOYA in file pendulum.dat goes back at point 7, from 38 to "
          "35.6\nIt is the signal's abscissa (column 6: DS). With more than one data file the curves are resampled "
          "at common values of it and averaged, so the displacement must rise in every file; a loading and unloading "
          "loop is rated from a single data file only."},
         "biofidelity",
         OverADeflection(kForceOverDeflection, "pendulum.dat 0 mm-kg-ms y\npendulum.dat 0 mm-kg-ms y\n"),
         {"study.ctl"},
         1},
        // A curve file that names the time unit of its abscissa, rated over a deflection.
        {"signals-and-datafiles.md",
         {"Error: unknown length unit: s, file: test_a.mme"},
         "curve-layouts",
         [](const fs::path &dir) {
             WriteFile(dir / "corridor.dat", "XYDATA, lower\n0 -100\n100 -100\nENDATA\nXYDATA, upper\n0 100\n100 100\nENDATA\n");
             Replace(dir / "study.ctl", "11CHST0000H3ACXA 1 x x x x x x x x x x NOTSPEC",
                     "11CHST0000H3ACXA 1 corridor x x DS x x 1 0 x x corridor.dat");
             Replace(dir / "study.ctl", "METHOD VELK", "METHOD ISO9790");
             WriteFile(dir / "study.ctl", WithDatafiles(ReadFile(dir / "study.ctl"), "test_a.mme 0 m-kg-s n\n"));
         },
         {"study.ctl"},
         1},
        {"curve-files.md",
         {"Error: Corridor file pendulum_force.dat: the lower limit (curve 1, upper limit) lies above the upper limit "
          "(curve 2, lower limit) at time 0; its two curves must be the lower and the upper limit, in this order"},
         "biofidelity",
         [](const fs::path &dir) {
             const std::string pair = ReadFile(dir / "pendulum_force.dat");
             const size_t upper = pair.find("XYDATA, upper limit\n");
             WriteFile(dir / "pendulum_force.dat", pair.substr(upper) + pair.substr(0, upper));
         },
         {"study.ctl"},
         1},
        // The same pair over a displacement (column 6 DS): swapped, and
        // with a point of the upper limit behind its neighbour.
        {"curve-files.md",
         {"at displacement 0"},
         "biofidelity",
         [](const fs::path &dir) {
             Replace(dir / "study.ctl", "D0PEND0000WSFOYA 0.4 corridor    x     x     x  ",
                     "D0PEND0000WSFOYA 0.4 corridor    x     x     DS ");
             const std::string pair = ReadFile(dir / "pendulum_force.dat");
             const size_t upper = pair.find("XYDATA, upper limit\n");
             WriteFile(dir / "pendulum_force.dat", pair.substr(upper) + pair.substr(0, upper));
         },
         {"study.ctl"},
         1},
        {"curve-files.md",
         {"the displacement values of curve 2 (upper limit) go back at line 12"},
         "biofidelity",
         [](const fs::path &dir) {
             Replace(dir / "study.ctl", "D0PEND0000WSFOYA 0.4 corridor    x     x     x  ",
                     "D0PEND0000WSFOYA 0.4 corridor    x     x     DS ");
             Replace(dir / "pendulum_force.dat", "20.0  5.5\n", "20.0  5.5\n19.0  5.5\n");
         },
         {"study.ctl"},
         0},
        // ISO 9790 windows written the other way round: the rib
        // deflection's highest peak first, and a time window's end line
        // first.
        {"curve-files.md",
         {"Error: Corridor file rib_deflection.dat: the lower level (curve 1, highest peak) lies above the upper level "
          "(curve 2, lowest peak); its two curves must be the lower and the upper level, in this order"},
         "biofidelity",
         [](const fs::path &dir) {
             const std::string window = ReadFile(dir / "rib_deflection.dat");
             const size_t highest = window.find("XYDATA, highest peak\n");
             WriteFile(dir / "rib_deflection.dat", window.substr(highest) + window.substr(0, highest));
         },
         {"study.ctl"},
         1},
        {"curve-files.md",
         {"lies after the end of the window (curve 2,",
          "its two curves must be the start and the end of the window, in this order"},
         "biofidelity",
         [](const fs::path &dir) {
             WriteFile(dir / "rib_deflection.dat",
                       "XYDATA, end\n30.0  0\n30.0  1\nENDATA\nXYDATA, start\n15.0  0\n15.0  1\nENDATA\n");
         },
         {"study.ctl"},
         1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.quotes.front());
        TempDir root;
        const Variant variant = RateVariant(row.study, row.change, row.args, root);
        EXPECT_EQ(variant.run.exitCode, row.exitCode) << variant.run.err;
        const std::string shown = OneBlank(variant.run.err + "\n" + variant.Result());
        for (const std::string &quote : row.quotes) {
            ExpectQuoted(row.page, quote);
            EXPECT_NE(shown.find(OneBlank(quote)), std::string::npos) << quote << " not in\n" << variant.run.err;
        }
    }
}

// A corridor file is read in the internal units whatever it was written
// in: the biofidelity sample without its line for accelerations reads its
// limit of 60 g as 60 m/s² and gives the T1 acceleration 0 points, silently.
TEST(UserGuide, ACorridorFileInOtherUnitsRatesWithoutAWord) {
    ExpectQuoted("curve-files.md",
                 "reads its limit of 60 g as 60 m/s², about 6.1 g, and rates the T1 acceleration's peak of 68.47 g "
                 "with 0 points instead of 5, without a warning");
    const struct {
        std::function<void(const fs::path &)> change;
        const char *points;
    } rows[] = {
        {nullptr, "5.0"},
        {[](const fs::path &dir) { Replace(dir / "internal_units.txt", "AC ; g\n", ""); }, "0.0"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.points);
        TempDir root;
        const Variant variant = RateVariant("biofidelity", row.change, {"study.ctl"}, root);
        ASSERT_EQ(variant.run.exitCode, 0) << variant.run.err;
        EXPECT_EQ(variant.run.err.find("Warning"), std::string::npos) << variant.run.err;
        const std::vector<std::string> signalRows = ResultRows(variant.Result(), "11THSP0100WSACYA");
        ASSERT_EQ(signalRows.size(), 2u);
        const std::vector<std::string> ratings = Fields(signalRows[1]);
        ASSERT_GE(ratings.size(), 2u);
        EXPECT_EQ(ratings[1], row.points);
    }
}

// A force over a deflection is rated at its deflections; read from a single
// data file, a loading and unloading loop is rated as it stands. A force over
// time is rated as if its times were deflections, without a word. Against the
// corridor of OverADeflection: the loop's unloading falls below the lower
// limit by less than 2.5 kN at 28.72, 18.21 and 5.41 mm (5 points); the force
// over time lies above the upper limit from 10 to 20 ms and 3 kN below the
// lower one at 40 ms (0 points). t_min and t_max are the corridor's span,
// t_inter the largest step of the abscissa as read.
TEST(UserGuide, AForceOverADeflectionIsRatedAtItsDeflections) {
    for (const char *quote : {"a loading and unloading loop is read without a word",
                              "its times are read as deflections (20 ms as 20 mm on an `mm-kg-ms` line)",
                              "The biofidelity sample's pendulum force over time, rated so against a corridor "
                              "from 0 to 40 mm whose limits rise from 0 and 1 kN to 3 and 5.5 kN, gets 0 points."})
        ExpectQuoted("signals-and-datafiles.md", quote);
    const struct {
        const char *what, *curve, *points, *step;
    } rows[] = {
        {"a loop over the deflection", kForceOverDeflection, "5.0", "12.80"},
        {"the force over time", "", "0.0", "5.0"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        TempDir root;
        const Variant variant = RateVariant("biofidelity", OverADeflection(row.curve, ""), {"study.ctl"}, root);
        ASSERT_EQ(variant.run.exitCode, 0) << variant.run.err;
        EXPECT_EQ(variant.run.err.find("Warning"), std::string::npos) << variant.run.err;
        const std::vector<std::string> signalRows = ResultRows(variant.Result(), "D0PEND0000WSFOYA");
        ASSERT_EQ(signalRows.size(), 2u);
        const std::vector<std::string> parameters = Fields(signalRows[0]), ratings = Fields(signalRows[1]);
        ASSERT_GE(parameters.size(), 5u);
        ASSERT_GE(ratings.size(), 2u);
        EXPECT_EQ(parameters[3] + " " + parameters[4], "0.0 40.0");  // t_min, t_max
        EXPECT_EQ(ratings[1], row.points);                           // C1
        EXPECT_EQ(ratings.back(), row.step);                         // t_inter
    }
}

// The messages the guide quotes for answers typed at the questions: the
// study leaves the value out and the answer comes from standard input.
TEST(UserGuide, QuotedAnswerMessagesAreThoseOfTheProgram) {
    const struct {
        const char *line;  // left out of the sample's control file
        const char *answer;
        const char *quote;
    } rows[] = {
        {"D_MIN 0.01\n", "0,01\n",
         "Error: answer '0,01' for D_MIN is not a number: give D_MIN in the GLOBAL_PARAMETERS block"},
        {"K 2\n", "4294967298\n",
         "Error: answer '4294967298' for K is beyond the range of a whole number: give K in the GLOBAL_PARAMETERS "
         "block"},
        // Line 39 is END GLOBAL_PARAMETERS once K is left out.
        {"K 2\n", "2.5\n", "Error: line 39, parameter K=2.500000 should be integer"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.quote);
        ExpectQuoted("control-file.md", row.quote);
        TempDir root;
        fs::copy(kDocs / "samples", root / "samples", fs::copy_options::recursive);
        const fs::path dir = root / "samples" / "first-study";
        Replace(dir / "study.ctl", row.line, "");
        RunOptions options;
        options.workDir = dir;
        options.args = {"study.ctl"};
        options.stdinText = row.answer;
        options.env = {{"INST_PATH", SourceDir().string()}, {"BROWSER", std::nullopt}};
        const RunResult run = e2e::Run(VELKRATE_BIN, options);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(std::string(row.quote) + "\n"), std::string::npos) << run.err;
    }
}

// Inputs that the guide says read as another, cleaner input: both variants
// rate to the same result file.
TEST(UserGuide, VariantsItNamesRateAsTheirTwins) {
    // Empty lines (and blank ones) before the first value and after the last.
    const auto emptyLinesAround = [](const fs::path &dir) {
        Replace(dir / "test_a.001", "Number of samples              :16\n",
                "Number of samples              :16\n\n   \n");
        WriteFile(dir / "test_a.001", ReadFile(dir / "test_a.001") + "\n\n");
    };
    // Column 3 of a signal line of the biofidelity sample, written otherwise.
    const auto writeType = [](const std::string &from, const std::string &type) {
        return [from, type](const fs::path &dir) { Replace(dir / "study.ctl", " " + from + " ", " " + type + " "); };
    };
    // Every text file of the first study with CR CR LF line ends.
    const auto crCrLf = [](const fs::path &dir) {
        for (const char *name : {"study.ctl", "test1.dat", "test2.dat", "sim.dat", "chest_corridor.dat"}) {
            std::string text;
            for (char c : ReadFile(dir / name)) text += c == '\n' ? std::string("\r\r\n") : std::string(1, c);
            WriteFile(dir / name, text);
        }
    };
    // A comment line of the biofidelity study's unit table, 6000 characters long.
    const auto longUnitComment = [](const fs::path &dir) {
        WriteFile(dir / "internal_units.txt",
                  "# " + std::string(6000, '-') + "TI ; s\n" + ReadFile(dir / "internal_units.txt"));
    };
    const auto gee = [](const std::string &definition) {
        return [definition](const fs::path &dir) {
            Replace(dir / "test_a.001", "Unit                           :g\n",
                    "Unit                           :gee\n");
            WriteFile(dir / "map_units.txt", "AC gee, " + definition + "\n");
        };
    };
    const struct {
        const char *page;
        const char *quote;
        const char *study;
        std::function<void(const fs::path &)> variant, twin;
        bool ratingsOnly = false;  // the result files compared from "Results:" on
    } rows[] = {
        {"curve-files.md", "empty lines (or lines of blanks) before the first value and after the last are skipped",
         "curve-layouts", emptyLinesAround, nullptr},
        {"signals-and-datafiles.md", "`peak_low5` is read as `peak_low`", "biofidelity",
         writeType("peak_high_5", "peak_low5"), writeType("peak_high_5", "peak_low")},
        {"signals-and-datafiles.md", "`peakish` as `peak`", "biofidelity", writeType("peak", "peakish"), nullptr},
        {"units.md", "(write `AC gee, 9.81`)", "curve-layouts", gee("9.81"), nullptr},
        {"units.md", "`AC gee, 9.81m` reads as 9.81", "curve-layouts", gee("9.81m"), gee("9.81")},
        // D_MIN and D_MAX of the head signal of the first study written as words.
        {"signals-and-datafiles.md", "`-`, `none`, `default`, `n/a`, `automatic`, ...) takes the global fraction",
         "first-study",
         [](const fs::path &dir) {
             Replace(dir / "study.ctl", "NOTSPEC            x       x       x     x     0",
                     "NOTSPEC            x       x       n/a   -     0");
         },
         nullptr},
        {"control-file.md", "so its WF_LC -1 rates as WF_LC 1", "first-study",
         [](const fs::path &dir) { Replace(dir / "study.ctl", "WF_LC 1\n", "WF_LC -1\n"); }, nullptr, true},
        {"control-file.md", "as if the line had five numbers", "two-methods",
         [](const fs::path &dir) {
             Replace(dir / "study.ctl", "DIM_WEIGHTS DS 1 1 1 1 0\n", "DIM_WEIGHTS DS 1 1 1 1 0 -1\n");
         },
         nullptr},
        {"installation.md", "(CR CR LF), reads as its LF twin", "first-study", crCrLf, nullptr},
        // A comment behind a number of a_0/b_0.
        {"control-file.md", "`a_0/b_0 0.05 ; first guess` is `a_0/b_0 0.05`", "first-study",
         [](const fs::path &dir) { Replace(dir / "study.ctl", "a_0/b_0 0.05 0.5\n", "a_0/b_0 0.05 ; first guess\n"); },
         [](const fs::path &dir) { Replace(dir / "study.ctl", "a_0/b_0 0.05 0.5\n", "a_0/b_0 0.05\n"); }},
        {"control-file.md", "`a_0/b_0 0.05 ; was 0.5` (the `;` stands alone, and `was` follows it)", "first-study",
         [](const fs::path &dir) { Replace(dir / "study.ctl", "a_0/b_0 0.05 0.5\n", "a_0/b_0 0.05 ; was 0.5\n"); },
         [](const fs::path &dir) { Replace(dir / "study.ctl", "a_0/b_0 0.05 0.5\n", "a_0/b_0 0.05\n"); }},
        {"control-file.md", "(`a_0/b_0 0.05 0.5 ; 0.7 before`)", "first-study",
         [](const fs::path &dir) {
             Replace(dir / "study.ctl", "a_0/b_0 0.05 0.5\n", "a_0/b_0 0.05 0.5 ; 0.7 before\n");
         },
         nullptr},
        {"units.md", "unless it is a comment line (`#` in the first column), which is skipped whole whatever its length",
         "biofidelity", longUnitComment, nullptr},
        {"curve-files.md", "Write `241,1` for values stored as they are (the sample then rates as with its ASCII file)",
         "curve-layouts", DiademAsReal64("241,1\n"), nullptr},
        {"curve-files.md", "other channels of the same file may lack their factor, and the file rates as without them",
         "curve-layouts",
         [](const fs::path &dir) {
             WriteFile(dir / "test_b.dat",
                       ReadFile(dir / "test_b.dat") +
                           "#BEGINCHANNELHEADER\n200,UNRATED\n210,EXPLICIT\n211,test_b.asc\n214,REAL64\n220,2\n"
                           "#ENDCHANNELHEADER\n");
         },
         nullptr},
        // DIAdem: bytes outside printable ASCII behind the numbers, and DOS
        // end-of-file marks at the end of an ASCII data file.
        {"curve-files.md", "`10.16 µs` and `10.16 # 5°` read as 10.16", "curve-layouts",
         [](const fs::path &dir) { Replace(dir / "test_b.asc", "\n10.16\n", "\n10.16 µs\n"); }, nullptr},
        {"curve-files.md", "`10.16 µs` and `10.16 # 5°` read as 10.16", "curve-layouts",
         [](const fs::path &dir) { Replace(dir / "test_b.asc", "\n10.16\n", "\n10.16 # 5°\n"); }, nullptr},
        {"curve-files.md", "`241,0.010 µs` reads 0.010", "curve-layouts",
         [](const fs::path &dir) { Replace(dir / "test_b.dat", "241,0.010\n", "241,0.010 µs\n"); }, nullptr},
        {"curve-files.md", "right behind the last value or on a line of their own, end the data as NUL padding does",
         "curve-layouts",
         [](const fs::path &dir) {
             std::string data = ReadFile(dir / "test_b.asc");
             data.pop_back();  // the last line feed
             WriteFile(dir / "test_b.asc", data + "\x1A\x1A");
         },
         nullptr},
        {"curve-files.md", "What follows the counted lines is not read: a data file padded with NUL bytes",
         "curve-layouts",
         [](const fs::path &dir) {
             WriteFile(dir / "test_b.asc", ReadFile(dir / "test_b.asc") + std::string(300, '\0') + "\nend\n");
         },
         nullptr},
        {"curve-files.md", "(also right behind the last value, with no line feed before the padding)",
         "curve-layouts",
         [](const fs::path &dir) {
             std::string data = ReadFile(dir / "test_b.asc");
             while (!data.empty() && (data.back() == '\n' || data.back() == '\r')) data.pop_back();
             WriteFile(dir / "test_b.asc", data + std::string(300, '\0'));
         },
         nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.quote);
        ExpectQuoted(row.page, row.quote);
        TempDir first, second;
        const Variant variant = RateVariant(row.study, row.variant, {"study.ctl"}, first);
        const Variant twin = RateVariant(row.study, row.twin, {"study.ctl"}, second);
        ASSERT_EQ(variant.run.exitCode, 0) << variant.run.err;
        ASSERT_EQ(twin.run.exitCode, 0) << twin.run.err;
        const auto shown = [&row](const std::string &result) {
            return row.ratingsOnly ? result.substr(std::min(result.find("Results:"), result.size())) : result;
        };
        EXPECT_EQ(shown(variant.Result()), shown(twin.Result()));
    }
}

// ISO-MME labels come from the reference lines above a channel's line.
TEST(UserGuide, AnIsoMmeChannelTakesTheReferenceNumberAboveIt) {
    ExpectQuoted("curve-files.md", "A customer number written below the channel lines labels none of them");
    const struct {
        const char *after;  // the line the customer number follows
        const char *label;
    } rows[] = {
        {"Name of channel 001            :11CHST0000H3ACXA\n", "TA"},
        {"Laboratory test ref. number    :TA\n", "CUST"},
        {"Laboratory name                :Sled laboratory\n", "CUST"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.after);
        TempDir root;
        const Variant variant = RateVariant(
            "curve-layouts",
            [&row](const fs::path &dir) {
                Replace(dir / "test_a.mme", row.after,
                        std::string(row.after) + "Customer test ref. number      :CUST\n");
            },
            {"study.ctl"}, root);
        ASSERT_EQ(variant.run.exitCode, 0) << variant.run.err;
        const std::string curves = ReadFile(variant.dir / "curves" / "lc1_sig1_exp.dat");
        EXPECT_EQ(curves.rfind(std::string("XYDATA, ") + row.label + "\n", 0), 0u) << curves.substr(0, 40);
    }
}

// The sign of a shift and the phase allowance of ISO/TS 18571: the same test
// curve twice, the second time 4 ms later (the DATAFILES time shift), rated
// by VELK and by ISO/TS 18571 with INT_MIN 0.8 and 0.5.
TEST(UserGuide, ALateSimulationShowsANegativeShiftAndEpFollowsIntMin) {
    for (const char *quote : {"shows `m0` `-4.0` and `delta` about `-4.0`", "shows `m0` `-4.0` here too",
                              "(`m0` `-4.0`) gets a `cc_reference` 4 × `t_inter` later than the reference",
                              "gives Ep `0.8621` instead of `0.6552`, while `eps_p` still shows 0.20"})
        ExpectQuoted("ratings.md", quote);

    std::string pulse = "XYDATA, 11HEAD0000H3ACXA\n";
    for (int t = 0; t <= 150; ++t) {
        const double s = t >= 20 && t <= 80 ? std::sin(M_PI * (t - 20) / 60.0) : 0.0;
        char line[64];
        std::snprintf(line, sizeof line, "%6.1f %8.3f\n", static_cast<double>(t), 40 * s * s);
        pulse += line;
    }
    pulse += "ENDATA\n";
    const std::string loadcases =
        "BEGIN LOADCASE\nNAM_LC Late_VELK\nDES_LC d\nMETHOD VELK\nWF_LC 0.5\nBEGIN SIGNALS\n"
        "11HEAD0000H3ACXA 1 x x x x x x x x x x NOTSPEC x x x x 0\nEND SIGNALS\nBEGIN DATAFILES\n"
        "pulse.dat 0 mm-kg-ms y\npulse.dat 0.004 mm-kg-ms y\nEND DATAFILES\nEND LOADCASE\n"
        "BEGIN LOADCASE\nNAM_LC Late_ISO\nDES_LC d\nMETHOD ISO18571\nWF_LC 0.5\nBEGIN SIGNALS\n"
        "11HEAD0000H3ACXA 1 x x x x x x x x x x NOTSPEC x x x x 0\nEND SIGNALS\nBEGIN DATAFILES\n"
        "pulse.dat 0 mm-kg-ms y\npulse.dat 0.004 mm-kg-ms y\nEND DATAFILES\nEND LOADCASE\n";
    const struct {
        const char *intMin;
        const char *ep;
    } rows[] = {{"INT_MIN 0.8", "0.6552"}, {"INT_MIN 0.5", "0.8621"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.intMin);
        TempDir root;
        const Variant variant = RateVariant(
            "first-study",
            [&](const fs::path &dir) {
                const std::string control = ReadFile(dir / "study.ctl");
                std::string globals = control.substr(0, control.find("BEGIN LOADCASE"));
                const size_t at = globals.find("INT_MIN 0.8");
                ASSERT_NE(at, std::string::npos);
                globals.replace(at, 11, row.intMin);
                WriteFile(dir / "study.ctl", globals + loadcases);
                WriteFile(dir / "pulse.dat", pulse);
            },
            {"-p", "-a", "study.ctl"}, root);
        ASSERT_EQ(variant.run.exitCode, 0) << variant.run.err;
        // cc_reference is the reference moved by -m0 steps: 4 steps later, onto the simulation.
        for (const char *file : {"lc1_sig1_exp.dat", "lc2_sig1_exp.dat"}) {
            const std::string curves = ReadFile(variant.dir / "curves" / file);
            double reference[2] = {0, 0}, moved = 0;
            const size_t at = curves.find("XYDATA, 11HEAD0000H3ACXA\n"), cc = curves.find("XYDATA, cc_reference\n");
            ASSERT_TRUE(at != std::string::npos && cc != std::string::npos) << file;
            ASSERT_EQ(std::sscanf(curves.c_str() + curves.find('\n', at), "%lf %*f %lf", &reference[0], &reference[1]), 2);
            ASSERT_EQ(std::sscanf(curves.c_str() + curves.find('\n', cc), "%lf", &moved), 1);
            EXPECT_NEAR(moved, reference[0] + 4 * (reference[1] - reference[0]), 1e-4) << file;  // 7 digits written
        }
        const std::vector<std::string> rowsOfSignal = ResultRows(variant.Result(), "11HEAD0000H3ACXA");
        ASSERT_EQ(rowsOfSignal.size(), 4u);
        const std::vector<std::string> velk = Fields(rowsOfSignal[1]);  // C1 C2 C3 K m0 delta ...
        ASSERT_GE(velk.size(), 7u);
        EXPECT_EQ(velk[5], "-4.0");
        EXPECT_LT(std::fabs(std::stod(velk[6]) + 4.0), 0.1) << velk[6];
        const std::vector<std::string> parameters = Fields(rowsOfSignal[2]);  // ... eps_p eps_m eps_s
        ASSERT_EQ(parameters.size(), 14u);
        EXPECT_EQ(parameters[11], "0.20");
        const std::vector<std::string> iso = Fields(rowsOfSignal[3]);  // deltaI deltaO Z rho m0 Ep ...
        ASSERT_GE(iso.size(), 7u);
        EXPECT_EQ(iso[5], "-4.0");
        EXPECT_EQ(iso[6], row.ep);
    }
}

// With -p no curve files are written unless -a asks for them.
TEST(UserGuide, OptionPWritesCurveFilesOnlyWithOptionA) {
    ExpectQuoted("../README.md", "with -p the curve files (`curves/`) come only when option -a is given too");
    for (const bool a4 : {false, true}) {
        TempDir root;
        const Variant variant = RateVariant("first-study", nullptr,
                                            a4 ? std::vector<std::string>{"-p", "-a", "study.ctl"}
                                               : std::vector<std::string>{"-p", "study.ctl"},
                                            root);
        ASSERT_EQ(variant.run.exitCode, 0) << variant.run.err;
        EXPECT_NE(ReadFile(variant.dir / "study.ctl").find("EXPORT_CURVES yes"), std::string::npos);
        EXPECT_EQ(fs::exists(variant.dir / "curves" / "lc1_sig1_exp.dat"), a4);
    }
}

// A folder in use by another run: the run there ends at once, as the guide
// quotes it.
TEST(UserGuide, ASecondRunInAFolderInUseEndsAsTheGuideSays) {
    const std::string quote = "Error: another VELKrate run is using the folder";
    ExpectQuoted("installation.md", quote);
    TempDir root;
    fs::copy(kDocs / "samples", root / "samples", fs::copy_options::recursive);
    const fs::path dir = root / "samples" / "first-study";
    const int held = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    const RunResult run = RunWithInstallation(VELKRATE_BIN, dir, {"study.ctl"});
    close(held);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.rfind(quote + " " + fs::canonical(dir).string() + ":", 0), 0u) << run.err;
    EXPECT_FALSE(fs::exists(dir / "VELKrate.log"));
}

// The line of the first line that begins with text (1-based; 0: none).
int LineBeginning(const fs::path &file, const std::string &text) {
    std::istringstream in(ReadFile(file));
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.rfind(text, 0) == 0) return number;
    }
    return 0;
}

// One line count runs over the control file and the deciphered lines of its
// parameter file: a fault inside the parameter file is reported against the
// control file at the PARAM_FILE line plus its own line, a fault after the
// block that many lines further on, as the guide's example says.
TEST(UserGuide, LineNumbersCountTheDecipheredLinesOfAParameterFile) {
    ExpectQuoted("control-file.md",
                 "A fault in the parameter file is reported with the control file's name, at the PARAM_FILE line's "
                 "number plus its line in the parameter file, and every line after the block is reported that many "
                 "lines further on.");
    ExpectQuoted("control-file.md",
                 "a misspelt keyword on line 23 of `params.txt` is reported in line 30, and a misspelt `WF_LC` on "
                 "line 14 of `study.ctl` in line 44.");
    const fs::path sample = kDocs / "samples" / "enciphered";
    const int paramFileLine = LineBeginning(sample / "study.ctl", "PARAM_FILE ");
    const int weightLine = LineBeginning(sample / "study.ctl", "WF_LC ");
    const int normLine = LineBeginning(sample / "params.txt", "MIN_NORM ");
    int decipheredLines = 0;
    for (char c : ReadFile(sample / "params.txt")) decipheredLines += c == '\n';
    ASSERT_EQ(std::vector<int>({paramFileLine, weightLine, normLine, decipheredLines}),
              std::vector<int>({7, 14, 23, 30}));  // the numbers the guide gives
    const struct {
        const char *file;
        const char *from, *to;
        std::string message;
    } rows[] = {
        {"params.txt", "MIN_NORM ", "MIN_NROM ",
         "Error: Unknown keyword: |MIN_NROM 0.05\n| ... in line " + std::to_string(paramFileLine + normLine)},
        {"study.ctl", "WF_LC 1\n", "WF_CL 1\n",
         "Error: Unknown keyword WF_CL 1\n in the LOADCASE block line " +
             std::to_string(weightLine + decipheredLines)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.message);
        TempDir root;
        fs::copy(kDocs / "samples", root / "samples", fs::copy_options::recursive);
        const fs::path dir = root / "samples" / "enciphered";
        Replace(dir / row.file, row.from, row.to);
        RunOptions options;
        options.workDir = dir;
        options.env = {{"INST_PATH", SourceDir().string()}, {"BROWSER", std::nullopt}};
        options.args = {"-e", "params.txt", "params.enc", kPassword};
        ASSERT_EQ(e2e::Run(VELKRATE_ENCRYPT_BIN, options).exitCode, 0);
        options.args = {"study.ctl"};
        const RunResult run = e2e::Run(VELKRATE_BIN, options);
        EXPECT_EQ(run.exitCode, 1);
        const std::string end = row.message + "\nIn file study.ctl\n";
        EXPECT_TRUE(run.err.size() >= end.size() && run.err.compare(run.err.size() - end.size(), end.size(), end) == 0)
            << run.err;
        EXPECT_EQ(ReadFile(dir / "VELKrate.msg"), "");
    }
}

// HyperGraph and PAM-View draw no subloadcases, and the run says so once as
// the guide quotes it. PAM-View is a stand-in of ours that does nothing.
TEST(UserGuide, PamViewSaysOnceWhichLoadCasesGetNoDiagrams) {
    const std::string quote =
        "Warning: PAM-View draws no diagrams for subloadcases: the signals of load case(s) Sled_30_parts get no "
        "diagrams";
    ExpectQuoted("installation.md", quote);
    TempDir root;
    const fs::path install = InstallationWithProgram(root.path(), "PAMVIEW", "exit 0\n");
    fs::copy(kDocs / "samples", root / "samples", fs::copy_options::recursive);
    const fs::path dir = root / "samples" / "two-methods";
    Replace(dir / "study.ctl", "OUTPUT_FORMAT hypergraph\n", "OUTPUT_FORMAT pamview\n");
    RunOptions options;
    options.workDir = dir;
    options.args = {"study.ctl"};
    options.env = {{"INST_PATH", install.string()}, {"BROWSER", std::nullopt}};
    const RunResult run = e2e::Run(VELKRATE_BIN, options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string messages = ReadFile(dir / "VELKrate.msg");
    for (const std::string &text : {run.err, messages}) {
        const size_t at = text.find(quote + "\n");
        EXPECT_NE(at, std::string::npos) << text;
        EXPECT_EQ(text.find("draws no diagrams", at + quote.size()), std::string::npos) << text;  // once
    }
}

// The key-file messages the guide quotes, each from the key file it tells
// of, through the encryption tool; a byte-order mark and what editors leave
// behind the keys read past.
TEST(UserGuide, QuotedKeyFileMessagesAreThoseOfTheTool) {
    const struct {
        std::string keys, quote;
    } rows[] = {
        {"INPUT_KEY abcdefgh\n", "line 2 is missing: it gives RESULT_KEY"},
        {"INPUT_KEY abcdefg\nRESULT_KEY 12345678\n",
         "line 1: the key is too short: 7 characters, where a key has exactly 8"},
        {"\xEF\xBB\xBFINPUT_KEY abcdefgh \r\nRESULT_KEY abc\xC3\xA4" "efgh\t\r\n\r\n",
         "line 2: character 4 of the key, byte 0xC3, is not a printable ASCII character (0x21 to 0x7E)"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.quote);
        ExpectQuoted("installation.md", "/config/VELKrate.keys: " + row.quote);
        TempDir root;
        fs::create_directories(root / "config");
        WriteFile(root / "config" / "VELKrate.keys", row.keys);
        WriteFile(root / "plain.txt", "K 2\n");
        RunOptions options;
        options.workDir = root.path();
        options.args = {"-e", "plain.txt", "params.enc", "pw"};
        options.env = {{"INST_PATH", root.path().string()}};
        const RunResult run = e2e::Run(VELKRATE_ENCRYPT_BIN, options);
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_EQ(run.err, "Error: Can't read key file " + (root / "config" / "VELKrate.keys").string() + ": " +
                               row.quote + "\n");
    }
}

}  // namespace
