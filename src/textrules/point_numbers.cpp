#include "textrules/point_numbers.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

namespace textrules {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsExponentLetter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }
bool IsSign(char c) { return c == '+' || c == '-'; }

const char *SkipBlanks(const char *p, const char *end) {
    while (p < end && IsLineBlank(*p)) ++p;
    return p;
}

// A character of U+0080 to U+FFFF written in UTF-8 at p: its code and its
// length in bytes; a length of 0 when no such character stands there (an
// ASCII byte, a single byte of another code page, a damaged or overlong
// sequence).
struct Utf8Character {
    unsigned code = 0;
    size_t length = 0;
};

Utf8Character Utf8At(const char *p, const char *end) {
    const auto byte = [p](int i) { return static_cast<unsigned>(static_cast<unsigned char>(p[i])); };
    const auto follows = [&](int i) { return (byte(i) & 0xC0u) == 0x80u; };
    const ptrdiff_t left = end - p;
    if (left >= 2 && (byte(0) & 0xE0u) == 0xC0u && follows(1)) {
        const unsigned code = (byte(0) & 0x1Fu) << 6 | (byte(1) & 0x3Fu);
        if (code >= 0x80) return {code, 2};
    }
    if (left >= 3 && (byte(0) & 0xF0u) == 0xE0u && follows(1) && follows(2)) {
        const unsigned code = (byte(0) & 0x0Fu) << 12 | (byte(1) & 0x3Fu) << 6 | (byte(2) & 0x3Fu);
        if (code >= 0x800) return {code, 3};
    }
    return {};
}

// Every Unicode White_Space character beyond ASCII: the next-line
// character, the no-break space, the Ogham space mark, the spaces U+2000 to
// U+200A, the line and paragraph separators, the narrow no-break space, the
// medium mathematical space and the ideographic space.
bool IsUnicodeSpace(unsigned code) {
    return code == 0x85 || code == 0xA0 || code == 0x1680 || (code >= 0x2000 && code <= 0x200A) || code == 0x2028 ||
           code == 0x2029 || code == 0x202F || code == 0x205F || code == 0x3000;
}

// The invisible format characters: every format character of the Basic
// Multilingual Plane that renders as nothing, as a text copied from a web
// page or a document carries them. The soft hyphen, the Arabic letter mark,
// the Mongolian vowel separator, the zero-width space, non-joiner and
// joiner, the left-to-right and right-to-left marks, the direction
// embeddings, overrides and isolates with their ends (U+202A to U+202E,
// U+2066 to U+2069), the word joiner and the invisible operators (U+2060 to
// U+2064), the deprecated format controls U+206A to U+206F, and the
// zero-width no-break space, which is the byte-order mark.
bool IsInvisibleFormatCharacter(unsigned code) {
    return code == 0xAD || code == 0x061C || code == 0x180E || (code >= 0x200B && code <= 0x200F) ||
           (code >= 0x202A && code <= 0x202E) || (code >= 0x2060 && code <= 0x2064) ||
           (code >= 0x2066 && code <= 0x206F) || code == 0xFEFF;
}

// The minus sign U+2212, the small and the full-width hyphen-minus, and the
// dashes that a word processor sets for a minus: the hyphen, the
// non-breaking hyphen, the figure dash and the en dash (U+2010 to U+2013).
// The em dash and the horizontal bar begin a note or a bullet (— 2nd half);
// glued to a number they stand for its minus (—50.0, BeginsWithNumber).
bool IsSignOfAnotherKind(unsigned code) {
    return code == 0x2212 || code == 0xFE63 || code == 0xFF0D || (code >= 0x2010 && code <= 0x2013);
}

bool IsLongDash(unsigned code) { return code == 0x2014 || code == 0x2015; }

// How many bytes a blank of any kind takes at p (the rule at
// BeginsWithNumber); 0 when none stands there. Of the single bytes of
// another code page only the no-break space A0 and the soft hyphen AD count,
// which are the same characters in Latin-1 and in Windows-1252: the others
// mean other characters in other code pages (0x85 is an ellipsis in
// Windows-1252).
size_t BlankOfAnyKindLength(const char *p, const char *end) {
    if (p >= end) return 0;
    if (IsLineBlank(*p)) return 1;
    const Utf8Character character = Utf8At(p, end);
    if (character.length > 0)
        return IsUnicodeSpace(character.code) || IsInvisibleFormatCharacter(character.code) ? character.length : 0;
    const unsigned char byte = static_cast<unsigned char>(*p);
    return byte == 0xA0 || byte == 0xAD ? 1 : 0;
}

const char *SkipBlanksOfAnyKind(const char *p, const char *end) {
    while (const size_t length = BlankOfAnyKindLength(p, end)) p += length;
    return p;
}

