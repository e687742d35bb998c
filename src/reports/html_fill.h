// Filling an HTML template into a page. Templates are copied piece by piece
// (a piece is a line, or at most 4095 characters of a longer one). At each
// position of a piece the page's word placeholders are compared in their
// order; the first whose letters stand there is replaced and the scan goes on
// behind it, so a replacement is never scanned again. Where no word matches,
// the rest of the piece is searched for the page's table placeholders in
// their order: the first one found writes its rows, and the rest of the
// piece (text not yet written before it and the line feed included) is
// dropped.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Characters read per piece, the terminating zero included.
inline constexpr int kHtmlPieceBuffer = 4096;

struct HtmlWord {
    std::string word;       // the letters compared at the position
    std::string text;       // the replacement
    size_t consumed = 0;    // letters skipped on a match; 0: those of word
};

struct HtmlTable {
    const char *word;
    std::function<void(FILE *page)> rows;
};

// Copies the template from its current position to its end into the page.
void FillHtmlTemplate(FILE *tpl, FILE *page, const std::vector<HtmlWord> &words,
                      const std::vector<HtmlTable> &tables);

// The same for one piece of text (no line feed needed); used by the above.
void FillHtmlPiece(const char *piece, FILE *page, const std::vector<HtmlWord> &words,
                   const std::vector<HtmlTable> &tables);

// The report's number text (PrintResult) as a string, leading blanks kept.
std::string ResultText(double value);

// One list row: number, link cell (its text from ">" to the line feed),
// rating (in parentheses when asked) and weight.
void WriteHtmlListRow(FILE *page, int number, const std::string &linkCell, double rating, bool parenthesised,
                      double weight);

// One rating row: the rating (in parentheses when asked) and the weight sum.
void WriteHtmlRatingRow(FILE *page, double rating, bool parenthesised, double weightSum);

// The link to the main page (LINK_MAIN): its name percent-encoded, then escaped.
std::string HtmlMainPageLink();

// File errors of the HTML pass: the text on standard error without a line
// feed, then exit code 1.
[[noreturn]] void HtmlFileError(const std::string &text);
