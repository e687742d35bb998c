// The rating program loads Mesa's off-screen renderer only for the image
// pass: seen in the dynamic loader's own record of the files it opens
// (LD_DEBUG=files, written to standard error).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "e2e_support.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

// The loader's lines that say why it opens a file whose name starts with
// prefix ("needed by" a loaded object or "dynamically loaded by" dlopen).
std::vector<std::string> Opened(const std::string &err, const std::string &prefix) {
    std::vector<std::string> lines;
    size_t at = 0;
    while ((at = err.find("file=" + prefix, at)) != std::string::npos) {
        const size_t end = err.find('\n', at);
        std::string line = err.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.find("needed by") != std::string::npos || line.find("loaded by") != std::string::npos) {
            lines.push_back(std::move(line));
        }
        at = end;
    }
    return lines;
}

RunResult RunTraced(const TempDir &dir, const std::vector<std::string> &args) {
    RunOptions options;
    options.workDir = dir.path();
    options.args = args;
    options.env = {{"INST_PATH", SourceDir().string()}, {"BROWSER", std::nullopt}, {"LD_DEBUG", "files"}};
    return Run(VELKRATE_BIN, options);
}

TEST(OffscreenGlLoading, OnlyTheRunThatDrawsLoadsTheRendererOnce) {
    TempDir dir;
    fs::copy(ExampleDir(), dir.path(), fs::copy_options::recursive);

    const RunResult usage = RunTraced(dir, {});
    EXPECT_EQ(usage.exitCode, 1);
    const RunResult noReport = RunTraced(dir, {"-p", "crash_study.ctl"});
    ASSERT_EQ(noReport.exitCode, 0) << noReport.err;
    EXPECT_TRUE(fs::exists(dir / "result_VELKrate.txt"));
    for (const RunResult *run : {&usage, &noReport}) {
        // The trace itself is there: the program's own libraries are listed.
        EXPECT_FALSE(Opened(run->err, "libpng").empty()) << run->err;
        EXPECT_EQ(Opened(run->err, "libOSMesa"), std::vector<std::string>{});
        EXPECT_EQ(Opened(run->err, "libLLVM"), std::vector<std::string>{});
    }

    const RunResult report = RunTraced(dir, {"crash_study.ctl"});
    ASSERT_EQ(report.exitCode, 0) << report.err;
    EXPECT_TRUE(fs::is_regular_file(dir / "images" / "big_lc1_sub1_sig1_exp.png"));
    const std::vector<std::string> mesa = Opened(report.err, "libOSMesa");
    ASSERT_EQ(mesa.size(), 1u) << report.err;
    EXPECT_NE(mesa[0].find("dynamically loaded by"), std::string::npos) << mesa[0];
    EXPECT_EQ(Opened(report.err, "libLLVM").size(), 1u);
}

}  // namespace
