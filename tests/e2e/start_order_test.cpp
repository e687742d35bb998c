// The start order: a main page name or a program path that the run cannot
// use is refused before the last run's results are removed, so a mistyped
// command line or installation never costs the results already there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "e2e_support.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

const fs::path kExample = ExampleDir();
const std::string kBanner = "*** VELKrate 4.2.0 ***\n";
const char *const kResultFolders[] = {"images", "html", "curves", "hypergraph", "lspost", "pamview"};

// The example study in a working directory that holds the results of a last
// run (a marker in the result file and in every result folder), and a copy of
// the installation whose VELKrate.cfg a test may extend.
struct LastRun {
    TempDir root;
    fs::path work = root / "work";
    fs::path install = root / "inst";
    std::string control = ReadFile(kExample / "crash_study.ctl");

    LastRun() {
        fs::copy(kExample, work, fs::copy_options::recursive);
        fs::create_directory(install);
        for (const char *folder : {"config", "html"})
            fs::copy(SourceDir() / folder, install / folder, fs::copy_options::recursive);
        WriteFile(work / "result_VELKrate.txt", "last result\n");
        for (const char *folder : kResultFolders) {
            fs::create_directory(work / folder);
            WriteFile(work / folder / "last.txt", std::string("last ") + folder + "\n");
        }
    }

    void AddConfigLine(const std::string &line) {
        std::ofstream(install / "config" / "VELKrate.cfg", std::ios::app) << line << "\n";
    }

    RunResult Run(const std::vector<std::string> &args,
                  std::vector<std::pair<std::string, std::optional<std::string>>> env = {},
                  const std::string &stdinText = "") {
        RunOptions options;
        options.workDir = work;
        options.args = args;
        options.stdinText = stdinText;
        options.env = {{"INST_PATH", install.string()}, {"BROWSER", std::nullopt}};
        for (auto &e : env) options.env.push_back(std::move(e));
        return e2e::Run(VELKRATE_BIN, options);
    }

    // Every entry of the working directory with a fingerprint of its content
    // (the whole content for the small markers), the run's own log and
    // message files left out.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const auto &entry : fs::recursive_directory_iterator(work)) {
            const std::string name = fs::relative(entry.path(), work).string();
            if (name == "VELKrate.log" || name == "VELKrate.msg") continue;
            if (!entry.is_regular_file()) {
                files[name] = "(folder)";
                continue;
            }
            const std::string content = ReadFile(entry.path());
            files[name] = content.size() < 40 ? content
                                              : std::to_string(content.size()) + " bytes, hash " +
                                                    std::to_string(std::hash<std::string>{}(content));
        }
        return files;
    }
};

// What differs between two listings of LastRun::Files, one name a line; empty
// when nothing does.
std::string Changes(const std::map<std::string, std::string> &before, const std::map<std::string, std::string> &after) {
    std::string changes;
    for (const auto &[name, print] : before) {
        const auto now = after.find(name);
        if (now == after.end())
            changes += "removed " + name + "\n";
        else if (now->second != print)
            changes += "changed " + name + "\n";
    }
    for (const auto &entry : after)
        if (before.count(entry.first) == 0) changes += "new " + entry.first + "\n";
    return changes;
}

