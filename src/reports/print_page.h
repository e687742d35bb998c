// The print page html/all_pages.html: the bodies of every page of the report
// in reading order, without their navigation lines, with a page break after
// each page but the last, so that the whole report prints in one go.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The names of the report's pages in reading order (without the directory
// html): the main page, then each load case's page followed by its own signal
// pages, or by each subloadcase's page with that subloadcase's signal pages.
std::vector<std::string> HtmlReportPages();

// Writes the line unless it names the neighbouring load cases or experiments
// or the print page itself.
void PrintHtmlLine(FILE *print, const char *line);

// Copies the body of one page into the print file. The ordinary form puts the
// page break into the first body line that holds "text-align:"; the last
// page's form (lastPage) does not.
void ParseHtmlFile(FILE *page, FILE *print, bool lastPage = false);

// Assembles html/all_pages.html from the pages of the run (in the working
// directory). A page that cannot be read, the main page included, ends the
// run with "Error: File %s can't be opened".
void WriteHtmlPrintPage();
