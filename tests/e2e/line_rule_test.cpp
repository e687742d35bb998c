// One rule for every line of every text input: a null byte anywhere in a
// line, or a carriage return that ends no line, ends the run naming the file
// and the line. Read as C strings, the first would make a line look empty (a
// signal, a data file or a point gone) or cut a value ("39\0.39" read as 39);
// the second would make a whole file one line (a unit table one comment, every
// unit SI). Each row below damages one line or one file of a study that runs
// clean and names the message the run ends with. Beside them: a unit-table
// line longer than 4095 characters, and a directory where the run reads a
// file (a unit table, an HTML template).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

const std::string kNullByte = " holds a null byte\n";
const std::string kStrayCr =
    " holds a carriage return that ends no line: save it with LF or CR LF line ends\n";

// A sample study of the guide, copied into dir; its control file is study.ctl.
void CopySample(const std::string &sample, const fs::path &dir) {
    fs::copy(SourceDir() / "docs" / "samples" / sample, dir, fs::copy_options::recursive);
}

// A copy of the installation: its config/ and html/ folders.
void CopyInstallation(const fs::path &to) {
    for (const char *folder : {"config", "html"})
        fs::copy(SourceDir() / folder, to / folder, fs::copy_options::recursive);
}

// The number (from 1) of the first line of text that holds marker.
int LineOf(const std::string &text, const std::string &marker) {
    const size_t at = text.find(marker);
    EXPECT_NE(at, std::string::npos) << marker;
    int line = 1;
    for (size_t i = 0; i < at && i < text.size(); ++i)
        if (text[i] == '\n') ++line;
    return line;
}

// How a row damages its file.
enum class Damage {
    kNullByte,  // a null byte offset characters into the first place that holds marker
    kLoneCr,    // every line end (LF or CR LF) becomes a lone carriage return
};

struct Row {
    std::string name;
    std::string sample;     // the study copied into the working directory
    std::string file;       // the damaged file, in the working directory (or the installation copy)
    bool inInstallation;    // file lies in the installation copy, not in the working directory
    Damage damage;
    std::string marker;     // kNullByte: where the byte goes
    size_t offset;
    std::string shownName;  // the file as the message names it
    std::string after;      // what stderr holds after the message ("In file ..." of the control file)
    int linesBefore = 0;    // lines counted before the file's first (an enciphered parameter file's)
};

// Damages the file and gives the line the message names.
int Apply(const Row &row, const fs::path &path) {
    std::string text = ReadFile(path);
    if (row.damage == Damage::kLoneCr) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
            out += text[i] == '\n' ? '\r' : text[i];
        }
        WriteFile(path, out);
        return 1;
    }
    const int line = LineOf(text, row.marker);
    text.insert(text.find(row.marker) + row.offset, 1, '\0');
    WriteFile(path, text);
    return line;
}

RunResult RunStudy(const fs::path &work, const fs::path &install) {
    RunOptions options;
    options.workDir = work;
    options.args = {"study.ctl"};
    options.env = {{"INST_PATH", install.string()}, {"BROWSER", std::nullopt}};
    return Run(VELKRATE_BIN, options);
}

