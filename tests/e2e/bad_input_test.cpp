// Damaged and mistyped input ends the run with a clear error, never with a
// silent wrong rating; well-formed input in another dress (Windows line
// ends) rates exactly as its plain twin.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

const fs::path kExample = ExampleDir();
const fs::path kGoldenDir = fs::path(VELK_E2E_DATA_DIR) / "example";
const std::string kBanner = "*** VELKrate 4.2.0 ***\n";

RunResult RunIn(const fs::path &workDir, const std::vector<std::string> &args, const std::string &installDir) {
    RunOptions options;
    options.workDir = workDir;
    options.args = args;
    options.env = {{"INST_PATH", installDir}, {"BROWSER", std::nullopt}};
    return e2e::Run(VELKRATE_BIN, options);
}

// A copy of the installation: its config/ and html/ folders.
void CopyInstallation(const fs::path &to) {
    for (const char *folder : {"config", "html"})
        if (fs::exists(SourceDir() / folder))
            fs::copy(SourceDir() / folder, to / folder, fs::copy_options::recursive);
    fs::create_directories(to / "html");
    WriteFile(to / "html" / "mainTPL.html", "<html>template</html>\n");
}

TEST(BadInput, WorkingDirectoryThatIsTheInstallationEndsTheRunBeforeAnythingIsRemoved) {
    TempDir install;
    CopyInstallation(install.path());
    fs::create_directories(install / "images");
    WriteFile(install / "ctl.txt", "");
    const std::string shown = fs::canonical(install.path()).string();
    const std::string refused = kBanner + ".Error: The working directory " + shown + " is the installation directory\n";

    // Named as it is, with another spelling, and through -i.
    const std::vector<std::vector<std::string>> argLists = {{"ctl.txt"}, {"-i", (install / ".").string(), "ctl.txt"}};
    for (const auto &args : argLists) {
        const RunResult run = RunIn(install.path(), args, args.size() == 1 ? install.path().string() : "/nonexistent");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, refused);
    }
    fs::create_directories(install / "link_parent");
    fs::create_directory_symlink(install.path(), install / "link_parent" / "inst");
    const RunResult linked = RunIn(install.path(), {"ctl.txt"}, (install / "link_parent" / "inst").string());
    EXPECT_EQ(linked.err, refused);

    EXPECT_EQ(ReadFile(install / "html" / "mainTPL.html"), "<html>template</html>\n");
    EXPECT_TRUE(fs::exists(install / "images"));

    // Another working directory runs on with the same installation.
    TempDir work;
    WriteFile(work / "ctl.txt", "");
    const RunResult other = RunIn(work.path(), {"ctl.txt"}, install.path().string());
    EXPECT_EQ(other.err.find("installation directory"), std::string::npos) << other.err;
}

// The example study copied into a fresh working directory.
struct Study {
    TempDir dir;
    std::string control = ReadFile(kExample / "crash_study.ctl");
    Study() { fs::copy(kExample, dir.path(), fs::copy_options::recursive); }
    RunResult Rate(const std::string &text, const std::string &name = "study.ctl") {
        WriteFile(dir / name, text);
        return RunIn(dir.path(), {"-p", name}, SourceDir().string());
    }
};

