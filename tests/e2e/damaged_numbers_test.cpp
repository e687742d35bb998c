// A simulation whose numbers are written with decimal commas (0,0001 for
// 0.0001), in every curve format the program reads, ends the run with the
// file, the line and the value; the C library alone would read each of them
// as its integer part and rate the wrong curve. DIAdem counts that would size
// memory wildly are refused or held to what the data files hold.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e_support.h"
#include "outside_ascii_words.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

const fs::path kExample = ExampleDir();
const std::string kSimulation = "simulation/fw56_driver.dat";

// The curves of the example's frontal simulation, as written there: every
// block has the same abscissas.
struct Block {
    std::string name;
    std::vector<std::pair<std::string, std::string>> points;  // the x and y texts
};

std::vector<Block> SimulationBlocks() {
    std::istringstream in(ReadFile(kExample / kSimulation));
    std::vector<Block> blocks;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("XYDATA, ", 0) == 0) {
            blocks.push_back({line.substr(8), {}});
        } else if (line != "ENDATA" && !blocks.empty()) {
            std::istringstream fields(line);
            std::string x, y;
            fields >> x >> y;
            blocks.back().points.emplace_back(x, y);
        }
    }
    return blocks;
}

// A number text as written where the decimal separator is a comma.
std::string Comma(std::string number) {
    for (char &c : number)
        if (c == '.') c = ',';
    return number;
}

std::vector<Block> WithDecimalCommas(std::vector<Block> blocks) {
    for (Block &block : blocks)
        for (auto &[x, y] : block.points) {
            x = Comma(x);
            y = Comma(y);
        }
    return blocks;
}

std::string Fixed(const char *format, const std::string &a, const std::string &b) {
    char text[128];
    std::snprintf(text, sizeof text, format, a.c_str(), b.c_str());
    return text;
}

// The files of the simulation in one format: path (in the working
// directory) and content; the first is the one the control file names.
using Files = std::vector<std::pair<std::string, std::string>>;

Files Xydata(const std::vector<Block> &blocks) {
    std::string text;
    for (const Block &block : blocks) {
        text += "XYDATA, " + block.name + "\n";
        for (const auto &[x, y] : block.points) text += x + " " + y + "\n";
        text += "ENDATA\n";
    }
    return {{kSimulation, text}};
}

Files Curveplot(const std::vector<Block> &blocks) {
    std::string text = "Curveplot\nFW56 driver\nTime\nValue\n\n";
    for (const Block &block : blocks) {
        text += block.name + " #pts=" + std::to_string(block.points.size()) + "\n";
        for (const auto &[x, y] : block.points) text += x + " " + y + "\n";
        text += "endcurve\n";
    }
    return {{kSimulation, text}};
}

Files Pamview(const std::vector<Block> &blocks) {
    std::string text;
    for (const Block &block : blocks) {
        char count[64];
        std::snprintf(count, sizeof count, "%5zu%-12.12s%5d\n", block.points.size(), block.name.c_str(), 2);
        text += count + ("Title " + block.name + "\nAbs_unit TI\n");
        for (const auto &[x, y] : block.points) text += Fixed("%20s%20s\n", x, y);
    }
    return {{kSimulation, text}};
}

Files Colvane(const std::vector<Block> &blocks) {
    std::string text = "#$Legtxt";
    for (const Block &block : blocks) text += " \"" + block.name + "\"";
    text += "\n";
    for (size_t i = 0; i < blocks[0].points.size(); ++i) {
        text += blocks[0].points[i].first;
        for (const Block &block : blocks) text += " " + block.points[i].second;
        text += "\n";
    }
    return {{kSimulation, text}};
}

