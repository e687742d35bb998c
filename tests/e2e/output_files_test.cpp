// The files a run writes, when writing fails and when links stand where they
// go: the example study under a file-size limit (SIGXFSZ ignored, so writes
// fail with EFBIG as on a full disk), with symbolic links planted in the
// working directory in place of its output files and folders, and with a
// post-processor that does not finish.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

const fs::path kExample = ExampleDir();

// The example in dir as study.ctl, with EXPORT_CURVES and OUTPUT_FORMAT as given.
void WriteStudy(const fs::path &dir, const std::string &exportCurves, const std::string &outputFormat) {
    fs::copy(kExample, dir, fs::copy_options::recursive);
    std::string control = ReadFile(dir / "crash_study.ctl");
    for (const auto &[line, value] : {std::pair<std::string, std::string>{"EXPORT_CURVES yes", exportCurves},
                                      {"OUTPUT_FORMAT hypergraph", outputFormat}}) {
        const size_t at = control.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        control.replace(at, line.size(), line.substr(0, line.find(' ') + 1) + value);
    }
    WriteFile(dir / "study.ctl", control);
}

// Runs the rating program in dir under a file-size limit of the given number
// of ulimit blocks.
RunResult RunStudyUnderFileSizeLimit(const fs::path &dir, int blocks, const std::vector<std::string> &args) {
    RunOptions options;
    options.workDir = dir;
    options.args = args;
    options.env = {{"INST_PATH", SourceDir().string()}, {"BROWSER", std::nullopt}};
    return RunUnderFileSizeLimit(VELKRATE_BIN, blocks, options);
}

bool EndsWith(const std::string &text, const std::string &end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The outputs come in the order result file, curve files, pages, print page:
// the first one longer than the limit ends the run, named, and nothing after
// it is written.
TEST(FileSizeLimit, TheFirstFileCutShortEndsTheRunNamingIt) {
    const struct {
        const char *exportCurves;
        int blocks;
        const char *file;      // the first file longer than the limit
        const char *notYet;    // a file written only after it
    } cases[] = {
        {"yes", 4, "result_VELKrate.txt", "html/result_VELKrate.html"},
        {"yes", 64, "curves/lc1_sub1_sig1_exp.dat", "html/result_VELKrate.html"},
        {"no", 64, "html/all_pages.html", "images/lc1_sub1_sig1_exp.png"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        WriteStudy(dir.path(), c.exportCurves, "hypergraph");
        const RunResult run = RunStudyUnderFileSizeLimit(dir.path(), c.blocks, {"study.ctl"});
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_TRUE(EndsWith(run.err, std::string(".Error: Can't write file ") + c.file + "\n")) << run.err;
        ASSERT_TRUE(fs::is_regular_file(dir / c.file));
        EXPECT_LE(fs::file_size(dir / c.file), static_cast<uintmax_t>(c.blocks) * 1024u);
        EXPECT_FALSE(fs::exists(dir / c.notYet));
        EXPECT_EQ(ReadFile(dir / "VELKrate.log").find("successful"), std::string::npos);
    }
}

// Links where the output folders go: a dangling one (images, html, curves)
// and one to a folder outside (hypergraph) are removed, never followed, and
// the folders made in their place; nothing is created or removed outside.
TEST(PlantedLinks, LinksWhereOutputFoldersGoGiveWayToTheFolders) {
    TempDir root;
    const fs::path dir = root / "work";
    const fs::path outside = root / "outside";
    WriteStudy(dir, "yes", "hypergraph");
    fs::create_directories(outside / "kept");
    WriteFile(outside / "kept" / "mine.txt", "mine\n");
    for (const char *folder : {"images", "html", "curves"})
        fs::create_directory_symlink(outside / "missing" / folder, dir / folder);
    fs::create_directory_symlink(outside / "kept", dir / "hypergraph");

    const RunResult run = RunWithInstallation(VELKRATE_BIN, dir, {"study.ctl"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char *folder : {"images", "html", "curves"})
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(dir / folder))) << folder;
    EXPECT_TRUE(fs::is_regular_file(dir / "images" / "big_lc1_sub1_sig1_exp.png"));
    EXPECT_TRUE(fs::is_regular_file(dir / "html" / "all_pages.html"));
    EXPECT_TRUE(fs::is_regular_file(dir / "curves" / "lc1_sub1_sig1_exp.dat"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "hypergraph")));
    EXPECT_FALSE(fs::exists(outside / "missing"));
    EXPECT_EQ(ReadFile(outside / "kept" / "mine.txt"), "mine\n");
    const fs::directory_iterator none;
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), none), 1);
}

