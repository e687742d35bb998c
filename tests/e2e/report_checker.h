// Pages that a headless browser loads beside an HTML report: each opens pages
// of the report one after the other in an iframe, inspects them and writes
// what it found as lines of text into its own body, which --dump-dom then
// prints; CheckerLines reads the lines back. RunChromium runs the browser.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace e2e {

extern const char *const kChromium;

// Headless Chromium with a fresh profile in a temporary directory, without
// network services, bounded in time, in workDir; nullopt when the browser is
// not installed (scripts/install-deps installs it).
std::optional<RunResult> RunChromium(const std::filesystem::path &workDir, const std::vector<std::string> &args);

// For every page (names relative to the checker's folder): "PAGE name
// scripts=N", "IMG name src WxH" for every image, "LINK name href ok|missing"
// for every link and "BIG name href WxH" for every linked PNG, "TOTAL text"
// for the total rating shown.
std::string ReportCheckerPage(const std::vector<std::string> &pages);

// For every page: writes the body rows of the page's sortable table, then
// clicks the head cell that reads `column` twice and writes them after each
// click: each time "SORTED name N" (N = 0, 1, 2 clicks so far), one
// "ROW cell|cell|..." line per row in its order, and "END".
std::string SortCheckerPage(const std::vector<std::string> &pages, const std::string &column);

// A paper's printable width in CSS pixels (96 to the inch).
struct Paper {
    std::string name;
    int width;
};

// For every paper and every page: lays the page out in a frame as wide as
// the paper's printable width and writes "FIT paper name viewport scroll
// right broken what": the frame's inner width, the page's scroll width, the
// rightmost edge of any element, the number of images that did not load, and
// the element with that edge.
std::string FitCheckerPage(const std::vector<std::string> &pages, const std::vector<Paper> &papers);

// The lines that a checker page wrote, from the DOM that --dump-dom printed,
// up to its closing "DONE"; empty when the checker did not finish.
std::vector<std::string> CheckerLines(const std::string &dom);

}  // namespace e2e