Files IsoMme(const std::vector<Block> &blocks) {
    std::string main = "Laboratory test ref. number :SIM\n";
    Files files;
    for (size_t k = 0; k < blocks.size(); ++k) {
        char number[24];
        std::snprintf(number, sizeof number, "%03zu", k + 1);
        main += std::string("Name of channel ") + number + " :" + blocks[k].name + "\n";
        std::string channel = "Sampling interval :" + blocks[k].points[1].first +
                              "\nTime of first sample :" + blocks[k].points[0].first +
                              "\nNumber of samples :" + std::to_string(blocks[k].points.size()) + "\n";
        for (const auto &point : blocks[k].points) channel += point.second + "\n";
        files.emplace_back("simulation/fw56_driver." + std::string(number), channel);
    }
    files.insert(files.begin(), {kSimulation, main});
    return files;
}

// A DIAdem header with ASCII channels: the time channel read from a file of
// its own, or generated from a start, a step and the count given.
Files Diadem(const std::vector<Block> &blocks, const std::optional<std::string> &implicitTimeCount = std::nullopt,
             const std::string &firstCount = "") {
    std::string header = "DIAEXTENDED {@:ENGLISH\n#BEGINGLOBALHEADER\n#ENDGLOBALHEADER\n";
    const std::string count = std::to_string(blocks[0].points.size());
    Files files;
    if (implicitTimeCount) {
        header += "#BEGINCHANNELHEADER\n200,Time\n210,IMPLICIT\n220," + *implicitTimeCount + "\n240,0\n241,0.0001\n"
                  "#ENDCHANNELHEADER\n";
    } else {
        std::string times;
        for (const auto &point : blocks[0].points) times += point.first + "\n";
        header += "#BEGINCHANNELHEADER\n200,Time\n210,EXPLICIT\n211,fw56_time.asc\n214,ASCII\n220," + count +
                  "\n#ENDCHANNELHEADER\n";
        files.emplace_back("simulation/fw56_time.asc", times);
    }
    for (size_t k = 0; k < blocks.size(); ++k) {
        const std::string file = "fw56_" + std::to_string(k + 1) + ".asc";
        header += "#BEGINCHANNELHEADER\n200," + blocks[k].name + "\n210,EXPLICIT\n211," + file + "\n214,ASCII\n220," +
                  (k == 0 && !firstCount.empty() ? firstCount : count) + "\n#ENDCHANNELHEADER\n";
        std::string values;
        for (const auto &point : blocks[k].points) values += point.second + "\n";
        files.emplace_back("simulation/" + file, values);
    }
    files.insert(files.begin(), {kSimulation, header});
    return files;
}

// The first value of a text written with a decimal comma, found from
// outside: its line (from 1) and its blank-separated text.
std::pair<int, std::string> FirstDecimalComma(const std::string &text) {
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream fields(line);
        std::string field;
        while (fields >> field) {
            const size_t comma = field.find(',');
            if (comma != std::string::npos && comma > 0 && comma + 1 < field.size() &&
                std::isdigit(static_cast<unsigned char>(field[comma + 1])) &&
                std::isdigit(static_cast<unsigned char>(field[comma - 1])))
                return {number, field.substr(field.rfind(':') == std::string::npos ? 0 : field.rfind(':') + 1)};
        }
    }
    return {0, ""};
}

// The example study in a fresh working directory, its frontal simulation replaced.
struct Study {
    TempDir dir;
    Study() { fs::copy(kExample, dir.path(), fs::copy_options::recursive); }
    void Write(const Files &files) {
        for (const auto &[path, content] : files) WriteFile(dir / path, content);
    }
    RunResult Rate() { return RunVelkrate(dir, {"-p", "crash_study.ctl"}); }
};

// The error of a run, from its first "Error:" on.
std::string ErrorOf(const RunResult &run) {
    const size_t at = run.err.find("Error:");
    return at == std::string::npos ? run.err : run.err.substr(at);
}

