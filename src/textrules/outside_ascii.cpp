#include "textrules/outside_ascii.h"

#include <string>

namespace textrules {

namespace {

// Where the first `numbers` numbers of [begin, end) end, tokens being
// separated by the bytes that `separates` names; null when the line begins
// with no number.
template <class Separates>
const char *NumbersEnd(const char *begin, const char *end, int numbers, Separates separates) {
    const char *numbersEnd = nullptr;
    const char *p = begin;
    for (int count = 0; count < numbers; ++count) {
        while (p < end && separates(*p)) ++p;
        const char *tokenEnd = p;
        while (tokenEnd < end && !separates(*tokenEnd)) ++tokenEnd;
        if (!IsNumberToken(p, tokenEnd)) break;
        numbersEnd = tokenEnd;
        p = tokenEnd;
    }
    return numbersEnd;
}

}  // namespace

const char *ByteAmongNumbers(const char *begin, const char *end, int numbers) {
    const char *outside = begin;
    while (outside < end && !IsOutsideAscii(*outside)) ++outside;
    if (outside == end) return nullptr;
    // Read as a blank: the byte stands before or inside the numbers, or
    // right behind the last one.
    const char *asBlank = NumbersEnd(begin, end, numbers, [](char c) { return IsLineBlank(c) || IsOutsideAscii(c); });
    if (asBlank != nullptr && outside <= asBlank) return outside;
    // Dropped: every byte before the first one stays where it is.
    std::string dropped;
    for (const char *p = begin; p < end; ++p)
        if (!IsOutsideAscii(*p)) dropped += *p;
    const char *droppedBegin = dropped.data();
    const char *asNothing = NumbersEnd(droppedBegin, droppedBegin + dropped.size(), numbers, IsLineBlank);
    if (asNothing != nullptr && outside - begin <= asNothing - droppedBegin) return outside;
    // No number at all, read either way: the byte stands where the number
    // should be, so before its end.
    if (asBlank == nullptr && asNothing == nullptr) return outside;
    return nullptr;
}

}  // namespace textrules
