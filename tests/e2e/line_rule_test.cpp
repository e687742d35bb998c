// One rule for every line of every text input: a null byte anywhere in a
// line, or a carriage return that ends no line, ends the run naming the file
// and the line. Read as C strings, the first would make a line look empty (a
// signal, a data file or a point gone) or cut a value ("39\0.39" read as 39);
// the second would make a whole file one line (a unit table one comment, every
// unit SI). A run of carriage returns before a line feed is a line end: a file
// converted to CR LF twice (CR CR LF) rates as its LF twin. Each row below
// damages one line or one file of a study that runs clean and names the
// message the run ends with. Beside them: unit-table lines longer than 4095
// characters, and a directory where the run reads a file (a unit table, an
// HTML template).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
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
    kNullByte,     // a null byte offset characters into the first place that holds marker
    kLoneCr,       // every line end (LF or CR LF) becomes a lone carriage return
    kCrRunInLine,  // every line end becomes CR CR LF, and two carriage returns go where kNullByte puts its byte
};

// The text with every line end (LF or CR LF) written as CR CR LF.
std::string WithCrCrLf(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\n') out += "\r\r";
        out += text[i];
    }
    return out;
}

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
    if (row.damage == Damage::kCrRunInLine) {
        text.insert(text.find(row.marker) + row.offset, "\r\r");
        WriteFile(path, WithCrCrLf(text));
        return line;
    }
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
    // Two carriage returns inside a line of a file with CR CR LF line ends,
    // where each null byte row puts its byte: a run ends a line only before
    // its line feed.
    const size_t nullRows = rows.size();
    for (size_t i = 0; i < nullRows; ++i) {
        if (rows[i].damage != Damage::kNullByte) continue;
        Row crRun = rows[i];
        crRun.name += ", CR run in the line";
        crRun.damage = Damage::kCrRunInLine;
        rows.push_back(crRun);
    }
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

// The outcome of rating a sample study: the run, and the files it wrote that
// hold its results.
struct Rated {
    RunResult run;
    std::string result, enciphered, messages;
};

// Rates the sample study with the given copy of the installation, in a copy
// of the whole samples folder (a study may name the files of another), after
// change has changed its folder and the installation; a sample with a plain
// parameter file has it enciphered first, as the guide tells.
Rated RateSample(const std::string &sample, const fs::path &install,
                 const std::function<void(const fs::path &)> &change) {
    TempDir dir;
    fs::copy(SourceDir() / "docs" / "samples", dir / "samples", fs::copy_options::recursive);
    const fs::path work = dir / "samples" / sample;
    WriteFile(work / "map_units.txt", ReadFile(SourceDir() / "config" / "map_units.txt"));
    WriteFile(work / "name_mapping.txt", "$ chest deflection under another name\n11CHST0000H3DSXB;CHEST_DEFL\n");
    change(work);
    if (fs::exists(work / "params.txt")) {
        RunOptions tool;
        tool.workDir = work;
        tool.args = {"-e", "params.txt", "params.enc", "sled-2024"};
        tool.env = {{"INST_PATH", install.string()}};
        EXPECT_EQ(e2e::Run(VELKRATE_ENCRYPT_BIN, tool).exitCode, 0);
    }
    Rated rated{RunStudy(work, install), "", "", ""};
    for (auto [name, text] : {std::pair{"result_VELKrate.txt", &rated.result},
                              std::pair{"result_VELKrate.enc", &rated.enciphered},
                              std::pair{"VELKrate.msg", &rated.messages}})
        if (fs::exists(work / name)) *text = ReadFile(work / name);
    return rated;
}

// A CR LF file that went through a second conversion ends its lines with CR
// CR LF. Each row writes one text input of a sample study so and rates it as
// its LF twin: the same exit code, standard error, messages and result files
// (the enciphered ones too), byte for byte. The last rows put such a line
// end where the deciphered lines of a parameter file are read in pieces (a
// comment of 4094 and of 4095 characters); a byte-order mark before such a
// first line makes it longer than a line may be until the mark is skipped.
struct TwinRow {
    const char *name;     // the row's name in the test's name
    const char *sample;
    const char *file;     // in the working directory, or the installation copy
    bool inInstallation;
    std::string before;   // text put before the file's first line, in both twins
};