TEST(DamagedNumbers, AWholeSimulationWithDecimalCommasEndsTheRunInEveryFormat) {
    const std::vector<Block> commas = WithDecimalCommas(SimulationBlocks());
    struct Format {
        const char *name;
        Files files;
        size_t damaged;  // the file that the run reads first of those with commas
    };
    const Format formats[] = {
        {"XYDATA", Xydata(commas), 0},   {"Curveplot", Curveplot(commas), 0}, {"PAM-View", Pamview(commas), 0},
        {"Colvane", Colvane(commas), 0}, {"ISO-MME", IsoMme(commas), 1},      {"DIAdem", Diadem(commas), 1},
    };
    for (const Format &format : formats) {
        Study study;
        study.Write(format.files);
        const auto &[path, content] = format.files[format.damaged];
        const auto [line, value] = FirstDecimalComma(content);
        ASSERT_GT(line, 0) << format.name;
        const RunResult run = study.Rate();
        EXPECT_EQ(run.exitCode, 1) << format.name << "\n" << run.err;
        EXPECT_EQ(ErrorOf(run), "Error: line " + std::to_string(line) + " of file " + path + ": value '" + value +
                                    "' is not a number\n")
            << format.name;
        EXPECT_FALSE(fs::exists(study.dir / "result_VELKrate.txt")) << format.name;
    }
}

TEST(DamagedNumbers, TheSameSimulationWithDecimalPointsRates) {
    // The twins of the damaged files above are read and rated: the formats
    // and the places of their numbers are sound, only the commas are not.
    const std::vector<Block> blocks = SimulationBlocks();
    for (const Files &files : {Pamview(blocks), Colvane(blocks), IsoMme(blocks), Diadem(blocks)}) {
        Study study;
        study.Write(files);
        const RunResult run = study.Rate();
        EXPECT_EQ(run.exitCode, 0) << files[0].second.substr(0, 40) << "\n" << run.err;
        EXPECT_TRUE(fs::exists(study.dir / "result_VELKrate.txt"));
    }
}

// The line (from 1) on which a text begins in a file's content.
int LineOf(const std::string &content, const std::string &text) {
    const size_t at = content.find(text);
    EXPECT_NE(at, std::string::npos) << text;
    return 1 + static_cast<int>(std::count(content.begin(), content.begin() + static_cast<long>(at), '\n'));
}

// The example's control file with some of its texts replaced.
void EditControl(Study *study, const std::vector<std::pair<std::string, std::string>> &edits) {
    std::string control = ReadFile(study->dir / "crash_study.ctl");
    for (const auto &[from, to] : edits) {
        const size_t at = control.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) control.replace(at, from.size(), to);
    }
    WriteFile(study->dir / "crash_study.ctl", control);
}