TEST(StartOrder, MainPageNameTheReportCannotUseIsRefusedBeforeAnythingIsRemoved) {
    LastRun last;
    const std::map<std::string, std::string> before = last.Files();
    const struct {
        const char *name;
        const char *reason;
    } cases[] = {
        // Written as html/<name>, these would replace the control file or the new result file.
        {"../crash_study.ctl", "is not a plain file name"},
        {"../result_VELKrate.txt", "is not a plain file name"},
        {"..", "is not a plain file name"},
        {"sorttable.js", "is used by the report"},
        {"loadcase2.html", "is used by the report"},
    };
    for (const auto &c : cases) {
        const RunResult run = last.Run({"-h", c.name, "crash_study.ctl"});
        EXPECT_EQ(run.exitCode, 1) << c.name;
        const std::string message = std::string("Error: HTML page name ") + c.name + " " + c.reason + "\n";
        ASSERT_GE(run.err.size(), message.size()) << run.err;
        EXPECT_EQ(run.err.substr(run.err.size() - message.size()), message) << c.name;
        EXPECT_EQ(Changes(before, last.Files()), "") << c.name;
        // Refused after the rating, before the old results go.
        const std::string log = ReadFile(last.work / "VELKrate.log");
        EXPECT_NE(log.find("Total correlation\n"), std::string::npos) << c.name;
        EXPECT_EQ(log.find("HTML-Output"), std::string::npos) << c.name;
    }

    // Without the HTML pass the name is never used, and a plain name is the
    // main page: both runs replace the last results as every run does.
    RunResult run = last.Run({"-p", "-h", "../crash_study.ctl", "crash_study.ctl"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(last.work / "crash_study.ctl"), last.control);
    EXPECT_FALSE(fs::exists(last.work / "html"));
    run = last.Run({"-h", "study report.html", "crash_study.ctl"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::exists(last.work / "html" / "study report.html"));
    EXPECT_NE(ReadFile(last.work / "result_VELKrate.txt"), "last result\n");
    for (const char *folder : kResultFolders) EXPECT_FALSE(fs::exists(last.work / folder / "last.txt")) << folder;
}

TEST(StartOrder, ProgramPathTheScriptsCannotRunIsRefusedWhenTheConfigurationIsRead) {
    const std::string quote = " in a start script";
    const struct {
        std::vector<std::string> configLines;
        std::vector<std::string> options;
        const char *browserVariable;  // null: none
        const char *shown;
        const std::string &reason;
    } cases[] = {
        {{"LSPOST /opt/bang!/lsprepost"}, {}, nullptr, "/opt/bang!/lsprepost", quote},
        {{"HYPERGRAPH /opt/it's/hw"}, {}, nullptr, "/opt/it's/hw", quote},
        // The browser of -b goes into the post-processor's scripts, from the file or the variable.
        {{"PAMVIEW /opt/pamview", "BROWSER /opt/o'browser"}, {"-b"}, nullptr, "/opt/o'browser", quote},
        {{"LSPOST /opt/lsprepost"}, {"-b"}, "/usr/bin/bang!", "/usr/bin/bang!", quote},
        // Every configured program counts here, whichever OUTPUT_FORMAT names.
        {{"HYPERGRAPH /opt/hw", "PAMVIEW /opt/bang!/pamview"}, {}, nullptr, "/opt/bang!/pamview", quote},
    };
    for (const auto &c : cases) {
        LastRun last;
        for (const std::string &line : c.configLines) last.AddConfigLine(line);
        const std::map<std::string, std::string> before = last.Files();
        std::vector<std::string> args = c.options;
        args.push_back("crash_study.ctl");
        std::vector<std::pair<std::string, std::optional<std::string>>> env;
        if (c.browserVariable != nullptr) env.emplace_back("BROWSER", c.browserVariable);
        const RunResult run = last.Run(args, env);
        EXPECT_EQ(run.exitCode, 1) << c.shown;
        EXPECT_EQ(run.err, kBanner + "..Error: Can't use program path " + c.shown + c.reason + "\n");
        EXPECT_EQ(ReadFile(last.work / "VELKrate.log"), "Parsing command line arguments\nParsing config file\n");
        EXPECT_EQ(Changes(before, last.Files()), "") << c.shown;
    }
}

// The post-processor that a run starts (the one OUTPUT_FORMAT names, when the
// HTML pass runs) must be there: a bare name on PATH, as the start script's
// csh finds it, or a path to an executable file. One that is missing ends the
// run once the control file is read, before a curve is read and before
// anything is removed; it never keeps a script waiting for pictures. A run
// that does not start it (-p) rates with the same configuration.
TEST(StartOrder, PostProcessorTheRunStartsMustBeThereBeforeAnythingIsRemoved) {
    const std::string notFound = ": it was not found on PATH";
    const std::string notProgram = ": it is not an executable file";
    const struct {
        std::string configLine;
        const char *outputFormat;  // the example's OUTPUT_FORMAT line becomes this
        std::string message;
    } cases[] = {
        {"LSPOST lsprepost", "OUTPUT_FORMAT LSPOST", "Error: Can't use program lsprepost" + notFound},
        // HyperGraph's script would wait for its pictures until the time bound.
        {"HYPERGRAPH /opt/nowhere/hgraph", "OUTPUT_FORMAT hypergraph",
         "Error: Can't use program path /opt/nowhere/hgraph" + notProgram},
        {"PAMVIEW /tmp", "OUTPUT_FORMAT pamview", "Error: Can't use program path /tmp" + notProgram},
        // A file without the right to run it is no program either, named by its path or found on PATH.
        {"HYPERGRAPH ./hgraph", "OUTPUT_FORMAT hypergraph", "Error: Can't use program path ./hgraph" + notProgram},
        {"HYPERGRAPH hgraph", "OUTPUT_FORMAT hypergraph", "Error: Can't use program hgraph" + notFound},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.configLine);
        LastRun last;
        last.AddConfigLine(c.configLine);
        std::string control = last.control;
        control.replace(control.find("OUTPUT_FORMAT hypergraph"), std::strlen("OUTPUT_FORMAT hypergraph"),
                        c.outputFormat);
        WriteFile(last.work / "crash_study.ctl", control);
        WriteFile(last.work / "hgraph", "#!/bin/sh\n");
        fs::permissions(last.work / "hgraph", fs::perms::owner_read | fs::perms::owner_write);
        const std::map<std::string, std::string> before = last.Files();
        // The working directory is on PATH (the empty entry).
        const std::vector<std::pair<std::string, std::optional<std::string>>> path = {{"PATH", ":/usr/bin:/bin"}};
        RunResult run = last.Run({"crash_study.ctl"}, path);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.size() >= c.message.size() + 1 &&
                    run.err.compare(run.err.size() - c.message.size() - 1, std::string::npos, c.message + "\n") == 0)
            << run.err;
        EXPECT_EQ(Changes(before, last.Files()), "");
        const std::string log = ReadFile(last.work / "VELKrate.log");
        EXPECT_NE(log.find("Parsing control file\n"), std::string::npos);
        EXPECT_EQ(log.find("Reading curve files"), std::string::npos);

        run = last.Run({"-p", "crash_study.ctl"}, path);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(ReadFile(last.work / "result_VELKrate.txt"), "last result\n");
    }
}