const TwinRow kTwinRows[] = {
    {"ControlFile", "first-study", "study.ctl", false, ""},
    {"Xydata", "curve-layouts", "sim.dat", false, ""},
    {"Curveplot", "curve-layouts", "test_c.cur", false, ""},
    {"PamView", "curve-layouts", "test_d.pv", false, ""},
    {"Colvane", "curve-layouts", "test_e.txt", false, ""},
    {"IsoMmeMainFile", "curve-layouts", "test_a.mme", false, ""},
    {"IsoMmeChannel", "curve-layouts", "test_a.001", false, ""},
    {"DiademHeader", "curve-layouts", "test_b.dat", false, ""},
    {"DiademAsciiData", "curve-layouts", "test_b.asc", false, ""},
    {"CorridorFile", "first-study", "chest_corridor.dat", false, ""},
    {"UnitTable", "biofidelity", "internal_units.txt", false, ""},
    {"InstalledUnitTable", "first-study", "config/output_units.txt", true, ""},
    {"UnitMapping", "first-study", "map_units.txt", false, ""},
    {"NameMapping", "first-study", "name_mapping.txt", false, ""},
    {"Configuration", "first-study", "config/VELKrate.cfg", true, ""},
    {"KeyFile", "enciphered", "config/VELKrate.keys", true, ""},
    {"ParameterFile", "enciphered", "params.txt", false, ""},
    {"ParameterFile4094CharacterComment", "enciphered", "params.txt", false, "#" + std::string(4093, '-') + "\n"},
    {"ParameterFile4095CharacterComment", "enciphered", "params.txt", false, "#" + std::string(4094, '-') + "\n"},
};

// Names the row in the test's listing.
void PrintTo(const TwinRow &row, std::ostream *os) { *os << row.name; }

// Rates the row's sample twice, its file as it is and as twin makes it, and
// expects the same run, byte for byte.
void ExpectRatedAsTwin(const TwinRow &row, const std::function<std::string(const std::string &)> &twin) {
    Rated twins[2];
    for (bool changed : {false, true}) {
        TempDir install;
        CopyInstallation(install.path());
        twins[changed] = RateSample(row.sample, install.path(), [&](const fs::path &work) {
            const fs::path path = (row.inInstallation ? install.path() : work) / row.file;
            const std::string text = row.before + ReadFile(path);
            ASSERT_EQ(text.find('\r'), std::string::npos);
            WriteFile(path, changed ? twin(text) : text);
        });
    }
    const Rated &plain = twins[0], &changed = twins[1];
    EXPECT_EQ(plain.run.exitCode, 0) << plain.run.err;
    EXPECT_FALSE(plain.result.empty());
    EXPECT_EQ(changed.run.exitCode, plain.run.exitCode) << changed.run.err;
    EXPECT_EQ(changed.run.err, plain.run.err);
    EXPECT_EQ(changed.messages, plain.messages);
    EXPECT_EQ(changed.result, plain.result);
    EXPECT_EQ(changed.enciphered, plain.enciphered);
    EXPECT_EQ(changed.enciphered.empty(), std::string(row.sample) != "enciphered");
}

class CrCrLfFile : public testing::TestWithParam<TwinRow> {};

TEST_P(CrCrLfFile, RatesAsItsLfTwin) { ExpectRatedAsTwin(GetParam(), WithCrCrLf); }

INSTANTIATE_TEST_SUITE_P(LineRule, CrCrLfFile, testing::ValuesIn(kTwinRows),
                         [](const testing::TestParamInfo<TwinRow> &info) { return std::string(info.param.name); });

// Editors on Windows may begin a UTF-8 file with a byte-order mark (EF BB BF).
// Each row's file with one rates as the file without it; the parameter file
// is enciphered with its mark, which its deciphered text then begins with.
class ByteOrderMarkFile : public testing::TestWithParam<TwinRow> {};

TEST_P(ByteOrderMarkFile, RatesAsItsTwinWithoutTheMark) {
    ExpectRatedAsTwin(GetParam(), [](const std::string &text) { return "\xEF\xBB\xBF" + text; });
}

INSTANTIATE_TEST_SUITE_P(LineRule, ByteOrderMarkFile, testing::ValuesIn(kTwinRows),
                         [](const testing::TestParamInfo<TwinRow> &info) { return std::string(info.param.name); });

