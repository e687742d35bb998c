#include <gtest/gtest.h>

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

const std::string kBanner = "*** VELKrate 4.2.0 ***\n";
// The progress dots of the start-up before the command line is examined, and
// before the control file's first line is read.
const std::string kAtCommandLine = kBanner + ".";
const std::string kAtControlFile = kBanner + ".......";

struct Driver {
    e2e::TempDir work;
    std::string installDir = e2e::SourceDir().string();

    e2e::RunResult Run(std::vector<std::string> args, const std::string &stdinText = "",
                       std::vector<std::pair<std::string, std::optional<std::string>>> env = {}) {
        e2e::RunOptions options;
        options.workDir = work.path();
        options.args = std::move(args);
        options.stdinText = stdinText;
        options.env = {{"INST_PATH", installDir}, {"BROWSER", std::nullopt}};
        for (auto &e : env) options.env.push_back(std::move(e));
        return e2e::Run(VELKRATE_BIN, options);
    }
    // Runs a bash script in the working directory, with the rating program as $0
    // and the given arguments as $1, $2, ...
    e2e::RunResult RunShell(const std::string &script, std::vector<std::string> args = {},
                            const std::string &stdinText = "") {
        e2e::RunOptions options;
        options.workDir = work.path();
        options.stdinText = stdinText;
        options.args = {"-c", script, VELKRATE_BIN};
        options.args.insert(options.args.end(), args.begin(), args.end());
        options.env = {{"INST_PATH", installDir}, {"BROWSER", std::nullopt}};
        return e2e::Run("/bin/bash", options);
    }
    // The small sample study of the guide, without HTML output, as study.ctl.
    void CopyFirstStudy() {
        fs::copy(e2e::SourceDir() / "docs" / "samples" / "first-study", work.path(), fs::copy_options::recursive);
    }
    void Write(const std::string &name, const std::string &text) { WriteFile(work / name, text); }
    std::string Messages() const { return ReadFile(work / "VELKrate.msg"); }
};

TEST(DriverStart, UsageAndEnvironment) {
    Driver d;
    auto r = d.Run({});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, kAtCommandLine +
                         "Usage: program 'control file'\n"
                         "[-a  Animator4 session file]\n"
                         "[-b  start browser]\n"
                         "[-h  html-file name]\n"
                         "[-i  installation path]\n"
                         "[-o  output file name\n"
                         "[-p  no html output]\n");
    EXPECT_EQ(ReadFile(d.work / "VELKrate.log"), "Parsing command line arguments\n");

    // INST_PATH is required even when -i names the installation.
    d.Write("ctl.txt", "");
    r = d.Run({"-i", d.installDir, "ctl.txt"}, "", {{"INST_PATH", std::nullopt}});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Environement variable  'INST_PATH' not defined !\n");

    // -i replaces it.
    r = d.Run({"-i", d.installDir, "ctl.txt"}, "", {{"INST_PATH", "/nonexistent"}});
    EXPECT_EQ(r.err, kAtControlFile + "Error: No loadcase defined in control file ctl.txt\n");
    r = d.Run({"ctl.txt"}, "", {{"INST_PATH", "/nonexistent"}});
    EXPECT_EQ(r.err, kAtCommandLine + "Error: Can't open velk config file 'VELKrate.cfg' !\n"
                                      "Tried /nonexistent/config/VELKrate.cfg; INST_PATH (or option -i) names the "
                                      "installation directory, which holds config/.\n");
    // A relative installation directory is shown as the absolute path that was tried.
    r = d.Run({"-i", "no/such/place", "ctl.txt"});
    const fs::path tried = fs::canonical(d.work.path()) / "no/such/place/config/VELKrate.cfg";
    EXPECT_EQ(r.err, kAtCommandLine + "Error: Can't open velk config file 'VELKrate.cfg' !\nTried " + tried.string() +
                         "; INST_PATH (or option -i) names the installation directory, which holds config/.\n");
}

