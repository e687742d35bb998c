/*
 * Fills one signal page from its template by handing FillHtmlTemplate a list of placeholder words
 * and one LEGEND table writer. The words come from the signal's ratings, the (sub)load case,
 * WS->params and the page names of neighbouring signals. WriteHtmlLegend builds the legend rows
 * for the page's rating method, and every swatch colour in them goes through GetHtmlColor.
 * WS->config and WS->params are shared state read here; WS->dateText is taken as it stands, so it
 * must be set before any page is filled.
 */
#include "reports/html_signal_pages.h"

#include <cstring>
#include <vector>

#include "base/message_format.h"
#include "control/output_names.h"
#include "reports/html_escape.h"
#include "reports/html_fill.h"
#include "reports/result_file.h"
#include "reports/time_text.h"

namespace {

// Writes exactly text.size() bytes with fwrite, so no terminating character is needed or written.
void Put(FILE *page, const std::string &text) { std::fwrite(text.data(), 1, text.size(), page); }

// Falls back to an empty size when WS->params is null, so the legend cells are still well formed.
const char *FontSmall() { return WS->params != nullptr ? WS->params->FONT_SMALL : ""; }

// Legend cells; every cell carries the small font size.
std::string Swatch(const std::string &font, int color) {
    // The colour is drawn as a short, thick horizontal rule inside a 5% cell; each %% in the
    // format becomes a literal %.
    return VelkFormat("        <td style=\"width: 5%%; font-size: %s;\" ><hr color=%s width=\"80%%\" size=3 "
                      "noshade=\"noshade\"></td>\n",
                      font.c_str(), GetHtmlColor(color).c_str());
}
// Same swatch as Swatch, but with a left border, which draws the dividing line in front of the
// right-hand legend column.
std::string BarSwatch(const std::string &font, int color) {
    return VelkFormat("        <td style=\"width: 5%%; font-size: %s; border-left:2px solid black;\"><hr color=%s "
                      "width=\"80%%\" size=3 noshade=\"noshade\"></td>\n",
                      font.c_str(), GetHtmlColor(color).c_str());
}
// A white rule keeps the right column's left border on rows past the fifth, where that column has
// no entry.
std::string WhiteBar(const std::string &font) {
    return VelkFormat("        <td style=\"width: 5%%; font-size: %s; border-left:2px solid black;\"><hr "
                      "color=\"white\" width=\"1%%\" size=3 noshade=\"noshade\"></td>\n",
                      font.c_str());
}
// A text cell of 95 or 45 per cent; the text is already escaped.
std::string Text(const std::string &font, int width, const std::string &text) {
    return VelkFormat("        <td style=\"width: %d%%; font-size: %s;\">%s</td>\n", width, font.c_str(),
                      text.c_str());
}
// Padding for a left column that has no test on this row; Empty45 and Empty45B differ only in the
// spacing inside the style text.
std::string Empty5(const std::string &font) {
    return VelkFormat("        <td style=\"width: 5%%; font-size: %s;\"></td>\n", font.c_str());
}
std::string Empty45(const std::string &font) {
    return VelkFormat("        <td style=\"width: 45%%;font-size: %s;\"></td>\n", font.c_str());
}
std::string Empty45B(const std::string &font) {
    return VelkFormat("        <td style=\"width: 45%%; font-size: %s;\"></td>\n", font.c_str());
}

// Wraps already formatted cells in one table row.
std::string Row(const std::string &cells) { return "        <tr>\n" + cells + "        </tr>\n"; }

// The label of data file i's curve of this signal.
std::string TestLabel(const Loadcase *loadcase, int datafile, int signalIndex) {
    // Returns an empty label when the data file or curve is out of range or its array is null, so
    // a legend row can still be drawn for a missing test.
    if (datafile < 0 || datafile >= loadcase->datafileCount || loadcase->datafiles == nullptr) return "";
    const Datafile &file = loadcase->datafiles[datafile];
    if (file.curves == nullptr || signalIndex < 0 || signalIndex >= file.curveCount) return "";
    return HtmlEscape(file.curves[signalIndex].label);
}

// Empty when the signal has no CAE curve.
std::string SimulationLabel(const Signal *signal) {
    return signal->caeCurve != nullptr ? HtmlEscape(signal->caeCurve->label) : std::string();
}

// Cycles through the configured curve colours: with three colours, curve i = 4 gets
// curveColors[1].
int CurveColor(const DiagramConfig &config, int i) {
    if (config.curveColorCount <= 0 || config.curveColors == nullptr) return kNotGiven;
    return config.curveColors[i % config.curveColorCount];
}

// ISO 9790 names the rating type, and each "5" variant shares the text of its plain type; an
// unknown type gives an empty text. Every method other than the two ISO ones reads "Velk".
const char *MethodText(int method, int ratingType) {
    if (method == kMethodIso9790) {
        switch (ratingType) {
            case kRatingCorridor: return "Corridor";
            case kRatingPeak: return "Peak";
            case kRatingPeakLow5:
            case kRatingPeakLow: return "Peak lower limit";
            case kRatingPeakHigh5:
            case kRatingPeakHigh: return "Peak upper limit";
            default: return "";
        }
    }
    if (method == kMethodIso18571) return "ISO18571";
    return "Velk";
}

// The corridor file's name behind its last "/".
std::string FileBaseName(const char *path) {
    // A null path gives an empty name; a path without '/' is returned whole, and "corr/a.dat"
    // gives "a.dat".
    if (path == nullptr) return "";
    const char *slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// The image as the page in html/ refers to it.
std::string ImageLink(const SignalPlace &place, Picture picture, ImageSize size) {
    // Builds the image path relative to the html folder, pointing into the sibling images folder.
    return FromSiblingFolder(OutputFolder::kImages, ImageFileName(place, picture, size));
}

}  // namespace

std::string GetHtmlColor(int index) {
    // The fixed negative codes are checked before the table, so they never reach the table lookup.
    switch (index) {
        case -2:
        case -6: return "\"black\"";
        case -5: return "\"blue\"";
        case -4: return "\"green\"";
        case -3: return "\"red\"";
        default: break;
    }
    const DiagramConfig *config = WS->config;
    // Any other negative code, a missing configuration or table, or an index past the table gives
    // black.
    if (index < 0 || config == nullptr || config->colors == nullptr || index >= config->colorCount)
        return "\"black\"";
    const ColorDef &c = config->colors[index];
    // Each channel is scaled from 0..1 to 0..255, truncated and masked to one byte, so it prints
    // as two hex digits: r = 1.0, g = 0.5, b = 0 gives "#ff7f00".
    return VelkFormat("\"#%02x%02x%02x\"", static_cast<unsigned>(static_cast<int>(c.r * 255.0f)) & 0xffu,
                      static_cast<unsigned>(static_cast<int>(c.g * 255.0f)) & 0xffu,
                      static_cast<unsigned>(static_cast<int>(c.b * 255.0f)) & 0xffu);
}

void WriteHtmlLegend(FILE *page, const Loadcase *loadcase, int signalIndex, const Signal *signal) {
    // A zero-filled configuration used when WS->config is null; its colours then all come out
    // black, because GetHtmlColor also finds no table.
    static const DiagramConfig kNoConfig = {};
    const DiagramConfig &config = WS->config != nullptr ? *WS->config : kNoConfig;
    // Escaped once and reused in every cell.
    const std::string font = HtmlEscape(FontSmall());
    std::string rows;
    // ISO 9790 shows only data file 0's test and the two corridors, with plain swatches.
    if (loadcase->METHOD == kMethodIso9790) {
        rows += Row(Swatch(font, config.experimentcolor) + Text(font, 95, TestLabel(loadcase, 0, signalIndex)));
        rows += Row(Swatch(font, config.outercolor) + Text(font, 95, "Limits Outer corridor"));
        rows += Row(Swatch(font, config.innercolor) + Text(font, 95, "Limits inner corridor"));
    } else if (loadcase->METHOD == kMethodIso18571) {
        rows += Row(BarSwatch(font, config.experimentcolor) + Text(font, 95, "Average of tests"));
        rows += Row(BarSwatch(font, config.simulationcolor) + Text(font, 95, SimulationLabel(signal)));
        rows += Row(BarSwatch(font, config.referencecolor) + Text(font, 95, "CAE cut and shifted"));
        rows += Row(BarSwatch(font, config.outercolor) + Text(font, 95, "Limits Outer corridor"));
        rows += Row(BarSwatch(font, config.innercolor) + Text(font, 95, "Limits inner corridor"));
    } else {
        // Other methods lay the legend out in two columns: tests on the left, and average,
        // reference, simulation and corridors on the right. n = 1 gives 4 rows, n = 2..6 gives 5
        // and n = 8 gives 7. With a single test, shift 1 starts the right column at the reference
        // and leaves out the average.
        const int n = loadcase->datafileCount;
        const int rowCount = n == 1 ? 4 : n <= 6 ? 5 : n - 1;
        const int shift = n == 1 ? 1 : 0;
        for (int i = 0; i < rowCount; ++i) {
            std::string cells;
            // The left column lists tests 0 to n - 2. With n = 3, rows 0 and 1 hold tests and rows
            // 2 to 4 stay empty on the left.
            if (i >= 5 || i < n - 1) {
                cells += Swatch(font, CurveColor(config, i)) + Text(font, 45, TestLabel(loadcase, i, signalIndex));
            } else {
                cells += Empty5(font) + Empty45(font);
            }
            // Only the first five rows carry a right-hand entry; with n = 8, rows 5 and 6 get the
            // white bar.
            if (i < 5) {
                switch (i + shift) {
                    case 0:
                        cells += BarSwatch(font, config.experimentcolor) + Text(font, 45, "Average of experiments");
                        break;
                    case 1:
                        cells += BarSwatch(font, config.referencecolor) +
                                 Text(font, 45, "cross-correlation reference");
                        break;
                    case 2: cells += BarSwatch(font, config.simulationcolor) + Text(font, 45, SimulationLabel(signal)); break;
                    case 3: cells += BarSwatch(font, config.outercolor) + Text(font, 45, "Limits Outer corridor"); break;
                    default: cells += BarSwatch(font, config.innercolor) + Text(font, 45, "Limits inner corridor"); break;
                }
            } else {
                cells += WhiteBar(font) + Empty45B(font);
            }
            rows += Row(cells);
        }
    }
    // The whole legend is built first and then written in one call.
    Put(page, rows);
}

void ParseHtmlSignalPages(const Loadcase *loadcase, int loadcaseIndex, int subloadcaseIndex, int signalIndex,
                          const Signal *signal, FILE *tpl, FILE *page) {
    const GlobalParams *params = WS->params;
    // Numbers from 1 for display and page names; k is 0 for a load case without subloadcases.
    const int L = loadcaseIndex + 1;
    const int k = subloadcaseIndex + 1;  // 0 for a plain load case
    const int s = signalIndex + 1;
    const bool sub = subloadcaseIndex >= 0;
    const Signal &g = *signal;
    // The same interval text is offered under both spellings, INTERVALL and INTERVAL.
    const std::string interval = PrintTime(g.t_min) + " - " + PrintTime(g.t_max);
    const std::string dash = "-";
    // When the corridor comes from a file, a_0 and b_0 are shown as "-".
    const bool fromFile = g.corridorFileCurveCount != 0;

    const SignalPlace place = SignalPlace::FromIndices(loadcaseIndex, subloadcaseIndex, signalIndex);
    const std::string loadcaseLink =
        "<a href=\"" + CasePageName(CasePlace::FromNumbers(L)) + "\">Up to Loadcase</a>";
    std::string linkUp;
    // For a subloadcase, LINK_UP closes the template's header cell and opens a second one, so one
    // placeholder yields both the experiment link and the load-case link.
    if (sub) {
        linkUp = "<a href=\"" + CasePageName(place.Case()) +
                 "\">Up to Experiment</a></th>\n          <th style=\"width: "
                 "20%;text-align: left;  font-weight: normal;\">" +
                 loadcaseLink;
    } else {
        linkUp = loadcaseLink;
    }
    // The page of the signal `step` places away, in the same (sub)load case.
    auto neighbour = [&](int step) { return SignalPageName(SignalPlace::FromNumbers(L, k, s + step)); };

    // VALUE_EX and VALUE_YN carry a third value, the length of a longer name: "VALUE_EXPK" gives
    // 10 and "VALUE_YNORM" gives 11. VALUE_DELTA is m0 * t_inter printed as a time, and VALUE_G1G2
    // is the sum g_1 + g_2.
    const std::vector<HtmlWord> words = {
        {"DATUM", WS->dateText},
        {"DES_MOD", HtmlEscape(params->DES_MOD)},
        {"GRADE_Z", GradeWord(g.C1)},
        {"GRADE_R", GradeWord(g.C3)},
        {"GRADE_EP", GradeWord(g.P)},
        {"GRADE_EM", GradeWord(g.G)},
        {"GRADE_ES", GradeWord(g.V)},
        {"NAM_LC", HtmlEscape(loadcase->NAM_LC)},
        {"LOAD_EXP", sub ? "Experiment" : "Load Case"},
        {"EXPERIMENT", VelkFormat("%d", sub ? k : L)},
        {"LOADCASE", sub ? VelkFormat("Load Case %d", L) : std::string()},
        {"FUNCTION_A", HtmlEscape(FileBaseName(g.corridorFile).c_str())},
        {"IMAGE1_BIG", ImageLink(place, Picture::kExp, ImageSize::kBig)},
        {"IMAGE2_BIG", ImageLink(place, Picture::kRes, ImageSize::kBig)},
        {"IMAGE1", ImageLink(place, Picture::kExp, ImageSize::kSmall)},
        {"IMAGE2", ImageLink(place, Picture::kRes, ImageSize::kSmall)},
        {"INTERVALL", interval},
        {"INTERVAL", interval},
        {"LINK_PREV", s == 1 ? std::string() : "<a href=\"" + neighbour(-1) + "\">Previous Signal</a>"},
        {"LINK_NEXT",
         s >= loadcase->signalCount ? std::string() : "<a href=\"" + neighbour(1) + "\">Next Signal</a>"},
        {"LINK_UP", linkUp},
        {"LINK_MAIN", HtmlMainPageLink()},
        {"METHOD", MethodText(loadcase->METHOD, g.ratingType)},
        {"NAM_SIG", HtmlEscape(g.name)},
        {"SIGNAL", VelkFormat("%d", s)},
        {"VALUE_DELTA_MINMAX", PrintTime(g.D_min) + " - " + PrintTime(g.D_max)},
        {"VALUE_DELTA", PrintTime(g.m0 * g.t_inter)},
        {"VALUE_EX", VelkFormat("%d", params->K), sizeof "VALUE_EXPK" - 1},
        {"VALUE_YN", ResultText(g.Y_norm), sizeof "VALUE_YNORM" - 1},
        {"VALUE_A0", fromFile ? dash : ResultText(g.a_0)},
        {"VALUE_B0", fromFile ? dash : ResultText(g.b_0)},
        {"VALUE_C3", ResultText(g.C3)},
        {"VALUE_C2", ResultText(g.C2)},
        {"VALUE_C1", ResultText(g.C1)},
        {"VALUE_FXY", ResultText(g.energyRatio)},
        {"VALUE_G1G2", ResultText(g.g_1 + g.g_2)},
        {"VALUE_GV", ResultText(g.g_V)},
        {"VALUE_GG", ResultText(g.g_G)},
        {"VALUE_GP", ResultText(g.g_P)},
        {"VALUE_G1", ResultText(g.g_1)},
        {"VALUE_G2", ResultText(g.g_2)},
        {"VALUE_KG", VelkFormat("%d", params->K_G)},
        {"VALUE_KP", VelkFormat("%d", params->K_P)},
        {"VALUE_KV", VelkFormat("%d", params->K_V)},
        {"VALUE_G", ResultText(g.G)},
        {"VALUE_K", ResultText(g.K)},
        {"VALUE_P", ResultText(g.P)},
        {"VALUE_V", ResultText(g.V)},
        {"FONT_SMALL", "font-size: " + HtmlEscape(params->FONT_SMALL)},
        {"FONT_LARGE", "font-size: " + HtmlEscape(params->FONT_LARGE)},
    };
    // The lambda captures by reference, so it is valid only during the FillHtmlTemplate call
    // below.
    const std::vector<HtmlTable> tables = {
        {"LEGEND", [&](FILE *out) { WriteHtmlLegend(out, loadcase, signalIndex, signal); }},
    };
    // Reads the template from its current position onward.
    FillHtmlTemplate(tpl, page, words, tables);
}