// The files a study reads stay where they are: one that lies in a folder the
// run clears, or where the result file or another output goes, ends the run
// once the control file is read, before any curve is read and before
// anything is removed or written.
TEST(StartOrder, InputsWhereTheRunClearsOrWritesAreRefusedBeforeAnythingIsRemoved) {
    const struct {
        const char *move;        // a file or folder of the study moved (null: none)...
        const char *to;          // ...there
        const char *named;       // the name the control file gives it then (null: unchanged)
        const char *link;        // a link made in the working directory (null: none)...
        const char *linkTarget;  // ...to this
        std::vector<std::string> options;
        const char *message;  // the end of standard error
    } cases[] = {
        {"simulation/sled40.dat", "curves/sled40.dat", "curves/sled40.dat", nullptr, nullptr, {},
         "Error: curve file curves/sled40.dat lies in the folder curves that the run clears"},
        // Without the HTML pass the folder goes all the same.
        {"simulation/sled40.dat", "curves/sled40.dat", "./curves/sled40.dat", nullptr, nullptr, {"-p"},
         "Error: curve file ./curves/sled40.dat lies in the folder curves that the run clears"},
        {"simulation/sled40.dat", "curves/sled40.dat", "data/sled40.dat", "data", "curves", {"-p"},
         "Error: curve file data/sled40.dat lies in the folder curves that the run clears"},
        {"corridors/rib_deflection.dat", "html/rib_deflection.dat", "html/rib_deflection.dat", nullptr, nullptr, {},
         "Error: corridor file html/rib_deflection.dat lies in the folder html that the run clears"},
        // ISO-MME channels in a CHANNEL folder that is a link into images/.
        {"tests/T2302/CHANNEL", "images/CHANNEL", nullptr, "tests/T2302/CHANNEL", "../../images/CHANNEL", {},
         "Error: channel folder tests/T2302/CHANNEL lies in the folder images that the run clears"},
        // The result file must be none of the inputs and none of the other outputs.
        {nullptr, nullptr, nullptr, nullptr, nullptr, {"-o", "simulation/sled40.dat"},
         "Error: curve file simulation/sled40.dat is the result file that the run writes"},
        {nullptr, nullptr, nullptr, nullptr, nullptr, {"-o", "corridors/pendulum_force.dat"},
         "Error: corridor file corridors/pendulum_force.dat is the result file that the run writes"},
        {nullptr, nullptr, nullptr, nullptr, nullptr, {"-o", "internal_units.txt"},
         "Error: unit file internal_units.txt is the result file that the run writes"},
        {nullptr, nullptr, nullptr, nullptr, nullptr, {"-o", "./name_mapping.txt"},
         "Error: name mapping file name_mapping.txt is the result file that the run writes"},
        {nullptr, nullptr, nullptr, nullptr, nullptr, {"-o", "VELKrate.log"},
         "Error: result file VELKrate.log is the log file that the run writes"},
        {nullptr, nullptr, nullptr, nullptr, nullptr, {"-a", "-o", "VELKrate_a4.ses"},
         "Error: result file VELKrate_a4.ses is the Animator4 session file that the run writes"},
        {nullptr, nullptr, nullptr, nullptr, nullptr, {"-o", "pamview"},
         "Error: result file pamview lies in the folder pamview that the run clears"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        LastRun last;
        if (c.move != nullptr) fs::rename(last.work / c.move, last.work / c.to);
        if (c.named != nullptr) {
            std::string control = last.control;
            for (size_t at = control.find(c.move); at != std::string::npos; at = control.find(c.move, at))
                control.replace(at, std::strlen(c.move), c.named);
            WriteFile(last.work / "crash_study.ctl", control);
        }
        if (c.link != nullptr) fs::create_symlink(c.linkTarget, last.work / c.link);
        const std::map<std::string, std::string> before = last.Files();
        std::vector<std::string> args = c.options;
        args.push_back("crash_study.ctl");
        const RunResult run = last.Run(args);
        EXPECT_EQ(run.exitCode, 1);
        const std::string message = std::string(c.message) + "\n";
        ASSERT_GE(run.err.size(), message.size()) << run.err;
        EXPECT_EQ(run.err.substr(run.err.size() - message.size()), message) << run.err;
        EXPECT_EQ(Changes(before, last.Files()), "");
        const std::string log = ReadFile(last.work / "VELKrate.log");
        EXPECT_NE(log.find("Parsing control file\n"), std::string::npos);
        EXPECT_EQ(log.find("Reading curve files"), std::string::npos);
    }
}

// A question for a value that has no default (the table of global
// parameters, K to OUTPUT_FORMAT, and the load-case and subloadcase weights)
// that meets the end of standard input (a batch job), or an answer that is no
// number, ends the run naming the keyword to give, instead of rating with 0
// or with a weight left "not given"; answers typed or piped in count as the
// keywords would.
TEST(StartOrder, RequiredAnswersMissingOrNoNumberEndTheRunBeforeAnythingIsRemoved) {
    const std::string inFile = "\nIn file crash_study.ctl\n";
    // The block's END line, where its questions are asked, once a line is left out.
    const std::string control = ReadFile(kExample / "crash_study.ctl");
    const std::string blockEnd = std::to_string(
        std::count(control.begin(), control.begin() + control.find("END GLOBAL_PARAMETERS"), '\n'));
    const struct {
        const char *line;  // left out of the control file
        const char *answers;
        const char *question;
        std::string message;
    } cases[] = {
        {"G_1 0.5\n", "", "Enter factor G_1 for the corridor correlation:\n",
         "Error: no answer for G_1 (end of input): give G_1 in the GLOBAL_PARAMETERS block"},
        {"G_1 0.5\n", "abc\n", "Enter factor G_1 for the corridor correlation:\n",
         "Error: answer 'abc' for G_1 is not a number: give G_1 in the GLOBAL_PARAMETERS block"},
        {"G_1 0.5\n", "\n  nan\n", "Enter factor G_1 for the corridor correlation:\n",
         "Error: answer 'nan' for G_1 is not a number: give G_1 in the GLOBAL_PARAMETERS block"},
        {"K 2\n", "two\n", "Enter exponent K for the corridor method:\n",
         "Error: answer 'two' for K is not a number: give K in the GLOBAL_PARAMETERS block"},
        {"OUTPUT_FORMAT hypergraph\n", "", "Enter the program used to create the curve images:\n",
         "Error: no answer for OUTPUT_FORMAT (end of input): give OUTPUT_FORMAT in the GLOBAL_PARAMETERS block"},
        {"WF_SLC 0.3\n", "", "Enter weigth for subloadcase 2 (loadcase 1):\n",
         "Error: no answer for the weight of subloadcase 2 (loadcase 1) (end of input): give WF_SLC in the "
         "SUBLOADCASE block"},
        {"WF_SLC 0.3\n", "inf\n", "Enter weigth for subloadcase 2 (loadcase 1):\n",
         "Error: answer 'inf' for the weight of subloadcase 2 (loadcase 1) is not a finite number: give WF_SLC in "
         "the SUBLOADCASE block"},
        {"WF_LC 0.3\n", "", "Enter weigth for loadcase 2:\n",
         "Error: no answer for the weight of loadcase 2 (end of input): give WF_LC in the LOADCASE block"},
        // A letter O for the zero.
        {"WF_LC 0.3\n", "O.5\n", "Enter weigth for loadcase 2:\n",
         "Error: answer 'O.5' for the weight of loadcase 2 is not a number: give WF_LC in the LOADCASE block"},
        // A decimal comma would read as 0, a thousands mark 1'000 as 1.
        {"D_MIN 0.01\n", "0,01\n", "Enter D_MIN for the phase correlation:\n",
         "Error: answer '0,01' for D_MIN is not a number: give D_MIN in the GLOBAL_PARAMETERS block"},
        {"WF_LC 0.3\n", "1'000\n", "Enter weigth for loadcase 2:\n",
         "Error: answer '1'000' for the weight of loadcase 2 is not a number: give WF_LC in the LOADCASE block"},
        // Read as "%i" reads it, this would be 2.
        {"K 2\n", "4294967298\n", "Enter exponent K for the corridor method:\n",
         "Error: answer '4294967298' for K is beyond the range of a whole number: give K in the GLOBAL_PARAMETERS "
         "block"},
        // A whole number with decimals would be rated as another one (2, and
        // 1 for 1e1), as in the control file.
        {"K 2\n", "2.5\n", "Enter exponent K for the corridor method:\n",
         "Error: line " + blockEnd + ", parameter K=2.500000 should be integer"},
        {"K_P 1\n", "1e1\n", "Enter exponent K_P for the phase rating of the cross correlation:\n",
         "Error: line " + blockEnd + ", parameter K_P=10.000000 should be integer"},
        {"K 2\n", "2.01\n", "Enter exponent K for the corridor method:\n",
         "Error: line " + blockEnd + ", parameter K=2.010000 should be integer"},
        // Any mark between a number and a digit, here the apostrophe of Windows-1252.
        {"WF_LC 0.3\n", "1\x92" "000\n", "Enter weigth for loadcase 2:\n",
         "Error: answer '1\x92" "000' for the weight of loadcase 2 is not a number: give WF_LC in the LOADCASE block"},
        // A question with a default takes no such number either.
        {"a_0/b_0 0.05 0.5\n", "0,05\n", "Specify global inner corridor scale factor a_0:\n",
         "Error: answer '0,05' for a_0 is not a number: give a_0/b_0 in the GLOBAL_PARAMETERS block"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.line) + c.answers);
        LastRun last;
        std::string edited = last.control;
        const size_t at = edited.find(c.line);
        ASSERT_NE(at, std::string::npos);
        edited.erase(at, std::strlen(c.line));
        WriteFile(last.work / "crash_study.ctl", edited);
        const std::map<std::string, std::string> before = last.Files();
        const RunResult run = last.Run({"crash_study.ctl"}, {}, c.answers);
        EXPECT_EQ(run.exitCode, 1);
        const std::string end = std::string(c.question) + c.message + inFile;
        ASSERT_GE(run.err.size(), end.size()) << run.err;
        EXPECT_EQ(run.err.substr(run.err.size() - end.size()), end) << run.err;
        EXPECT_EQ(Changes(before, last.Files()), "");
    }

    // G_1 and G_2 piped in rate exactly as the keywords do.
    LastRun keywords;
    ASSERT_EQ(keywords.Run({"crash_study.ctl"}).exitCode, 0);
    LastRun asked;
    std::string edited = asked.control;
    for (const std::string line : {"G_1 0.5\n", "G_2 0.5\n"}) edited.erase(edited.find(line), line.size());
    WriteFile(asked.work / "crash_study.ctl", edited);
    const RunResult run = asked.Run({"crash_study.ctl"}, {}, "0.5\n0.5\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Enter factor G_1 for the corridor correlation:\n"
                           "Enter factor G_2 for the cross correlation:\n"),
              std::string::npos);
    EXPECT_EQ(ReadFile(asked.work / "result_VELKrate.txt"), ReadFile(keywords.work / "result_VELKrate.txt"));
}