// A number of the control file written with a thousands mark or a decimal
// comma would read as another number (1'000 and 1.000.000 as 1, 0,5 as 0),
// and so would one cut by a ';' where another number is still to come; the
// run ends naming the line and the value before anything is rated. A list
// of a keyword's numbers cut by a word before a number, as "; " separates
// a list where the comma is the decimal mark, would lose that number: the
// run ends naming the line and the keyword.
TEST(DamagedNumbers, ControlFileNumbersWithAThousandsMarkOrADecimalCommaEndTheRun) {
    const std::string control = ReadFile(kExample / "crash_study.ctl");
    const std::string kYNormWords =
        "Y_NORM takes a number, extremum or a rating type: corridor, peak, peak_low, peak_low_5, peak_high, "
        "peak_high_5\n";
    const auto listCut = [](const std::string &keyword, const std::string &number) {
        return "';' stands where " + keyword + " expects its next value, before the number " + number +
               ": write the values separated by blanks, and a comment only behind the last one\n";
    };
    const struct {
        const char *from;
        const char *to;
        const char *value;
        std::string hint = "";  // the line that follows the message
        std::string says = "";  // the message after the file's name, where it names no value
    } cases[] = {
        {"G_1 0.5\n", "G_1 1'000\n", "1'000"},
        {"WF_SLC 0.7\n", "WF_SLC 0,7\n", "0,7"},
        {"simulation/sled40.dat 0.5 mm-t-s n", "simulation/sled40.dat 0'5 mm-t-s n", "0'5"},      // time shift
        {"11PELV0000H3ACX 0.3 x      x     x", "11PELV0000H3ACX 0.3 x      x     0,5", "0,5"},  // t_max
        {"G_1 0.5\n", "G_1 1.000.000\n", "1.000.000"},
        {"G_1 0.5\n", "G_1 1\xC2\xA0" "000\n", "1\xC2\xA0" "000"},  // a no-break space
        {"a_0/b_0 0.05 0.5\n", "a_0/b_0 0.05;0.5\n", "0.05;0.5"},
        {"simulation/sled40.dat 0.5 mm-t-s n", "simulation/sled40.dat 0.000.5 mm-t-s n", "0.000.5"},
        // Any other mark before a digit, a Fortran exponent, an exponent split off.
        {"Y_NORM extremum\n", "Y_NORM 1\x92" "000\n", "1\x92" "000", kYNormWords},
        {"G_1 0.5\n", "G_1 1_000\n", "1_000"},
        {"Y_NORM extremum\n", "Y_NORM 5.0D+02\n", "5.0D+02", kYNormWords},
        {"Y_NORM extremum\n", "Y_NORM 5.0 E+02\n", "5.0 E+02", kYNormWords},
        // A list cut, glued to the number before the word or set apart.
        {"a_0/b_0 0.05 0.5\n", "a_0/b_0 0.01; 0.1\n", "", "", listCut("a_0/b_0", "0.1")},
        {"T_MIN/T_MAX automatic automatic\n", "T_MIN/T_MAX automatic ; 0.08\n", "", "",
         listCut("T_MIN/T_MAX", "0.08")},
        {"G_2 0.5\n", "DIM_WEIGHTS DS 1 1 1 1 0 ; 2\nG_2 0.5\n", "", "", listCut("DIM_WEIGHTS", "2")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.to);
        Study study;
        EditControl(&study, {{c.from, c.to}});
        const RunResult run = study.Rate();
        EXPECT_EQ(run.exitCode, 1) << run.err;
        const std::string says = c.says.empty() ? "value '" + std::string(c.value) + "' is not a number" +
                                                      velk_test::OutsideAsciiWords(c.value) + "\n" + c.hint
                                                : c.says;
        EXPECT_EQ(ErrorOf(run), "Error: line " + std::to_string(LineOf(control, c.from)) +
                                    " of file crash_study.ctl: " + says + "In file crash_study.ctl\n");
        EXPECT_FALSE(fs::exists(study.dir / "result_VELKrate.txt"));
        EXPECT_EQ(ReadFile(study.dir / "VELKrate.msg").find("Error:"), std::string::npos);
    }
}

