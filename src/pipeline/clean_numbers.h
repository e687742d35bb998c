// The clean numbers of curve files read in place: the same characters and
// the same values, bit for bit, as sscanf with "%lf" (or "%lE") would take,
// without its cost. The readers try these first and leave every other text
// to the C library.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>

#include "base/number_checks.h"

namespace clean_numbers {

// Powers of ten that a double holds exactly.
inline constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr int kMaxExactPower = 22;
inline constexpr int kMaxExactDigits = 15;  // 10^15 < 2^53: every such integer is a double

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The numbers that curve files are made of (up to 15 significant digits,
// a decimal exponent within 22 of them) in a few steps: their digits form an
// integer m that a double holds exactly, and m times or divided by an exact
// power of ten, rounded once, is the correctly rounded value that strtod
// gives. False, with nothing taken, for any other text.
inline bool ShortDecimal(const char *p, const char *end, double *value, const char **stop) {
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    uint64_t digits = 0;
    int significant = 0;  // digits from the first that is not 0
    int scale = 0;        // decimal places taken into `digits`
    bool any = false;
    for (; p < end && IsDigit(*p); ++p) {
        any = true;
        if (significant > 0 || *p != '0') {
            digits = digits * 10 + static_cast<uint64_t>(*p - '0');
            if (++significant > kMaxExactDigits) return false;
        }
    }
    if (p < end && *p == '.') {
        for (++p; p < end && IsDigit(*p); ++p) {
            any = true;
            ++scale;
            if (significant > 0 || *p != '0') {
                digits = digits * 10 + static_cast<uint64_t>(*p - '0');
                if (++significant > kMaxExactDigits) return false;
            }
        }
    }
    if (!any) return false;
    int exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        // An exponent without digits is not part of the number.
        const char *q = p + 1;
        const bool negativeExponent = q < end && *q == '-';
        if (q < end && (*q == '-' || *q == '+')) ++q;
        if (q < end && IsDigit(*q)) {
            for (; q < end && IsDigit(*q); ++q) {
                exponent = exponent * 10 + (*q - '0');
                if (exponent > 1000) return false;
            }
            if (negativeExponent) exponent = -exponent;
            p = q;
        }
    }
    exponent -= scale;
    double result = 0;
    if (digits != 0) {
        if (exponent < -kMaxExactPower || exponent > kMaxExactPower) return false;
        const double m = static_cast<double>(digits);
        result = exponent >= 0 ? m * kExactPowersOfTen[exponent] : m / kExactPowersOfTen[-exponent];
    }
    *value = negative ? -result : result;
    *stop = p;
    return true;
}

// One number of a text, by ShortDecimal or else by std::from_chars, which
// rounds as strtod and sscanf do: after white space, a number in decimal
// notation that is finite, in range and followed by white space or the end
// of the text; cursor moves behind it. Anything else (a sign '+', hex, inf or
// nan, an overflow or underflow, a number that is no whole token because
// other characters stand right behind it) is left to the caller's slow path;
// false then, and *value may have changed.
inline bool CleanNumber(const char *&cursor, const char *end, double *value) {
    const char *p = cursor;
    // The blank between the numbers first, without a call.
    while (p < end && IsCWhiteSpace(*p)) ++p;
    const char *stop = nullptr;
    if (!ShortDecimal(p, end, value, &stop)) {
        const std::from_chars_result read = std::from_chars(p, end, *value);
        if (read.ec != std::errc() || read.ptr == p || !std::isfinite(*value)) return false;
        stop = read.ptr;
    }
    if (!EndsNumberToken(stop, end)) return false;
    cursor = stop;
    return true;
}

}  // namespace clean_numbers
