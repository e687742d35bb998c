/*
 * Writes the HTML report: the main page listing load cases, one page per load case, pages for
 * subloadcases when some load case has no signals of its own, one page per signal and the print
 * page. Each page fills a template from the installation's html folder with FillHtmlTemplate,
 * passing word replacements and table callbacks that write rows and sum the weights. The main page
 * must come first: it stores the date text in WS->dateText, which every later page reads. The main
 * page's name is checked to be a plain file name that no other report page uses.
 */
#include "reports/html_report.h"

#include <cstdio>
#include <algorithm>
#include <vector>

#include "base/input_files.h"
#include "base/message_format.h"
#include "base/messages.h"
#include "base/output_files.h"
#include "control/output_names.h"
#include "control/rated_cases.h"
#include "control/records.h"
#include "reports/html_escape.h"
#include "reports/html_fill.h"
#include "reports/html_signal_pages.h"
#include "reports/print_page.h"

namespace {

// When set, replaces the current time for the main page's date so tests get a fixed text.
std::optional<std::time_t> g_fixedTime;

std::string TemplatePath(const char *name) { return VelkFormat("%s/html/%s", OrEmpty(WS->installDir), name); }

// A template other than the main page's; the ones already open are closed first.
FILE *OpenTemplate(const char *name, std::vector<FILE *> &open) {
    const std::string path = TemplatePath(name);
    // A missing template ends the run through HtmlFileError with the full path in the text.
    FILE *tpl = OpenInputFile(path.c_str());
    if (tpl == nullptr) {
        for (FILE *f : open) std::fclose(f);
        HtmlFileError(VelkFormat("Template file %s can't be opened", path.c_str()));
    }
    open.push_back(tpl);
    return tpl;
}

FILE *CreatePage(const std::string &path) {
    FILE *page = CreateOutputFile(path);
    if (page == nullptr) HtmlFileError(VelkFormat("Error: File %s can't be created", path.c_str()));
    return page;
}

// Cases of this method show their rating in parentheses in every list.
bool IsIso18571(const Loadcase &lc) { return lc.METHOD == kMethodIso18571; }

void WriteMainPage() {
    WriteToLogFile("Writing HTML main page\n");
    const std::string tplPath = TemplatePath("mainTPL.html");
    FILE *tpl = OpenInputFile(tplPath.c_str());
    if (tpl == nullptr) {
        VelkPrintMessage("Template file can't be opened: ");
        VelkPrintError(tplPath.c_str());
    }
    const std::string pagePath = InFolder(OutputFolder::kHtml, OrEmpty(WS->htmlFile));
    FILE *page = CreateOutputFile(pagePath);
    if (page == nullptr) {
        std::fclose(tpl);
        VelkPrintMessage("Error: Can't create file ");
        VelkPrintError(pagePath.c_str());
    }
    const std::string date = HtmlDateText(g_fixedTime ? *g_fixedTime : std::time(nullptr));
    // Stored for the case pages, which put the same date into DATUM without computing it again.
    std::snprintf(WS->dateText, sizeof WS->dateText, "%s", date.c_str());

    const GlobalParams &p = *WS->params;
    // Both are set by the TABELLE_LC callback and read by TABELLE_RATING, so the list must precede
    // the rating in the template; with weights 1 and 2 the rating row shows 3.
    bool listIso = false;
    double weightSum = 0.0;
    const std::vector<HtmlWord> words = {
        {"DES_MOD", HtmlEscape(p.DES_MOD)},
        {"DES_GLO", HtmlEscape(p.DES_GLO)},
        {"DATUM", WS->dateText},
    };
    const std::vector<HtmlTable> tables = {
        {"TABELLE_LC",
         [&](FILE *out) {
             for (int l = 0; l < WS->loadcaseCount; ++l) {
                 const Loadcase &lc = WS->loadcases[l];
                 // A single ISO 18571 load case puts the total rating in parentheses as well.
                 if (IsIso18571(lc)) listIso = true;
                 // The text starts with ">" because the cell opener leaves its tag open.
                 const std::string link = "><a href=\"" + CasePageName(CasePlace::FromIndices(l)) + "\">" +
                                          HtmlEscape(lc.NAM_LC) + "</a></th>\n";
                 WriteHtmlListRow(out, l + 1, link, lc.rating, IsIso18571(lc), lc.WF_LC);
                 weightSum += lc.WF_LC;
             }
         }},
        {"TABELLE_RATING", [&](FILE *out) { WriteHtmlRatingRow(out, p.totalResult, listIso, weightSum); }},
    };
    FillHtmlTemplate(tpl, page, words, tables);
    CloseOutputFile(page, pagePath);
    std::fclose(tpl);
}

// The load-case page (sub < 0) or the page of subloadcase sub of load case l.
// Returns whether it listed subloadcases.
bool WriteCasePage(FILE *tpl, int l, int sub) {
    const Loadcase &owner = WS->loadcases[l];
    const bool isSub = sub >= 0;
    const Loadcase &lc = isSub ? owner.subloadcases[sub] : owner;
    const int L = l + 1;
    // sub -1 gives k 0, so a load-case page is named by FromNumbers(L, 0).
    const int k = sub + 1;
    const int count = isSub ? owner.subloadcaseCount : WS->loadcaseCount;
    const int number = isSub ? k : L;
    // A load case without signals of its own lists its subloadcases instead.
    const bool listsSubcases = !isSub && lc.signalCount == 0;
    // The page of the case `step` places away: another subloadcase of the
    // same load case, or another load case.
    auto neighbour = [&](int step) {
        // On subloadcase page k = 2 of 3, step -1 names subloadcase 1 and step +1 subloadcase 3 of
        // the same load case.
        return CasePageName(isSub ? CasePlace::FromNumbers(L, k + step) : CasePlace::FromNumbers(L + step));
    };
    const std::string path = InFolder(OutputFolder::kHtml, CasePageName(CasePlace::FromNumbers(L, k)));
    // One template serves every page of its kind, so it is read again from the start.
    std::rewind(tpl);
    FILE *page = CreatePage(path);

    std::string prev, next;
    // The first page gets no Previous link and the last no Next; their placeholders are then
    // replaced by nothing.
    if (number > 1)
        prev = "<a href=\"" + neighbour(-1) + (isSub ? "\">Previous Experiment</a>" : "\">Previous Loadcase</a>");
    if (number < count)
        next = "<a href=\"" + neighbour(1) + (isSub ? "\">Next Experiment</a>" : "\">Next Loadcase</a>");

    double weightSum = 0.0;
    const std::vector<HtmlWord> words = {
        {"DES_MOD", HtmlEscape(WS->params->DES_MOD)},
        {"NAM_LC", HtmlEscape(lc.NAM_LC)},
        {"DES_LC", HtmlEscape(lc.DES_LC)},
        {"DATUM", WS->dateText},
        {"EXP_SIG", lc.signalCount == 0 ? "Experiment" : "Signals"},
        {"EXPERIMENT", VelkFormat("%d", number)},
        {"LOADCASE", VelkFormat("%d", L)},
        {"LINK_PREV_LC", prev},
        {"LINK_NEXT_LC", next},
        {"LINK_UP", isSub ? "<a href=\"" + CasePageName(CasePlace::FromNumbers(L)) + "\">Up to Loadcase</a>"
                          : std::string()},
        {"LINK_MAIN", HtmlMainPageLink()},
    };
    const std::vector<HtmlTable> tables = {
        {"TABELLE_SIGNAL",
         [&](FILE *out) {
             if (listsSubcases) {
                 // Subloadcase rows link to their own pages and add their weights for
                 // TABELLE_LC_RATING.
                 for (int s = 0; s < lc.subloadcaseCount; ++s) {
                     const Loadcase &slc = lc.subloadcases[s];
                     const std::string link = "><a href=\"" + CasePageName(CasePlace::FromNumbers(L, s + 1)) +
                                              "\">" + HtmlEscape(slc.NAM_LC) + "</a></th>\n";
                     WriteHtmlListRow(out, s + 1, link, slc.rating, IsIso18571(slc), slc.WF_LC);
                     weightSum += slc.WF_LC;
                 }
                 return;
             }
             for (int s = 0; s < lc.signalCount; ++s) {
                 const Signal &sig = lc.signals[s];
                 const std::string target = SignalPageName(SignalPlace::FromNumbers(L, k, s + 1));
                 const std::string link = "><a href=\"" + target + "\">" + HtmlEscape(sig.name) + "</a></th>\n";
                 // Signal ratings are never parenthesised, whatever the method.
                 WriteHtmlListRow(out, s + 1, link, sig.C3, false, sig.WF);
                 weightSum += sig.WF;
             }
         }},
        {"TABELLE_LC_RATING", [&](FILE *out) { WriteHtmlRatingRow(out, lc.rating, IsIso18571(lc), weightSum); }},
    };
    FillHtmlTemplate(tpl, page, words, tables);
    CloseOutputFile(page, path);
    // True only when the page lists subloadcases and there is at least one, so subcase pages are
    // needed.
    return listsSubcases && lc.subloadcaseCount > 0;
}

void WriteSignalPage(FILE *const templates[3], const Loadcase &lc, int l, int sub, int s) {
    const std::string path = InFolder(OutputFolder::kHtml, SignalPageName(SignalPlace::FromIndices(l, sub, s)));
    FILE *page = CreatePage(path);
    // ISO 9790 signals use the biofidelity template, ISO 18571 ones the third, every other method
    // signalTPL.html.
    FILE *tpl = lc.METHOD == kMethodIso9790 ? templates[1] : IsIso18571(lc) ? templates[2] : templates[0];
    std::rewind(tpl);
    ParseHtmlSignalPages(&lc, l, sub, s, &lc.signals[s], tpl, page);
    CloseOutputFile(page, path);
}

}  // namespace