// Links planted where the log, the message file, the A4 session and the
// result file go: the run writes regular files in their place and leaves
// every target as it was; a dangling link creates nothing.
TEST(PlantedLinks, OutputsReplaceTheLinksAndLeaveTheirTargetsAlone) {
    TempDir root;
    const fs::path dir = root / "work";
    const fs::path outside = root / "outside";
    WriteStudy(dir, "yes", "hypergraph");
    fs::create_directories(outside);
    for (const char *name : {"VELKrate.log", "VELKrate.msg", "VELKrate_a4.ses"}) {
        WriteFile(outside / name, std::string("precious ") + name + "\n");
        fs::create_symlink(outside / name, dir / name);
    }
    fs::create_symlink(outside / "missing_result.txt", dir / "result_VELKrate.txt");

    const RunResult run = RunWithInstallation(VELKRATE_BIN, dir, {"-a", "study.ctl"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char *name : {"VELKrate.log", "VELKrate.msg", "VELKrate_a4.ses"}) {
        EXPECT_EQ(ReadFile(outside / name), std::string("precious ") + name + "\n") << name;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / name))) << name;
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(outside / "missing_result.txt")));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "result_VELKrate.txt")));
    EXPECT_EQ(ReadFile(dir / "result_VELKrate.txt").rfind("*** VELKrate 4.2.0 ***\n", 0), 0u);
    EXPECT_NE(ReadFile(dir / "VELKrate.log").find("VELKrate successful terminated\n"), std::string::npos);
    EXPECT_NE(ReadFile(dir / "VELKrate.msg").find("Warning: Number of supporting points"), std::string::npos);
    EXPECT_EQ(ReadFile(dir / "VELKrate_a4.ses").rfind("rea c2d XYCurve curves/", 0), 0u);
    const fs::directory_iterator none;
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), none), 3);
}

// PAM-View's resource file is made only when none is there; a dangling link
// in its place counts as none, and the file made is a regular one, moved
// into pamview/ after the run, while the link's target is never created.
TEST(PlantedLinks, ADanglingPamViewResourceFileCreatesNothingOutside) {
    TempDir root;
    const fs::path install = InstallationWithProgram(root.path(), "PAMVIEW", "exit 0\n");

    const fs::path dir = root / "work";
    WriteStudy(dir, "yes", "pamview");
    fs::create_symlink(root / "outside" / "PV.custom", dir / "PV.custom");
    RunOptions options;
    options.workDir = dir;
    options.args = {"study.ctl"};
    options.env = {{"INST_PATH", install.string()}, {"BROWSER", std::nullopt}};
    const RunResult run = e2e::Run(VELKRATE_BIN, options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "outside")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "PV.custom")));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "pamview" / "PV.custom")));
    EXPECT_EQ(ReadFile(dir / "pamview" / "PV.custom").rfind("SSW2D:\n820 648\nEND\n", 0), 0u);
}

// A post-processor script that does not finish is stopped after the bound
// (shortened here through the environment) and the run fails: the pages would
// show diagrams that were never drawn. The configured HyperGraph is a script
// of ours that sleeps.
TEST(PostProcessorRun, AScriptThatDoesNotFinishIsStoppedAndTheRunFails) {
    TempDir root;
    const fs::path install = InstallationWithProgram(root.path(), "HYPERGRAPH", "exec sleep 120\n");

    const fs::path dir = root / "work";
    WriteStudy(dir, "yes", "hypergraph");
    RunOptions options;
    options.workDir = dir;
    options.args = {"study.ctl"};
    options.env = {{"INST_PATH", install.string()}, {"BROWSER", std::nullopt}, {"VELK_TEST_POSTPROCESSOR_WAIT", "1"}};
    const RunResult run = e2e::Run(VELKRATE_BIN, options);
    EXPECT_EQ(run.exitCode, 1);
    // The example's first load case, made of subloadcases, gets no HyperGraph
    // diagrams: that warning comes right before the script runs.
    EXPECT_TRUE(EndsWith(run.err, "Warning: HyperGraph draws no diagrams for subloadcases: the signals of load case(s) "
                                  "Frontal_FW56 get no diagrams\nError: post-processor script hypergraph/master.sh "
                                  "did not finish within 1 s and was stopped: the diagrams are missing\n"))
        << run.err;
    EXPECT_TRUE(fs::is_regular_file(dir / "hypergraph" / "master.mvw"));
    EXPECT_FALSE(fs::exists(dir / "images" / "lc1_sub1_sig1_exp.png"));
    EXPECT_EQ(ReadFile(dir / "VELKrate.log").find("successful"), std::string::npos);
}

// The guide's small first study in dir, rated without HTML output.
void CopyFirstStudy(const fs::path &dir) {
    fs::copy(SourceDir() / "docs" / "samples" / "first-study", dir, fs::copy_options::recursive);
}

// Runs a bash script in dir with the rating program as $0 and the given
// arguments as $1, $2, ...
RunResult RunShell(const fs::path &dir, const std::string &script, const std::vector<std::string> &args = {}) {
    RunOptions options;
    options.workDir = dir;
    options.args = {"-c", script, VELKRATE_BIN};
    options.args.insert(options.args.end(), args.begin(), args.end());
    options.env = {{"INST_PATH", SourceDir().string()}, {"BROWSER", std::nullopt}};
    return e2e::Run("/bin/bash", options);
}

