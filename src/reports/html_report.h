// The HTML pages of the report: output directories, the table-sorting
// script, the main, load-case, subloadcase and signal pages from the
// installation's templates, and the print page. The pass that adds the curve
// files and the images or sessions is OutputHtml (html_pass.h).
#pragma once

#include <ctime>
#include <optional>
#include <string>

// The pages alone (the directories html and images, sorttable.js, every page
// and the print page), without curve files, post-processor output or images.
void WriteHtmlPages();

// The pass's steps, in the order OutputHtml calls them. A main page whose
// name is no plain file name (empty, ".", "..", or holding a '/'): "Error:
// HTML page name %s is not a plain file name"; one named like a file the
// report writes into html/ itself: "Error: HTML page name %s is used by the
// report". The driver asks before the last run's results are removed; the
// pass asks again before anything is written.
void CheckHtmlMainPageName();
// Creates html and images (mode 0750; an existing directory is no error).
void MakeHtmlDirectories();
// Copies the installation's html/sorttable.js when it can be read; a copy
// that cannot be created is skipped like a missing script.
void CopyHtmlSortScript();
// Main, load-case, subloadcase and signal pages, then the print page.
void WriteHtmlPageSet();

// The run date as the pages show it: month, day (a one-digit day behind two
// blanks) and year, "Dec  5 2026", in the C locale's names.
std::string HtmlDateText(std::time_t when);

// Tests fix the time that the report's date is made from; nullopt restores
// the clock.
void SetHtmlReportTimeForTests(std::optional<std::time_t> when);

// The main page's name when it collides with a file that the report writes
// into html/ itself (all_pages.html, sorttable.js, loadcase%d.html, lc%d_...),
// else empty.
std::string HtmlMainPageCollision();
