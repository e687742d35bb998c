// Values of curve and corridor files that are no number or no finite number
// end the run with the file and the line: a word where a value must stand, a
// number with characters glued to it (a decimal comma 0,27, 1.2.3, a Fortran
// exponent -2.815470D+01, each of which the C library would read up to the
// stray character), nan, inf and overflows such as 1e999. Corridor files come
// through the same readers. XYDATA and Curveplot keep passing over text lines
// inside a block; a line there that begins with a number must be a clean pair.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "pipeline/curve_reader.h"
#include "curve_test_support.h"
#include "outside_ascii_words.h"
#include "pipeline/isomme_reader.h"

namespace {

using curvetest::CurveValues;
using curvetest::StderrIs;
using curvetest::TempDir;
using Points = std::vector<std::pair<double, double>>;

void ReadFile(const std::string &path) {
    Workspace workspace{};
    WS = &workspace;  // the DIAdem hand-off collects its curves there
    Curve *curves = nullptr;
    int32_t count = 0;
    ReadCurves(path.c_str(), &curves, &count);
    FreeCurves(curves, count);
    WS = nullptr;
}

// The DIAdem hand-off collects its curves in the workspace.
int ReadDiademCurvesInWorkspace(const char *path, Curve **curves, int32_t *count) {
    Workspace workspace{};
    WS = &workspace;
    const int result = ReadCurves(path, curves, count);
    WS = nullptr;
    return result;
}

CurveValues ReadChannel(const std::string &path) {
    FILE *file = std::fopen(path.c_str(), "r");
    Curve curve{};
    Read_ISO_Channel(file, path.c_str(), &curve);
    std::fclose(file);
    CurveValues values = curvetest::ValuesOf(curve);
    ClearCurve(&curve);
    return values;
}

std::string LineMessage(int line, const std::string &path, const std::string &value, bool finite) {
    return "Error: line " + std::to_string(line) + " of file " + path + ": value '" + value +
           (finite ? "' is not a finite number\n" : "' is not a number" + velk_test::OutsideAsciiWords(value) + "\n");
}
std::string NotFinite(int line, const std::string &path, const char *value) {
    return LineMessage(line, path, value, true);
}
std::string NotANumber(int line, const std::string &path, const char *value) {
    return LineMessage(line, path, value, false);
}
// "value '%s' is split before its exponent" at a line of a file.
std::string SplitMessage(int line, const std::string &path, const std::string &value) {
    return "Error: line " + std::to_string(line) + " of file " + path + ": value '" + value +
           "' is split before its exponent; write the value as one number, such as 3.909E+01\n";
}

const std::string kPamviewHeader = "    2curve        2\nTitle curve\nAbs_unit TI\n";

std::string PamviewLine(const char *x, const char *y) {
    char line[64];
    std::snprintf(line, sizeof line, "%20s%20s\n", x, y);
    return line;
}

// A file of one format with one value to damage: the text with the value at
// its place, and the line it stands on (the first line being 1).
struct Place {
    const char *format;
    std::function<std::string(const char *)> text;
    int line;
    bool wordIsSkipped;  // a line that begins with a word is a text line
};

// The files of each reader, the damaged value at an ordinate and at an
// abscissa, and the ISO-MME and DIAdem header numbers that shape the times.
std::vector<Place> Places() {
    auto s = [](const char *value) { return std::string(value); };
    return {
        {"xydata y", [&](const char *v) { return "XYDATA, c\n0 1\n0.0232 " + s(v) + "\nENDATA\n"; }, 3, false},
        {"xydata x", [&](const char *v) { return "XYDATA, c\n0 1\n" + s(v) + " 2\nENDATA\n"; }, 3, true},
        {"curveplot y",
         [&](const char *v) { return "Curveplot\ntitle\nTime\nvalue\n\nc #pts=2\n0 1\n1 " + s(v) + "\nendcurve\n"; }, 8,
         false},
        {"pamview y", [&](const char *v) { return kPamviewHeader + PamviewLine("0", "1") + PamviewLine("1", v); }, 5,
         false},
        {"pamview x", [&](const char *v) { return kPamviewHeader + PamviewLine("0", "1") + PamviewLine(v, "1"); }, 5,
         false},
        {"colvane y", [&](const char *v) { return "#$Legtxt \"a\" \"b\"\n0 1 2\n1;3;" + s(v) + "\n"; }, 3, false},
        {"colvane x", [&](const char *v) { return "#$Legtxt \"a\"\n0 1\n" + s(v) + " 3\n"; }, 3, false},
    };
}

struct Damage {
    const char *value;
    bool finite;  // the message: no finite number, or no number at all
};
const Damage kDamages[] = {{"-109,53", false}, {"abc", false},  {"1.2.3", false},
                           {"-2.815470D+01", false}, {"nan", true}, {"-inf", true}};

TEST(DamagedCurveValuesDeathTest, EveryReaderNamesFileLineAndValue) {
    TempDir dir;
    for (const Place &place : Places()) {
        for (const Damage &damage : kDamages) {
            const std::string path = dir.Write("damaged.txt", place.text(damage.value));
            if (damage.value == std::string("abc") && place.wordIsSkipped) {
                // A line that begins with a word is a text line, which a block may hold.
                ASSERT_NO_FATAL_FAILURE(ReadFile(path)) << place.format;
                continue;
            }
            EXPECT_EXIT(ReadFile(path), testing::ExitedWithCode(1),
                        StderrIs(LineMessage(place.line, path, damage.value, damage.finite)))
                << place.format << " with " << damage.value;
        }
    }
}

TEST(DamagedCurveValuesDeathTest, IsoMmeChannelLinesAndHeaderNumbers) {
    TempDir dir;
    const std::string path = dir.Path("bad.001");
    auto channel = [](const char *interval, const char *first, const char *value) {
        return std::string("Sampling interval :") + interval + "\nTime of first sample :" + first +
               "\nNumber of samples :3\n1\n" + value + "\n3\n";
    };
    for (const Damage &damage : kDamages) {
        const struct {
            std::string text;
            int line;
        } cases[] = {
            {channel("1", "0", damage.value), 5},
            {channel(damage.value, "0", "2"), 1},
            {channel("1", damage.value, "2"), 2},
        };
        for (const auto &c : cases) {
            dir.Write("bad.001", c.text);
            EXPECT_EXIT(ReadChannel(path), testing::ExitedWithCode(1),
                        StderrIs(LineMessage(c.line, path, damage.value, damage.finite)))
                << c.text;
        }
    }
    // A sampling rate, and a time of the first sample with nothing after the ':'.
    const struct {
        const char *text;
        std::string message;
    } cases[] = {
        {"/Sampling rate :1,5\nNumber of samples :1\n1\n", NotANumber(1, path, "1,5")},
        {"Sampling interval :1\nTime of first sample :\nNumber of samples :1\n1\n", NotANumber(2, path, "")},
        // A value line that begins with a blank or a sign.
        {"Sampling interval :1\nNumber of samples :2\n  0,27\n1\n", NotANumber(3, path, "0,27")},
        {"Sampling interval :1\nNumber of samples :2\n-\n1\n", NotANumber(3, path, "-")},
        // An indented key line where a value is due.
        {"Sampling interval :1\nNumber of samples :2\n Unit :g\n1\n", NotANumber(3, path, "Unit")},
    };
    for (const auto &c : cases) {
        dir.Write("bad.001", c.text);
        EXPECT_EXIT(ReadChannel(path), testing::ExitedWithCode(1), StderrIs(c.message)) << c.text;
    }
}

// A DIAdem header with an implicit time channel and one ASCII channel.
std::string DiademHeader(const char *step, const char *dataFile) {
    return std::string("DIAEXTENDED {@:ENGLISH\n#BEGINCHANNELHEADER\n200,Time\n210,IMPLICIT\n220,3\n241,") + step +
           "\n#ENDCHANNELHEADER\n#BEGINCHANNELHEADER\n200,Y\n210,EXPLICIT\n211," + dataFile +
           "\n214,ASCII\n220,3\n#ENDCHANNELHEADER\n";
}

TEST(DamagedCurveValuesDeathTest, DiademAsciiValuesAndHeaderNumbers) {
    TempDir dir;
    const std::string header = dir.Path("t.dat");
    const std::string data = dir.Path("y.asc");
    for (const Damage &damage : kDamages) {
        if (std::string(damage.value).find_first_of(".D") != std::string::npos) continue;  // whole tokens: not here
        dir.Write("t.dat", DiademHeader("0.5", "y.asc"));
        dir.Write("y.asc", std::string("1\n") + damage.value + "\n3\n");
        // A line without a number keeps the library's own message, and a
        // second line says where it stands.
        const std::string message = damage.value == std::string("abc")
                                        ? "Reading value 1 of curve \"Y\" failed\nError: line 2 of file " + data +
                                              " holds no number\n"
                                        : LineMessage(2, data, damage.value, damage.finite);
        EXPECT_EXIT(ReadFile(header), testing::ExitedWithCode(1), StderrIs(message)) << damage.value;
    }
    dir.Write("y.asc", "1\n2\n3\n");
    dir.Write("t.dat", DiademHeader("0,5", "y.asc"));
    EXPECT_EXIT(ReadFile(header), testing::ExitedWithCode(1), StderrIs(NotANumber(6, header, "0,5")));
    dir.Write("t.dat", DiademHeader("inf", "y.asc"));
    EXPECT_EXIT(ReadFile(header), testing::ExitedWithCode(1), StderrIs(NotFinite(6, header, "inf")));
}

// Whether two readings hold the same curves, bit for bit (a -0 is not a 0).
bool SameBits(const std::vector<CurveValues> &a, const std::vector<CurveValues> &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto &p = a[i].points, &q = b[i].points;
        if (a[i].name != b[i].name || a[i].yUnit != b[i].yUnit || p.size() != q.size() ||
            (!p.empty() && std::memcmp(p.data(), q.data(), p.size() * sizeof p[0]) != 0))
            return false;
    }
    return true;
}