bool EndsWith(const std::string &text, const std::string &end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::vector<Row> Rows() {
    const std::string inCtl = "In file study.ctl\n";
    std::vector<Row> rows = {
        // The control file: a SIGNALS line that would vanish, a DATAFILES
        // line that would drop a test, a value that would be cut.
        {"signals line", "first-study", "study.ctl", false, Damage::kNullByte, "11HEAD0000H3ACXA 0.6", 0,
         "study.ctl", inCtl},
        {"datafiles line", "first-study", "study.ctl", false, Damage::kNullByte, "test2.dat 0", 0, "study.ctl",
         inCtl},
        {"global value", "first-study", "study.ctl", false, Damage::kNullByte, "INT_MIN 0.8", 9, "study.ctl", inCtl},
        {"control file", "first-study", "study.ctl", false, Damage::kLoneCr, "", 0, "study.ctl", inCtl},
        // A curve file of each layout: a point that would disappear, a value
        // that would be cut.
        {"XYDATA point", "curve-layouts", "sim.dat", false, Damage::kNullByte, " 20.0   11.27", 0, "sim.dat", ""},
        {"XYDATA", "curve-layouts", "sim.dat", false, Damage::kLoneCr, "", 0, "sim.dat", ""},
        {"Curveplot point", "curve-layouts", "test_c.cur", false, Damage::kNullByte, "10 3.97", 3, "test_c.cur", ""},
        {"Curveplot", "curve-layouts", "test_c.cur", false, Damage::kLoneCr, "", 0, "test_c.cur", ""},
        {"PAM-View value", "curve-layouts", "test_d.pv", false, Damage::kNullByte, "2.524212e+01", 1, "test_d.pv",
         ""},
        {"PAM-View", "curve-layouts", "test_d.pv", false, Damage::kLoneCr, "", 0, "test_d.pv", ""},
        {"Colvane row", "curve-layouts", "test_e.txt", false, Damage::kNullByte, "50 38.62", 4, "test_e.txt", ""},
        {"Colvane", "curve-layouts", "test_e.txt", false, Damage::kLoneCr, "", 0, "test_e.txt", ""},
        {"ISO-MME channel value", "curve-layouts", "test_a.001", false, Damage::kNullByte, "39.39", 2, "test_a.001",
         ""},
        {"ISO-MME channel unit", "curve-layouts", "test_a.001", false, Damage::kNullByte, ":g", 1, "test_a.001", ""},
        {"ISO-MME channel", "curve-layouts", "test_a.001", false, Damage::kLoneCr, "", 0, "test_a.001", ""},
        {"ISO-MME main file", "curve-layouts", "test_a.mme", false, Damage::kNullByte, "Name of channel 001", 0,
         "test_a.mme", ""},
        {"ISO-MME main", "curve-layouts", "test_a.mme", false, Damage::kLoneCr, "", 0, "test_a.mme", ""},
        // A corridor file.
        {"corridor point", "first-study", "chest_corridor.dat", false, Damage::kNullByte, "0.065   0.036", 0,
         "chest_corridor.dat", ""},
        {"corridor file", "first-study", "chest_corridor.dat", false, Damage::kLoneCr, "", 0, "chest_corridor.dat",
         ""},
        // A unit table: a unit that would read as none, a table that would be
        // one comment (every unit SI).
        {"unit row", "biofidelity", "internal_units.txt", false, Damage::kNullByte, "FO ; kN", 5,
         "internal_units.txt", ""},
        {"unit table", "biofidelity", "internal_units.txt", false, Damage::kLoneCr, "", 0, "internal_units.txt", ""},
        {"installed unit table", "first-study", "config/output_units.txt", true, Damage::kLoneCr, "", 0,
         "output_units.txt", ""},
        // The mapping files of the working directory (written below) and the
        // installation's configuration file.
        {"unit mapping", "first-study", "map_units.txt", false, Damage::kNullByte, "DS in, 0.0254", 7,
         "map_units.txt", ""},
        {"unit mapping file", "first-study", "map_units.txt", false, Damage::kLoneCr, "", 0, "map_units.txt", ""},
        {"name mapping", "first-study", "name_mapping.txt", false, Damage::kNullByte, "11CHST0000H3DSXB;", 0,
         "name_mapping.txt", ""},
        {"name mapping file", "first-study", "name_mapping.txt", false, Damage::kLoneCr, "", 0, "name_mapping.txt",
         ""},
        {"configuration", "first-study", "config/VELKrate.cfg", true, Damage::kNullByte, "color red", 6,
         "VELKrate.cfg", ""},
        {"configuration file", "first-study", "config/VELKrate.cfg", true, Damage::kLoneCr, "", 0, "VELKrate.cfg",
         ""},
        // The deciphered lines of an enciphered parameter file, counted on
        // from its PARAM_FILE line (line 7 of the control file).
        {"parameter value", "enciphered", "params.txt", false, Damage::kNullByte, "K_V 2", 4, "params.enc", inCtl, 7},
        {"parameter file", "enciphered", "params.txt", false, Damage::kLoneCr, "", 0, "params.enc", inCtl, 7},
    };
    return rows;
}

TEST(LineRule, NullBytesAndStrayCarriageReturnsEndTheRunNamingFileAndLine) {
    for (const Row &row : Rows()) {
        SCOPED_TRACE(row.name);
        TempDir work, install;
        CopySample(row.sample, work.path());
        CopyInstallation(install.path());
        WriteFile(work / "map_units.txt", ReadFile(SourceDir() / "config" / "map_units.txt"));
        WriteFile(work / "name_mapping.txt", "$ chest deflection under another name\n11CHST0000H3DSXB;CHEST_DEFL\n");
        const fs::path damaged = (row.inInstallation ? install.path() : work.path()) / row.file;
        const int line = row.linesBefore + Apply(row, damaged);
        if (row.file == "params.txt") {
            RunOptions tool;
            tool.workDir = work.path();
            tool.args = {"-e", "params.txt", "params.enc", "sled-2024"};
            tool.env = {{"INST_PATH", install.path().string()}};
            ASSERT_EQ(e2e::Run(VELKRATE_ENCRYPT_BIN, tool).exitCode, 0);
        }
        const RunResult run = RunStudy(work.path(), install.path());
        EXPECT_EQ(run.exitCode, 1);
        const std::string message = "Error: line " + std::to_string(line) + " of file " + row.shownName +
                                    (row.damage == Damage::kNullByte ? kNullByte : kStrayCr) + row.after;
        EXPECT_TRUE(EndsWith(run.err, message)) << run.err << "\nexpected at its end:\n" << message;
        EXPECT_FALSE(fs::exists(work / "result_VELKrate.txt"));
    }
}

// The same studies undamaged, with the mapping files the rows damage, rate
// clean: every row's message comes from its damage alone.
TEST(LineRule, TheUndamagedStudiesRate) {
    for (const char *sample : {"first-study", "curve-layouts", "biofidelity"}) {
        SCOPED_TRACE(sample);
        TempDir work;
        CopySample(sample, work.path());
        WriteFile(work / "map_units.txt", ReadFile(SourceDir() / "config" / "map_units.txt"));
        WriteFile(work / "name_mapping.txt", "$ chest deflection under another name\n11CHST0000H3DSXB;CHEST_DEFL\n");
        const RunResult run = RunStudy(work.path(), SourceDir());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(fs::exists(work / "result_VELKrate.txt"));
    }
}

// A unit-table comment longer than 4095 characters is one line: read in
// pieces, its tail ("TI ; s") would count as a row.
TEST(LineRule, ALongUnitTableLineEndsTheRun) {
    TempDir work;
    CopySample("biofidelity", work.path());
    const std::string table = ReadFile(work / "internal_units.txt");
    WriteFile(work / "internal_units.txt", "#" + std::string(4094, '-') + "TI ; s\n" + table);
    const RunResult run = RunStudy(work.path(), SourceDir());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(EndsWith(run.err, "Error: line 1 of file internal_units.txt is longer than 4095 characters\n"))
        << run.err;
}

// A directory where the run reads a file is a file that cannot be opened.
// A working-directory unit table of that kind does not let the
// installation's table count in its place (biofidelity would rate with SI
// units); a template directory does not give empty pages.
TEST(LineRule, ADirectoryInPlaceOfAFileIsAFileThatCannotBeOpened) {
    const struct {
        std::string name;
        std::string directory;  // made a directory: in the working directory, or in the installation copy
        bool inInstallation;
        std::string message;    // the end of stderr
        std::string sample = "biofidelity";
    } cases[] = {
        {"internal units", "internal_units.txt", false,
         "Error: Can't open VELKrate internal units file 'internal_units.txt' !\n"},
        {"output units", "config/output_units.txt", true,
         "Error: Can't open velk output units file 'output_units.txt' !\n"},
        {"unit mapping", "map_units.txt", false,
         "Error: Can't read map_units.txt: it is there, but it is no regular file that can be read\n"},
        {"name mapping", "name_mapping.txt", false,
         "Error: Can't read name_mapping.txt: it is there, but it is no regular file that can be read\n"},
        {"control file", "study.ctl", false, "Error: Can't open control file study.ctl\n"},
        {"configuration", "config/VELKrate.cfg", true,
         "Error: Can't open velk config file 'VELKrate.cfg' !\nTried INSTALL/config/VELKrate.cfg; INST_PATH (or "
         "option -i) names the installation directory, which holds config/.\n"},
        {"main template", "html/mainTPL.html", true, "Template file can't be opened: INSTALL/html/mainTPL.html\n"},
        {"signal template", "html/signalTPL.html", true,
         "Template file INSTALL/html/signalTPL.html can't be opened"},
        {"key file", "config/VELKrate.keys", true,
         "Error: Can't read key file INSTALL/config/VELKrate.keys\nIn file study.ctl\n", "enciphered"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir work, install;
        CopySample(c.sample, work.path());
        CopyInstallation(install.path());
        if (c.sample == "enciphered") {
            RunOptions tool;
            tool.workDir = work.path();
            tool.args = {"-e", "params.txt", "params.enc", "sled-2024"};
            tool.env = {{"INST_PATH", install.path().string()}};
            ASSERT_EQ(e2e::Run(VELKRATE_ENCRYPT_BIN, tool).exitCode, 0);
        }
        const fs::path path = (c.inInstallation ? install.path() : work.path()) / c.directory;
        fs::remove(path);
        fs::create_directory(path);
        const RunResult run = RunStudy(work.path(), install.path());
        EXPECT_EQ(run.exitCode, 1);
        std::string message = c.message;
        if (const size_t at = message.find("INSTALL"); at != std::string::npos)
            message.replace(at, 7, install.path().string());
        EXPECT_TRUE(EndsWith(run.err, message)) << run.err << "\nexpected at its end:\n" << message;
    }
}

}  // namespace