// A digit, or a point and a digit.
bool BeginsDigits(const char *p, const char *end) {
    if (p < end && IsDigit(*p)) return true;
    return end - p >= 2 && p[0] == '.' && IsDigit(p[1]);
}

// How many bytes a sign takes at p: + or -, or in UTF-8 a sign of another
// kind (IsSignOfAnotherKind); 0 when none stands there.
size_t SignLength(const char *p, const char *end) {
    if (p < end && IsSign(*p)) return 1;
    const Utf8Character character = Utf8At(p, end);
    return character.length > 0 && IsSignOfAnotherKind(character.code) ? character.length : 0;
}

const char *TokenEnd(const char *p, const char *end) {
    while (p < end && !IsLineBlank(*p)) ++p;
    return p;
}

// How much of the token [begin, end) strtod reads, and where it stops: the
// token ends at a terminator, so strtod never reads past it.
const char *StrtodStop(const char *begin, const char *end, std::string &copy) {
    copy.assign(begin, end);
    char *stop = nullptr;
    std::strtod(copy.c_str(), &stop);
    return begin + (stop - copy.c_str());
}

}  // namespace

bool IsNumberToken(const char *begin, const char *end) {
    if (begin == end) return false;
    std::string copy;
    const char *stop = StrtodStop(begin, end, copy);
    if (stop == begin) return false;
    if (stop == end) return true;
    return (*stop == ',' || *stop == '\'' || *stop == '.') && stop + 1 < end && IsDigit(stop[1]);
}

bool BeginsWithNumber(const char *begin, const char *end) {
    const char *p = SkipBlanksOfAnyKind(begin, end);
    if (BeginsDigits(p, end)) return true;
    if (const size_t sign = SignLength(p, end)) {
        if (BeginsDigits(SkipBlanksOfAnyKind(p + sign, end), end)) return true;
    }
    // An em dash or a horizontal bar glued to a number is its minus (—50.0,
    // not —2nd).
    const Utf8Character dash = Utf8At(p, end);
    if (dash.length > 0 && IsLongDash(dash.code) && IsNumberToken(p + dash.length, TokenEnd(p + dash.length, end)))
        return true;
    const char *tokenEnd = TokenEnd(p, end);
    if (p == tokenEnd) return false;
    if (IsDigit(*p)) return true;
    if (*p == '+' || *p == '-' || *p == '.') {
        for (const char *q = p; q < tokenEnd; ++q)
            if (IsDigit(*q)) return true;
    }
    std::string copy;
    return StrtodStop(p, tokenEnd, copy) == tokenEnd;
}

const char *SplitExponentEnd(const char *begin, const char *end) {
    const char *p = SkipBlanks(begin, end);
    const char *tokenEnd = TokenEnd(p, end);
    if (p == tokenEnd || !IsExponentLetter(*p)) return nullptr;
    const char *q = p + 1;
    const bool signed_ = q < tokenEnd && IsSign(*q);
    if (signed_) ++q;
    const char *next = SkipBlanks(tokenEnd, end);
    const char *nextEnd = TokenEnd(next, end);
    if (q < tokenEnd) {
        // A whole exponent: its digits and nothing else, then nothing or a number.
        for (const char *d = q; d < tokenEnd; ++d)
            if (!IsDigit(*d)) return nullptr;
        return next == nextEnd || IsNumberToken(next, nextEnd) ? tokenEnd : nullptr;
    }
    // A letter, or a letter and its sign, alone: the digits follow as a
    // number of their own, after a sign alone when the letter had none.
    if (!signed_ && nextEnd - next == 1 && IsSign(*next)) {
        next = SkipBlanks(nextEnd, end);
        nextEnd = TokenEnd(next, end);
    }
    return next != nextEnd && IsNumberToken(next, nextEnd) ? nextEnd : nullptr;
}

LeadingNumbers CountNumbersFrom(const char *line, const char *from, const char *end) {
    LeadingNumbers numbers;
    // Where the value in front of the next token ends (blanks may follow
    // it); null at the line's start.
    const char *valueEnd = from > line ? from : nullptr;
    for (const char *p = SkipBlanks(from, end); p < end;) {
        if (valueEnd != nullptr) {
            if (const char *exponentEnd = SplitExponentEnd(p, end)) {
                const char *value = valueEnd;
                while (value > line && IsLineBlank(value[-1])) --value;
                while (value > line && !IsLineBlank(value[-1])) --value;
                numbers.splitBegin = value;
                numbers.splitEnd = exponentEnd;
                return numbers;
            }
        }
        const char *tokenEnd = TokenEnd(p, end);
        if (!IsNumberToken(p, tokenEnd)) break;
        ++numbers.count;
        valueEnd = tokenEnd;
        p = SkipBlanks(tokenEnd, end);
    }
    return numbers;
}

}  // namespace textrules
