#include "control/unit_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "control/signal_types.h"
#include "unit_test_support.h"

namespace {

using unit_test::Exactly;
using unit_test::UnitWorld;

constexpr int AC = 2, AN = 4, CH = 6, CU = 7, DS = 10, HU = 16, TE = 32, TI = 33, VE = 36, VO = 37;

// Parses the text as a unit file of the given name into a fresh table.
UnitTable Parse(const std::string &content, const char *name = "output_units.txt") {
    std::string buffer = content;
    FILE *file = fmemopen(buffer.data(), buffer.size(), "r");
    EXPECT_NE(file, nullptr);
    UnitTable table{};
    EXPECT_EQ(ParseUnitsFile(file, &table, name), 0);
    return table;
}

TEST(UnitTables, LinesCommentsAndScales) {
    UnitWorld world;
    const UnitTable table = Parse(
        "# Dimension ; Unit\n"
        "DS ; m # replaced below\n"
        "DS ; mm # comment\n"
        "AC ; g\n"
        "VE ; km/h   # velocities\n"
        "TI;ms\n"
        "TE ; C\n"
        "CU ; mA\n"
        "VO ;   kV  V\n"
        "CH ; mC\n"
        "HU ;\t%\r\n"
        "AN xx; deg");  // whatever stands before the ';' is ignored; no final line end
    const struct {
        int type;
        const char *text;
        double scale;
    } rows[] = {
        {DS, "mm", 0.001},
        {AC, "g", 9.81},
        {VE, "km/h", 1000.0 / 3600},
        {TI, "ms", 0.001},
        {TE, "C", 273.15},                   // the offset to kelvin
        {CU, "mA", 0.001},
        {VO, "kV", 1000},
        {CH, "mC", 1},                       // charge rows are not scaled
        {HU, "\t%", 1},                      // a tab inside the line stays in the text
        {AN, "deg", M_PI / 180},
        {1, "", 1},                          // a type without a line
    };
    for (const auto &row : rows) {
        EXPECT_STREQ(table.unitText[row.type], row.text) << row.type;
        EXPECT_DOUBLE_EQ(table.scale[row.type], row.scale) << row.type;
    }
    EXPECT_STREQ(table.unitText[0], "");
    EXPECT_EQ(table.scale[0], 1.0);
    EXPECT_EQ(Parse("TE ; K\n").scale[TE], 0.0);
    EXPECT_STREQ(Parse("DS;mm\nDS ;   cm  m\n").unitText[DS], "cm");
    // A comment line is skipped whole, whatever its length: the tail of a
    // long one is no row of its own. Line ends of CR CR LF read as LF.
    const UnitTable longComment = Parse("# " + std::string(4093, 'c') + "\n#" + std::string(4094, 'c') +
                                        "TI ; s\r\r\n#" + std::string(20000, '-') + "\nDS ; mm\r\r\n");
    EXPECT_STREQ(longComment.unitText[TI], "");
    EXPECT_STREQ(longComment.unitText[DS], "mm");
    EXPECT_DOUBLE_EQ(longComment.scale[DS], 0.001);
}

struct FatalCase {
    const char *content;
    const char *name;
    const char *stderrText;
};

TEST(UnitTablesDeathTest, MalformedLinesEndTheRun) {
    UnitWorld world;
    const std::string longUnit(256, 'x');
    const std::string longLine = "CH ; " + longUnit + "\n";
    const std::string longDistance = "DS ; " + longUnit + "\n";
    const FatalCase cases[] = {
        {"DS ; mm\n# comment\nDS mm\n", "output_units.txt", "Error: Missing ; in line 3 of file output_units.txt\n"},
        {"DS ; mm\n# comment\nDS mm\n", "internal_units.txt",
         "Error: Missing ; in line 3 of file internal_units.txt\n"},
        {"DS ; mm\n\nTI ; s\n", "output_units.txt", "in file output_units.txt\n"},
        {" # a blank before a comment\n", "internal_units.txt", "in file internal_units.txt\n"},
        {"  DS ; mm\n", "output_units.txt", "Signal type in: '  DS ; mm\n' unknown\nin file output_units.txt\n"},
        {"XX ; m\n", "internal_units.txt", "Signal type in: 'XX ; m\n' unknown\nin file internal_units.txt\n"},
        {"DS ; ft\n", "output_units.txt", "Error: unknown length unit: ft, file: output_units.txt\n"},
        // A Windows line end is a line end, twice converted too; a carriage
        // return elsewhere ends the run.
        {"DS ; mm\r\nTI ; s\r\nDS ; ft\r\n", "output_units.txt", "Error: unknown length unit: ft, file: output_units.txt\n"},
        {"DS ; mm\r\r\nTI ; s\r\r\nDS ; ft\r\r\n", "output_units.txt",
         "Error: unknown length unit: ft, file: output_units.txt\n"},
        {"TI ; s\r\r\nDS ; mm\r\r \r\r\n", "output_units.txt",
         "Error: line 2 of file output_units.txt holds a carriage return that ends no line: save it with LF or CR LF "
         "line ends\n"},
        {"TI ; s\nDS ; mm\r \n", "output_units.txt",
         "Error: line 2 of file output_units.txt holds a carriage return that ends no line: save it with LF or CR LF "
         "line ends\n"},
        {"VE ; kph\n", "output_units.txt", "Error: unknown Velocity unit: kph, file: output_units.txt\n"},
        {"CU ; uA\n", "output_units.txt", "Error: unknown current unit: uA, file: output_units.txt\n"},
        {"TE ; \xB0" "C\n", "output_units.txt",
         "Error: unknown temperature unit: \xB0" "C, file: output_units.txt\n"},
        // Scales are computed in type order once the whole file is read.
        {"TI ; sec\nAC ; G\nDS mm\n", "output_units.txt", "Error: Missing ; in line 3 of file output_units.txt\n"},
        {"TI ; sec\nAC ; G\n", "output_units.txt", "Error: unknown acceleration unit: G, file: output_units.txt\n"},
    };
    for (const FatalCase &c : cases) {
        EXPECT_EXIT(Parse(c.content, c.name), testing::ExitedWithCode(1), Exactly(c.stderrText)) << c.content;
    }
    // A null byte anywhere in a line ends the run: at its start the line
    // would read as empty, in a unit it would cut the unit.
    using namespace std::string_literals;
    const std::string nullRows[] = {"TI ; s\n\0DS ; mm\n"s, "DS ; m\0m\n"s};
    EXPECT_EXIT(Parse(nullRows[0]), testing::ExitedWithCode(1),
                Exactly("Error: line 2 of file output_units.txt holds a null byte\n"));
    EXPECT_EXIT(Parse(nullRows[1], "internal_units.txt"), testing::ExitedWithCode(1),
                Exactly("Error: line 1 of file internal_units.txt holds a null byte\n"));
    // A line is read whole. One longer than 4095 characters ends the run
    // unless it is a comment line ('#' in the first column): a row with a
    // long comment behind it is no comment line.
    EXPECT_EXIT(Parse("# " + std::string(4093, 'c') + "\nDS ; mm #" + std::string(4094, 'c') + "\n"),
                testing::ExitedWithCode(1),
                Exactly("Error: line 2 of file output_units.txt is longer than 4095 characters\n"));
    // A unit text that does not fit a row is rejected, not cut.
    EXPECT_EXIT(Parse(longDistance), testing::ExitedWithCode(1),
                Exactly("Error: unknown length unit: " + longUnit + ", file: output_units.txt\n"));
    EXPECT_EXIT(Parse(longLine), testing::ExitedWithCode(1),
                Exactly("Error: unknown Charge unit: " + longUnit + ", file: output_units.txt\n"));
}

std::filesystem::path ConfigDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "config";
}