// One damaged line of a file: the line (from 1) replaced by a text, which may
// hold several lines or none. The run then ends with the message, or (exit 0)
// reads as the clean file bit for bit, writing only the message on stderr.
struct DamagedLine {
    int line;
    std::string text;
    int exitCode;
    std::string message;  // with the damaged file's path for {}
};

std::string Replaced(const std::string &clean, int line, const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = clean.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(clean.substr(start, end - start + 1));
    lines[static_cast<size_t>(line - 1)] = text;
    std::string result;
    for (const std::string &l : lines) result += l;
    return result;
}

std::string WithPath(std::string message, const std::string &path) {
    const size_t at = message.find("{}");
    return at == std::string::npos ? message : message.replace(at, 2, path);
}

// Writes every damaged twin of a clean file in turn and reads it in a child.
void ExpectDamageOutcomes(const TempDir &dir, const std::string &cleanName, const std::string &clean,
                          const std::string &damagedName, const std::vector<DamagedLine> &cases,
                          const std::function<std::vector<CurveValues>()> &read) {
    dir.Write(cleanName, clean);
    const std::string damaged = dir.Path(damagedName);
    const std::vector<CurveValues> twin = read();
    ASSERT_FALSE(twin.empty());
    for (const DamagedLine &c : cases) {
        dir.Write(damagedName, Replaced(clean, c.line, c.text));
        auto readDamaged = [&]() { std::exit(SameBits(read(), twin) ? 0 : 3); };
        EXPECT_EXIT(readDamaged(), testing::ExitedWithCode(c.exitCode), StderrIs(WithPath(c.message, damaged)))
            << "line " << c.line << ": " << c.text.substr(0, 40);
        dir.Write(damagedName, clean);
    }
}

const std::string kPad(5000, ' ');

// "value '%s' is not a number" at a line of the damaged file.
std::string InDamaged(int line, const char *value) { return NotANumber(line, "{}", value); }

// ISO-MME channel files: anything glued to a number, in a value or a header
// number, and an empty line among the values end the run with file and
// line; white space that makes a line longer than a line buffer is padding,
// and a value line written twice is reported.
TEST(DamagedCurveValuesDeathTest, IsoMmeChannelLines) {
    TempDir dir;
    const std::string clean = "Sampling interval :0.0001\nTime of first sample :-0.01\nUnit :g\n"
                              "Number of samples :3\n-0.09744\n-28.1547\n300\n";
    const std::vector<DamagedLine> cases = {
        {6, "1.2.3\n", 1, InDamaged(6, "1.2.3")},
        {6, "-2.815470D+01\n", 1, InDamaged(6, "-2.815470D+01")},
        {6, "-28.1547,\n", 1, InDamaged(6, "-28.1547,")},
        {1, "Sampling interval :1D-04\n", 1, InDamaged(1, "1D-04")},
        {2, "Time of first sample :-0.01.0\n", 1, InDamaged(2, "-0.01.0")},
        {4, "Number of samples :3.0\n", 1, InDamaged(4, "3.0")},
        {4, "Number of samples :three\n", 1, InDamaged(4, "three")},
        {4, "Number of samples :\n", 1, InDamaged(4, "")},
        // An empty line where a value is due, in place of one or among them.
        {6, "\n", 1, InDamaged(6, "")},
        {6, "   \n", 1, InDamaged(6, "")},
        {6, "\n-28.1547\n", 1, InDamaged(6, "")},
        // Lines longer than any buffer are read whole: padding reads as the
        // clean file, and text after a value and a blank is not read, however
        // far it stands.
        {6, "-28.1547" + kPad + "\n", 0, ""},
        {6, kPad + "-28.1547\r\n", 0, ""},
        {3, "Unit :g" + kPad + "\n", 0, ""},
        {3, "Unit :" + kPad + "g\n", 0, ""},
        {1, "Sampling interval :0.0001" + std::string(4070, ' ') + "\n", 0, ""},
        {6, "-28.1547" + kPad + "g\n", 0, ""},
        {6, "-28.1547" + kPad + "\n" + kPad + "300\n", 0,
         "Warning: channel file {} holds 4 values for 3 samples; the values after sample 3 are not read\n"},
        // An empty line before the values and after them is layout.
        {4, "Number of samples :3\n\n", 0, ""},
        {7, "300\n\n", 0, ""},
        // The last value written twice: the file holds one value more than it announces.
        {7, "300\n300\n", 0,
         "Warning: channel file {} holds 4 values for 3 samples; the values after sample 3 are not read\n"},
        // A value split by a blank: every value line holds as many numbers
        // as the first one, the first included.
        {6, "-28 .1547\n", 1,
         "Error: line 6 of file {} holds 2 numbers, but line 5 of the file, the "
         "block's first point line, holds 1: a value split by a blank?\n"},
        {5, "-0.09 744\n", 1,
         "Error: line 6 of file {} holds 1 numbers, but line 5 of the file, the "
         "block's first point line, holds 2: a value split by a blank?\n"},
        // A note behind a value is text; an exponent alone behind it is a
        // value split before its exponent, and a number cut short by a
        // decimal comma stays a damaged second number.
        {6, "-28.1547   2nd\n", 0, ""},
        {6, "-28.1547 1st peak\n", 0, ""},
        {6, "-28.1547 E1 peak\n", 0, ""},
        {6, "-2.81547 E1\n", 1, SplitMessage(6, "{}", "-2.81547 E1")},
        {6, "-28 1,547\n", 1,
         "Error: line 6 of file {} holds 2 numbers, but line 5 of the file, the block's first point line, holds 1: a "
         "value split by a blank?\n"},
        {7, "3 00 g\n", 1,
         "Error: line 7 of file {} holds 2 numbers, but line 5 of the file, the "
         "block's first point line, holds 1: a value split by a blank?\n"},
    };
    ExpectDamageOutcomes(dir, "clean.001", clean, "clean.001", cases,
                         [&] { return std::vector<CurveValues>{ReadChannel(dir.Path("clean.001"))}; });
}