std::string HtmlDateText(std::time_t when) {
    // The program never leaves the C locale, so "%b" gives the C month names
    // and "%e" the day behind a blank when it has one digit: the text that
    // ctime shows between weekday and clock time.
    std::tm local{};
    // A time that localtime_r cannot convert gives an empty date.
    if (localtime_r(&when, &local) == nullptr) return "";
    char text[64];
    const size_t length = std::strftime(text, sizeof text, "%b %e %Y", &local);
    // strftime returns 0 when the text does not fit, which also yields an empty string.
    return std::string(text, length);
}

void SetHtmlReportTimeForTests(std::optional<std::time_t> when) { g_fixedTime = when; }

std::string HtmlMainPageCollision() {
    const std::string name = OrEmpty(WS->htmlFile);
    const std::vector<std::string> pages = HtmlReportPages();
    // The first entry of HtmlReportPages is left out of the search; an empty result means no
    // collision.
    if (name == kPrintPageName || name == kSortScriptName ||
        std::find(pages.begin() + 1, pages.end(), name) != pages.end())
        return name;
    return std::string();
}

namespace {

bool IsPlainFileName(const std::string &name) {
    // Rejects the empty name, "." and ".." and anything with a slash.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

void CheckHtmlMainPageName() {
    // The page goes to "html/<name>": a name with a directory part would
    // write outside html/, over the control file or the last result file.
    const std::string name = OrEmpty(WS->htmlFile);
    if (!IsPlainFileName(name)) VelkFatal("Error: HTML page name %s is not a plain file name", name.c_str());
    const std::string collision = HtmlMainPageCollision();
    if (!collision.empty()) VelkFatal("Error: HTML page name %s is used by the report", collision.c_str());
}

void MakeHtmlDirectories() {
    // Pages go to the html folder and diagrams to the images folder; both exist before any page is
    // written.
    MakeOutputFolder(OutputFolder::kHtml);
    MakeOutputFolder(OutputFolder::kImages);
}

void CopyHtmlSortScript() {
    const std::string source = TemplatePath(kSortScriptName);
    FILE *in = OpenInputFile(source.c_str(), "rb");
    // A missing script is no error: the report is then written without it.
    if (in == nullptr) return;
    // A copy that cannot be created is skipped like a missing script; one
    // cut short by a failed write ends the run like any page.
    const std::string target = InFolder(OutputFolder::kHtml, kSortScriptName);
    FILE *out = CreateOutputFile(target);
    if (out != nullptr) {
        char buffer[8192];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) std::fwrite(buffer, 1, n, out);
        CloseOutputFile(out, target);
    }
    std::fclose(in);
}

// The page steps of OutputHtml without curve files, sessions or images.
void WriteHtmlPages() {
    CheckHtmlMainPageName();
    MakeHtmlDirectories();
    CopyHtmlSortScript();
    WriteHtmlPageSet();
}

void WriteHtmlPageSet() {
    WriteMainPage();

    WriteToLogFile("Writing HTML loadcase pages\n");
    std::vector<FILE *> open;
    FILE *lcTpl = OpenTemplate("loadcaseTPL.html", open);
    bool needSubcasePages = false;
    // |= keeps the flag set once any load case lists subloadcases.
    for (int l = 0; l < WS->loadcaseCount; ++l) needSubcasePages |= WriteCasePage(lcTpl, l, -1);
    std::fclose(lcTpl);
    // The template is already closed, so it leaves the list that a later OpenTemplate failure
    // would close.
    open.clear();

    if (needSubcasePages) {
        WriteToLogFile("Writing HTML subcase pages\n");
        FILE *subTpl = OpenTemplate("subcaseTPL.html", open);
        for (int l = 0; l < WS->loadcaseCount; ++l)
            VisitRatedCases(&WS->loadcases[l], l, [&](Loadcase *, int, int k) {
                // Only calls with k >= 0 write a page; the load-case pages exist already.
                if (k >= 0) WriteCasePage(subTpl, l, k);
            });
        std::fclose(subTpl);
        open.clear();
    }

    WriteToLogFile("Writing HTML signal pages\n");
    FILE *templates[3];
    templates[0] = OpenTemplate("signalTPL.html", open);
    templates[1] = OpenTemplate("biofidelityTPL.html", open);
    templates[2] = OpenTemplate("iso18571TPL.html", open);
    // Each rated case writes one page per signal; the second callback has nothing to do.
    ForEachRatedCase(
        [&](Loadcase *rated, int l, int k) {
            for (int s = 0; s < rated->signalCount; ++s) WriteSignalPage(templates, *rated, l, k, s);
        },
        [](Loadcase *, int) {});
    for (FILE *f : open) std::fclose(f);

    WriteHtmlPrintPage();
}