// A unit-table comment line ('#' in the first column) is one line whatever
// its length, skipped whole: read in pieces, its tail ("TI ; s") would count
// as a row. Any other line longer than 4095 characters ends the run.
TEST(LineRule, LongUnitTableLines) {
    const struct {
        std::string name;
        std::string before;   // put before the first line of the sample's internal_units.txt
        std::string message;  // the end of stderr; empty: rates as the sample
    } rows[] = {
        {"long comment", "#" + std::string(4094, '-') + "TI ; s\n", ""},
        {"very long comment, CR CR LF", "# " + std::string(20000, '=') + "\r\r\n", ""},
        {"long row", "TI ; s #" + std::string(4094, '-') + "\n",
         "Error: line 1 of file internal_units.txt is longer than 4095 characters\n"},
    };
    TempDir install;
    CopyInstallation(install.path());
    const Rated sample = RateSample("biofidelity", install.path(), [](const fs::path &) {});
    ASSERT_EQ(sample.run.exitCode, 0) << sample.run.err;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const Rated rated = RateSample("biofidelity", install.path(), [&](const fs::path &work) {
            WriteFile(work / "internal_units.txt", row.before + ReadFile(work / "internal_units.txt"));
        });
        if (row.message.empty()) {
            EXPECT_EQ(rated.run.exitCode, 0) << rated.run.err;
            EXPECT_EQ(rated.run.err, sample.run.err);
            EXPECT_EQ(rated.messages, sample.messages);
            EXPECT_EQ(rated.result, sample.result);
        } else {
            EXPECT_EQ(rated.run.exitCode, 1);
            EXPECT_TRUE(EndsWith(rated.run.err, row.message)) << rated.run.err;
            EXPECT_TRUE(rated.result.empty());
        }
    }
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

// A key file that cannot be read ends the run naming its line and what is
// wrong there, in the rating program as in the encryption tool.
TEST(LineRule, AKeyFileThatCannotBeReadIsNamedWithItsLineAndFault) {
    const struct {
        std::string keys, fault;
    } cases[] = {
        {"INPUT_KEY abcdefgh\n\n", "line 2 is missing: it gives RESULT_KEY"},
        {"RESULT_KEY 12345678\r\nINPUT_KEY abc\xC3\xA4" "efg\r\n",
         "line 2: character 4 of the key, byte 0xC3, is not a printable ASCII character (0x21 to 0x7E)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fault);
        TempDir work, install;
        CopySample("enciphered", work.path());
        CopyInstallation(install.path());
        RunOptions tool;
        tool.workDir = work.path();
        tool.args = {"-e", "params.txt", "params.enc", "sled-2024"};
        tool.env = {{"INST_PATH", install.path().string()}};
        ASSERT_EQ(e2e::Run(VELKRATE_ENCRYPT_BIN, tool).exitCode, 0);
        const fs::path keys = install.path() / "config" / "VELKrate.keys";
        WriteFile(keys, c.keys);
        const RunResult run = RunStudy(work.path(), install.path());
        EXPECT_EQ(run.exitCode, 1);
        const std::string message = "Error: Can't read key file " + keys.string() + ": " + c.fault + "\n";
        EXPECT_TRUE(EndsWith(run.err, message + "In file study.ctl\n")) << run.err;
        EXPECT_EQ(e2e::Run(VELKRATE_ENCRYPT_BIN, tool).err, message);
    }
}

// Only the file's first bytes can be a byte-order mark: one that begins a
// later line, or a second one behind the first, is text, here the start of a
// control-file line that is no keyword.
TEST(LineRule, AByteOrderMarkIsSkippedOnlyAtTheFilesStart) {
    const std::string mark = "\xEF\xBB\xBF";
    const std::string second = "# Two tests and the simulation, all XYDATA files in this folder.\n";
    const struct {
        std::string name, before, inLine2;  // put before the file's first line, and before its second
        std::string message;
    } cases[] = {
        {"a mark on line 2", "", mark, "Error: Unknown keyword " + mark + second + " in line 2\n"},
        {"two marks", mark + mark, "", "Error: Unknown keyword " + mark + "# A first study"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir work;
        CopySample("first-study", work.path());
        std::string text = ReadFile(work / "study.ctl");
        ASSERT_NE(text.find(second), std::string::npos);
        text.insert(text.find(second), c.inLine2);
        WriteFile(work / "study.ctl", c.before + text);
        const RunResult run = RunStudy(work.path(), SourceDir());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(work / "result_VELKrate.txt"));
    }
}

}  // namespace
