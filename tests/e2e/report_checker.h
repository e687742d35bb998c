// A page that a headless browser loads beside an HTML report: it opens every
// page of the report in an iframe and writes, for each, what it found (its
// scripts, the natural size of every image and of every linked PNG, whether
// every link reaches a file, the total rating shown) as lines of text into
// its own body, which --dump-dom then prints.
#pragma once

#include <string>
#include <vector>

namespace e2e {

// The checker page for the pages (names relative to the checker's folder).
std::string ReportCheckerPage(const std::vector<std::string> &pages);

}  // namespace e2e
