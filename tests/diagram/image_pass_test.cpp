/*
 * Runs the whole image pass, VelkMesaImages, on a small study built by SmallStudy inside temporary
 * directories and checks what it leaves on disk and on stderr. It checks the file names, sizes and
 * PNG format, the intervals and extents the pass stores back into the signals, and that pooled
 * compression writes the same bytes as a single thread. The death tests run the pass where every
 * image file fails, or under a file-size limit that only the big images exceed, and expect one
 * message per lost image and then exit code 1. Other tests cover a failed bind in OsmesaResize,
 * the reuse of the global OS state by a second pass, and WritePNG on a full disk.
 */
#include "diagram/image_pass.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "diagram/image_state.h"
#include "diagram/png_encoder.h"
#include "image_test_support.h"
#include "temp_dir.h"

namespace {

using diagram_test::PngImage;
using diagram_test::ReadPng;
using diagram_test::Rgb;
using diagram_test::ScopedCwd;
using diagram_test::Study;

// Fills a signal with the curves every method shows: tests t and 1.1 t, their
// mean, the simulation 2 t, corridors around the mean, interval [0.2, 0.8].
void VelkSignal(Study &study, Loadcase *lc, int index) {
    // The corridors are four two-point lines around the mean, offset by -0.1, 0.1, -0.2 and 0.2;
    // their points lie at x 0 and 1, outside the interval [0.2, 0.8].
    Signal &s = lc->signals[index];
    s.t_min = 0.2;
    s.t_max = 0.8;
    s.meanCurve = study.Ramp(1.05, "mean");
    s.caeCurve = study.Ramp(2.0, "simulation");
    s.m0 = 2;
    s.t_inter = 0.01;
    s.yMin = 0.21;
    s.yMax = 0.84;
    Curve *corridors = study.CurveArray(4);
    const double offsets[4] = {-0.1, 0.1, -0.2, 0.2};
    for (int i = 0; i < 4; ++i) {
        corridors[i] = *study.NewCurve({{0, offsets[i]}, {1, 1.05 + offsets[i]}}, "corridor");
    }
    s.corridorCurves = corridors;
    // Each datafile gets a test ramp for this signal; with three datafiles the slopes are 1.0, 1.1
    // and, for the last one, 2.0.
    for (int d = 0; d < lc->datafileCount; ++d) {
        Datafile &file = lc->datafiles[d];
        // The first call for a load case sizes every datafile's curve array to signalCount, so
        // Signals must come before the first VelkSignal and later calls only fill their own index.
        if (file.curves == nullptr) {
            file.curves = study.CurveArray(lc->signalCount);
            file.curveCount = lc->signalCount;
        }
        file.curves[index] = *study.Ramp(d + 1 == lc->datafileCount ? 2.0 : 1.0 + 0.1 * d, "test");
    }
}

// Two top-level load cases: a VELK case with three datafiles and two signals, and a VELK parent
// whose two subloadcases start as ISO 9790 and whose second is switched to ISO 18571 with warped
// curves.
struct SmallStudy {
    Study study;
    Loadcase *velk;
    Loadcase *subs;
    SmallStudy() {
        velk = study.AddLoadcase(kMethodVelk);
        study.Datafiles(velk, 3);
        study.Signals(velk, 2);
        VelkSignal(study, velk, 0);
        VelkSignal(study, velk, 1);

        Loadcase *parent = study.AddLoadcase(kMethodVelk);
        subs = study.Subloadcases(parent, 2, kMethodIso9790);
        Loadcase *iso9790 = &subs[0];
        study.Datafiles(iso9790, 2);
        Signal &peak = study.Signals(iso9790, 1)[0];
        peak.t_min = 0.1;
        peak.t_max = 0.9;
        peak.ratingType = kRatingCorridor;
        peak.meanCurve = study.Ramp(1.0, "mean");
        Curve *limits = study.CurveArray(4);
        for (int i = 0; i < 4; ++i) limits[i] = *study.Ramp(0.8 + 0.1 * i, "limit");
        peak.corridorFileCurves = limits;
        peak.corridorFileCurveCount = 4;

        Loadcase *iso18571 = &subs[1];
        iso18571->METHOD = kMethodIso18571;
        study.Datafiles(iso18571, 2);
        Signal &warped = study.Signals(iso18571, 1)[0];
        warped.t_min = 0.25;
        warped.t_max = 0.75;
        warped.meanCurve = study.Ramp(1.0, "mean");
        warped.caeCurve = study.Ramp(1.2, "simulation");
        warped.caeShifted = study.Ramp(1.1, "shifted");
        std::vector<CurvePoint> test;
        std::vector<CurvePoint> cae;
        // Warped curves on x 1 … 30: the test runs from 0.51 to 0.80 and the simulation from 0.42
        // to 1.0, which sets the extent checked after the pass.
        for (int i = 1; i <= 30; ++i) {
            test.push_back({double(i), 0.5 + 0.01 * i});
            cae.push_back({double(i), 0.4 + 0.02 * i});
        }
        warped.warpedTest = study.NewCurve(test, "warped test");
        warped.warpedCae = study.NewCurve(cae, "warped simulation");
        // Publish comes last so the workspace counts both top-level load cases.
        study.Publish();
    }
};

// Sorted, so comparisons do not depend on the order the directory is read in.
std::vector<std::string> Listing(const std::string &dir) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ImagePass, SmallStudyNamesSizesAndExtents) {
    velk_test::TempDir dir;
    std::filesystem::create_directory(dir / "images");
    SmallStudy s;

    // The ISO 18571 interval is copied before the pass so it can be compared bit for bit
    // afterwards.
    Signal &warped = s.subs[1].signals[0];
    const double tMin = warped.t_min;
    const double tMax = warped.t_max;
    {
        ScopedCwd cwd(dir.Path());
        testing::internal::CaptureStderr();
        VelkMesaImages();
        // One dot for each of the four signals drawn.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "....");
    }
    // Seven pictures, each in a big and a small size; the ISO 9790 subloadcase has only an exp
    // picture.
    const std::vector<std::string> expected = {
        "big_lc1_sig1_exp.png", "big_lc1_sig1_res.png", "big_lc1_sig2_exp.png", "big_lc1_sig2_res.png",
        "big_lc2_sub1_sig1_exp.png", "big_lc2_sub2_sig1_exp.png", "big_lc2_sub2_sig1_res.png",
        "lc1_sig1_exp.png", "lc1_sig1_res.png", "lc1_sig2_exp.png", "lc1_sig2_res.png",
        "lc2_sub1_sig1_exp.png", "lc2_sub2_sig1_exp.png", "lc2_sub2_sig1_res.png"};
    EXPECT_EQ(Listing(dir.Path("images")), expected);
    // VELK_KEEP_IMAGES=<dir> keeps a copy of the images for a look.
    if (const char *keep = std::getenv("VELK_KEEP_IMAGES")) {
        std::filesystem::copy(dir.Path("images"), keep, std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
    }
    for (const std::string &name : expected) {
        const PngImage image = ReadPng(dir.Path("images/" + name));
        ASSERT_TRUE(image.ok) << name;
        const bool big = name.rfind("big_", 0) == 0;
        EXPECT_EQ(image.width, big ? 1000u : 400u) << name;
        EXPECT_EQ(image.height, big ? 800u : 250u) << name;
        EXPECT_EQ(image.bitDepth, 8);
        EXPECT_EQ(image.colorType, PNG_COLOR_TYPE_RGB);
        EXPECT_EQ(image.interlace, PNG_INTERLACE_NONE);
    }
    // The ISO/TS 18571 interval is back bit for bit; its stored extent is the
    // warped curves' inside [1, 30].
    EXPECT_EQ(std::memcmp(&warped.t_min, &tMin, sizeof tMin), 0);
    EXPECT_EQ(std::memcmp(&warped.t_max, &tMax, sizeof tMax), 0);
    EXPECT_DOUBLE_EQ(warped.yMin, 0.42);
    EXPECT_DOUBLE_EQ(warped.yMax, 1.0);
    // VELK: the res picture: mean 1.05 t and simulation 2 t at the points in
    // [0.2, 0.8] (the corridors' points lie at 0 and 1, the markers never count).
    const Signal &velk = s.velk->signals[0];
    // 1.05 · 0.2 = 0.21 and 2.0 · 0.8 = 1.6: the pass replaces the 0.84 set in VelkSignal.
    EXPECT_DOUBLE_EQ(velk.yMin, 1.05 * 0.2);
    EXPECT_DOUBLE_EQ(velk.yMax, 2.0 * 0.8);
}

// An image that cannot be written says so and the pass goes on with the
// others; then the run ends with exit code 1.
TEST(ImagePassDeathTest, UnwritableImagesGiveOneMessageEachAndThenEndTheRun) {
    velk_test::TempDir dir;
    // A plain file named images stops every image file under images/ from opening.
    dir.Write("images", "a file where the directory should be\n");
    std::string expected;
    // Two messages per picture, the big file first, then the small one.
    auto images = [&](const std::string &stem, bool res) {
        for (const char *picture : res ? std::vector<const char *>{"exp", "res"} : std::vector<const char *>{"exp"}) {
            expected += "Can't open file images/big_" + stem + "_" + picture + ".png !\n";
            expected += "Can't open file images/" + stem + "_" + picture + ".png !\n";
        }
    };
    // Each signal's dot comes before its messages, as in the listing of the first test.
    expected += ".";
    images("lc1_sig1", true);
    expected += ".";
    images("lc1_sig2", true);
    expected += ".";
    images("lc2_sub1_sig1", false);
    expected += ".";
    images("lc2_sub2_sig1", true);
    expected += "Error: 14 of 14 image files could not be written\n";
    // The study and the change of directory are made inside the statement, so they exist only in
    // the death-test child.
    auto pass = [&] {
        SmallStudy s;
        ScopedCwd cwd(dir.Path());
        VelkMesaImages();
    };
    EXPECT_EXIT(pass(), testing::ExitedWithCode(1), testing::Eq(expected));
}

// A missing file reads as an empty string.
std::string FileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ImagePass, PooledCompressionWritesTheSameFilesAsOneThread) {
    std::string messages[2];
    velk_test::TempDir dirs[2];
    for (int run = 0; run < 2; ++run) {
        std::filesystem::create_directory(dirs[run] / "images");
        SmallStudy s;
        // The first run compresses with 0 encoder threads, the second with 3; everything else is
        // the same.
        SetPngEncoderThreads(run == 0 ? 0 : 3);
        ScopedCwd cwd(dirs[run].Path());
        testing::internal::CaptureStderr();
        VelkMesaImages();
        messages[run] = testing::internal::GetCapturedStderr();
    }
    SetPngEncoderThreads(-1);
    EXPECT_EQ(messages[0], messages[1]);
    const std::vector<std::string> names = Listing(dirs[0].Path("images"));
    EXPECT_EQ(names.size(), 14u);
    EXPECT_EQ(Listing(dirs[1].Path("images")), names);
    for (const std::string &name : names) {
        const std::string one = FileBytes(dirs[0].Path("images/" + name));
        // The non-empty check keeps two missing files from passing as equal.
        EXPECT_FALSE(one.empty()) << name;
        EXPECT_TRUE(one == FileBytes(dirs[1].Path("images/" + name))) << name;
    }
}

