// Two doubles handled as one value by the processor's vector unit. Every
// operation works lane by lane with the rounding of single doubles, and the
// build forbids contracting multiply and add, so a sum kept in a lane is bit
// for bit the sum of the plain loop.
#pragma once

#include <cstring>

using DoublePair = double __attribute__((vector_size(16)));
// The result of comparing two pairs: -1 where the comparison holds, else 0.
using MaskPair = long long __attribute__((vector_size(16)));

inline DoublePair LoadPair(const double *p) {
    DoublePair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void StorePair(double *p, DoublePair v) { std::memcpy(p, &v, sizeof v); }

inline DoublePair PairOf(double x) { return DoublePair{x, x}; }