UnitTable ParseShipped(const char *name) {
    FILE *file = std::fopen((ConfigDir() / name).c_str(), "r");
    EXPECT_NE(file, nullptr) << name;
    UnitTable table{};
    if (file != nullptr) {
        EXPECT_EQ(ParseUnitsFile(file, &table, name), 0);
    }
    return table;
}

TEST(UnitTables, ShippedUnitFilesParse) {
    UnitWorld world;
    const UnitTable internal = ParseShipped("internal_units.txt");
    const UnitTable output = ParseShipped("output_units.txt");
    // Every dimension whose values can be converted has a unit in both files.
    for (int type = 1; type <= kSignalTypeCount; ++type) {
        if (type == 3 || type == 29 || type == 40) continue;  // no unit of their own
        EXPECT_STRNE(internal.unitText[type], "") << SignalTypeCode(type);
        EXPECT_STRNE(output.unitText[type], "") << SignalTypeCode(type);
    }
    EXPECT_EQ(internal.scale[TI], 1.0);
    EXPECT_EQ(internal.scale[DS], 1.0);
    EXPECT_EQ(internal.scale[AC], 1.0);
    EXPECT_EQ(output.scale[TI], 0.001);
    EXPECT_EQ(output.scale[DS], 0.001);
    EXPECT_EQ(output.scale[AC], 9.81);
    EXPECT_EQ(output.scale[14], 1000.0);  // kN
    EXPECT_DOUBLE_EQ(output.scale[AN], M_PI / 180);
    // Temperature values of the control file pass unchanged into the output units.
    EXPECT_EQ(internal.scale[TE], output.scale[TE]);
}

}  // namespace