TEST(ImagePass, ZeroSizeResizeSaysSoAndDrawsNothing) {
    Study study;
    OpenImageContext(&study.ws());
    testing::internal::CaptureStderr();
    // A width of zero fails the buffer allocation and leaves the context unbound; the next valid
    // size binds again without a message.
    OsmesaResize(0, 250);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Realloc image buffer failed!\n");
    EXPECT_EQ(OS->bound, 0);
    testing::internal::CaptureStderr();
    OsmesaResize(400, 250);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(OS->bound, 1);
    // A context that was never created shows up as a failed bind.
    OSMesaContext context = OS->context;
    OS->context = nullptr;
    testing::internal::CaptureStderr();
    OsmesaResize(1000, 800);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "OSMesaMakeCurrent failed!\n");
    EXPECT_EQ(OS->bound, 0);
    OS->context = context;
    OsmesaResize(1000, 800);
    EXPECT_EQ(OS->bound, 1);
    CloseImageContext();
}

TEST(ImagePass, SecondPassReusesItsState) {
    velk_test::TempDir dir;
    std::filesystem::create_directory(dir / "images");
    SmallStudy s;
    ScopedCwd cwd(dir.Path());
    testing::internal::CaptureStderr();
    VelkMesaImages();
    // The pointers from the first pass are compared with those after the second.
    OsMesaState *first = OS;
    Diagram *diagram = OS->diagram;
    VelkMesaImages();
    // The captured progress output is only discarded here.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(OS, first);
    EXPECT_EQ(OS->diagram, diagram);
    // The top row of every picture is the top of the drawing: the Y title
    // stands above the plot, the X labels below it.
    const PngImage image = ReadPng(dir.Path("images/big_lc1_sig1_exp.png"));
    auto darkRows = [&](int from, int to) {
        int dark = 0;
        for (int y = from; y < to; ++y) {
            for (int x = 0; x < 1000; ++x) dark += image.At(x, y) == Rgb{0, 0, 0};
        }
        return dark;
    };
    EXPECT_GT(darkRows(0, 70), 0);    // the Y title near the top
    EXPECT_EQ(darkRows(0, 30), 0);    // nothing in the top margin
}