// DIAdem: the same for ASCII data lines and for every number key of the
// header, read through the pipeline's hand-off (an error ends the run).
TEST(DamagedCurveValuesDeathTest, DiademHeaderKeysAndAsciiLines) {
    using namespace std::string_literals;
    auto notWhole = [](int line, const char *value) {
        return "Error: line " + std::to_string(line) + " of file {}: value '" + value + "' is not a whole number\n";
    };
    auto loneCr = [](int line) {
        return "Error: line " + std::to_string(line) +
               " of file {} holds a carriage return that ends no line: save it with LF or CR LF line ends\n";
    };
    TempDir dir;
    const std::string header = "DIAEXTENDED {@:ENGLISH\n#BEGINGLOBALHEADER\n111,9.9E34\n#ENDGLOBALHEADER\n"
                               "#BEGINCHANNELHEADER\n200,Time\n210,IMPLICIT\n220,3\n240,-0.01\n241,0.0001\n"
                               "#ENDCHANNELHEADER\n#BEGINCHANNELHEADER\n200,Y\n210,EXPLICIT\n211,y.asc\n"
                               "214,ASCII\n220,3\n221,1\n250,-28.1547\n272,1.5\n283,-7\n#ENDCHANNELHEADER\n";
    const std::string data = "Head acceleration\n-0.09744\n-28.1547\n300\n";
    dir.Write("y.asc", data);
    const std::string path = dir.Path("t.dat");
    auto read = [&] { return curvetest::ReadWith(ReadDiademCurvesInWorkspace, path); };
    const std::vector<DamagedLine> headerCases = {
        {9, "240,\n", 1, InDamaged(9, "")},
        {9, "240,abc\n", 1, InDamaged(9, "abc")},
        {9, "240,-1D-02\n", 1, InDamaged(9, "-1D-02")},
        {10, "241,0.0001s\n", 1, InDamaged(10, "0.0001s")},
        {8, "220,3x\n", 1, InDamaged(8, "3x")},
        {8, "220,3.5\n", 1, notWhole(8, "3.5")},
        {18, "221,1.5\n", 1, notWhole(18, "1.5")},
        // A count or first value written as a real without a fraction is that integer.
        {8, "220,3.0\n", 0, ""},
        {18, "221,1.0\n", 0, ""},
        // Keys that are only stored for the caller read as the C library reads them.
        {3, "111,abc\n", 0, ""},
        {19, "250,\n", 0, ""},
        {19, "250,n/a\n", 0, ""},
        {20, "272,1.5.1\n", 0, ""},
        {21, "283,-7-\n", 0, ""},
        // A blank behind a number stays allowed.
        {9, "240,-0.01 s\n", 0, ""},
        // The line rule of every text file.
        {16, "214,ASCII\r\n", 0, ""},
        {16, "214,AS\0CII\n"s, 1, "Error: line 16 of file {} holds a null byte\n"},
        {16, "214,ASCII\r \n", 1, loneCr(16)},
    };
    ExpectDamageOutcomes(dir, "t.dat", header, "t.dat", headerCases, read);

    dir.Write("t.dat", header);
    const std::string tooLong = "Error: line 3 of file {} is longer than 4095 characters\n";
    const std::vector<DamagedLine> dataCases = {
        {3, "1.2.3\n", 1, InDamaged(3, "1.2.3")},
        {3, "-2.815470D+01\n", 1, InDamaged(3, "-2.815470D+01")},
        {3, "-28.1547" + kPad + "\n", 0, ""},
        {3, "-28.1547\r\n", 0, ""},
        {3, "-28.15\0" "47\n"s, 1, "Error: line 3 of file {} holds a null byte\n"},
        {3, "\0-28.1547\n"s, 1, "Error: line 3 of file {} holds a null byte\n"},
        {3, "-28.1547\r300\n", 1, loneCr(3)},
        {3, kPad + "-28.1547" + kPad + "\r\n", 0, ""},
        {1, std::string(6000, 'h') + "\n", 0, ""},  // the heading line is not a value
        {3, "-28.1547" + kPad + "9\n", 1, tooLong},
        {3, std::string(4096, '1') + "\n", 1, tooLong},
        {4, "300\n300\n", 0,
         "Warning: channel file {} holds 4 values for curve \"Y\" of 3 values; the values after value 3 are not "
         "read\n"},
        {4, "300\n\n \n", 0, ""},
    };
    ExpectDamageOutcomes(dir, "y.asc", data, "y.asc", dataCases, read);
}

TEST(DamagedCurveValuesDeathTest, OverflowsAndLongLines) {
    TempDir dir;
    struct Case {
        const char *name;
        std::string text;
        int line;
        const char *value;
    };
    const Case cases[] = {
        {"xy_overflow.txt", "XYDATA, c\n0 1\n1  -1e999\nENDATA\n", 3, "-1e999"},
        {"xy_overflow_short.txt", "XYDATA, c\n0 1\n1 1e400\nENDATA\n", 3, "1e400"},
        {"xy_after_long_line.txt", "XYDATA, c\n0 1" + std::string(5000, ' ') + "\n1 inf\nENDATA\n", 3, "inf"},
        {"xy_rounds_to_inf.txt", "XYDATA, c\n1.7976931348623159e308 1\nENDATA\n", 2, "1.7976931348623159e308"},
        {"cp_nan.txt", "Curveplot\ntitle\nTime\nvalue\n\nc #pts=2\n0 1\n1 NAN\nendcurve\n", 8, "NAN"},
        {"cp_overflow.txt", "Curveplot\ntitle\nTime\nvalue\n\nc #pts=2\n1e400 1\nendcurve\n", 7, "1e400"},
        {"pv_inf.txt", kPamviewHeader + PamviewLine("0", "1") + PamviewLine("1", "-INF"), 5, "-INF"},
        {"cv_overflow_x.txt", "#$Legtxt \"a\"\n0 1\n1e999 3\n", 3, "1e999"},
    };
    for (const Case &c : cases) {
        const std::string path = dir.Write(c.name, c.text);
        EXPECT_EXIT(ReadFile(path), testing::ExitedWithCode(1), StderrIs(NotFinite(c.line, path, c.value))) << c.name;
    }
    // A decimal comma at the start of a point line, and behind a long line.
    const std::string path = dir.Write("xy_comma_x.txt", "XYDATA, c\n0,0232 -109,53\nENDATA\n");
    EXPECT_EXIT(ReadFile(path), testing::ExitedWithCode(1), StderrIs(NotANumber(2, path, "0,0232")));
    const std::string channel = dir.Write("long.001", "Sampling interval :1\nNumber of samples :2\n" +
                                                          std::string(5000, ' ') + "1\n1,5\n");
    EXPECT_EXIT(ReadChannel(channel), testing::ExitedWithCode(1), StderrIs(NotANumber(4, channel, "1,5")));
}