// The later global questions have a default (T_MIN/T_MAX automatic, Y_NORM
// from the extremum, a_sigma/b_sigma, PreT_LC/PostT_LC and B_DELTA_END 0):
// without an answer (a batch job run with </dev/null) or with a word that is
// no number the default stays, and the study rates as with the keyword line
// that gives the default.
// A whole number is answered as the question table reads it, "%i": a
// leading 0 makes it octal, so 010 rates as K 8 does, and 0x1A as K 26; a
// decimal within 0.00001 of a whole number is that number, as in the file.
TEST(StartOrder, AWholeNumberAnswerRatesAsItsValue) {
    const struct {
        const char *answer;
        const char *line;  // the control-file line that rates the same
    } cases[] = {{"010\n", "K 8\n"}, {"0x1A\n", "K 26\n"}, {"2.000001\n", "K 2\n"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        LastRun keywords;
        std::string control = keywords.control;
        control.replace(control.find("K 2\n"), 4, c.line);
        WriteFile(keywords.work / "crash_study.ctl", control);
        ASSERT_EQ(keywords.Run({"crash_study.ctl"}).exitCode, 0);
        LastRun asked;
        control = asked.control;
        control.erase(control.find("K 2\n"), 4);
        WriteFile(asked.work / "crash_study.ctl", control);
        const RunResult run = asked.Run({"crash_study.ctl"}, {}, c.answer);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("Enter exponent K for the corridor method:\n"), std::string::npos);
        EXPECT_EQ(ReadFile(asked.work / "result_VELKrate.txt"), ReadFile(keywords.work / "result_VELKrate.txt"));
    }
}