// Writes one picture under a file-size limit of 200 bytes; exits 0 when
// WritePNG gives 14030 and leaves no file.
[[noreturn]] void WriteOnFullDisk(const std::string &path) {
    // With SIGXFSZ ignored, a write past the limit returns an error instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    Study study;
    OpenImageContext(&study.ws());
    glClearColor(0.3f, 0.6f, 0.9f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    rlimit limit{};
    limit.rlim_cur = 200;
    limit.rlim_max = 200;
    // The limit is set after the context is open and the picture is cleared, so only the PNG write
    // meets it.
    setrlimit(RLIMIT_FSIZE, &limit);
    const int code = WritePNG(path.c_str(), OS->width, OS->height);
    // std::_Exit ends the child without destructors; 0 means both the code and the missing file
    // were as expected.
    std::_Exit(code == 14030 && !std::filesystem::exists(path) ? 0 : 1);
}

TEST(ImagePassDeathTest, FullDiskGives14030AndLeavesNoFile) {
    velk_test::TempDir dir;
    const std::string path = dir.Path("big.png");
    EXPECT_EXIT(WriteOnFullDisk(path), testing::ExitedWithCode(0), "");
}

// A pass under a file-size limit that the big images exceed and the small ones
// do not: the workers name each image they could not write, the pass draws
// all the others, then the run ends.
[[noreturn]] void PassUnderFileSizeLimit(const std::string &dir) {
    // Under the limit of 6000 bytes the big images fail and the small ones are written.
    std::signal(SIGXFSZ, SIG_IGN);
    SmallStudy s;
    ScopedCwd cwd(dir);
    SetPngEncoderThreads(3);
    rlimit limit{};
    limit.rlim_cur = 6000;
    limit.rlim_max = 6000;
    setrlimit(RLIMIT_FSIZE, &limit);
    VelkMesaImages();
    // Reached only if VelkMesaImages returns; the test expects exit code 1, which the pass must
    // give itself.
    std::_Exit(3);
}

TEST(ImagePassDeathTest, ImagesCutShortAreNamedAndEndTheRunAfterThePass) {
    velk_test::TempDir dir;
    std::filesystem::create_directory(dir / "images");
    // The first message names the first big image, anything may follow, and the summary must come
    // last.
    EXPECT_EXIT(PassUnderFileSizeLimit(dir.Path()), testing::ExitedWithCode(1),
                "Error: Can't write file images/big_lc1_sig1_exp\\.png\n(.|\n)*"
                "Error: 7 of 14 image files could not be written\n$");
    // The small images are written whole, the big ones removed.
    std::vector<std::string> expected;
    // Seven small files remain: exp and res for three signals, and exp only for the ISO 9790
    // subloadcase.
    for (const std::string stem : {"lc1_sig1", "lc1_sig2", "lc2_sub2_sig1"})
        for (const char *picture : {"exp", "res"}) expected.push_back(stem + "_" + picture + ".png");
    expected.push_back("lc2_sub1_sig1_exp.png");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Listing(dir.Path("images")), expected);
}

}  // namespace
