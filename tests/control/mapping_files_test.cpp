#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "control_test_support.h"
#include "control/mapping_files.h"
#include "control/records.h"

namespace {

using control_test::FreshWorkspace;
using control_test::ScopedChdir;
using control_test::TempDir;
using control_test::WriteFile;

// An open file holding text; closed by the reader's caller.
FILE *FileWith(const std::string &text) {
    FILE *file = std::tmpfile();
    std::fputs(text.c_str(), file);
    std::rewind(file);
    return file;
}

void ReadUnits(const std::string &text) {
    FILE *file = FileWith(text);
    ReadUnitMappings(file);
    std::fclose(file);
}

void ReadNames(const std::string &text) {
    FILE *file = FileWith(text);
    ReadNameMappings(file);
    std::fclose(file);
}

TEST(UnitMappings, RowsFromDimensionUnitAndDefinition) {
    Workspace *ws = FreshWorkspace();
    testing::internal::CaptureStderr();
    ReadUnits("# comment, with a comma\n"
              "DS  inch , 0.5 # a comment, with a comma\n"
              "\n"
              "DS\n"
              "FO lbf, 2 N, more\n"
              "XX foo, 2\n"
              "  \n"
              "AC\tg1,9.81\n"
              "#\n");
    const std::string messages = testing::internal::GetCapturedStderr();
    ASSERT_EQ(ws->unitMappingCount, 4);
    const struct {
        const char *unit;
        const char *definition;
        int type;
    } expected[] = {{"inch", "0.5", 10}, {"lbf", "2 N, more", 14}, {"foo", "2", 0}, {"g1", "9.81", 2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(ws->unitMappings[i].unitText, expected[i].unit);
        EXPECT_STREQ(ws->unitMappings[i].definition, expected[i].definition);
        EXPECT_EQ(ws->unitMappings[i].signalType, expected[i].type) << i;
    }
    // An unknown code keeps its row; a line of blanks is looked up before it is skipped.
    EXPECT_EQ(messages, "Signal type in: 'XX foo, 2\n' unknown\nSignal type in: '  \n' unknown\n");
}

TEST(UnitMappingsDeathTest, MissingCommaAndEmptyPartsNameTheLine) {
    const struct {
        std::string text;
        const char *message;
    } cases[] = {
        {"# c\nDS mm, 0.001\nFO kN\n", "^Error: no comma in unit mapping definition in line 3 of 'map_units.txt' !\n$"},
        {"DS  , 0.5\n", "^Error: empty unit in mapping definition in line 1 of 'map_units.txt' !\n$"},
        {"\n\nDS mm ,  \n", "^Error: empty unit in mapping definition in line 3 of 'map_units.txt' !\n$"},
        {"DS mm, " + std::string(4100, '1') + "\n",
         "^Error: line 1 of file map_units.txt is longer than 4095 characters\n$"},
        // A decimal comma would be read as the number in front of it (9);
        // a factor too large for a double would scale curves into nonsense.
        {"AC gee, 9,81\n", "^Error: line 1 of file map_units.txt: value '9,81' is not a number\n$"},
        {"# c\nAC gee, +9,81m\n", "^Error: line 2 of file map_units.txt: value '\\+9,81m' is not a number\n$"},
        {"DS inch, 0,0254 m\n", "^Error: line 1 of file map_units.txt: value '0,0254' is not a number\n$"},
        {"AC gee, 1e999\n", "^Error: line 1 of file map_units.txt: value '1e999' is not a finite number\n$"},
    };
    for (const auto &c : cases) {
        FreshWorkspace();
        EXPECT_EXIT(ReadUnits(c.text), testing::ExitedWithCode(1), c.message) << c.text;
    }
}

// A definition is read as the unit rules read it: the number it begins with
// (what follows is not read), else the name of a unit. The rows keep the text
// as written; the number is taken when a unit is looked up.
TEST(UnitMappings, DefinitionsReadAsTheNumberTheyBeginWith) {
    const struct {
        const char *line;
        const char *definition;
    } cases[] = {
        {"DS half, 0.5abc\n", "0.5abc"},   {"AC gee, 9.81m\n", "9.81m"},       {"DS inch, -.0254m\n", "-.0254m"},
        {"DS inch, 2.54e-2.0\n", "2.54e-2.0"}, {"AC gee, 9,\n", "9,"},          {"AC gee, 9, 81\n", "9, 81"},
        {"FO kp, 9'81\n", "9'81"},         {"DS nano, nm\n", "nm"},
    };
    for (const auto &c : cases) {
        Workspace *ws = FreshWorkspace();
        ReadUnits(c.line);
        ASSERT_EQ(ws->unitMappingCount, 1) << c.line;
        EXPECT_STREQ(ws->unitMappings[0].definition, c.definition) << c.line;
    }
}

TEST(NameMappings, NameThenNonEmptyAliases) {
    Workspace *ws = FreshWorkspace();
    ReadNames("# comment;x\n"
              "$ comment;x\n"
              "\n"
              "HEAD_ACC_X; H3ACX ; ;H3ACXa\n"
              " ALONE ;\n"
              ";nameless\n"
              "no separator\n"
              "  ;blank name\n"
              "LAST;a;b");
    ASSERT_EQ(ws->nameMappingCount, 3);
    const NameMapping &head = ws->nameMappings[0];
    EXPECT_STREQ(head.name, "HEAD_ACC_X");
    ASSERT_EQ(head.aliasCount, 2);
    EXPECT_STREQ(head.aliases[0], "H3ACX");
    EXPECT_STREQ(head.aliases[1], "H3ACXa");
    EXPECT_STREQ(ws->nameMappings[1].name, "ALONE");
    EXPECT_EQ(ws->nameMappings[1].aliasCount, 0);
    EXPECT_STREQ(ws->nameMappings[2].name, "LAST");
    ASSERT_EQ(ws->nameMappings[2].aliasCount, 2);
    EXPECT_STREQ(ws->nameMappings[2].aliases[1], "b");
}

// A byte-order mark before the first line of either file is no part of it:
// that line's dimension code and signal name read as without it.
TEST(MappingFiles, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
    Workspace *ws = FreshWorkspace();
    ReadUnits("\xEF\xBB\xBF" "DS in, 0.0254\n");
    ReadNames("\xEF\xBB\xBF" "HEAD;H3ACX\n");
    ASSERT_EQ(ws->unitMappingCount, 1);
    EXPECT_STREQ(ws->unitMappings[0].unitText, "in");
    EXPECT_EQ(ws->unitMappings[0].signalType, 10);
    ASSERT_EQ(ws->nameMappingCount, 1);
    EXPECT_STREQ(ws->nameMappings[0].name, "HEAD");
}

// Two rows may give the same alias: both stay, in file order, so that the
// renaming can let the last one win.
TEST(NameMappings, RowsGivingTheSameAliasAllStayInFileOrder) {
    Workspace *ws = FreshWorkspace();
    ReadNames("HEAD_ACC_X;H3ACX\n"
              "CHEST_ACC_X;C3ACX;H3ACX\n"
              "HEAD_ACC_X;H3ACX\n");
    ASSERT_EQ(ws->nameMappingCount, 3);
    const std::vector<std::vector<std::string>> expected = {
        {"HEAD_ACC_X", "H3ACX"}, {"CHEST_ACC_X", "C3ACX", "H3ACX"}, {"HEAD_ACC_X", "H3ACX"}};
    for (int r = 0; r < 3; ++r) {
        const NameMapping &row = ws->nameMappings[r];
        std::vector<std::string> read = {row.name};
        for (int a = 0; a < row.aliasCount; ++a) read.push_back(row.aliases[a]);
        EXPECT_EQ(read, expected[static_cast<size_t>(r)]) << r;
    }
}

TEST(MappingFiles, WorkingDirectoryFirstThenConfigDirectory) {
    TempDir install, work;
    WriteFile(install / "config/map_units.txt", "DS inst, 1\n");
    WriteFile(install / "config/name_mapping.txt", "INST;a\n");
    WriteFile(work / "map_units.txt", "DS work, 1\n");
    ScopedChdir inWork(work.path());
    std::string installDir = install.path().string();

    Workspace *ws = FreshWorkspace();
    ws->installDir = installDir.data();
    testing::internal::CaptureStderr();
    ReadMappingFiles();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "..");
    ASSERT_EQ(ws->unitMappingCount, 1);
    EXPECT_STREQ(ws->unitMappings[0].unitText, "work");
    ASSERT_EQ(ws->nameMappingCount, 1);
    EXPECT_STREQ(ws->nameMappings[0].name, "INST");

    // Neither copy: a warning without a line end for the units, nothing for the names.
    std::filesystem::remove(work / "map_units.txt");
    std::filesystem::remove(install / "config/map_units.txt");
    std::filesystem::remove(install / "config/name_mapping.txt");
    ws = FreshWorkspace();
    ws->installDir = installDir.data();
    testing::internal::CaptureStderr();
    ReadMappingFiles();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: Can't open VELKrate units mapping file 'map_units.txt' !");
    EXPECT_EQ(ws->unitMappingCount, 0);
    EXPECT_EQ(ws->nameMappingCount, 0);
}

}  // namespace