// Their well-formed neighbours read: text glued behind a number is not read
// (0.5abc is 0.5, 0.5. is 0.5), nor a note behind a note mark (0.05#5%), a
// ';' behind a keyword's last number begins a comment, and names,
// descriptions and paths are no numbers, so their commas and apostrophes
// stay. The study rates as its twin that
// writes the numbers plainly.
TEST(DamagedNumbers, TextBehindANumberAndCommasInNamesAndPathsRead) {
    const std::vector<std::pair<std::string, std::string>> names = {
        {"DES_MOD Compact sedan FE model, release 3.2", "DES_MOD sled 1,5 m drop, 1.000\xC2\xA0" "000 runs"},
        {"NAM_LC Sled_40", "NAM_LC 1,5m_drop"},
        {"tests/S0412_sled40.dat 0.0", "tests/1,5_test1.dat 0.0"},
        {"corridors/pendulum_force.dat", "corridors/2'000_corr.dat"},
    };
    const auto rename = [](Study *study) {
        fs::rename(study->dir / "tests/S0412_sled40.dat", study->dir / "tests/1,5_test1.dat");
        fs::rename(study->dir / "corridors/pendulum_force.dat", study->dir / "corridors/2'000_corr.dat");
    };
    Study variant;
    rename(&variant);
    std::vector<std::pair<std::string, std::string>> edits = names;
    edits.push_back({"G_1 0.5\n", "G_1 0.5abc\n"});
    edits.push_back({"G_2 0.5\n", "G_2 0.5.\n"});
    edits.push_back({"INT_MIN 0.8\n", "INT_MIN 0.8;1\n"});
    edits.push_back({"a_0/b_0 0.05 0.5\n", "a_0/b_0 0.05 0.5;1\n"});
    // Behind a keyword's last number or word a comment may hold numbers.
    edits.push_back({"a_sigma/b_sigma 0.5 1.0\n", "a_sigma/b_sigma 0.5 1.0 ; 0.7 before\n"});
    edits.push_back({"T_MIN/T_MAX automatic automatic\n", "T_MIN/T_MAX automatic automatic ; 0.08 s\n"});
    edits.push_back({"simulation/sled40.dat 0.5 mm-t-s n", "simulation/sled40.dat 0.5abc mm-t-s n"});
    // Note marks glued to a number begin a note; ± as Latin-1 and as UTF-8 writes it.
    edits.push_back({"MIN_NORM 0.05\n", "MIN_NORM 0.05#5%\n"});
    edits.push_back({"D_MAX 0.1\n", "D_MAX 0.1=10%\n"});
    edits.push_back({"G_V 1\n", "G_V 1(1/3)\n"});
    edits.push_back({"A_THRES 0.05\n", "A_THRES 0.05\xB1" "0.01\n"});
    edits.push_back({"B_THRES 0.1\n", "B_THRES 0.1\xC2\xB1" "0.01\n"});
    EditControl(&variant, edits);
    const RunResult run = variant.Rate();
    ASSERT_EQ(run.exitCode, 0) << run.err;

    Study twin;
    rename(&twin);
    EditControl(&twin, names);
    ASSERT_EQ(twin.Rate().exitCode, 0);
    const std::string result = ReadFile(variant.dir / "result_VELKrate.txt");
    EXPECT_EQ(result, ReadFile(twin.dir / "result_VELKrate.txt"));
    EXPECT_NE(result.find("1,5m_drop"), std::string::npos);
    EXPECT_NE(result.find("sled 1,5 m drop, 1.000\xC2\xA0" "000 runs"), std::string::npos);
}

// A FIFO where a channel or data file goes would block the run for ever when
// opened for reading; it is refused at once as a file that cannot be opened.
// An ISO-MME channel without its file is passed over, so the run goes on
// without that channel; a DIAdem data file that cannot be opened ends it.
TEST(DamagedNumbers, AFifoWhereAChannelOrDataFileGoesEndsAtOnce) {
    const std::vector<Block> blocks = SimulationBlocks();
    const struct {
        Files files;
        const char *fifo;
        std::string errorEnd;  // how standard error ends
    } cases[] = {
        {IsoMme(blocks), "simulation/fw56_driver.001",
         "Error: File simulation/fw56_driver.dat doesn't contain a curve for signal 11HEAD0000H3ACX ( (sub)loadcase "
         "Head_Chest ) !\n"},
        {Diadem(blocks), "simulation/fw56_1.asc", "File simulation/fw56_1.asc does not exist !!\n"},
    };
    for (const auto &c : cases) {
        Study study;
        study.Write(c.files);
        fs::remove(study.dir / c.fifo);
        ASSERT_EQ(mkfifo((study.dir / c.fifo).c_str(), 0600), 0);
        const RunResult run = study.Rate();
        EXPECT_EQ(run.exitCode, 1) << run.err;
        ASSERT_GE(run.err.size(), c.errorEnd.size()) << run.err;
        EXPECT_EQ(run.err.substr(run.err.size() - c.errorEnd.size()), c.errorEnd);
        EXPECT_FALSE(fs::exists(study.dir / "result_VELKrate.txt")) << c.fifo;
    }
}

