/*
 * Tests StartBrowser against a shell script that stands in for the browser and writes each
 * argument on its own line into a file beside itself. BrowserRun builds that script and a fresh
 * workspace that names it, with a page and the -b flag set. Each test changes one workspace field,
 * moves into the work directory, and checks the argument file, its absence, the warning text or
 * the exit code.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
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
    // The script writes to args.tmp and then renames it, so args appears only when complete and
    // WaitForFile never reads half a list.
    WriteFile(script, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$(dirname \"$0\")/args.tmp\"\n"
                      "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args\"\n");
    fs::permissions(script, fs::perms::owner_all);
    return script.string();
}

std::string WaitForFile(const fs::path &path) {
    // Polls up to 500 times at 10 ms, about five seconds, then reads whatever is there.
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
        // The workspace points into this object's strings, so it must not be used after the
        // BrowserRun is gone.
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
    // The page name holds a blank, yet it arrives as one argument: the absolute path under html/
    // of the working directory.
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
        // Absence cannot be polled for, so the test gives a browser 200 ms to appear before
        // checking.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(fs::exists(run.work / "args")) << variant;
    }
}

// -b without a browser in VELKrate.cfg or the environment: the run ends as
// usual, and the message channel says how to name one.
TEST(Browser, NoBrowserKnownIsAWarningThatSaysWhereToNameOne) {
    BrowserRun run;
    ScopedChdir inWork(run.work.path());
    run.ws->browser = nullptr;
    run.ws->installDir = const_cast<char *>("/opt/velk");
    const fs::path messages = run.work / "messages";
    run.ws->messageFile = std::fopen(messages.c_str(), "w");
    testing::internal::CaptureStderr();
    StartBrowser();
    const std::string err = testing::internal::GetCapturedStderr();
    std::fclose(run.ws->messageFile);
    run.ws->messageFile = nullptr;
    const std::string warning =
        "Warning: option -b, but no browser is known: add a line BROWSER /path/to/browser to "
        "/opt/velk/config/VELKrate.cfg or set the environment variable BROWSER\n";
    EXPECT_EQ(err, warning);
    EXPECT_EQ(ReadFile(messages), warning);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(run.work / "args"));
}

TEST(BrowserDeathTest, ABrowserThatCannotRunEndsTheRun) {
    BrowserRun run;
    // Without execute permission the script cannot start, and the run exits with code 1.
    fs::permissions(run.browser, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EXIT(StartBrowser(), testing::ExitedWithCode(1), "^Can't start browser, check VELKrate.cfg\n$");
}

}  // namespace
