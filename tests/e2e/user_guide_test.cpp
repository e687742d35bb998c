// The user's guide under docs/ against the real program: every sample study
// of docs/samples/ is rated in a temporary working directory with exit 0 and
// prints the result lines that the guide shows, and every file the guide
// quotes is the file under docs/ byte for byte, so the guide cannot drift
// from the program.
//
// The guide marks what it quotes with a line of its own right before a
// fenced block:
//   File `samples/first-study/study.ctl`:      the block is that whole file
//   From the result file of `samples/first-study/study.ctl`:
//                                              every line of the block is a
//                                              line of that study's result file
#include <gtest/gtest.h>

#include <filesystem>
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

}  // namespace
