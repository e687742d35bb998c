#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <string>

#include "control/config_file.h"
#include "control_test_support.h"
#include "control/records.h"

namespace {

using control_test::FreshWorkspace;
using control_test::TempDir;
using control_test::WriteFile;

// Every colour a complete file needs, without the curve colour list.
const std::string kColors =
    "color white 1 1 1 1\n"
    "color black 0 0 0 1\n"
    "color blue 0 0 1 1\n"
    "color red 1 0 0 1\n";
const std::string kElements =
    "backgroundcolor white\n"
    "foregroundcolor black\n"
    "experimentcolor blue\n"
    "simulationcolor red\n"
    "innercolor blue\n"
    "outercolor red\n"
    "intervalcolor black\n"
    "referencecolor white\n";
const std::string kComplete = kColors + "curvecolor blue\n" + kElements;

class ConfigFile : public testing::Test {
protected:
    void SetUp() override { unsetenv("BROWSER"); }

    // Reads text as the installation's VELKrate.cfg into a fresh workspace;
    // startBrowser as option -b leaves it.
    DiagramConfig *Read(const std::string &text, bool startBrowser = false) {
        WriteFile(install_ / "config/VELKrate.cfg", text);
        Workspace *ws = FreshWorkspace();
        installDir_ = install_.path().string();
        ws->installDir = installDir_.data();
        ws->startBrowser = startBrowser ? 1 : 0;
        ReadConfigFile();
        return ws->config;
    }

