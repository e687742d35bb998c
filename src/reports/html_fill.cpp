/*
 * Copies HTML templates into pages: FillHtmlTemplate reads pieces with fgets and passes each to
 * FillHtmlPiece, which writes literal text and word replacements until a table placeholder hands
 * the page to that table's callback. The row writers assemble cells from the shared style openers
 * and the number texts of ResultText; HtmlMainPageLink and HtmlFileError serve the page writers.
 */
#include "reports/html_fill.h"

#include <cstring>

#include "base/message_format.h"
#include "base/messages.h"
#include "control/records.h"
#include "reports/html_escape.h"
#include "reports/result_file.h"
#include "reports/text_escapes.h"

namespace {

// Cell openers of the list and rating rows.
const char *const kHtmlCell10 =
    "<td style=\"width: 10%; text-align: center; font-weight: normal; border-width:1px; border-color:#000000; "
    "border-style:solid;\"";
const char *const kHtmlCell60 =
    "<td style=\"width: 60%; text-align: left; font-weight: normal; border-width:1px; border-color:#000000; "
    "border-style:solid;\"";
const char *const kHtmlCell15 =
    "<td style=\"width: 15%; text-align: center; font-weight: normal; border-width:1px; border-color:#000000; "
    "border-style:solid;\"";
const char *const kHtmlHeadBold =
    "<th style=\"width: 15%; text-align: center; font-weight: bold; border-width:2px 0px 2px; "
    "border-color:#000000; border-style:solid;\"";
const char *const kHtmlHeadNormal =
    "<th style=\"width: 15%; text-align: center; font-weight: normal; border-width:2px; border-color:#000000; "
    "border-style:solid;\"";

}  // namespace

void FillHtmlPiece(const char *piece, FILE *page, const std::vector<HtmlWord> &words,
                   const std::vector<HtmlTable> &tables) {
    const size_t length = std::strlen(piece);
    // Where each table placeholder last occurs: it is found in the rest of
    // the piece from a position exactly when that is at or after it.
    std::vector<long> lastAt(tables.size(), -1);
    // Every occurrence is scanned, hit + 1 included, so lastAt holds the last start; -1 means the
    // placeholder is absent and never triggers.
    for (size_t t = 0; t < tables.size(); ++t) {
        for (const char *hit = std::strstr(piece, tables[t].word); hit != nullptr;
             hit = std::strstr(hit + 1, tables[t].word))
            lastAt[t] = hit - piece;
    }
    // Placeholders are upper-case words; most positions start none of them.
    bool starts[256] = {};
    for (const HtmlWord &w : words)
        if (!w.word.empty()) starts[static_cast<unsigned char>(w.word[0])] = true;
    size_t written = 0;
    size_t at = 0;
    while (at < length) {
        const HtmlWord *match = nullptr;
        if (starts[static_cast<unsigned char>(piece[at])])
            for (const HtmlWord &w : words) {
                // Words are tried in vector order and the first match wins, so a word that is a
                // prefix of another must come after it.
                if (std::strncmp(piece + at, w.word.c_str(), w.word.size()) == 0) {
                    match = &w;
                    break;
                }
            }
        if (match != nullptr) {
            // Flushes the literal text between the last write and the match before the
            // replacement.
            std::fwrite(piece + written, 1, at - written, page);
            std::fwrite(match->text.data(), 1, match->text.size(), page);
            // A consumed count can swallow letters beyond the word; the clamp keeps at within the
            // piece.
            const size_t skip = match->consumed != 0 ? match->consumed : match->word.size();
            at = std::min(length, at + skip);
            written = at;
            continue;
        }
        for (size_t t = 0; t < tables.size(); ++t) {
            // Reached at the first position where no word matches: with the piece "
            // TABELLE_LC\n", position 0 already has lastAt 2 >= 0, so the rows are written and the
            // two blanks and the line feed are lost.
            if (lastAt[t] >= static_cast<long>(at)) {
                tables[t].rows(page);
                return;
            }
        }
        ++at;
    }
    // Writes the text behind the last replacement when no table ended the piece.
    std::fwrite(piece + written, 1, length - written, page);
}

void FillHtmlTemplate(FILE *tpl, FILE *page, const std::vector<HtmlWord> &words,
                      const std::vector<HtmlTable> &tables) {
    // A placeholder split across two pieces of a long line is matched in neither.
    char piece[kHtmlPieceBuffer];
    while (std::fgets(piece, sizeof piece, tpl) != nullptr) FillHtmlPiece(piece, page, words, tables);
}

std::string ResultText(double value) {
    char buffer[64];
    const int length = PrintResult(buffer, value);
    return std::string(buffer, length > 0 ? static_cast<size_t>(length) : 0);
}

namespace {

std::string RatingCell(double rating, bool parenthesised, const char *close) {
    const std::string number = ResultText(rating);
    return parenthesised ? ">(" + number + ")" + close : ">" + number + close;
}

void Put(FILE *page, const std::string &text) { std::fwrite(text.data(), 1, text.size(), page); }

}  // namespace

void WriteHtmlListRow(FILE *page, int number, const std::string &linkCell, double rating, bool parenthesised,
                      double weight) {
    std::string row = "          <tr>\n";
    // The link cell arrives complete from its ">" to the line feed, so only its opener is added
    // here.
    row += std::string("            ") + kHtmlCell10 + ">" + VelkFormat("%d", number) + "</th>\n";
    row += std::string("            ") + kHtmlCell60 + linkCell;
    row += std::string("            ") + kHtmlCell15 + RatingCell(rating, parenthesised, "</th>\n");
    row += std::string("            ") + kHtmlCell15 + ">" + ResultText(weight) + "</th>\n";
    row += "          </tr>\n";
    Put(page, row);
}

void WriteHtmlRatingRow(FILE *page, double rating, bool parenthesised, double weightSum) {
    // Writes the two cells without a row tag of its own.
    std::string row = std::string("            ") + kHtmlHeadBold + RatingCell(rating, parenthesised, "</td>\n");
    row += std::string("            ") + kHtmlHeadNormal + ">" + ResultText(weightSum) + "</td>\n";
    Put(page, row);
}

std::string HtmlMainPageLink() {
    // Percent-encoding comes first so the name is a valid URL; escaping then keeps it inside the
    // quoted attribute.
    return "<a href=\"" + HtmlEscape(PercentEncode(OrEmpty(WS->htmlFile)).c_str()) + "\">Up to Summary</a>";
}

[[noreturn]] void HtmlFileError(const std::string &text) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
    VelkExit(1);
}
