#include "textrules/point_numbers.h"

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
    const char *p = SkipBlanks(begin, end);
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
