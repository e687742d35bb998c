// When Mesa's off-screen renderer is loaded, seen from a process of its own
// (no other test has drawn in it before): not before the first image pass,
// once at its start, never again, and a failed load acts as a context that
// was not created.
#include "diagram/offscreen_gl.h"

#include <gtest/gtest.h>
#include <link.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "diagram/image_pass.h"
#include "diagram/image_state.h"
#include "image_test_support.h"
#include "temp_dir.h"

namespace {

using diagram_test::ScopedCwd;
using diagram_test::Study;

// Loaded objects whose file name starts with prefix.
int Mapped(const std::string &prefix) {
    struct Search {
        std::string prefix;
        int count = 0;
    } search{prefix};
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            auto *s = static_cast<Search *>(data);
            const std::string name = std::filesystem::path(info->dlpi_name).filename().string();
            if (name.compare(0, s->prefix.size(), s->prefix) == 0) ++s->count;
            return 0;
        },
        &search);
    return search.count;
}

// One ISO 9790 signal, its mean curve alone: two images (big and small "exp").
struct OneSignal {
    Study study;
    OneSignal() {
        Loadcase *lc = study.AddLoadcase(kMethodIso9790);
        Signal &signal = study.Signals(lc, 1)[0];
        signal.t_min = 0.1;
        signal.t_max = 0.9;
        signal.meanCurve = study.Ramp(1.0, "mean");
        study.Publish();
    }
};

std::vector<std::string> Listing(const std::filesystem::path &dir) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string FileBytes(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The pass in a fresh directory with images/; returns its stderr.
std::string RunPass(const velk_test::TempDir &dir) {
    std::filesystem::create_directory(dir / "images");
    OneSignal s;
    ScopedCwd cwd(dir.Path());
    testing::internal::CaptureStderr();
    VelkMesaImages();
    return testing::internal::GetCapturedStderr();
}

const char *const kNoSuchLibrary = "libvelk-no-such-renderer.so";

// Declared first: in a run of the whole program the renderer must not have
// been loaded yet for the replacement library to be tried.
TEST(OffscreenGl, FailedLoadActsAsAContextThatWasNotCreated) {
    const std::string soname = OffscreenGlLibrary();
    if (Mapped(soname) > 0) GTEST_SKIP() << soname << " is loaded already in this process";
    struct Case {
        const char *library;
        const char *reason;  // a part of dlerror's text
    };
    // A library that is not there, and one that is there without the functions.
    for (const Case &c : {Case{kNoSuchLibrary, "libvelk-no-such-renderer.so: cannot open shared object file"},
                          Case{"libz.so.1", "undefined symbol: OSMesaCreateContextExt"}}) {
        SCOPED_TRACE(c.library);
        SetOffscreenGlLibraryForTesting(c.library);
        EXPECT_STREQ(OffscreenGlLibrary(), c.library);
        std::string why;
        EXPECT_FALSE(LoadOffscreenGl(&why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;

        velk_test::TempDir dir;
        const std::string err = RunPass(dir);
        // The context is made current once at its creation and once for each
        // of the two images; nothing is drawn or written.
        EXPECT_EQ(err, "Error: can't load the off-screen renderer: " + why +
                           "\nOSMesaMakeCurrent failed!\n.OSMesaMakeCurrent failed!\nOSMesaMakeCurrent failed!\n");
        EXPECT_TRUE(Listing(dir / "images").empty());
        EXPECT_EQ(OS->context, nullptr);
        EXPECT_EQ(OS->bound, 0);
    }
    SetOffscreenGlLibraryForTesting(nullptr);
    EXPECT_EQ(OffscreenGlLibrary(), soname);
    EXPECT_EQ(Mapped(soname), 0);
}

TEST(OffscreenGl, LoadedByTheFirstImagePassOnceAndReused) {
    const std::string soname = OffscreenGlLibrary();
    ASSERT_EQ(soname.rfind("libOSMesa.so", 0), 0u) << soname;
    // Nothing of Mesa or LLVM behind it before a picture is drawn.
    EXPECT_EQ(Mapped(soname), 0);
    EXPECT_EQ(Mapped("libLLVM"), 0);
    EXPECT_EQ(Mapped("libglapi"), 0);

    velk_test::TempDir first;
    EXPECT_EQ(RunPass(first), ".");
    const std::vector<std::string> names = {"big_lc1_sig1_exp.png", "lc1_sig1_exp.png"};
    EXPECT_EQ(Listing(first / "images"), names);
    EXPECT_EQ(Mapped(soname), 1);
    EXPECT_GE(Mapped("libLLVM"), 1);

    // A later load reuses the library: another name is not even tried.
    SetOffscreenGlLibraryForTesting(kNoSuchLibrary);
    std::string why;
    EXPECT_TRUE(LoadOffscreenGl(&why));
    EXPECT_EQ(why, "");
    SetOffscreenGlLibraryForTesting(nullptr);

    velk_test::TempDir second;
    EXPECT_EQ(RunPass(second), ".");
    EXPECT_EQ(Mapped(soname), 1);
    for (const std::string &name : names) {
        const std::string bytes = FileBytes(first / "images" / name);
        EXPECT_FALSE(bytes.empty()) << name;
        EXPECT_TRUE(bytes == FileBytes(second / "images" / name)) << name;
    }
}

}  // namespace