TEST(StartOrder, QuestionsWithADefaultKeepItWithoutANumberForAnAnswer) {
    const struct {
        std::vector<std::string> lines;  // left out of the control file
        std::vector<std::string> same;   // the lines that give the defaults instead
        const char *answers;
        const char *question;
    } cases[] = {
        {{"T_MIN/T_MAX automatic automatic\n"}, {"T_MIN/T_MAX automatic automatic\n"}, "",
         "Specify global t_min:\nSpecify global t_max:\n"},
        {{"T_MIN/T_MAX automatic automatic\n"}, {"T_MIN/T_MAX automatic automatic\n"}, "automatic x\n",
         "Specify global t_min:\nSpecify global t_max:\n"},
        {{"Y_NORM extremum\n"}, {"Y_NORM extremum\n"}, "",
         "Specify global reference value for the corridor method Y_norm:\n"},
        {{"Y_NORM extremum\n"}, {"Y_NORM extremum\n"}, "extremum\n",
         "Specify global reference value for the corridor method Y_norm:\n"},
        {{"a_sigma/b_sigma 0.5 1.0\n"}, {"a_sigma/b_sigma 0 0\n"}, "",
         "Specify global inner corridor standard deviation factor a_sigma:\n"
         "Specify global outer corridor standard deviation factor b_sigma:\n"},
        {{"PreT_LC/PostT_LC 0.1 0.1\n"}, {"PreT_LC/PostT_LC 0 0\n"}, "",
         "Specify global diagram margin before the evaluation interval PreT_LC:\n"
         "Specify global diagram margin after the evaluation interval PostT_LC:\n"},
        {{"B_DELTA_END 0\n"}, {"B_DELTA_END 0\n"}, "", "Enter the margin to shorten the evaluation interval:\n"},
        {{"B_DELTA_END 0\n"}, {"B_DELTA_END 0\n"}, "none\n", "Enter the margin to shorten the evaluation interval:\n"},
        // All of them at once, in the order they are asked.
        {{"T_MIN/T_MAX automatic automatic\n", "a_sigma/b_sigma 0.5 1.0\n", "Y_NORM extremum\n",
          "PreT_LC/PostT_LC 0.1 0.1\n", "B_DELTA_END 0\n"},
         {"T_MIN/T_MAX automatic automatic\n", "a_sigma/b_sigma 0 0\n", "Y_NORM extremum\n",
          "PreT_LC/PostT_LC 0 0\n", "B_DELTA_END 0\n"},
         "",
         "Specify global t_min:\nSpecify global t_max:\n"
         "Specify global inner corridor standard deviation factor a_sigma:\n"
         "Specify global outer corridor standard deviation factor b_sigma:\n"
         "Specify global reference value for the corridor method Y_norm:\n"
         "Specify global diagram margin before the evaluation interval PreT_LC:\n"
         "Specify global diagram margin after the evaluation interval PostT_LC:\n"
         "Enter the margin to shorten the evaluation interval:\n"},
    };
    // The images of a run: the diagram margins show there, not in the ratings.
    const auto images = [](const LastRun &run) {
        std::map<std::string, std::string> files = run.Files();
        std::erase_if(files, [](const auto &entry) { return entry.first.rfind("images/", 0) != 0; });
        return files;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines.front() + c.answers);
        LastRun asked;
        LastRun keywords;
        std::string askedControl = asked.control;
        std::string keywordControl = keywords.control;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const size_t at = askedControl.find(c.lines[i]);
            ASSERT_NE(at, std::string::npos);
            askedControl.erase(at, c.lines[i].size());
            keywordControl.replace(keywordControl.find(c.lines[i]), c.lines[i].size(), c.same[i]);
        }
        WriteFile(asked.work / "crash_study.ctl", askedControl);
        WriteFile(keywords.work / "crash_study.ctl", keywordControl);

        const RunResult run = asked.Run({"crash_study.ctl"}, {}, c.answers);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find(c.question), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Error"), std::string::npos) << run.err;
        ASSERT_EQ(keywords.Run({"crash_study.ctl"}).exitCode, 0);
        EXPECT_EQ(ReadFile(asked.work / "result_VELKrate.txt"), ReadFile(keywords.work / "result_VELKrate.txt"));
        EXPECT_EQ(images(asked), images(keywords));
        EXPECT_FALSE(images(asked).empty());
    }
}

}  // namespace