TEST(DamagedNumbers, ANegativeDiademCountEndsTheRunNamingFileAndCount) {
    Study study;
    study.Write(Diadem(SimulationBlocks(), std::nullopt, "-1"));
    const RunResult run = study.Rate();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(ErrorOf(run), "Error: Invalid number of values -1 in DIAdem file " + kSimulation + "\n");
}

// A generated time channel that asks for 200 million values is held to the
// 1501 of the data channels: the rating is that of the plain count, and the
// run stays within an address space far below the 1.6 GB the count asks for.
TEST(DamagedNumbers, AHugeImplicitDiademCountRatesAsThePlainOne) {
    const std::vector<Block> blocks = SimulationBlocks();
    Study plain;
    plain.Write(Diadem(blocks, std::to_string(blocks[0].points.size())));
    const RunResult plainRun = plain.Rate();
    ASSERT_EQ(plainRun.exitCode, 0) << plainRun.err;

    Study huge;
    huge.Write(Diadem(blocks, std::string("200000000")));
    RunOptions options;
    options.workDir = huge.dir.path();
#if defined(__SANITIZE_ADDRESS__)  // the sanitizer's shadow memory needs far more address space
    options.args = {"-c", "exec \"$0\" -p crash_study.ctl", VELKRATE_BIN};
#else
    options.args = {"-c", "ulimit -v 600000 && exec \"$0\" -p crash_study.ctl", VELKRATE_BIN};
#endif
    options.env = {{"INST_PATH", SourceDir().string()}, {"BROWSER", std::nullopt}};
    const RunResult hugeRun = e2e::Run("/bin/sh", options);
    ASSERT_EQ(hugeRun.exitCode, 0) << hugeRun.err;
    EXPECT_EQ(ReadFile(huge.dir / "result_VELKrate.txt"), ReadFile(plain.dir / "result_VELKrate.txt"));
}

// One file of a set with the first occurrence of a text replaced.
Files Edited(Files files, size_t file, const std::string &from, const std::string &to) {
    std::string &content = files[file].second;
    const size_t at = content.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) content.replace(at, from.size(), to);
    return files;
}

std::string WithLineEnds(std::string text, const std::string &end) {
    std::string result;
    for (char c : text) result += c == '\n' ? end : std::string(1, c);
    return result;
}

// The example's simulation as a DIAdem header with ASCII channels, and the
// lines of the first data channel's section.
struct DiademSimulation {
    std::vector<Block> blocks = SimulationBlocks();
    Files files = Diadem(blocks);
    std::string count = std::to_string(blocks[0].points.size());
    std::string firstChannel = "211,fw56_1.asc\n214,ASCII\n220," + count + "\n";

    // The line of the header at which a text begins.
    int HeaderLine(const std::string &text) const { return LineOf(files[0].second, text); }
};

// The plain simulation's result file, rated once for the tests below.
const std::string &PlainDiademResult() {
    static const std::string result = [] {
        Study study;
        study.Write(DiademSimulation().files);
        const RunResult run = study.Rate();
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return ReadFile(study.dir / "result_VELKrate.txt");
    }();
    return result;
}

struct DiademCase {
    const char *what;
    Files files;
    std::string error;  // the message that ends the run; "" when it rates as the plain simulation
};

void ExpectDiademCases(const std::vector<DiademCase> &cases) {
    for (const DiademCase &c : cases) {
        Study study;
        study.Write(c.files);
        const RunResult run = study.Rate();
        if (c.error.empty()) {
            EXPECT_EQ(run.exitCode, 0) << c.what << "\n" << run.err;
            EXPECT_EQ(ReadFile(study.dir / "result_VELKrate.txt"), PlainDiademResult()) << c.what;
        } else {
            EXPECT_EQ(run.exitCode, 1) << c.what;
            EXPECT_EQ(ErrorOf(run), c.error + "\n") << c.what;
            EXPECT_FALSE(fs::exists(study.dir / "result_VELKrate.txt")) << c.what;
        }
    }
}