// A PAM-View column that holds nothing where a value is due (blank, beyond
// the end of a short line, an empty line) ends the run: read as 0, it changed
// the rating without a word.
TEST(DamagedCurveValuesDeathTest, EmptyPamviewColumns) {
    TempDir dir;
    for (const std::string &line : {PamviewLine("1", ""), PamviewLine("", "1"), std::string("                   1\n"),
                                     std::string("\n"), std::string(45, ' ') + "\n"}) {
        const std::string path = dir.Write("empty.pv", kPamviewHeader + PamviewLine("0", "1") + line);
        EXPECT_EXIT(ReadFile(path), testing::ExitedWithCode(1), StderrIs(NotANumber(5, path, ""))) << line;
    }
}

// The same line inside an XYDATA block and a Curveplot curve.
struct PointFiles {
    std::string xydata, curveplot;
};
PointFiles WithPointLine(const std::string &line) {
    return {"XYDATA, c\n0 1\n" + line + "\n2 3\nENDATA\n",
            "Curveplot\ntitle\nTime\nvalue\n\nc #pts=2\n0 1\n" + line + "\n2 3\nendcurve\n"};
}

// A line inside a block that begins with a number and is not a clean pair
// ends the run at that line; before, it was dropped without a word or read
// up to the damage.
TEST(DamagedCurveValuesDeathTest, PointLinesThatAreNoCleanPair) {
    const std::string nul(1, '\0');
    const struct {
        std::string line;
        const char *value;  // the value named, or null for a null byte
    } cases[] = {
        {"0.0232 abc", "abc"},          // a word where the ordinate stands
        {"0.0232", ""},                 // a lone abscissa
        {"0.0232   \t", ""},
        {"+-28.1547 1", "+-28.1547"},   // two signs
        {"0.0232 +-28.1547", "+-28.1547"},
        {"1, 2", "1,"},
        {"1 2junk", "2junk"},
        {"1e 2", "1e"},
        {"7 8e", "8e"},
        {"0x 1", "0x"},
        {"1-2 3", "1-2"},
        {"-.5e-3x 1", "-.5e-3x"},
        {"5" + nul + " 6", nullptr},   // a null byte in the line
        {"7 8" + nul + "junk", nullptr},
        {"9 10 " + nul, nullptr},
        {nul + "1 2", nullptr},        // at its start the line would read as an empty text line
    };
    TempDir dir;
    for (const auto &c : cases) {
        const PointFiles files = WithPointLine(c.line);
        const std::string xy = dir.Write("p.xy", files.xydata), cp = dir.Write("p.cp", files.curveplot);
        for (const auto &[path, line] : {std::pair{xy, 3}, std::pair{cp, 8}}) {
            const std::string message = c.value != nullptr ? NotANumber(line, path, c.value)
                                                           : "Error: line " + std::to_string(line) + " of file " +
                                                                 path + " holds a null byte\n";
            EXPECT_EXIT(ReadFile(path), testing::ExitedWithCode(1), StderrIs(message)) << path << ": " << c.line;
        }
    }
}

// Every point line of a block holds as many numbers as the block's first:
// a line with one more (a value split by a blank, 50.0 3 9.09 for
// 50.0 39.09) would otherwise be read as the pair in front, the point
// (50, 3). The count stops at the first token that is no number, so a
// comment behind the pair counts nothing; blanks, tabs and a carriage return
// behind the pair count nothing either.
TEST(DamagedCurveValuesDeathTest, PointLinesWithAnotherCountThanTheBlocksFirst) {
    TempDir dir;
    const struct {
        std::string line;  // the block's second point line, after "0 1"
        int count;
    } cases[] = {{"50.0   3 9.09", 3}, {"50.0 3 9", 3},  {"1 2 -3", 3},  {"1 2 .5", 3},          {"1\t2\t3\r", 3},
                 {"1 2 nan", 3},       {"1 2 3 4", 4},   {"0x10 2 3", 3}, {"1 2 +4e-3 word", 3}, {"1 2 3 ! 4", 3},
                 // A number cut short by a decimal comma or a thousands
                 // mark is a damaged value, not a note.
                 {"50.0 3 9,09", 3}, {"50 3 7,91", 3}, {"1 2 1'000", 3}, {"1 2 1.2.3", 3}};
    for (const auto &c : cases) {
        const PointFiles files = WithPointLine(c.line);
        const std::string xy = dir.Write("p.xy", files.xydata), cp = dir.Write("p.cp", files.curveplot);
        for (const auto &[path, number] : {std::pair{xy, 3}, std::pair{cp, 8}}) {
            const std::string message = "Error: line " + std::to_string(number) + " of file " + path + " holds " +
                                        std::to_string(c.count) + " numbers, but line " + std::to_string(number - 1) +
                                        " of the file, the "
                                        "block's first point line, holds 2: a value split by a blank?\n";
            EXPECT_EXIT(ReadFile(path), testing::ExitedWithCode(1), StderrIs(message)) << path << ": " << c.line;
        }
    }
    // An exponent alone behind a value, followed by nothing or by a number,
    // is a value split before its exponent, whatever the line's count.
    const struct {
        std::string line;
        std::string value;  // the value named
    } splits[] = {{"50 3.791 E+01", "3.791 E+01"}, {"50 3.909 e1", "3.909 e1"}, {"1 2 e5", "2 e5"},
                  {"1 2 D+01", "2 D+01"},           {"1 2 e-3 4 peak", "2 e-3"}};
    for (const auto &c : splits) {
        const PointFiles files = WithPointLine(c.line);
        const std::string xy = dir.Write("p.xy", files.xydata), cp = dir.Write("p.cp", files.curveplot);
        for (const auto &[path, number] : {std::pair{xy, 3}, std::pair{cp, 8}})
            EXPECT_EXIT(ReadFile(path), testing::ExitedWithCode(1), StderrIs(SplitMessage(number, path, c.value)))
                << path << ": " << c.line;
    }
    // A block of three columns: its first point line sets three, so a line
    // that lost its third number ends the run, and so does one that gained a
    // fourth. Each block (each curve) sets its own count.
    const struct {
        std::string text;
        std::string message;  // {}: the file
    } blocks[] = {
        {"XYDATA, c\n0 1 0\n1 2\n2 3 0\nENDATA\n",
         "Error: line 3 of file {} holds 2 numbers, but line 2 of the file, the "
         "block's first point line, holds 3: a value split by a blank?\n"},
        {"XYDATA, c\n0 1 0\n1 2 0 5\nENDATA\n",
         "Error: line 3 of file {} holds 4 numbers, but line 2 of the file, the "
         "block's first point line, holds 3: a value split by a blank?\n"},
        {"XYDATA, a\n0 1\nENDATA\nXYDATA, b\nTime Force Flag\n0 1 0\n1 2\nENDATA\n",
         "Error: line 7 of file {} holds 2 numbers, but line 6 of the file, the "
         "block's first point line, holds 3: a value split by a blank?\n"},
        {"Curveplot\ntitle\nTime\nvalue\n\na\n0 1 1\nendcurve\nb\n0 1\n1 2 1\nendcurve\n",
         "Error: line 11 of file {} holds 3 numbers, but line 10 of the file, the "
         "block's first point line, holds 2: a value split by a blank?\n"},
    };
    for (const auto &b : blocks) {
        const std::string path = dir.Write("b.dat", b.text);
        EXPECT_EXIT(ReadFile(path), testing::ExitedWithCode(1), StderrIs(WithPath(b.message, path))) << b.text;
    }
}

