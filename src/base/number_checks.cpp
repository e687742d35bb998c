#include "base/number_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/message_format.h"
#include "base/messages.h"
#include "base/text_helpers.h"
#include "textrules/outside_ascii.h"
#include "textrules/point_numbers.h"

namespace {

const char *sourceFile = nullptr;
int sourceLine = 0;

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The characters that begin a note when glued to a number, as a blank does:
// ( [ { # = and the byte of ± in Latin-1.
bool IsNoteMark(char c) { return c != '\0' && std::strchr("([{#=\xB1", c) != nullptr; }

// A character that cannot belong to a number, a word, a note or the blank
// behind them: every byte but letters, digits, signs, white space and the
// note marks, and a ';' only where it is no comment.
bool IsMark(char c, Semicolon semicolon) {
    if (c == '\0' || IsCWhiteSpace(c) || IsAsciiLetter(c) || IsDigitChar(c) || c == '+' || c == '-' || IsNoteMark(c))
        return false;
    return c != ';' || semicolon == Semicolon::kCutsNumber;
}

// A character of a word of marks in a list: no letter and no digit.
bool IsListMark(char c) { return !IsAsciiLetter(c) && !IsDigitChar(c); }

const char *WordEnd(const char *p) {
    while (*p != '\0' && !IsCWhiteSpace(*p)) ++p;
    return p;
}

}  // namespace

bool IsWholeNumber(const char *begin, const char *end) {
    char *after = nullptr;
    std::strtod(begin, &after);
    return after != begin && after == end;
}

const char *CutShortEnd(const char *behind, Semicolon semicolon) {
    const char *p = behind;
    while (IsMark(*p, semicolon)) ++p;
    if (p > behind && IsDigitChar(*p)) return WordEnd(p);
    if (*p == ';' && semicolon == Semicolon::kBeforeNumber && IsWholeNumber(p + 1, WordEnd(p + 1)))
        return WordEnd(p + 1);
    if (*behind == 'D' || *behind == 'd') {
        const char *digit = behind + 1;
        if (*digit == '+' || *digit == '-') ++digit;
        if (IsDigitChar(*digit)) return WordEnd(behind);
    }
    // The exponent split off as on a point line; a ';' that begins a comment
    // ends the text it is sought in.
    const char *end = behind + std::strlen(behind);
    if (semicolon != Semicolon::kCutsNumber) end = behind + std::strcspn(behind, ";");
    return textrules::SplitExponentEnd(behind, end);
}

namespace {

// Where a number of a list stands at begin, in a word ending at end: strtod
// reads the word as a whole, or reads a number followed directly by a ';' or
// a note mark (0.1;, 0.1#old), which the control file reads as that number
// with a comment or a note behind it, or reads a number that the control
// file's rule calls cut short (0,1). Its end, or null when none stands
// there. A number followed by letters or other marks (2nd, 0.5abc, 0.1,, 5%)
// is text.
const char *ListNumberEnd(const char *begin, const char *end) {
    char *after = nullptr;
    std::strtod(begin, &after);
    if (after == begin) return nullptr;
    if (after == end) return end;
    if (*after == ';' || IsNoteMark(*after)) return after;
    const char *cut = CutShortEnd(after);
    return cut == nullptr ? nullptr : std::max(cut, end);
}

}  // namespace

ListCut ListCutAt(const char *at, const char *takenInitials) {
    ListCut cut;
    const char *word = at;
    while (IsCWhiteSpace(*word)) ++word;
    const char *wordEnd = WordEnd(word);
    if (word == wordEnd) return cut;
    char *after = nullptr;
    std::strtod(word, &after);
    if (after != word || std::strchr(takenInitials, *word) != nullptr) return cut;
    // Marks glued in front of a number (;0.1, ;;0.1, /-0.5).
    for (const char *number = word + 1; number < wordEnd && IsListMark(number[-1]); ++number) {
        if (const char *numberEnd = ListNumberEnd(number, wordEnd)) return {word, number, number, numberEnd};
    }
    // The next word, behind any words of marks only (; ; 0.1).
    const char *number = wordEnd;
    const char *numberEnd = wordEnd;
    do {
        number = numberEnd;
        while (IsCWhiteSpace(*number)) ++number;
        numberEnd = WordEnd(number);
    } while (number < numberEnd && std::all_of(number, numberEnd, IsListMark));
    if (number == numberEnd) return cut;
    numberEnd = ListNumberEnd(number, numberEnd);
    if (numberEnd == nullptr) return cut;
    return {word, wordEnd, number, numberEnd};
}

