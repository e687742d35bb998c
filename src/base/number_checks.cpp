#include "base/number_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/message_format.h"
#include "base/messages.h"
#include "base/text_helpers.h"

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

const char *SkipSpace(const char *p) {
    while (IsCWhiteSpace(*p)) ++p;
    return p;
}

const char *WordEnd(const char *p) {
    while (*p != '\0' && !IsCWhiteSpace(*p)) ++p;
    return p;
}

// Whether [begin, end), a blank-separated word, is as a whole a number.
bool IsWholeNumber(const char *begin, const char *end) {
    char *after = nullptr;
    std::strtod(begin, &after);
    return after != begin && after == end;
}

bool IsDigits(const char *begin, const char *end) { return begin < end && std::all_of(begin, end, IsDigitChar); }

bool IsExponentLetter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

}  // namespace

bool IsExponentAlone(const char *p, const char **end) {
    if (!IsExponentLetter(*p)) return false;
    const char *wordEnd = WordEnd(p);
    const char *digits = p + 1;
    const bool withSign = *digits == '+' || *digits == '-';
    if (withSign) ++digits;
    const char *last = wordEnd;  // where the exponent's text ends
    if (digits < wordEnd) {
        if (!IsDigits(digits, wordEnd)) return false;
    } else {
        // The letter alone, or with its sign: the rest of the exponent is
        // the next word, or a sign alone and the word after it.
        digits = SkipSpace(wordEnd);
        last = WordEnd(digits);
        if (!withSign && (*digits == '+' || *digits == '-')) {
            if (++digits == last) {
                digits = SkipSpace(last);
                last = WordEnd(digits);
            }
        }
        if (!IsDigits(digits, last)) return false;
    }
    // Behind the exponent: nothing, a comment or a number, not a note.
    const char *after = SkipSpace(last);
    if (*after != '\0' && *after != ';' && !IsWholeNumber(after, WordEnd(after))) return false;
    *end = last;
    return true;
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
    const char *end = nullptr;
    if (IsCWhiteSpace(*behind) && IsExponentAlone(SkipSpace(behind), &end)) return end;
    return nullptr;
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