// Only the header keys whose values the reading uses (count, first value,
// start or offset, step or factor) must hold a number and nothing else; a
// count may be written as a real without a fraction. The minimum and
// maximum (250, 251) and the other keys that are only stored are read as
// the C library reads them, so a header that leaves them empty or writes a
// word there rates as its clean twin.
TEST(DamagedNumbers, DiademKeysThatShapeNoValueReadAsWrittenAndDamagedUsedKeysEndTheRun) {
    const DiademSimulation sim;
    const std::string header = kSimulation;
    const int countLine = sim.HeaderLine(sim.firstChannel) + 2;
    DiademSimulation implicit;
    implicit.files = Diadem(implicit.blocks, implicit.count);
    const std::vector<DiademCase> cases = {
        {"empty minimum", Edited(sim.files, 0, sim.firstChannel, sim.firstChannel + "250,\n"), ""},
        {"word as maximum", Edited(sim.files, 0, sim.firstChannel, sim.firstChannel + "251,n/a\n"), ""},
        {"word as no-value mark and reals",
         Edited(sim.files, 0, sim.firstChannel, sim.firstChannel + "254,none\n270,\n283,7x\n"), ""},
        {"count as an integral real",
         Edited(sim.files, 0, sim.firstChannel, "211,fw56_1.asc\n214,ASCII\n220," + sim.count + ".0\n"), ""},
        {"count with a fraction",
         Edited(sim.files, 0, sim.firstChannel, "211,fw56_1.asc\n214,ASCII\n220," + sim.count + ".5\n"),
         "Error: line " + std::to_string(countLine) + " of file " + header + ": value '" + sim.count +
             ".5' is not a whole number"},
        {"count as a word", Edited(sim.files, 0, sim.firstChannel, "211,fw56_1.asc\n214,ASCII\n220,n/a\n"),
         "Error: line " + std::to_string(countLine) + " of file " + header + ": value 'n/a' is not a number"},
        {"empty start of the time channel", Edited(implicit.files, 0, "240,0\n", "240,\n"),
         "Error: line " + std::to_string(implicit.HeaderLine("240,0\n")) + " of file " + header +
             ": value '' is not a number"},
        {"empty step of the time channel", Edited(implicit.files, 0, "241,0.0001\n", "241,\n"),
         "Error: line " + std::to_string(implicit.HeaderLine("241,0.0001\n")) + " of file " + header +
             ": value '' is not a number"},
    };
    ExpectDiademCases(cases);
}

