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

// How many bytes a blank of any kind takes at p (the list at
// BeginsWithNumber); 0 when none stands there.
size_t BlankOfAnyKindLength(const char *p, const char *end) {
    if (p >= end) return 0;
    if (IsLineBlank(*p)) return 1;
    const auto byte = [p](int i) { return static_cast<unsigned char>(p[i]); };
    const ptrdiff_t left = end - p;
    if (byte(0) == 0xA0) return 1;  // the Latin-1 no-break space
    if (left >= 2 && byte(0) == 0xC2 && byte(1) == 0xA0) return 2;
    if (left < 3 || (byte(1) & 0xC0) != 0x80 || (byte(2) & 0xC0) != 0x80) return 0;
    if ((byte(0) & 0xF0) != 0xE0) return 0;
    const unsigned code = (byte(0) & 0x0Fu) << 12 | (byte(1) & 0x3Fu) << 6 | (byte(2) & 0x3Fu);
    const bool blank = code == 0x1680 || (code >= 0x2000 && code <= 0x200B) || code == 0x202F || code == 0x205F ||
                       code == 0x3000 || code == 0xFEFF;
    return blank ? 3 : 0;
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

// How many bytes a sign takes at p: + or -, or in UTF-8 the minus U+2212
// (E2 88 92) or the en dash U+2013 (E2 80 93) that a word processor sets for
// it; 0 when none stands there.
size_t SignLength(const char *p, const char *end) {
    if (p < end && IsSign(*p)) return 1;
    if (end - p < 3 || static_cast<unsigned char>(p[0]) != 0xE2) return 0;
    const unsigned char second = static_cast<unsigned char>(p[1]), third = static_cast<unsigned char>(p[2]);
    return (second == 0x88 && third == 0x92) || (second == 0x80 && third == 0x93) ? 3 : 0;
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