// A result file named with -o is written where the name leads, as a shell's
// redirection writes it: through the user's link (a dangling one creates its
// target), into a FIFO for its reader, and into standard output whether it
// is a file or a pipe (reached through a link of the test's own to
// /proc/self/fd/1, so that a fault here can never replace a device). Each gets byte for byte the text of the plain
// file, and what the user named (a link, a FIFO) stays what it was; nothing
// else is written in place of the default result file.
TEST(NamedResultFile, IsWrittenWhereTheNameLeads) {
    TempDir twin;
    CopyFirstStudy(twin.path());
    ASSERT_EQ(RunWithInstallation(VELKRATE_BIN, twin.path(), {"-p", "study.ctl"}).exitCode, 0);
    const std::string result = ReadFile(twin / "result_VELKrate.txt");

    enum class Kept { kFile, kLink, kFifo };
    const struct {
        const char *what;
        std::string script;  // $1 is a folder outside the working directory
        std::string written; // where the text arrives; "OUTSIDE/" is that folder
        Kept kept;           // what out.txt is afterwards
    } cases[] = {
        {"a new file", "exec \"$0\" -p -o out.txt study.ctl", "out.txt", Kept::kFile},
        {"an old file", "echo old > out.txt && exec \"$0\" -p -o out.txt study.ctl", "out.txt", Kept::kFile},
        {"a link to a file",
         "echo an old and longer text > \"$1/target\" && ln -s \"$1/target\" out.txt && "
         "exec \"$0\" -p -o out.txt study.ctl",
         "OUTSIDE/target", Kept::kLink},
        {"a dangling link", "ln -s \"$1/new\" out.txt && exec \"$0\" -p -o out.txt study.ctl", "OUTSIDE/new",
         Kept::kLink},
        {"a FIFO",
         "mkfifo out.txt && { cat out.txt > got & } && \"$0\" -p -o out.txt study.ctl; status=$?; wait; "
         "exit $status",
         "got", Kept::kFifo},
        {"standard output in a file",
         "ln -s /proc/self/fd/1 out.txt && exec \"$0\" -p -o out.txt study.ctl > got", "got", Kept::kLink},
        {"standard output in a pipe",
         "ln -s /proc/self/fd/1 out.txt && set -o pipefail && \"$0\" -p -o out.txt study.ctl | cat > got", "got",
         Kept::kLink},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir, outside;
        CopyFirstStudy(dir.path());
        const RunResult run = RunShell(dir.path(), c.script, {outside.path().string()});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::string written = c.written;
        if (written.rfind("OUTSIDE/", 0) == 0) written = (outside / written.substr(8)).string();
        EXPECT_EQ(ReadFile(dir / written), result);
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "result_VELKrate.txt")));
        if (c.written == "out.txt" || c.kept != Kept::kFile) {
            const fs::file_status out = fs::symlink_status(dir / "out.txt");
            EXPECT_EQ(fs::is_symlink(out), c.kept == Kept::kLink);
            EXPECT_EQ(fs::is_fifo(out), c.kept == Kept::kFifo);
        }
    }
}

// A named result file that reaches an input or another output through a link
// is refused before anything is removed or written, naming it: the control
// file, a curve file, the corridor file, the log, a folder the run clears.
// Every file stays as it was and the link stays a link.
TEST(NamedResultFile, ALinkToAnInputOrAnotherOutputIsRefused) {
    const struct {
        const char *target;  // what the link out.txt leads to
        std::string err;     // the end of stderr
    } cases[] = {
        {"study.ctl", "\nError: Output file = Control file.\nQuitting!\n\n"},
        {"test1.dat", "Error: curve file test1.dat is the result file that the run writes\n"},
        {"sim.dat", "Error: curve file sim.dat is the result file that the run writes\n"},
        {"chest_corridor.dat", "Error: corridor file chest_corridor.dat is the result file that the run writes\n"},
        {"VELKrate.log", "Error: result file out.txt is the log file that the run writes\n"},
        {"html/kept.txt", "Error: result file out.txt lies in the folder html that the run clears\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target);
        TempDir dir;
        CopyFirstStudy(dir.path());
        fs::create_directory(dir / "html");
        WriteFile(dir / "html" / "kept.txt", "kept\n");
        WriteFile(dir / "result_VELKrate.txt", "an earlier result\n");
        const std::string before = fs::exists(dir / c.target) ? ReadFile(dir / c.target) : "";
        fs::create_symlink(c.target, dir / "out.txt");
        const RunResult run = RunWithInstallation(VELKRATE_BIN, dir.path(), {"-p", "-o", "out.txt", "study.ctl"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(EndsWith(run.err, c.err)) << run.err;
        EXPECT_EQ(ReadFile(dir / "VELKrate.msg"), "");
        if (std::string(c.target) != "VELKrate.log") {
            EXPECT_EQ(ReadFile(dir / c.target), before);
        }
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "out.txt")));
        EXPECT_EQ(ReadFile(dir / "html" / "kept.txt"), "kept\n");
        EXPECT_EQ(ReadFile(dir / "result_VELKrate.txt"), "an earlier result\n");
    }
}

}  // namespace