std::string Replaced(std::string text, const std::string &from, const std::string &to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(BadInput, SubloadcaseRatedByCurvesNeedsATestBesideItsSimulation) {
    // The second subloadcase keeps only its simulation; the method it rates
    // with comes from its load case (VELK, ISO18571) or from its own line.
    const std::string femurFiles = "BEGIN DATAFILES\ntests/T2301/T2301.mme 0.0 m-kg-s n\n"
                                   "tests/T2302/T2302.mme 0.0 m-kg-s n\nsimulation/fw56_driver.dat 0.0 mm-t-s n\n"
                                   "END DATAFILES\nEND SUBLOADCASE\nEND LOADCASE";
    const std::string simulationOnly =
        "BEGIN DATAFILES\nsimulation/fw56_driver.dat 0.0 mm-t-s n\nEND DATAFILES\nEND SUBLOADCASE\nEND LOADCASE";
    Study study;
    const std::string oneFile = Replaced(study.control, femurFiles, simulationOnly);
    const std::string refused = "Error: Loadcase 1 has only one datafile. Can't compare curves!\n\nIn file study.ctl\n";
    const struct {
        const char *name;
        std::string text;
    } cases[] = {
        {"load case VELK", oneFile},
        {"load case ISO18571", Replaced(oneFile, "METHOD VELK", "METHOD ISO18571")},
        {"own METHOD VELK under ISO9790", Replaced(Replaced(oneFile, "METHOD VELK", "METHOD ISO9790"),
                                                   "NAM_SLC Femurs", "NAM_SLC Femurs\nMETHOD VELK")},
    };
    for (const auto &c : cases) {
        const RunResult run = study.Rate(c.text);
        EXPECT_EQ(run.exitCode, 1) << c.name;
        const size_t at = run.err.find("Error:");
        EXPECT_EQ(at == std::string::npos ? run.err : run.err.substr(at), refused) << c.name;
    }
    // Rated by ISO 9790, whose reference is the corridor file, one file is enough.
    const RunResult iso9790 = study.Rate(Replaced(oneFile, "METHOD VELK", "METHOD ISO9790"));
    EXPECT_EQ(iso9790.err.find("only one datafile"), std::string::npos) << iso9790.err;
}

// A (sub)load case with signals and no DATAFILES block at all ends the run
// when its curves are to be read, naming it and the line that ended its
// block: its END line, or the last line of a file that ends inside it.
TEST(BadInput, SignalsWithoutADatafilesBlockNameTheLineThatEndedTheirBlock) {
    Study study;
    const struct {
        const char *name;
        std::string block;  // from the example: its DATAFILES block and what follows
        std::string kept;   // what is left of it
        int line;
    } cases[] = {
        // END LOADCASE of line 107 moves up by the 6 lines of the block.
        {"Sled_40",
         "BEGIN DATAFILES\n# The test was exported in m-kg-s with accelerations in g; the simulation\n"
         "# starts 0.5 ms after the test's time zero.\ntests/S0412_sled40.dat 0.0 m-kg-s y\n"
         "simulation/sled40.dat 0.5 mm-t-s n\nEND DATAFILES\nEND LOADCASE\n",
         "END LOADCASE\n", 101},
        // END SUBLOADCASE of line 88, less 5 lines.
        {"Femurs",
         "BEGIN DATAFILES\ntests/T2301/T2301.mme 0.0 m-kg-s n\ntests/T2302/T2302.mme 0.0 m-kg-s n\n"
         "simulation/fw56_driver.dat 0.0 mm-t-s n\nEND DATAFILES\nEND SUBLOADCASE\nEND LOADCASE\n",
         "END SUBLOADCASE\nEND LOADCASE\n", 83},
        // The last load case, ISO 9790, cut off after END SIGNALS on line 120.
        {"Pendulum_thorax",
         "BEGIN DATAFILES\nsimulation/pendulum_thorax.dat 0.0 mm-t-s n\nEND DATAFILES\nEND LOADCASE\n", "", 120},
    };
    for (const auto &c : cases) {
        const size_t at = study.control.find(c.block);
        ASSERT_NE(at, std::string::npos) << c.name;
        const RunResult run =
            study.Rate(study.control.substr(0, at) + c.kept + study.control.substr(at + c.block.size()));
        EXPECT_EQ(run.exitCode, 1) << c.name;
        const size_t error = run.err.find("Error:");
        EXPECT_EQ(error == std::string::npos ? run.err : run.err.substr(error),
                  "Error: No curve file for (sub)loadcase " + std::string(c.name) + ", line " +
                      std::to_string(c.line) + "\n")
            << c.name;
    }
}

// The 1-based number of the line of text that begins with the given start.
int LineOf(const std::string &text, const std::string &start) {
    const size_t at = text.find("\n" + start);
    EXPECT_NE(at, std::string::npos) << start;
    int line = 2;
    for (size_t i = 0; i < at; ++i) line += text[i] == '\n';
    return line;
}

// Values that are no number, or no finite one, in each kind of place of the
// control file: the run ends naming the file, the line and the value.
TEST(BadInput, NumbersThatAreNoNumbersEndTheRunWithFileAndLine) {
    Study study;
    const std::string signal = "11CHST0000H3ACX 0.3 x      x     x     x  x  x  x ";
    const std::string file = "tests/T2302/T2302.mme 0.0 m-kg-s n";
    struct Place {
        const char *name;
        std::string line;    // the line as the example has it
        std::string before;  // the line up to the value
        std::string after;   // the line after the value
        std::vector<std::string> values;
    };
    const std::vector<std::string> all = {"nan", "inf", "-1e999", "abc", "", "0,3"};
    const Place places[] = {
        {"global factor", "G_1 0.5", "G_1 ", "", all},
        {"global pair", "a_0/b_0 0.05 0.5", "a_0/b_0 ", " 0.5", {"nan", "inf", "-1e999", "abc", "0,3"}},
        {"T_MIN/T_MAX number", "T_MIN/T_MAX automatic automatic", "T_MIN/T_MAX ", " automatic",
         {"nan", "1e999", "0,3"}},
        {"load-case weight", "WF_LC 0.5", "WF_LC ", "", all},
        {"subloadcase weight", "WF_SLC 0.7", "WF_SLC ", "", all},
        // A weight token that is no number at all leaves too few tokens (its own message).
        {"signal weight", signal, "11CHST0000H3ACX ", signal.substr(19), {"nan", "inf", "1e999", "0,3"}},
        {"signal factor", signal, signal.substr(0, 48), signal.substr(49), {"nan", "1e999", "abc", "0,3"}},
        {"data-file time shift", file, "tests/T2302/T2302.mme ", " m-kg-s n", {"nan", "inf", "1e999", "abc", "0,3"}},
    };
    for (const Place &place : places) {
        const int line = LineOf(study.control, place.line);
        for (const std::string &value : place.values) {
            const std::string text = Replaced(study.control, "\n" + place.line, "\n" + place.before + value + place.after);
            const RunResult run = study.Rate(text);
            const bool finite = value == "abc" || value.empty() || value == "0,3";
            const std::string expected = "Error: line " + std::to_string(line) + " of file study.ctl: value '" + value +
                                         (finite ? "' is not a number\n" : "' is not a finite number\n") +
                                         "In file study.ctl\n";
            EXPECT_EQ(run.exitCode, 1) << place.name << " " << value;
            const size_t at = run.err.find("Error:");
            EXPECT_EQ(at == std::string::npos ? run.err : run.err.substr(at), expected) << place.name << " " << value;
        }
    }
}

// Unit mappings whose factor is no finite number end the run at once.
TEST(BadInput, UnitMappingFactorThatIsNoFiniteNumber) {
    Study study;
    for (const char *factor : {"nan", "1e999", "-inf"}) {
        WriteFile(study.dir / "map_units.txt", std::string("# aliases\nAC gee, ") + factor + "\n");
        const RunResult run = study.Rate(study.control);
        EXPECT_EQ(run.exitCode, 1) << factor;
        EXPECT_EQ(run.err.substr(run.err.find("Error")),
                  std::string("Error: line 2 of file map_units.txt: value '") + factor + "' is not a finite number\n");
    }
}

std::string WithCrlf(const std::string &text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

void ConvertToCrlf(const fs::path &file) { WriteFile(file, WithCrlf(ReadFile(file))); }

// Control file, unit and mapping files of the working directory and every
// configuration file of the installation written with Windows line ends:
// the study rates exactly as its plain twin (the golden result file).
TEST(BadInput, WindowsLineEndsRateLikeTheirPlainTwin) {
    Study study;
    TempDir install;
    CopyInstallation(install.path());
    for (const auto &entry : fs::directory_iterator(install / "config"))
        if (entry.path().extension() == ".txt" || entry.path().extension() == ".cfg") ConvertToCrlf(entry.path());
    for (const char *name : {"internal_units.txt", "name_mapping.txt"}) ConvertToCrlf(study.dir / name);
    WriteFile(study.dir / "study.ctl", WithCrlf(study.control));

    const RunResult run = RunIn(study.dir.path(), {"-p", "study.ctl"}, install.path().string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("Error"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(study.dir / "result_VELKrate.txt"), ReadFile(kGoldenDir / "whole_study.txt"));
}

// A parameter file written on Windows, then enciphered: its lines read as
// the plain ones, for the sled load case of the example (its golden file).
TEST(BadInput, WindowsLineEndsInAnEncryptedParameterFile) {
    Study study;
    const std::string begin = "BEGIN GLOBAL_PARAMETERS\n";
    const std::string end = "END GLOBAL_PARAMETERS\n";
    const size_t from = study.control.find(begin) + begin.size();
    WriteFile(study.dir / "params.txt", WithCrlf(study.control.substr(from, study.control.find(end) - from)));
    const size_t sled = study.control.find("BEGIN LOADCASE\nNAM_LC Sled_40");
    const std::string sledBlock = study.control.substr(sled, study.control.find("END LOADCASE", sled) + 13 - sled);

    RunOptions tool;
    tool.workDir = study.dir.path();
    tool.env = {{"INST_PATH", SourceDir().string()}};
    tool.args = {"-e", "params.txt", "params.enc", "windows"};
    ASSERT_EQ(e2e::Run(VELKRATE_ENCRYPT_BIN, tool).exitCode, 0);

    const RunResult run = study.Rate(WithCrlf(begin + "PARAM_FILE params.enc\n" + end + sledBlock));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(study.dir / "result_VELKrate.txt"), ReadFile(kGoldenDir / "iso18571.txt"));

    // A value of the parameter file that is no finite number, or a list of
    // numbers cut by a word before its last number, names that file and the
    // line as the run counts it (control-file lines, then deciphered ones).
    const std::string parameters = study.control.substr(from, study.control.find(end) - from);
    const struct {
        const char *line;
        const char *damaged;
        const char *says;
    } faults[] = {
        {"G_1 0.5", "G_1 nan", "value 'nan' is not a finite number"},
        {"a_0/b_0 0.05 0.5", "a_0/b_0 0.01; 0.1",
         "';' stands where a_0/b_0 expects its next value, before the number 0.1: write the values separated by "
         "blanks, and a comment only behind the last one"},
    };
    for (const auto &fault : faults) {
        SCOPED_TRACE(fault.damaged);
        WriteFile(study.dir / "params.txt",
                  Replaced(parameters, std::string("\n") + fault.line, std::string("\n") + fault.damaged));
        ASSERT_EQ(e2e::Run(VELKRATE_ENCRYPT_BIN, tool).exitCode, 0);
        const RunResult bad = study.Rate(begin + "PARAM_FILE params.enc\n" + end + sledBlock);
        EXPECT_EQ(bad.exitCode, 1);
        const std::string line = std::to_string(2 + LineOf(parameters, fault.line));
        EXPECT_EQ(bad.err.substr(bad.err.find("Error")),
                  "Error: line " + line + " of file params.enc: " + fault.says + "\nIn file study.ctl\n");
    }
}

}  // namespace