// The first channel of the simulation stored as REAL64 values: with its
// factor (key 241) it rates as the ASCII channel; without it, or with a
// factor of 0, every value would be the offset (a flat zero), so the run
// ends naming the header, the channel and the key. Only a channel that a
// signal rates is refused: binary channels of the same file that no signal
// reads may lack their factor. A generated time axis without its step, or
// with a step of 0, ends the run the same way.
TEST(DamagedNumbers, ABinaryDiademChannelWithoutItsFactorEndsTheRun) {
    const DiademSimulation sim;
    std::string values;
    for (const auto &point : sim.blocks[0].points) {
        const double value = std::strtod(point.second.c_str(), nullptr);
        values.append(reinterpret_cast<const char *>(&value), sizeof value);
    }
    Files binary = Edited(sim.files, 0, "211,fw56_1.asc\n214,ASCII\n", "211,fw56_1.r64\n214,REAL64\n");
    binary.emplace_back("simulation/fw56_1.r64", values);
    const std::string rated = "Error: binary channel \"" + sim.blocks[0].name + "\" of DIAdem file " + kSimulation;
    auto withFactor = [&](const std::string &factor) {
        return Edited(binary, 0, "214,REAL64\n", "214,REAL64\n" + factor + "\n");
    };
    // Two channels beside the rated ones that no signal reads.
    Files unrated = withFactor("241,1");
    for (const char *factor : {"", "241,0\n"})
        unrated[0].second += "#BEGINCHANNELHEADER\n200,UNRATED\n210,EXPLICIT\n211,fw56_1.r64\n214,REAL64\n220," +
                             sim.count + "\n" + factor + "#ENDCHANNELHEADER\n";
    DiademSimulation implicit;
    implicit.files = Diadem(implicit.blocks, implicit.count);
    const std::string time = "Error: time channel \"Time\" of DIAdem file " + kSimulation;
    const std::vector<DiademCase> cases = {
        {"with factor and offset", Edited(binary, 0, "214,REAL64\n", "214,REAL64\n240,0\n241,1\n"), ""},
        {"with factor 1", withFactor("241,1"), ""},
        {"unrated channels without factor and with factor 0", unrated, ""},
        {"without factor", Edited(binary, 0, "214,REAL64\n", "214,REAL64\n240,0\n"), rated + " has no factor (key 241)"},
        {"without factor and offset", binary, rated + " has no factor (key 241)"},
        {"factor 0", withFactor("241,0"), rated + " has a factor of 0 (key 241)"},
        {"factor -0", withFactor("241,-0"), rated + " has a factor of 0 (key 241)"},
        {"factor that underflows to 0", withFactor("241,1e-400"), rated + " has a factor of 0 (key 241)"},
        {"time axis without its step", Edited(implicit.files, 0, "241,0.0001\n", ""), time + " has no step (key 241)"},
        {"time step of 0", Edited(implicit.files, 0, "241,0.0001\n", "241,0\n"), time + " has a step of 0 (key 241)"},
    };
    ExpectDiademCases(cases);
}

// The line rule of every text input holds for DIAdem headers and ASCII data
// files: a NUL byte anywhere in a line, or a carriage return that ends no
// line, ends the run naming the line and the file; CR LF line ends read as
// LF ones.
TEST(DamagedNumbers, NullBytesAndLoneCarriageReturnsInDiademFilesEndTheRun) {
    using namespace std::string_literals;
    const DiademSimulation sim;
    const std::string nul = " holds a null byte";
    const std::string cr = " holds a carriage return that ends no line: save it with LF or CR LF line ends";
    const std::string data = "simulation/fw56_1.asc";
    const std::string &values = sim.files[2].second;  // the header, the time values, the first channel's
    ASSERT_EQ(sim.files[2].first, data);
    const std::string secondValue = values.substr(values.find('\n') + 1, values.find('\n', values.find('\n') + 1) -
                                                                              values.find('\n'));
    Files crlf = sim.files;
    for (auto &[path, content] : crlf) content = WithLineEnds(content, "\r\n");
    Files loneHeader = sim.files;
    loneHeader[0].second = WithLineEnds(loneHeader[0].second, "\r");
    Files loneData = sim.files;
    loneData[2].second = WithLineEnds(loneData[2].second, "\r");
    const std::vector<DiademCase> cases = {
        {"CR LF everywhere", crlf, ""},
        {"NUL in a header line", Edited(sim.files, 0, "220," + sim.count, "220,\0"s + sim.count),
         "Error: line " + std::to_string(sim.HeaderLine("220," + sim.count)) + " of file " + kSimulation + nul},
        {"NUL starting a header line", Edited(sim.files, 0, "#BEGINCHANNELHEADER\n200," + sim.blocks[1].name,
                                              "#BEGINCHANNELHEADER\n\0"s + "200," + sim.blocks[1].name),
         "Error: line " + std::to_string(sim.HeaderLine("200," + sim.blocks[1].name)) + " of file " + kSimulation +
             nul},
        {"lone CR line ends in the header", loneHeader, "Error: line 1 of file " + kSimulation + cr},
        {"NUL in a value", Edited(sim.files, 2, "\n" + secondValue, "\n\0"s + secondValue),
         "Error: line 2 of file " + data + nul},
        {"lone CR line ends in a data file", loneData, "Error: line 1 of file " + data + cr},
    };
    ExpectDiademCases(cases);
}

}  // namespace