void CheckSourceListGoesOn(const char *keyword, const char *at, const char *takenInitials) {
    const ListCut cut = ListCutAt(at, takenInitials);
    if (cut.word == nullptr) return;
    // A minus of another kind or a no-break space before the number looks
    // like the minus or a blank on a terminal: named by its byte, as before
    // a first number.
    if (std::any_of(cut.word, cut.wordEnd, textrules::IsOutsideAscii))
        FailNotANumber(sourceFile, sourceLine, std::string(cut.word, cut.numberEnd).c_str());
    VelkFatal("Error: line %d of file %s: '%s' stands where %s expects its next value, before the number %s: write "
              "the values separated by blanks, and a comment only behind the last one",
              sourceLine, Shown(sourceFile), std::string(cut.word, cut.wordEnd).c_str(), keyword,
              std::string(cut.number, cut.numberEnd).c_str());
}

void SetNumberSource(const char *fileName, int lineNumber) {
    sourceFile = fileName;
    sourceLine = lineNumber;
}

double ReadSourceNumber(const char *text, const char **end, Semicolon semicolon) {
    return ReadFiniteNumber(text, sourceFile, sourceLine, end, semicolon);
}

double ReadSourceNumberOr(const char *text, const char *hint, Semicolon semicolon) {
    char *after = nullptr;
    std::strtod(text, &after);
    if (after == text) FailNotANumber(sourceFile, sourceLine, NumberField(text).c_str(), hint);
    if (const char *cut = CutShortEnd(after, semicolon))
        FailNotANumber(sourceFile, sourceLine, NumberField(text, cut).c_str(), hint);
    return ReadSourceNumber(text, nullptr, semicolon);
}

double ReadSourceNumberToken(const char *text, const char *hint) {
    const char *end = nullptr;
    const double value = ReadSourceNumber(text, &end);
    if (!EndsNumberToken(*end)) FailNotANumber(sourceFile, sourceLine, NumberField(text).c_str(), hint);
    return value;
}

void CheckSourceFinite(double value, const char *text) { CheckFinite(value, text, sourceFile, sourceLine); }

void CheckSourceNumberEnd(const char *text, const char *behind, Semicolon semicolon) {
    if (const char *cut = CutShortEnd(behind, semicolon))
        FailNotANumber(sourceFile, sourceLine, NumberField(text, cut).c_str());
}

void FailNotANumber(const char *fileName, int lineNumber, const char *value, const char *hint) {
    std::string message =
        VelkFormat("Error: line %d of file %s: value '%s' is not a number", lineNumber, Shown(fileName), Shown(value));
    // A no-break space, a zero-width space or a minus of another kind looks
    // like a blank, like nothing or like the minus on the terminal, and a
    // lone Latin-1 byte as a replacement mark: the first such byte is named.
    // (A tab stands in a value only between it and its exponent split off.)
    if (value != nullptr) {
        const char *end = value + std::strlen(value);
        const char *outside = std::find_if(value, end, textrules::IsOutsideAscii);
        if (outside != end)
            message += VelkFormat(": it holds the byte 0x%02X, which is no printable ASCII character; write numbers "
                                  "in plain ASCII, with the minus - and blanks only between values",
                                  static_cast<unsigned>(static_cast<unsigned char>(*outside)));
    }
    if (hint != nullptr) message += std::string("\n") + hint;
    VelkPrintError(message.c_str());
}

void FailNotFinite(const char *fileName, int lineNumber, const char *value) {
    VelkFatal("Error: line %d of file %s: value '%s' is not a finite number", lineNumber, Shown(fileName),
              Shown(value));
}

std::string NumberField(const char *text, const char *through) {
    if (text == nullptr) return std::string();
    auto isSpace = [](char c) { return c_isspace(static_cast<unsigned char>(c)); };
    while (*text != '\0' && isSpace(*text)) ++text;
    const char *end = text;
    while (*end != '\0' && !isSpace(*end)) ++end;
    if (through != nullptr && through > end) end = through;
    return std::string(text, end);
}

double ReadFiniteNumber(const char *text, const char *fileName, int lineNumber, const char **end,
                        Semicolon semicolon) {
    char *after = nullptr;
    const double value = std::strtod(text, &after);
    if (after == text) FailNotANumber(fileName, lineNumber, NumberField(text).c_str());
    if (const char *cut = CutShortEnd(after, semicolon))
        FailNotANumber(fileName, lineNumber, NumberField(text, cut).c_str());
    if (!std::isfinite(value)) FailNotFinite(fileName, lineNumber, NumberField(text).c_str());
    if (end != nullptr) *end = after;
    return value;
}

double ReadNumberToken(const char *text, const char *fileName, int lineNumber, const char **end) {
    char *after = nullptr;
    const double value = std::strtod(text, &after);
    if (after == text || !EndsNumberToken(*after)) FailNotANumber(fileName, lineNumber, NumberField(text).c_str());
    if (!std::isfinite(value)) FailNotFinite(fileName, lineNumber, NumberField(text).c_str());
    if (end != nullptr) *end = after;
    return value;
}
