/*
 * Builds the single print page from every report page. WriteHtmlPrintPage writes a fixed head,
 * then walks HtmlReportPages in order. For each page, ParseHtmlFile copies only the lines between
 * `<body>` and `</body>`. It drops lines of the page's own navigation, and PrintHtmlLine drops
 * links to neighbours and to the print page. Every page but the last gets a page-break style
 * spliced into its first body line that holds "text-align:".
 */
#include "reports/print_page.h"

#include <cstring>
#include <vector>

#include "base/input_files.h"
#include "base/message_format.h"
#include "base/messages.h"
#include "base/output_files.h"
#include "base/text_helpers.h"
#include "control/output_names.h"
#include "control/rated_cases.h"
#include "control/records.h"
#include "reports/html_fill.h"

namespace {

// The head ends by opening `<body>`; WriteHtmlPrintPage closes it after the last page.
constexpr const char *kPrintHead[] = {
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n",
    "<html lang=\"de-de\">\n",
    "<head>\n",
    "<meta content=\"text/html; charset=ISO-8859-1\" http-equiv=\"content-type\">\n",
    "<title>AlleSeiten</title>\n",
    "</head>\n",
    "<body>\n",
};

// Lines of a page's own navigation, dropped from its body.
constexpr const char *kPageLinks[] = {">Up to Summary<", ">Up to Experiment<", ">Up to Loadcase<",
                                      ">Previous Signal<", ">Next Signal<"};
// Unlike kPageLinks, these are filtered through PrintHtmlLine, which also filters a line with no
// break spliced in.
constexpr const char *kPrintLinks[] = {">Previous Experiment<", ">Next Experiment<", ">Previous Loadcase<",
                                       ">Next Loadcase<", kPrintPageName};

constexpr const char *kBreak = "page-break-after:always; ";

bool Contains(const char *line, const char *text) { return std::strstr(line, text) != nullptr; }

template <size_t N>
bool ContainsAny(const char *line, const char *const (&texts)[N]) {
    for (const char *text : texts)
        if (Contains(line, text)) return true;
    return false;
}

// White space of the C library below 128; any other byte ends the trim.
bool Blank(char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // Bytes of 128 and above are never trimmed, so an ISO-8859-1 non-breaking space (0xA0) at a
    // line's edge stays in the text.
    return byte < 128 && c_isspace(byte) != 0;
}

std::string Trimmed(const char *begin, const char *end) {
    while (begin < end && Blank(*begin)) ++begin;
    while (end > begin && Blank(end[-1])) --end;
    return std::string(begin, end);
}

void WriteTrimmedLine(FILE *print, const char *begin, const char *end) {
    const std::string text = Trimmed(begin, end);
    // A piece that is empty after trimming, such as a bare `<body>` line, writes nothing, not even
    // a line feed.
    if (text.empty()) return;
    std::fputs(text.c_str(), print);
    std::fputc('\n', print);
}

}  // namespace

std::vector<std::string> HtmlReportPages() {
    // The main page always comes first; OrEmpty stands in an empty name when htmlFile is null.
    std::vector<std::string> pages = {OrEmpty(WS->htmlFile)};
    ForEachRatedCase(
        [&](Loadcase *rated, int l, int k) {
            // The first callback adds a case page only when k is 0 or more (a subloadcase);
            // load-case pages come from the second callback.
            if (k >= 0) pages.push_back(CasePageName(CasePlace::FromIndices(l, k)));
            for (int s = 0; s < rated->signalCount; ++s)
                pages.push_back(SignalPageName(SignalPlace::FromIndices(l, k, s)));
        },
        [&](Loadcase *, int l) { pages.push_back(CasePageName(CasePlace::FromIndices(l))); });
    return pages;
}

void PrintHtmlLine(FILE *print, const char *line) {
    if (ContainsAny(line, kPrintLinks)) return;
    std::fputs(line, print);
}

void ParseHtmlFile(FILE *page, FILE *print, bool lastPage) {
    char line[kHtmlPieceBuffer];
    bool inBody = false;
    // Starting as already written means the last page never gets a break.
    bool breakWritten = lastPage;
    while (std::fgets(line, sizeof line, page) != nullptr) {
        const char *end = line + std::strlen(line);
        if (!inBody) {
            const char *body = std::strstr(line, "<body>");
            if (body == nullptr) continue;
            inBody = true;
            const char *rest = body + std::strlen("<body>");
            const char *close = std::strstr(rest, "</body>");
            WriteTrimmedLine(print, rest, close != nullptr ? close : end);
            // A body that opens and closes on the same line ends the page there.
            if (close != nullptr) return;
            continue;
        }
        if (const char *close = std::strstr(line, "</body>")) {
            WriteTrimmedLine(print, line, close);
            return;
        }
        if (!breakWritten) {
            if (const char *align = std::strstr(line, "text-align:")) {
                // Splices the break in front of the alignment, e.g. `<p
                // style="text-align:center">` becomes `<p style="page-break-after:always;
                // text-align:center">`.
                std::fwrite(line, 1, static_cast<size_t>(align - line), print);
                std::fputs(kBreak, print);
                std::fputs(align, print);
                breakWritten = true;
                // The line carrying the break is written without the link checks below.
                continue;
            }
        }
        // Own navigation lines are dropped whole; only the remaining lines reach PrintHtmlLine.
        if (ContainsAny(line, kPageLinks)) continue;
        PrintHtmlLine(print, line);
    }
}

void WriteHtmlPrintPage() {
    WriteToLogFile("Writing HTML print pages\n");
    const std::string printPath = InFolder(OutputFolder::kHtml, kPrintPageName);
    FILE *print = CreateOutputFile(printPath);
    if (print == nullptr) {
        std::fputs(VelkFormat("Error: File %s can't be opened", printPath.c_str()).c_str(), stderr);
        // Runs when the print file cannot be created; the header states that a failed page ends
        // the run.
        HtmlFileError("Error: File all_pages.html can't be created");
    }
    for (const char *line : kPrintHead) std::fputs(line, print);
    const std::vector<std::string> pages = HtmlReportPages();
    for (size_t i = 0; i < pages.size(); ++i) {
        const std::string path = InFolder(OutputFolder::kHtml, pages[i]);
        FILE *page = OpenInputFile(path.c_str());
        if (page == nullptr) {
            // The partly written print file is closed before the run ends.
            std::fclose(print);
            HtmlFileError(VelkFormat("Error: File %s can't be opened", path.c_str()));
        }
        // Only the final page is passed lastPage, so only it ends without a page break.
        ParseHtmlFile(page, print, i + 1 == pages.size());
        std::fclose(page);
    }
    std::fputs("</body>\n", print);
    std::fputs("</html>", print);
    CloseOutputFile(print, printPath);
}