// The fixed columns of a PAM-View point line and the rows of a Colvane table
// the same way: a value split by a blank ends the run naming file and line,
// and so does a PAM-View value moved by a blank to end in column 41, which
// columns 21-40 would read without its last digit.
TEST(DamagedCurveValuesDeathTest, SplitValuesInPamviewColumnsAndColvaneRows) {
    TempDir dir;
    const struct {
        std::string text;
        std::string message;  // {}: the file
    } cases[] = {
        {kPamviewHeader + PamviewLine("0", "1") + PamviewLine("1", "4.0 10405e+1"),
         "Error: line 5 of file {} holds 2 numbers in columns 21-40, where one value stands: a value split by a "
         "blank?\n"},
        {kPamviewHeader + PamviewLine("0", "1") + PamviewLine("1.0 0e-3", "2"),
         "Error: line 5 of file {} holds 2 numbers in columns 1-20, where one value stands: a value split by a "
         "blank?\n"},
        {kPamviewHeader + PamviewLine("0", "1") + PamviewLine("1", "1 2 3"),
         "Error: line 5 of file {} holds 3 numbers in columns 21-40, where one value stands: a value split by a "
         "blank?\n"},
        {kPamviewHeader + PamviewLine("0", "1") + PamviewLine("1", "").substr(0, 20) + "         4.010405e+01\n",
         "Error: line 5 of file {} holds the value 4.010405e+01 across column 40, where the value of columns 21-40 "
         "ends: a field moved by a blank?\n"},
        {kPamviewHeader + PamviewLine("0", "1") + PamviewLine("1", "-4.01040500000000e+0").substr(0, 40) + "1\r\n",
         "Error: line 5 of file {} holds the value -4.01040500000000e+01 across column 40, where the value of "
         "columns 21-40 ends: a field moved by a blank?\n"},
        {"#$Legtxt \"a\"\n0 1\n50 38 .62\n",
         "Error: line 3 of file {} holds 3 numbers, but line 2 of the file, the "
         "block's first point line, holds 2: a value split by a blank?\n"},
        {"#$Legtxt \"a\" \"b\"\n#$Title t\n0 1 2\n1;2;3\n2 3 4 5 ! comment\n",
         "Error: line 5 of file {} holds 4 numbers, but line 3 of the file, the "
         "block's first point line, holds 3: a value split by a blank?\n"},
    };
    for (const auto &c : cases) {
        const std::string path = dir.Write("split.txt", c.text);
        EXPECT_EXIT(ReadFile(path), testing::ExitedWithCode(1), StderrIs(WithPath(c.message, path))) << c.text;
    }
}

TEST(DamagedCurveValues, WhatFollowsAPairAndIsNoValueReadsAsTheCleanTwin) {
    TempDir dir, twinDir;  // the same names, so that the labels agree
    auto read = [](TempDir &in, const std::string &name, const std::string &text) {
        return curvetest::ReadWith(ReadCurves, in.Write(name, text));
    };
    const PointFiles twin = WithPointLine("1 2");
    // A word that begins with a digit is text (a note), and so is an
    // exponent alone that a word follows.
    for (const std::string line : {"1 2   ", "1 2\t\r", "1 2 ! peak", "1 2 # 3 4", "1 2 kN", "1 2 -- 3", "1 2 1st peak",
                                   "1 2   2nd 3", "1 2 95%", "1 2 E1 peak", "1 2 e5 x 3"}) {
        const PointFiles files = WithPointLine(line);
        EXPECT_EQ(read(dir, "t.xy", files.xydata), read(twinDir, "t.xy", twin.xydata)) << line;
        EXPECT_EQ(read(dir, "t.cp", files.curveplot), read(twinDir, "t.cp", twin.curveplot)) << line;
    }
}

