#include <gtest/gtest.h>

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

}  // namespace