    // An executable file of ours at name inside the installation directory
    // (post-processor paths must name one); its absolute path.
    std::string Program(const std::string &name) {
        const std::filesystem::path path = install_ / name;
        std::filesystem::create_directories(path.parent_path());
        WriteFile(path, "#!/bin/sh\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path.string();
    }

    TempDir install_;
    std::string installDir_;
};

// Reads the shipped VELKrate.cfg: the repository root is an installation
// directory.
Workspace *ReadShippedFile() {
    Workspace *ws = FreshWorkspace();
    static std::string installDir =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string();
    ws->installDir = installDir.data();
    ReadConfigFile();
    return ws;
}

// Relative luminance of an sRGB colour (WCAG 2), for contrast ratios.
double Luminance(const ColorDef &c) {
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double Contrast(const ColorDef &a, const ColorDef &b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Euclidean distance of two colours in RGB; 0.3 keeps two lines apart at a
// glance (blue and the old test colour blue were 0 apart).
double Distance(const ColorDef &a, const ColorDef &b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

TEST_F(ConfigFile, ShippedFileDefinesEveryColourAndNoPostProcessor) {
    Workspace *ws = ReadShippedFile();
    const DiagramConfig *config = ws->config;
    EXPECT_EQ(ws->postProcessorMode, 0);
    EXPECT_EQ(ws->browser, nullptr);
    EXPECT_GT(config->curveColorCount, 1);
    for (int row : {config->backgroundcolor, config->foregroundcolor, config->experimentcolor,
                    config->simulationcolor, config->innercolor, config->outercolor, config->intervalcolor,
                    config->referencecolor})
        EXPECT_GE(row, 0);
    EXPECT_EQ(config->linewidth_small, 1);
    EXPECT_EQ(config->pointsize_large, 8);
}

TEST_F(ConfigFile, ShippedColoursKeepTestsApartAndCorridorsVisible) {
    const DiagramConfig *config = ReadShippedFile()->config;
    const ColorDef *colors = config->colors;
    const ColorDef &background = colors[config->backgroundcolor];
    struct Role {
        const char *name;
        int32_t row;
    };
    // The curves drawn beside the tests: apart from each other and, even the
    // corridor limits that are 1-pixel lines in the small images, with the
    // contrast that WCAG asks of graphical objects.
    const Role drawn[] = {{"mean", config->experimentcolor},
                          {"simulation", config->simulationcolor},
                          {"reference", config->referencecolor},
                          {"inner corridor", config->innercolor},
                          {"outer corridor", config->outercolor}};
    for (size_t i = 0; i < std::size(drawn); ++i) {
        const ColorDef &c = colors[drawn[i].row];
        EXPECT_GE(Contrast(c, background), 3.0) << drawn[i].name;
        for (size_t j = 0; j < i; ++j) {
            EXPECT_GE(Distance(c, colors[drawn[j].row]), 0.3) << drawn[i].name << " / " << drawn[j].name;
        }
    }
    for (int32_t i = 0; i < config->curveColorCount; ++i) {
        const ColorDef &test = colors[config->curveColors[i]];
        SCOPED_TRACE(test.name);
        EXPECT_GE(Contrast(test, background), 3.0);
        for (const Role &role : drawn) EXPECT_GE(Distance(test, colors[role.row]), 0.3) << role.name;
        EXPECT_GE(Distance(test, colors[config->intervalcolor]), 0.3) << "interval";
        for (int32_t j = 0; j < i; ++j) EXPECT_GE(Distance(test, colors[config->curveColors[j]]), 0.3);
    }
}

TEST_F(ConfigFile, KeysArePrefixesAndValuesFollowTheKeyDirectly) {
    const DiagramConfig *config = Read(kComplete +
                                       "colorful 1 0 0 1\n"      // a color line: the name is "ful"
                                       "colour grey 1 1 1 1\n"   // not a color line
                                       "colorX red 1 0 0 1\n"    // name X, the red component fails
                                       "color clamp 1.5 -0.2 0.5 1\n"
                                       "color blue 0.5 0.5 0.5 1\n"  // a second blue: the first one counts
                                       "linewidth_small 3\n"
                                       "linewidth_large wide\n"
                                       "pointsize_small7\n");
    EXPECT_EQ(FindColor("ful"), 4);
    EXPECT_EQ(FindColor("grey"), -1);
    EXPECT_EQ(FindColor("X"), -1);
    ASSERT_EQ(FindColor("clamp"), 5);
    const ColorDef &clamped = config->colors[5];
    EXPECT_EQ(clamped.r, 1.0f);
    EXPECT_EQ(clamped.g, 0.0f);
    EXPECT_EQ(clamped.b, 0.5f);
    EXPECT_EQ(FindColor("blue"), 2);
    EXPECT_EQ(config->colorCount, 7);
    EXPECT_EQ(config->linewidth_small, 3);
    EXPECT_EQ(config->linewidth_large, 2);
    EXPECT_EQ(config->pointsize_small, 7);
    EXPECT_EQ(FindColor(""), -1);
}

// A byte-order mark before the first line is no part of it: the colour
// line that follows it defines its colour.
TEST_F(ConfigFile, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
    Read("\xEF\xBB\xBF" "color grey 0.5 0.5 0.5 1\n" + kComplete);
    EXPECT_EQ(FindColor("grey"), 0);
    EXPECT_EQ(FindColor("white"), 1);
}

TEST_F(ConfigFile, ColourNamesAreLookedUpWhenTheirLineIsRead) {
    const DiagramConfig *config =
        Read(kColors + "curvecolor green\ncolor green 0 1 0 1\ncurvecolor red\ncurvecolor green\n" + kElements +
             "backgroundcolor nosuch\n");
    ASSERT_EQ(config->curveColorCount, 2);
    EXPECT_EQ(config->curveColors[0], 3);
    EXPECT_EQ(config->curveColors[1], 4);
    EXPECT_EQ(config->backgroundcolor, 0);  // an unknown name changes nothing
}

TEST_F(ConfigFile, BrowserCountsAnywhereInALineButNotInComments) {
    Read(kComplete + "#BROWSER /from/comment\n");
    EXPECT_EQ(WS->browser, nullptr);

    // The browser test comes first: this line sets an empty browser, not a background colour.
    const DiagramConfig *config =
        Read(kComplete + "backgroundcolor black\n" + "backgroundcolor white # BROWSER   \n");
    Workspace *ws = WS;
    ASSERT_NE(ws->browser, nullptr);
    EXPECT_STREQ(ws->browser, "");
    EXPECT_EQ(config->backgroundcolor, 1);

    setenv("BROWSER", "/from/environment", 1);
    Read(kComplete);
    EXPECT_STREQ(WS->browser, "/from/environment");
    Read(kComplete + "  BROWSER  /usr/bin/firefox -new  \n");
    EXPECT_STREQ(WS->browser, "/usr/bin/firefox -new");
}

TEST_F(ConfigFile, CurveColorsReplaceTheTableInLineOrder) {
    const DiagramConfig *config = Read("color a 0 0 0 1\ncolor b 0 0 0 1\ncolor c 0 0 0 1\ncolor white 1 1 1 1\n"
                                       "backgroundcolor white\nforegroundcolor b\n"
                                       "CURVE_COLORS  red=1 green=2  blue=4 \n"
                                       "experimentcolor 2\n");
    EXPECT_EQ(WS->postProcessorMode, 1);
    ASSERT_EQ(config->colorCount, 3);
    const char *names[] = {"4", "2", "1"};
    const char *postNames[] = {"blue", "green", "red"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(config->colors[i].name, names[i]);
        EXPECT_STREQ(config->colors[i].postName, postNames[i]);
    }
    ASSERT_EQ(config->curveColorCount, 3);
    EXPECT_EQ(config->curveColors[0], 2);  // red first, as in the line
    EXPECT_EQ(config->curveColors[1], 1);
    EXPECT_EQ(config->curveColors[2], 0);
    // A row chosen before the line that the new table no longer has is not given; one it has stays.
    EXPECT_EQ(config->backgroundcolor, -1);
    EXPECT_EQ(config->foregroundcolor, 1);
    EXPECT_EQ(config->experimentcolor, 1);  // looked up by the name behind '='
}

TEST_F(ConfigFile, PostProcessorLinesRelaxTheColourChecks) {
    const std::string hw = Program("hw/hgraph");
    Read("color blue 0 0 1 1\ncurvecolor blue\nHYPERGRAPH  " + hw + " \n");
    EXPECT_EQ(WS->postProcessorMode, 1);
    EXPECT_STREQ(WS->hyperGraphProgram, hw.c_str());
    const std::string ls = Program("l");
    const std::string pv = Program("p");
    Read("color blue 0 0 1 1\ncurvecolor blue\nLSPOST " + ls + "\nPAMVIEW " + pv + "\n");
    EXPECT_STREQ(WS->lsPrePostProgram, ls.c_str());
    EXPECT_STREQ(WS->pamViewProgram, pv.c_str());
}

using ConfigFileDeathTest = ConfigFile;

TEST_F(ConfigFileDeathTest, CurveColorsErrors) {
    EXPECT_EXIT(Read(kComplete + "CURVE_COLORS red1 green=2 blue=4\n"), testing::ExitedWithCode(1),
                "^\\.\\.Error: Wrong color definition in the environement variable CURVE_COLORS\\. Color 3 = red1\n\n$");
    EXPECT_EXIT(Read(kComplete + "CURVE_COLORS   \n"), testing::ExitedWithCode(1),
                "^\\.\\.Error: Wrong format of environement variable CURVE_COLORS\n$");
}

TEST_F(ConfigFileDeathTest, EveryMissingColourHasItsMessageInOrder) {
    const struct {
        const char *key;
        const char *message;
    } cases[] = {
        {"backgroundcolor", "Error: No background color \\(backgroundcolor\\) defined!"},
        {"foregroundcolor", "Error: No foreground color \\(foregroundcolor\\) defined!"},
        {"experimentcolor", "Error: No experiment color \\(experimentcolor\\) defined!"},
        {"simulationcolor", "Error: No simulation color \\(simulationcolor\\) defined!"},
        {"innercolor", "Error: No color for inner corridor \\(innercolor\\) defined!"},
        {"outercolor", "Error: No color for outer corridor \\(outercolor\\) defined!"},
        {"intervalcolor", "Error: No color for interval endpoints \\(intervalcolor\\) defined!"},
        {"referencecolor", "Error: No color for cross correlation reference curve \\(referencecolor\\) defined!"},
    };
    for (const auto &c : cases) {
        std::string text = kComplete;
        const size_t at = text.find(c.key);
        text.erase(at, text.find('\n', at) + 1 - at);
        EXPECT_EXIT(Read(text), testing::ExitedWithCode(1), std::string("^\\.") + c.message + "\n$") << c.key;
    }
    // Two missing: the first in the order of the checks is named.
    EXPECT_EXIT(Read(kColors + "curvecolor blue\n"), testing::ExitedWithCode(1),
                "^\\.Error: No background color \\(backgroundcolor\\) defined!\n$");
}

// Post-processors are started only by csh scripts, and so is the browser of
// option -b in post-processor mode: a path csh cannot quote ends the reading.
TEST_F(ConfigFileDeathTest, PathsTheStartScriptsCannotCarryEndTheReading) {
    // A post-processor line relaxes the colour checks.
    const std::string blue = "color blue 0 0 1 1\ncurvecolor blue\n";
    // Accepted paths must name programs.
    const std::string odd = Program("bin dir/$ls;(x)&");
    const std::string ls = Program("ls");
    const struct {
        std::string text;
        bool startBrowser;
        const char *environment;  // BROWSER, or null for none
        const char *shown;        // the refused path, or null when the file is accepted
    } cases[] = {
        {blue + "HYPERGRAPH /opt/bang!/hw\n", false, nullptr, "/opt/bang!/hw"},
        {blue + "LSPOST /opt/it's/lsprepost\n", false, nullptr, "/opt/it's/lsprepost"},
        {blue + "PAMVIEW /opt/pv!\nLSPOST /opt/fine\n", false, nullptr, "/opt/pv!"},  // whichever OUTPUT_FORMAT names
        {blue + "LSPOST /opt/ls\nBROWSER /opt/o'browser\n", true, nullptr, "/opt/o'browser"},
        {blue + "PAMVIEW /opt/pv\n", true, "/env/bang!", "/env/bang!"},
        {blue + "LSPOST " + odd + "\n", true, "/env/with blank", nullptr},
        // Without -b, or without a post-processor, the browser reaches no script.
        {blue + "LSPOST " + ls + "\nBROWSER /opt/o'browser\n", false, nullptr, nullptr},
        {kComplete + "BROWSER /opt/bang!/browser\n", true, nullptr, nullptr},
        {kComplete, true, "/env/bang!", nullptr},
    };
    for (const auto &c : cases) {
        if (c.environment != nullptr)
            setenv("BROWSER", c.environment, 1);
        else
            unsetenv("BROWSER");
        if (c.shown == nullptr) {
            Read(c.text, c.startBrowser);
            continue;
        }
        EXPECT_EXIT(Read(c.text, c.startBrowser), testing::ExitedWithCode(1),
                    std::string("^\\.Error: Can't use program path ") + c.shown + " in a start script\n$")
            << c.text;
    }
    unsetenv("BROWSER");
}

// Only the post-processor that the run starts must be there (the start script
// would meet a missing one after the last results are gone): the one that
// OUTPUT_FORMAT names, when the HTML pass runs. Reading the file checks none.
TEST_F(ConfigFileDeathTest, OnlyThePostProcessorTheRunStartsMustBeThere) {
    const std::string plain = (install_ / "plain").string();
    WriteFile(plain, "not a program\n");
    const std::string folder = (install_ / "folder").string();
    std::filesystem::create_directories(folder);
    const std::string hw = Program("hw");
    const std::string onPath = "velk-test-program";
    const char *oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath != nullptr ? oldPath : "/usr/bin:/bin";
    setenv("PATH", (":/usr/bin:/bin:" + (install_ / "path").string()).c_str(), 1);
    Program("path/" + onPath);
    const std::string notProgram = ": it is not an executable file\n$";
    const std::string notFound = ": it was not found on PATH\n$";
    const struct {
        std::string lsPost;  // the LSPOST line's program; HYPERGRAPH is hw, an executable file
        int outputFormat;
        bool noHtml;
        std::string refused;  // the end of the message, empty when the program is accepted
    } cases[] = {
        {"/opt/nowhere/ls", 2, false, ""},  // HyperGraph is started, LS-PrePost never
        {"/opt/nowhere/ls", 4, false, " path /opt/nowhere/ls" + notProgram},
        {"/opt/nowhere/ls", 4, true, ""},   // -p, or OUTPUT_FORMAT without E, H, L, P
        {"/opt/nowhere/ls", 1, false, ""},  // code 1: neither sessions nor images
        {plain, 4, false, " path " + plain + notProgram},
        {folder, 4, false, " path " + folder + notProgram},
        {"velk-no-such-program", 4, false, " velk-no-such-program" + notFound},
        {onPath, 4, false, ""},  // the last entry of PATH
        {"sh", 4, false, ""},
        {"", 4, false, ""},  // left to the session writer's "Postprocessor not defined"
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lsPost + " " + std::to_string(c.outputFormat));
        Read("color blue 0 0 1 1\ncurvecolor blue\nHYPERGRAPH " + hw + "\nLSPOST " + c.lsPost + "\n");
        GlobalParams params{};
        params.OUTPUT_FORMAT = static_cast<uint8_t>(c.outputFormat);
        WS->params = &params;
        WS->noHtml = c.noHtml ? 1 : 0;
        if (c.refused.empty())
            CheckPostProcessorProgram();
        else
            EXPECT_EXIT(CheckPostProcessorProgram(), testing::ExitedWithCode(1),
                        "^Error: Can't use program" + c.refused);
        WS->params = nullptr;
    }
    setenv("PATH", savedPath.c_str(), 1);
}

TEST_F(ConfigFileDeathTest, CurveColourListAndFileMustExist) {
    EXPECT_EXIT(Read(kColors + "curvecolor green\n" + kElements), testing::ExitedWithCode(1),
                "^\\.Error: No curve colors defined!\n$");
    Workspace *ws = FreshWorkspace();
    ws->installDir = const_cast<char *>("/nonexistent");
    EXPECT_EXIT(ReadConfigFile(), testing::ExitedWithCode(1),
                "^Error: Can't open velk config file 'VELKrate.cfg' !\nTried /nonexistent/config/VELKrate.cfg; "
                "INST_PATH \\(or option -i\\) names the installation directory, which holds config/.\n$");
}

}  // namespace