// A block whose every point line holds the same count of numbers reads as
// today: XYDATA and Curveplot take the two at the start of each line (a
// third column of flags, a comment behind some lines), bit for bit as the
// two-column twin.
TEST(DamagedCurveValues, BlocksOfThreeColumnsReadAsTheirTwoColumnTwins) {
    TempDir dir, twinDir;  // the same names, so that the labels agree
    auto read = [](TempDir &in, const std::string &name, const std::string &text) {
        return curvetest::ReadWith(ReadCurves, in.Write(name, text));
    };
    const std::string twin = "XYDATA, a\n0 1\n1e-3 2.5\nENDATA\nXYDATA, b\n0 -1\n0.5 -2\nENDATA\n";
    const std::string twinPlot = "Curveplot\nt\nTime\nv\n\na #pts=2\n0 1\n1e-3 2.5\nendcurve\nb\n0 -1\n"
                                 "0.5 -2\nendcurve\n";
    const struct {
        std::string xydata, curveplot;
    } cases[] = {
        {"XYDATA, a\n0 1 0\n1e-3 2.5 1\nENDATA\nXYDATA, b\n0 -1 7\n0.5 -2 7\nENDATA\n",
         "Curveplot\nt\nTime\nv\n\na #pts=2\n0 1 0\n1e-3 2.5 1\nendcurve\nb\n0 -1 7\n0.5 -2 7\nendcurve\n"},
        // Each block sets its own count; a comment and text lines count nothing.
        {"XYDATA, a\nt y flag\n0 1 0 ! peak 1\n1e-3 2.5 1\nENDATA\nXYDATA, b\n0 -1 ! 2 3\n0.5 -2\nENDATA\n",
         "Curveplot\nt\nTime\nv\n\na #pts=2\n0 1 0\n1e-3 2.5 1 ! 4\nendcurve\nb\n0 -1\nTime Force\n0.5 -2\t\r\n"
         "endcurve\n"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(read(dir, "t.xy", c.xydata), read(twinDir, "t.xy", twin)) << c.xydata;
        EXPECT_EQ(read(dir, "t.cp", c.curveplot), read(twinDir, "t.cp", twinPlot)) << c.curveplot;
    }
}

// Lines that do not begin with a number are text: the file reads as its
// twin without them, bit for bit.
TEST(DamagedCurveValues, TextLinesInsideBlocksReadAsTheCleanTwin) {
    TempDir dir, twinDir;  // the same names, so that the labels agree
    auto read = [](TempDir &in, const std::string &name, const std::string &text) {
        return curvetest::ReadWith(ReadCurves, in.Write(name, text));
    };
    const std::string clean = "XYDATA, c\n0 1\n2 3\nENDATA\n";
    const std::string cleanPlot = "Curveplot\ntitle\nTime\nvalue\n\nc #pts=2\n0 1\n2 3\nendcurve\n";
    for (const std::string &line : {std::string("Time Force"), std::string("- x 1"), std::string("-- end of part"),
                                    std::string("Nancy 1 2"), std::string("Information 3"), std::string(""),
                                    std::string("   \t"), std::string("#1 2"), std::string("e5 1"),
                                    std::string("XYDATA, second")}) {
        const PointFiles files = WithPointLine(line);
        EXPECT_EQ(read(dir, "t.xy", files.xydata), read(twinDir, "t.xy", clean)) << line;
        EXPECT_EQ(read(dir, "t.cp", files.curveplot), read(twinDir, "t.cp", cleanPlot)) << line;
    }
}

// What may stand in front of a point line's first number: blanks of
// another kind (the Latin-1 and the UTF-8 no-break space, a figure space, a
// zero-width space, a byte-order mark inside the file, a word joiner, the
// next-line character U+0085) and invisible format characters (the soft
// hyphen in UTF-8 and as the byte AD, a right-to-left override, a
// first-strong isolate, the Arabic letter mark), a minus U+2212, an en dash
// or the full-width hyphen-minus for the sign, and a sign set apart from its
// number.
const char *const kPointLineLeads[] = {"\xA0",         "\xC2\xA0",     "\xC2\xA0\xC2\xA0", "\xE2\x80\x87",
                                       "\xE2\x80\x8B", "\xEF\xBB\xBF", "\xE2\x88\x92",     "\xE2\x80\x93",
                                       "- ",           "+ ",           "\xE2\x88\x92 ",    "\xC2\xA0-",
                                       "\xE2\x81\xA0", "\xC2\x85",     "\xEF\xBC\x8D",     "\xC2\xAD",
                                       "\xAD",         "\xE2\x80\xAE", "\xE2\x81\xA8",     "\xD8\x9C"};
// Lines of words and of marks, behind blanks of any kind too, and notes
// behind an em dash or a horizontal bar, which are no minus.
const char *const kLinesOfWordsAndMarks[] = {
    "second half of the pulse", "# note", "-- end --", "+++", "----------", "-", "\xE2\x80\x93 second half",
    "- second half", "\xE2\x88\x92", "\xC2\xA0-- end --", "\xA0second half", "\xEF\xBB\xBF# note",
    "\xE2\x80\x87\xE2\x80\x93\xC2\xA0second half", "-\xC2\xA0-", "\xE2\x80\x94 second half",
    "\xE2\x81\xA0-- end --", "\xE2\x80\xA8# note", "\xE2\x80\x94", "\xE2\x80\x94 2nd half",
    "\xE2\x80\x95 2nd half", "\xC2\xAD\xE2\x80\x94 2nd half"};
// Notes behind a sign that begin with a digit: point lines, judged.
const char *const kNotesBehindASign[] = {"- 2nd half", "\xE2\x80\x93 2nd half"};

// A pattern of EXPECT_EXIT that a standard error holding the text matches.
std::string Containing(const std::string &text) {
    std::string pattern;
    for (const char c : text) {
        if (std::strchr(".[]()*+?{}|^$\\", c) != nullptr) pattern += '\\';
        pattern += c;
    }
    return pattern;
}

// The value as the message of a damaged value names it: from the first
// character that is no white space up to the next white space.
std::string FirstToken(const std::string &text) {
    const size_t begin = text.find_first_not_of(" \t\n\v\f\r");
    if (begin == std::string::npos) return "";
    return text.substr(begin, text.find_first_of(" \t\n\v\f\r", begin) - begin);
}

// The UTF-8 bytes of a character.
std::string Utf8(char32_t code) {
    std::string text;
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    return text;
}

// Every blank of another kind that pads a column copied from a web page or a
// document: each Unicode White_Space character beyond ASCII and each
// invisible format character (every format character of the Basic
// Multilingual Plane that renders as nothing: the soft hyphen, the Arabic
// letter mark, the direction marks, embeddings, overrides and isolates, the
// zero-width characters, the word joiner, the invisible operators, the
// byte-order mark), in UTF-8, and the single bytes A0 and AD (the no-break
// space and the soft hyphen of Latin-1 and Windows-1252). Before a point
// line, with or without a sign of any kind before or after it, each leaves
// the line judged, never skipped: the XYDATA and Curveplot readers end the
// run naming the file, the line and the value as the line holds it. Each
// sign of another kind (the minus U+2212, the small and the full-width
// hyphen-minus, the dashes U+2010 to U+2013) does the same, and so does a
// sign before a note that begins with a digit (- 2nd half, – 2nd half).
// Lines of marks and words behind them stay text and read as the clean
// twin, and so do a note behind an em dash or a horizontal bar (— 2nd half,
// ― 2nd half, —2nd), which are no minus unless glued to a number (—50.0),
// and lines behind a single byte of a code
// page that means another character in another one (0x85, 0x96).
TEST(DamagedCurveValuesDeathTest, EveryBlankOfAnyKindLeavesAPointLineJudged) {
    std::vector<std::string> blanks = {"\xA0", "\xAD"};
    for (const char32_t code : {0x85, 0xA0, 0xAD, 0x061C, 0x1680, 0x180E, 0x2028, 0x2029, 0x205F, 0x3000, 0xFEFF})
        blanks.push_back(Utf8(code));
    for (const auto &[first, last] : {std::pair<char32_t, char32_t>{0x2000, 0x200F}, {0x202A, 0x202F},
                                      {0x2060, 0x2064}, {0x2066, 0x206F}})
        for (char32_t code = first; code <= last; ++code) blanks.push_back(Utf8(code));
    std::vector<std::string> signs = {Utf8(0x2212), Utf8(0xFE63), Utf8(0xFF0D)};
    for (char32_t code = 0x2010; code <= 0x2013; ++code) signs.push_back(Utf8(code));
    const std::vector<std::string> noSigns = {Utf8(0x2014), Utf8(0x2015)};  // the em dash, the horizontal bar
    TempDir dir, twinDir;
    const PointFiles twin = WithPointLine("");
    const std::string xyTwin = twinDir.Write("t.xy", twin.xydata), cpTwin = twinDir.Write("t.cp", twin.curveplot);
    auto expectJudged = [&](const std::string &line) {
        const PointFiles files = WithPointLine(line);
        const std::string xy = dir.Write("t.xy", files.xydata), cp = dir.Write("t.cp", files.curveplot);
        for (const auto &[path, number] : {std::pair{xy, 3}, std::pair{cp, 8}})
            EXPECT_EXIT(ReadFile(path), testing::ExitedWithCode(1),
                        StderrIs(NotANumber(number, path, FirstToken(line).c_str())))
                << path << ": " << line;
    };
    auto expectSkipped = [&](const std::string &line) {
        const PointFiles files = WithPointLine(line);
        EXPECT_EQ(curvetest::ReadWith(ReadCurves, dir.Write("t.xy", files.xydata)),
                  curvetest::ReadWith(ReadCurves, xyTwin))
            << line;
        EXPECT_EQ(curvetest::ReadWith(ReadCurves, dir.Write("t.cp", files.curveplot)),
                  curvetest::ReadWith(ReadCurves, cpTwin))
            << line;
    };
    for (size_t k = 0; k < blanks.size(); ++k) {
        const std::string &b = blanks[k], &sign = signs[k % signs.size()];
        const std::string &noSign = noSigns[k % noSigns.size()];
        for (const std::string &line : {b + "1 2", "  " + b + b + "\t1 2", b + ".5 2", b + "-1 2", b + sign + "1 2",
                                        "-" + b + "1 2", b + sign + b + "5 2", b + "+ .5 2", b + sign + " 2nd half",
                                        b + "- 2nd half"})
            expectJudged(line);
        for (const std::string &line : {b + "-- end --", b + "+++", b + "-", b + sign + " second half",
                                        b + "second half", "-" + b + "end", b + sign + b + "x 1", b + "# 1 2",
                                        b + "----------", b + sign, b + noSign + " 2nd half", b + noSign + b + "2nd"})
            expectSkipped(line);
    }
    for (const std::string &sign : signs) {
        for (const std::string &line : {sign + "50 2", sign + " .5 2", "\xC2\xA0" + sign + "1 2",
                                        sign + "\xA0" "1 2", sign + " 2nd half"})
            expectJudged(line);
        for (const std::string &line : {sign, sign + " second half", sign + sign + sign, sign + "- end", "-" + sign})
            expectSkipped(line);
    }
    expectJudged("- 2nd half");
    for (const std::string &noSign : noSigns) {
        for (const std::string &line : {noSign + " 2nd half", noSign + " second half", noSign + "2nd", noSign})
            expectSkipped(line);
        // Glued to a number it stands for the minus.
        for (const std::string &line : {noSign + "50 2", noSign + ".5 2", "\xC2\xA0" + noSign + "1 2"})
            expectJudged(line);
    }
    for (const char *line : {"\x85" "1 2", "\x96" "50 2", "\x97" "1 2"}) expectSkipped(line);
}

TEST(DamagedCurveValues, WhatStaysAllowed) {
    TempDir dir;
    auto points = [](const std::string &path) {
        const std::vector<CurveValues> curves = curvetest::ReadWith(ReadCurves, path);
        std::vector<Points> result;
        for (const CurveValues &curve : curves) result.push_back(curve.points);
        return result;
    };
    // Text lines in point blocks, and text that is no number after a clean
    // pair and a blank (a comment).
    EXPECT_EQ(points(dir.Write("a.xy", "XYDATA, c\nTime Force\n1 2\n3 4 ! peak 5\n1e300 -1.7e308\nENDATA\n")),
              (std::vector<Points>{{{1, 2}, {3, 4}, {1e300, -1.7e308}}}));
    // Colvane fields beyond those of the table's first row are not read.
    EXPECT_EQ(points(dir.Write("c.txt", "#$Legtxt \"a\" \"b\"\n0 1 2\n2 4 5 word\n")),
              (std::vector<Points>{{{0, 1}, {2, 4}}, {{0, 2}, {2, 5}}}));
    // A value with text behind it (a unit) is still read by the C library's rules.
    EXPECT_EQ(ReadChannel(dir.Write("d.001", "Sampling interval :0.5\nTime of first sample :-0.01 s\n"
                                             "Number of samples :2\n1 g\n2\nNot a value:x\n"))
                  .points,
              (Points{{-0.01, 1}, {0.49, 2}}));
    EXPECT_EQ(ReadChannel(dir.Write("e.001", "Sampling interval :0.5\nNumber of samples :2\n1\n2\n")).points,
              (Points{{0, 1}, {0, 2}}));
    // Channel value lines that all hold two numbers (a time and a value)
    // read their first number, as before.
    EXPECT_EQ(ReadChannel(dir.Write("f.001", "Sampling interval :0.5\nNumber of samples :2\n0 1\n0.5 2 g\n")).points,
              (Points{{0, 0}, {0, 0.5}}));
    // A Colvane table whose every row holds three fields gives two curves.
    EXPECT_EQ(points(dir.Write("g.txt", "#$Legtxt \"a\"\n0 1 2\n2;4;5\n3 6 7 ! end\n")),
              (std::vector<Points>{{{0, 1}, {2, 4}, {3, 6}}, {{0, 2}, {2, 5}, {3, 7}}}));
    // PAM-View columns: text behind the one number is passed over.
    EXPECT_EQ(points(dir.Write("h.pv", kPamviewHeader + PamviewLine("0", "1") + PamviewLine("1 s", "2 g"))),
              (std::vector<Points>{{{0, 1}, {1, 2}}}));
    // A PAM-View value that ends at column 40, right- or left-aligned, with a
    // third field behind it from column 41 on, or with text glued to column
    // 41 that does not join it into one number.
    for (const std::string &second : {PamviewLine("1", "4.010405e+01"), std::string("1                   4.010405e+01\n"),
                                      std::string("1                   4.010405e+01          \n"),
                                      PamviewLine("1.00000000000000e+00", "4.01040500000000e+01").substr(0, 40) + "1.00000000000000e+00\n",
                                      PamviewLine("1", "4.010405e+01").insert(40, "kN") })
        EXPECT_EQ(points(dir.Write("i.pv", kPamviewHeader + PamviewLine("0", "1") + second)),
                  (std::vector<Points>{{{0, 1}, {1, 40.10405}}}))
            << second;
}

// One rule of numbers for every reader of point lines. Each layout writes a
// curve of three points whose values are given as texts; the table's forms
// stand in place of one value (the second) or of every value.
struct PointLayout {
    const char *name;
    // Writes the files into a folder; the reader is handed the first. The
    // lead stands at the start of the second point line, right before its
    // first number (a PAM-View time in its columns).
    std::function<void(const TempDir &, const std::vector<std::string> &, const std::string &lead)> writeLed;
    const char *readName;
    const char *valueName;  // the file that holds the values
    int firstLine;          // the line of the first value
    int before;             // the numbers in front of a value on its line (the time)
    bool columns;           // the value stands in columns 21-40 (PAM-View)
    bool notesOnEveryRow;   // a note behind every value reads (not in Colvane's first row)
    bool skipsText;         // a line of words or marks among the point lines is passed over
    void write(const TempDir &dir, const std::vector<std::string> &y, const std::string &lead = "") const {
        writeLed(dir, y, lead);
    }
};

std::vector<PointLayout> PointLayouts() {
    auto lines = [](const std::vector<std::string> &y, const char *separator, const std::string &lead) {
        std::string text;
        for (size_t i = 0; i < y.size(); ++i) text += (i == 1 ? lead : "") + std::to_string(i) + separator + y[i] + "\n";
        return text;
    };
    return {
        {"XYDATA",
         [=](const TempDir &d, auto &y, auto &lead) {
             d.Write("t.xy", "XYDATA, c\n" + lines(y, " ", lead) + "ENDATA\n");
         },
         "t.xy", "t.xy", 2, 1, false, true, true},
        {"Curveplot",
         [=](const TempDir &d, auto &y, auto &lead) {
             d.Write("t.cur", "Curveplot\nt\nTime\nv\n\nc #pts=3\n" + lines(y, " ", lead) + "endcurve\n");
         },
         "t.cur", "t.cur", 7, 1, false, true, true},
        {"PAM-View",
         [](const TempDir &d, auto &y, auto &lead) {
             std::string text = "    3curve        2\nTitle c\nAbs_unit TI\n";
             for (size_t i = 0; i < y.size(); ++i)
                 text += PamviewLine(((i == 1 ? lead : "") + std::to_string(i)).c_str(), y[i].c_str());
             d.Write("t.pv", text);
         },
         "t.pv", "t.pv", 4, 0, true, true, false},
        {"Colvane",
         [=](const TempDir &d, auto &y, auto &lead) { d.Write("t.txt", "#$Legtxt \"c\"\n" + lines(y, " ", lead)); },
         "t.txt", "t.txt", 2, 1, false, false, false},
        {"ISO-MME",
         [](const TempDir &d, auto &y, auto &lead) {
             d.Write("t.mme", "Laboratory test ref. number :T\nName of channel 001 :c\n");
             d.Write("t.001", "Sampling interval :1\nTime of first sample :0\nNumber of samples :3\n" + y[0] + "\n" +
                                  lead + y[1] + "\n" + y[2] + "\n");
         },
         "t.mme", "t.001", 4, 0, false, true, false},
        {"DIAdem ASCII",
         [](const TempDir &d, auto &y, auto &lead) {
             d.Write("t.dat", DiademHeader("1", "y.asc"));
             d.Write("y.asc", y[0] + "\n" + lead + y[1] + "\n" + y[2] + "\n");
         },
         "t.dat", "y.asc", 1, 0, false, true, false},
    };
}

std::string Formatted(const char *format, const std::string &text) {
    char line[64];
    std::snprintf(line, sizeof line, format, text.c_str());
    return line;
}

// A value split before its exponent ends the run naming the file, the line
// and the value, whether one value or every value is written so (the
// block's first point line included): the exponent may be whole or split
// once more. Its twins read as today, bit for bit: the exponent written
// right behind the digits, and a lone letter, a letter and a sign, or a word
// behind a value (a note). A number cut short by a mark behind a value
// (40 .37.1, 3 7,91, 3 7'91) is a value split by a blank, caught by the
// count of numbers in every reader.
TEST(DamagedCurveValuesDeathTest, EveryReaderOfPointLinesHoldsOneRuleOfNumbers) {
    const std::vector<std::string> values = {"1", "37.91", "3"}, mantissas = {"0.1", "3.791", "0.3"};
    const struct {
        const char *written, *named;  // the value as written, and as the message names it
    } splits[] = {{"%s E+01", "%s E+01"},     {"%s E +01", "%s E +01"}, {"%s E + 01", "%s E + 01"},
                  {"%s E 01", "%s E 01"},     {"%s e1", "%s e1"},       {"%s D+01", "%s D+01"},
                  {"%s E+ 01", "%s E+ 01"},   {"%s d - 01", "%s d - 01"}, {"%s e-01 2", "%s e-01"}};
    const char *const twinsOfMantissa[] = {"%sE+01", "%se1"};
    const char *const twinsOfValue[] = {"%s E",    "%s E+",   "%s e-",      "%s EOF",    "%s Ende",
                                        "%s E-field", "%s E1 peak", "%s E peak", "%s E + peak", "%s D+"};
    const char *const cutByAMark[] = {"37 .91.1", "3 7,91", "3 7'91"};
    TempDir dir, twinDir;
    for (const PointLayout &layout : PointLayouts()) {
        SCOPED_TRACE(layout.name);
        const std::string path = dir.Path(layout.readName), valuePath = dir.Path(layout.valueName);
        auto read = [&] { return curvetest::ReadWith(ReadDiademCurvesInWorkspace, path); };
        layout.write(twinDir, values);
        const std::vector<CurveValues> twin = curvetest::ReadWith(ReadDiademCurvesInWorkspace,
                                                                  twinDir.Path(layout.readName));
        ASSERT_EQ(twin.size(), 1u);
        auto writeForm = [&](const char *format, const std::vector<std::string> &texts, bool every) {
            std::vector<std::string> y = values;
            for (size_t i = every ? 0 : 1; i < (every ? y.size() : 2); ++i) y[i] = Formatted(format, texts[i]);
            layout.write(dir, y);
            return y;
        };
        for (const auto &split : splits) {
            for (const bool every : {false, true}) {
                const size_t at = every ? 0 : 1;
                writeForm(split.written, mantissas, every);
                EXPECT_EXIT(read(), testing::ExitedWithCode(1),
                            StderrIs(SplitMessage(layout.firstLine + static_cast<int>(at), valuePath,
                                                  Formatted(split.named, mantissas[at]))))
                    << split.written << (every ? " on every line" : "");
            }
        }
        for (const char *format : twinsOfMantissa) {
            for (const bool every : {false, true}) {
                writeForm(format, mantissas, every);
                EXPECT_EQ(read(), twin) << format;
            }
        }
        for (const char *format : twinsOfValue) {
            for (const bool every : {false, true}) {
                if (every && !layout.notesOnEveryRow) continue;
                writeForm(format, values, every);
                EXPECT_EQ(read(), twin) << format << (every ? " on every line" : "");
            }
        }
        for (const char *cut : cutByAMark) {
            layout.write(dir, {values[0], cut, values[2]});
            const int line = layout.firstLine + 1, count = layout.before + 2;
            const std::string message =
                layout.columns ? "Error: line " + std::to_string(line) + " of file " + valuePath +
                                     " holds 2 numbers in columns 21-40, where one value stands: a value split by a "
                                     "blank?\n"
                               : "Error: line " + std::to_string(line) + " of file " + valuePath + " holds " +
                                     std::to_string(count) + " numbers, but line " + std::to_string(line - 1) +
                                     " of the file, the block's first point line, holds " +
                                     std::to_string(count - 1) + ": a value split by a blank?\n";
            EXPECT_EXIT(read(), testing::ExitedWithCode(1), StderrIs(message)) << cut;
        }
        // The second point line behind blanks of another kind, a minus of
        // another kind or a sign set apart from its number is judged, and
        // ends the run naming the file and the line with the message of a
        // damaged value (DIAdem ASCII: of a byte outside ASCII, or of a line
        // that holds no number). Lines of words and marks there read as the
        // twin where the layout passes over text.
        const int line = layout.firstLine + 1;
        const std::string firstNumber = layout.before == 1 || layout.columns ? "1" : values[1];
        for (const char *lead : kPointLineLeads) {
            layout.write(dir, values, lead);
            if (std::string(layout.name) == "DIAdem ASCII") {
                EXPECT_EXIT(read(), testing::ExitedWithCode(1),
                            Containing("Error: line " + std::to_string(line) + " of file " + valuePath + " "))
                    << lead;
            } else {
                EXPECT_EXIT(read(), testing::ExitedWithCode(1),
                            StderrIs(NotANumber(line, valuePath, FirstToken(lead + firstNumber).c_str())))
                    << lead;
            }
        }
        if (!layout.skipsText) continue;
        for (const char *text : kLinesOfWordsAndMarks) {
            layout.write(dir, values, std::string(text) + "\n");
            EXPECT_EQ(read(), twin) << text;
        }
        for (const char *text : kNotesBehindASign) {
            layout.write(dir, values, std::string(text) + "\n");
            EXPECT_EXIT(read(), testing::ExitedWithCode(1),
                        StderrIs(NotANumber(line, valuePath, FirstToken(text).c_str())))
                << text;
        }
    }
}

}  // namespace