TEST(DriverStart, CommandLineErrors) {
    Driver d;
    d.Write("ctl.txt", "");
    d.Write("other.txt", "");
    const struct {
        std::vector<std::string> args;
        std::string err;
        std::string messages;
    } cases[] = {
        {{"ctl.txt", "-x"}, "\nError: Unknown option: -x\nQuitting!\n\n", "\nError: Unknown option: -x"},
        {{"-", "ctl.txt"}, "\nError: File - doesn't exist!\nQuitting!\n\n", "\nError: File -"},
        {{"ctl.txt", "other.txt"},
         "\nError: Found two arguments without leading - option.\nThis is only allowed for the parameter "
         "file.\nQuitting!\n\n",
         ""},
        {{"nosuch.txt"}, "\nError: File nosuch.txt doesn't exist!\nQuitting!\n\n", "\nError: File nosuch.txt"},
        // -help is -h and takes ctl.txt as the HTML page name.
        {{"-help", "ctl.txt"}, "\nError: No control file defined.\nQuitting!\n\n", ""},
        {{"-p", "-b", "-a"}, "\nError: No control file defined.\nQuitting!\n\n", ""},
    };
    for (const auto &c : cases) {
        auto r = d.Run(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args[0];
        EXPECT_EQ(r.err, kAtCommandLine + c.err) << c.args[0];
        EXPECT_EQ(d.Messages(), c.messages) << c.args[0];
    }
}

TEST(DriverStart, ResultFileMustNotBeTheControlFile) {
    Driver d;
    const std::string refused = kAtCommandLine + "\nError: Output file = Control file.\nQuitting!\n\n";
    d.Write("result_VELKrate.txt", "# my control file\n");
    fs::create_directory(d.work / "sub");
    // By name (the default result name, also with -o as the last argument, which is ignored) ...
    for (const auto &args : std::vector<std::vector<std::string>>{{"result_VELKrate.txt"},
                                                                  {"result_VELKrate.txt", "-o"},
                                                                  {"-o", "x.txt", "-o", "result_VELKrate.txt", "result_VELKrate.txt"}}) {
        auto r = d.Run(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, refused);
    }
    // ... and by real path.
    auto r = d.Run({"-o", "sub/../result_VELKrate.txt", "./result_VELKrate.txt"});
    EXPECT_EQ(r.err, refused);
    EXPECT_EQ(ReadFile(d.work / "result_VELKrate.txt"), "# my control file\n");

    // A result file that does not exist yet is compared by name only.
    d.Write("ctl.txt", "");
    r = d.Run({"-o", "new.txt", "ctl.txt"});
    EXPECT_EQ(r.err, kAtControlFile + "Error: No loadcase defined in control file ctl.txt\n");
}

TEST(DriverStart, InstallationFilesAndWorkingDirectoryCopies) {
    Driver d;
    e2e::TempDir install;
    fs::create_directories(install / "config");
    for (const char *name : {"VELKrate.cfg", "output_units.txt", "name_mapping.txt"})
        fs::copy_file(e2e::SourceDir() / "config" / name, install / "config" / name);
    d.installDir = install.path().string();
    d.Write("ctl.txt", "");

    auto r = d.Run({"ctl.txt"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, kBanner + "..Error: Can't open VELKrate internal units file 'internal_units.txt' !\n");

    // The internal units may come from the working directory; the output units never do.
    fs::copy_file(e2e::SourceDir() / "config/internal_units.txt", d.work / "internal_units.txt");
    fs::rename(install / "config/output_units.txt", d.work / "output_units.txt");
    r = d.Run({"ctl.txt"});
    EXPECT_EQ(r.err, kBanner + "...Error: Can't open velk output units file 'output_units.txt' !\n");

    // Without map_units.txt only a warning, without its line end.
    fs::rename(d.work / "output_units.txt", install / "config/output_units.txt");
    r = d.Run({"ctl.txt"});
    EXPECT_EQ(r.err, kBanner + "...." + "Warning: Can't open VELKrate units mapping file 'map_units.txt' !" + ".." +
                         "Error: No loadcase defined in control file ctl.txt\n");
    EXPECT_EQ(d.Messages(), "Warning: Can't open VELKrate units mapping file 'map_units.txt' !");
    EXPECT_EQ(ReadFile(d.work / "VELKrate.log"),
              "Parsing command line arguments\nParsing config file\nParsing internal units file\n"
              "Parsing output units file\nReading signal name mapping file\nParsing control file\n");

    // A mapping file of the working directory is read, and its errors name it.
    d.Write("map_units.txt", "# aliases\nFO kN\n");
    r = d.Run({"ctl.txt"});
    EXPECT_EQ(r.err, kBanner + ".....Error: no comma in unit mapping definition in line 2 of 'map_units.txt' !\n");
}

TEST(DriverControlFile, TopLevelLines) {
    Driver d;
    const struct {
        const char *text;
        std::string err;
    } cases[] = {
        {"# comment\n# comment\nFOO bar\n", "Error: Unknown keyword FOO bar\n in line 3\nIn file ctl.txt\n"},
        {"\n   # not a comment\n", "Error: Unknown keyword # not a comment\n in line 2\nIn file ctl.txt\n"},
        {"# only blanks follow\n    \n\n", "Error: No loadcase defined in control file ctl.txt\n"},
        {"\t\n", "Error: Unknown keyword \t\n in line 1\nIn file ctl.txt\n"},
        // A Windows line end is a line end; a carriage return elsewhere ends the run.
        {"\r\n", "Error: No loadcase defined in control file ctl.txt\n"},
        {"\r \n",
         "Error: line 1 of file ctl.txt holds a carriage return that ends no line: save it with LF or CR LF line "
         "ends\nIn file ctl.txt\n"},
        {"  begin LOADCASE\n", "Error: Unknown keyword begin LOADCASE\n in line 1\nIn file ctl.txt\n"},
        // The load cases copy the global margins, so the parameters must come first.
        {"# c\n  BEGIN LOADCASE\nEND LOADCASE\n",
         "Error: No GLOBAL_PARAMETERS block before line 2\nIn file ctl.txt\n"},
        {"# c\nBEGIN LOADCASES\n", "Error: No GLOBAL_PARAMETERS block before line 2\nIn file ctl.txt\n"},
    };
    for (const auto &c : cases) {
        d.Write("ctl.txt", c.text);
        auto r = d.Run({"ctl.txt"});
        EXPECT_EQ(r.exitCode, 1) << c.text;
        EXPECT_EQ(r.err, kAtControlFile + c.err) << c.text;
    }
    d.Write("ctl.txt", "#" + std::string(4094, 'c') + "\n" + "#" + std::string(4095, 'c') + "\n");
    auto r = d.Run({"ctl.txt"});
    EXPECT_EQ(r.err, kAtControlFile + "Error: line 2 of file ctl.txt is longer than 4095 characters\nIn file ctl.txt\n");
}

// A control file that comes through a pipe is read as the file itself: the
// shell's <(...), a named FIFO fed by another process, a pipe on standard
// input and standard input fed from the file each rate byte for byte as the
// plain file does. A directory or a device is still no control file.
TEST(DriverControlFile, APipedControlFileRatesAsTheFileItCarries) {
    Driver d;
    d.CopyFirstStudy();
    const auto plain = d.Run({"-p", "study.ctl"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const std::string result = ReadFile(d.work / "result_VELKrate.txt");
    const std::string messages = d.Messages();
    const struct {
        const char *what;
        std::string script;
    } pipes[] = {
        {"<(...)", "exec \"$0\" -p <(cat study.ctl)"},
        {"a FIFO", "rm -f fifo && mkfifo fifo && { cat study.ctl > fifo & } && exec \"$0\" -p fifo"},
        {"a pipe on standard input", "set -o pipefail; cat study.ctl | \"$0\" -p /dev/stdin"},
        {"standard input from the file", "exec \"$0\" -p /dev/stdin < study.ctl"},
    };
    for (const auto &pipe : pipes) {
        SCOPED_TRACE(pipe.what);
        fs::remove(d.work / "result_VELKrate.txt");
        const auto r = d.RunShell(pipe.script);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(ReadFile(d.work / "result_VELKrate.txt"), result);
        EXPECT_EQ(d.Messages(), messages);
    }

    fs::create_directory(d.work / "folder");
    for (const std::string name : {"folder", "/dev/null", "/dev/zero"}) {
        SCOPED_TRACE(name);
        fs::remove(d.work / "result_VELKrate.txt");
        const auto r = d.Run({"-p", name});
        EXPECT_EQ(r.exitCode, 1);
        // The progress dots before it depend on the study's folder (no mapping files here).
        const std::string message = ".Error: Can't open control file " + name + "\n";
        EXPECT_EQ(r.err.rfind(kBanner, 0), 0u) << r.err;
        EXPECT_EQ(r.err.substr(r.err.size() - std::min(r.err.size(), message.size())), message) << r.err;
        EXPECT_EQ(d.Messages(), "");
        EXPECT_FALSE(fs::exists(d.work / "result_VELKrate.txt"));
    }
}

// A control file on standard input itself (a pipe, or the file) leaves no
// answers there: every question meets the end of the input, as in a batch
// run, instead of reading the control file's next text (on a pipe its next
// 4096 bytes, which the study then lacks). The study is the first one with a
// second load case and no T_MIN/T_MAX line, 9 kB, the second load case
// beyond the first 8192 bytes; it rates as the file named directly does. A
// required answer (no G_1 line) ends the run as at the end of the input,
// and with <(...) the answers still come from standard input.
TEST(DriverControlFile, QuestionsDoNotReadAControlFileOnStandardInput) {
    Driver d;
    d.CopyFirstStudy();
    std::string study = ReadFile(d.work / "study.ctl");
    const std::string times = "T_MIN/T_MAX automatic automatic\n";
    study.erase(study.find(times), times.size());
    const size_t begin = study.find("BEGIN LOADCASE\n");
    std::string second = study.substr(begin);
    second.replace(second.find("NAM_LC Sled_30"), std::string("NAM_LC Sled_30").size(), "NAM_LC Sled_31");
    const std::string note = "# Notes on the sled tests, kept with the study for the next release of the model.\n";
    std::string head;
    while (head.size() < 5000) head += note;
    study = head + study;
    while (study.size() < 8300) study += note;
    study += second;
    ASSERT_GT(study.size(), 8800u);
    d.Write("study.ctl", study);
    std::string noG1 = study;
    noG1.erase(noG1.find("G_1 0.5\n"), std::string("G_1 0.5\n").size());
    d.Write("no_g1.ctl", noG1);

    const auto plain = d.Run({"-p", "study.ctl"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const std::string result = ReadFile(d.work / "result_VELKrate.txt");
    ASSERT_NE(result.find("Sled_31"), std::string::npos);
    const std::string messages = d.Messages();
    const std::string noAnswer =
        "Error: no answer for G_1 (end of input): give G_1 in the GLOBAL_PARAMETERS block\nIn file ";
    const struct {
        const char *what;
        std::string script;
        std::string answers;
        std::string errEnd;  // empty: rates as the study named directly
    } rows[] = {
        {"a pipe", "set -o pipefail; cat study.ctl | \"$0\" -p /dev/stdin", "", ""},
        {"standard input from the file", "exec \"$0\" -p /dev/stdin < study.ctl", "", ""},
        {"a pipe, G_1 asked", "set -o pipefail; cat no_g1.ctl | \"$0\" -p /dev/stdin", "", noAnswer + "/dev/stdin\n"},
        {"standard input from the file, G_1 asked", "exec \"$0\" -p /dev/stdin < no_g1.ctl", "",
         noAnswer + "/dev/stdin\n"},
        {"<(...), G_1 answered", "exec \"$0\" -p <(cat no_g1.ctl)", "0.5\n", ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove(d.work / "result_VELKrate.txt");
        const auto r = d.RunShell(row.script, {}, row.answers);
        if (!row.errEnd.empty()) {
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(r.err.substr(r.err.size() - std::min(r.err.size(), row.errEnd.size())), row.errEnd) << r.err;
            EXPECT_FALSE(fs::exists(d.work / "result_VELKrate.txt"));
            continue;
        }
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(ReadFile(d.work / "result_VELKrate.txt"), result);
        EXPECT_EQ(d.Messages(), messages);
    }
}

// A control file that is the run's log or message file, by any name, through
// a link (a dangling one too: opening the log would create its target) or as
// the same file, ends the run before either file is emptied: stderr alone
// says so, and both files stay as they were, whatever options come first.
TEST(DriverStart, AControlFileThatIsTheLogOrMessageFileIsRefusedBeforeEitherIsEmptied) {
    Driver d;
    const std::string log = "an earlier run's log\n";
    const std::string messages = "an earlier run's messages\n";
    const std::string absoluteLog = (d.work / "VELKrate.log").string();
    fs::create_directory(d.work / "sub");
    fs::create_symlink("VELKrate.log", d.work / "log_link.ctl");
    fs::create_symlink("../VELKrate.msg", d.work / "sub" / "msg_link.ctl");
    fs::create_symlink("log_link.ctl", d.work / "link_to_link.ctl");
    const struct {
        std::string script;  // $1 is the absolute path of the log
        std::string shown;   // the control file as the message names it
        const char *kind;
        bool noLogYet = false;
    } cases[] = {
        {"exec \"$0\" VELKrate.log", "VELKrate.log", "log file"},
        {"exec \"$0\" -p ./VELKrate.msg", "./VELKrate.msg", "message file"},
        {"exec \"$0\" \"$1\"", absoluteLog, "log file"},
        {"exec \"$0\" log_link.ctl", "log_link.ctl", "log file"},
        {"exec \"$0\" sub/msg_link.ctl", "sub/msg_link.ctl", "message file"},
        {"exec \"$0\" link_to_link.ctl", "link_to_link.ctl", "log file"},
        {"exec \"$0\" log_link.ctl", "log_link.ctl", "log file", true},
        {"ln -f VELKrate.msg hard.ctl && exec \"$0\" hard.ctl", "hard.ctl", "message file"},
        {"exec \"$0\" /dev/stdin < VELKrate.log", "/dev/stdin", "log file"},
        // Before the options are judged: an unknown option would end the run only after the log is emptied.
        {"exec \"$0\" -x -o other.txt -h VELKrate.msg VELKrate.log", "VELKrate.log", "log file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        fs::remove(d.work / "VELKrate.log");
        fs::remove(d.work / "hard.ctl");
        if (!c.noLogYet) d.Write("VELKrate.log", log);
        d.Write("VELKrate.msg", messages);
        const auto r = d.RunShell(c.script, {absoluteLog});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "Error: control file " + c.shown + " is the " + c.kind + " that the run writes\n");
        EXPECT_EQ(fs::exists(d.work / "VELKrate.log"), !c.noLogYet);
        if (!c.noLogYet) {
            EXPECT_EQ(ReadFile(d.work / "VELKrate.log"), log);
        }
        EXPECT_EQ(d.Messages(), messages);
    }
}

// Files that only look like the log still read as control files: another
// folder's VELKrate.log, a longer name, and the control file that a link in
// the log's place leads to (the run replaces that link, the file stays).
TEST(DriverStart, ControlFilesThatOnlyLookLikeTheLogRate) {
    Driver d;
    d.CopyFirstStudy();
    ASSERT_EQ(d.Run({"-p", "study.ctl"}).exitCode, 0);
    const std::string result = ReadFile(d.work / "result_VELKrate.txt");
    const std::string study = ReadFile(d.work / "study.ctl");
    fs::create_directory(d.work / "sub");
    d.Write("sub/VELKrate.log", study);
    d.Write("VELKrate.log.ctl", study);
    for (const std::string control : {"sub/VELKrate.log", "VELKrate.log.ctl", "study.ctl"}) {
        SCOPED_TRACE(control);
        fs::remove(d.work / "result_VELKrate.txt");
        fs::remove(d.work / "VELKrate.log");
        if (control == "study.ctl") fs::create_symlink("study.ctl", d.work / "VELKrate.log");
        const auto r = d.Run({"-p", control});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(ReadFile(d.work / "result_VELKrate.txt"), result);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(d.work / "VELKrate.log")));
    }
    EXPECT_EQ(ReadFile(d.work / "study.ctl"), study);
}

}  // namespace
