#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "control/browser.h"
#include "control_test_support.h"
#include "control/records.h"

namespace {

using control_test::FreshWorkspace;
using control_test::ReadFile;
using control_test::ScopedChdir;
using control_test::TempDir;
using control_test::WriteFile;
namespace fs = std::filesystem;

// A browser that writes its arguments, one a line, into "args" beside itself.
std::string FakeBrowser(const TempDir &dir) {
    const fs::path script = dir / "fake browser";
    WriteFile(script, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$(dirname \"$0\")/args.tmp\"\n"
                      "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args\"\n");
    fs::permissions(script, fs::perms::owner_all);
    return script.string();
}

std::string WaitForFile(const fs::path &path) {
    for (int i = 0; i < 500 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ReadFile(path);
}

struct BrowserRun {
    TempDir work;
    std::string browser;
    std::string page = "my page.html";
    Workspace *ws = nullptr;

    BrowserRun() {
        browser = FakeBrowser(work);
        ws = FreshWorkspace();
        ws->browser = browser.data();
        ws->htmlFile = page.data();
        ws->startBrowser = 1;
    }
};

TEST(Browser, StartsWithThePageOfTheWorkingDirectory) {
    BrowserRun run;
    ScopedChdir inWork(run.work.path());
    StartBrowser();
    const std::string cwd = fs::current_path().string();
    EXPECT_EQ(WaitForFile(run.work / "args"), cwd + "/html/my page.html\n");
}

TEST(Browser, NotStartedWithoutFlagBrowserOrHtmlReport) {
    for (int variant = 0; variant < 3; ++variant) {
        BrowserRun run;
        ScopedChdir inWork(run.work.path());
        if (variant == 0) run.ws->startBrowser = 0;
        if (variant == 1) run.ws->browser = nullptr;
        if (variant == 2) run.ws->noHtml = 1;  // option -p, or an OUTPUT_FORMAT without a post-processor
        StartBrowser();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(fs::exists(run.work / "args")) << variant;
    }
}

TEST(BrowserDeathTest, ABrowserThatCannotRunEndsTheRun) {
    BrowserRun run;
    fs::permissions(run.browser, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EXIT(StartBrowser(), testing::ExitedWithCode(1), "^Can't start browser, check VELKrate.cfg\n$");
}

}  // namespace
