// The one namer of the run's outputs: every kind of name for a signal of a
// load case and of a subloadcase, the output formats with their extensions,
// the folders and their mode.
#include "control/output_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "control_test_support.h"

namespace {

using control_test::ScopedChdir;
using control_test::TempDir;

// Signal 3 of load case 2 (signals of its own) and signal 1 of subloadcase 2
// of load case 1, each made from both kinds of numbers.
const SignalPlace kOwn = SignalPlace::FromNumbers(2, 0, 3);
const SignalPlace kOwnByIndex = SignalPlace::FromIndices(1, -1, 2);
const SignalPlace kSub = SignalPlace::FromNumbers(1, 2, 1);
const SignalPlace kSubByIndex = SignalPlace::FromIndices(0, 1, 0);

struct NameCase {
    std::string name;
    const char *expected;
};

TEST(OutputNames, EveryKindOfNameForBothKindsOfPlace) {
    const NameCase cases[] = {
        // Curve files: the extension as GlobalParams.curveExtension holds it.
        {CurveFileName(kOwn, Picture::kExp, ".dat"), "lc2_sig3_exp.dat"},
        {CurveFileName(kOwnByIndex, Picture::kRes, ".cur"), "lc2_sig3_res.cur"},
        {CurveFileName(kSub, Picture::kExp, ".cur"), "lc1_sub2_sig1_exp.cur"},
        {CurveFileName(kSubByIndex, Picture::kRes, ".pv"), "lc1_sub2_sig1_res.pv"},
        {CurveFileName(kOwn, Picture::kRes, nullptr), "lc2_sig3_res"},
        {CurveFileName(kSub, Picture::kExp, ""), "lc1_sub2_sig1_exp"},
        // Images.
        {ImageFileName(kOwn, Picture::kExp, ImageSize::kSmall), "lc2_sig3_exp.png"},
        {ImageFileName(kOwnByIndex, Picture::kExp, ImageSize::kBig), "big_lc2_sig3_exp.png"},
        {ImageFileName(kOwn, Picture::kRes, ImageSize::kSmall), "lc2_sig3_res.png"},
        {ImageFileName(kOwn, Picture::kRes, ImageSize::kBig), "big_lc2_sig3_res.png"},
        {ImageFileName(kSub, Picture::kExp, ImageSize::kBig), "big_lc1_sub2_sig1_exp.png"},
        {ImageFileName(kSubByIndex, Picture::kRes, ImageSize::kSmall), "lc1_sub2_sig1_res.png"},
        // Pages.
        {SignalPageName(kOwn), "lc2_sig3.html"},
        {SignalPageName(kSubByIndex), "lc1_sub2_sig1.html"},
        {CasePageName(kOwn.Case()), "loadcase2.html"},
        {CasePageName(CasePlace::FromIndices(1)), "loadcase2.html"},
        {CasePageName(kSub.Case()), "lc1_sub2.html"},
        {CasePageName(CasePlace::FromIndices(0, 1)), "lc1_sub2.html"},
        {CasePageName(CasePlace::FromNumbers(12)), "loadcase12.html"},
        // Post-processor files of a signal and of one of its pictures.
        {SignalSessionName(kOwn, "mvw"), "lc2_sig3.mvw"},
        {SignalSessionName(kSub, "cfile"), "lc1_sub2_sig1.cfile"},
        {PictureSessionName(kOwn, Picture::kExp, "cmdf"), "lc2_sig3_exp.cmdf"},
        {PictureSessionName(kOwnByIndex, Picture::kRes, "cmdf"), "lc2_sig3_res.cmdf"},
        // Scripts and sessions of a load case and of the whole report; a
        // subloadcase's place names its load case's.
        {LoadcaseSessionName(kOwn.Case(), kScriptExtension), "loadcase_2.sh"},
        {LoadcaseSessionName(CasePlace::FromIndices(0), "mvw"), "loadcase_1.mvw"},
        {LoadcaseSessionName(kSub.Case(), "cfile"), "loadcase_1.cfile"},
        {MasterSessionName(kScriptExtension), "master.sh"},
        {MasterSessionName("mvw"), "master.mvw"},
        {MasterSessionName("cfile"), "master.cfile"},
        // HyperGraph's pages as Ghostscript numbers them.
        {HyperGraphPageImageName(1), "curve_1.png"},
        {HyperGraphPageImageName(24), "curve_24.png"},
        // Folders, from the working directory and from a sibling folder.
        {InFolder(OutputFolder::kImages, "x"), "images/x"},
        {InFolder(OutputFolder::kHtml, "x"), "html/x"},
        {InFolder(OutputFolder::kCurves, "x"), "curves/x"},
        {InFolder(OutputFolder::kHyperGraph, "x"), "hypergraph/x"},
        {InFolder(OutputFolder::kLsPrePost, "x"), "lspost/x"},
        {InFolder(OutputFolder::kPamView, "x"), "pamview/x"},
        {FromSiblingFolder(OutputFolder::kImages, ImageFileName(kSub, Picture::kExp, ImageSize::kBig)),
         "../images/big_lc1_sub2_sig1_exp.png"},
        {FromSiblingFolder(OutputFolder::kCurves, CurveFileName(kOwn, Picture::kRes, ".dat")),
         "../curves/lc2_sig3_res.dat"},
    };
    for (const NameCase &c : cases) EXPECT_EQ(c.name, c.expected);
}

TEST(OutputNames, PlacesHandOutNumbersFromOne) {
    EXPECT_EQ(kOwnByIndex.Case().LoadcaseNumber(), 2);
    EXPECT_EQ(kOwnByIndex.Case().SubloadcaseNumber(), 0);
    EXPECT_FALSE(kOwnByIndex.Case().IsSubloadcase());
    EXPECT_EQ(kOwnByIndex.SignalNumber(), 3);
    EXPECT_EQ(kSubByIndex.Case().SubloadcaseNumber(), 2);
    EXPECT_TRUE(kSubByIndex.Case().IsSubloadcase());
    EXPECT_EQ(kSubByIndex.SignalNumber(), 1);
}

// Ghostscript fills its own pattern with the page number; the start scripts
// convert the pages under the names the namer gives them.
TEST(OutputNames, GhostscriptPatternGivesThePageImageNames) {
    for (int page : {1, 9, 10, 123}) {
        char formatted[64];
        // The pattern repeats the 0 flag, as the scripts have always written it;
        // printf, like Ghostscript, takes it as one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
        std::snprintf(formatted, sizeof formatted, kHyperGraphPagePattern, page);
#pragma GCC diagnostic pop
        EXPECT_EQ(formatted, HyperGraphPageImageName(page));
    }
}

TEST(OutputNames, OutputFormatsWithTheirExtensions) {
    struct FormatCase {
        int code;
        OutputFormat format;
        const char *curveExtension;
        const char *sessionExtension;
    };
    const FormatCase cases[] = {
        {2, OutputFormat::kHyperGraph, ".dat", "mvw"},
        {4, OutputFormat::kLsPrePost, ".cur", "cfile"},
        {5, OutputFormat::kPamView, ".pv", "cmdf"},
        {1, OutputFormat::kNone, nullptr, nullptr},
        // Codes that no keyword gives (a record never filled in) have no format either.
        {0, OutputFormat::kNone, nullptr, nullptr},
        {3, OutputFormat::kNone, nullptr, nullptr},
        {6, OutputFormat::kNone, nullptr, nullptr},
        {255, OutputFormat::kNone, nullptr, nullptr},
    };
    for (const FormatCase &c : cases) {
        const OutputFormat format = OutputFormatOf(c.code);
        EXPECT_EQ(format, c.format) << c.code;
        if (c.curveExtension == nullptr) {
            EXPECT_EQ(CurveExtension(format), nullptr) << c.code;
            EXPECT_EQ(SessionExtension(format), nullptr) << c.code;
        } else {
            EXPECT_STREQ(CurveExtension(format), c.curveExtension) << c.code;
            EXPECT_STREQ(SessionExtension(format), c.sessionExtension) << c.code;
            EXPECT_EQ(OutputFormatCode(format), c.code);
        }
    }
    EXPECT_EQ(OutputFormatCode(OutputFormat::kNone), 1);
}

TEST(OutputNames, FoldersInRemovalOrderAndMadeWithTheirMode) {
    std::string names;
    for (OutputFolder folder : kOutputFolders) names += std::string(FolderName(folder)) + " ";
    EXPECT_EQ(names, "images html curves hypergraph lspost pamview ");

    TempDir work;
    ScopedChdir inWork(work.path());
    const mode_t oldMask = umask(0);
    MakeOutputFolder(OutputFolder::kCurves);
    MakeOutputFolder(OutputFolder::kCurves);  // an existing folder is no error
    umask(oldMask);
    struct stat status{};
    ASSERT_EQ(stat("curves", &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0750u);
    EXPECT_EQ(kOutputFolderMode, 0750u);
}

}  // namespace
