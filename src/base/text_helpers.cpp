#include "base/text_helpers.h"

#include <cctype>
#include <cstring>

#include "base/memory.h"

namespace {

// A character as the callers pass it: a signed char widened to unsigned,
// so bytes of 0x80 and above arrive as codes above 255.
unsigned int CodeOf(char c) { return static_cast<unsigned int>(static_cast<int>(static_cast<signed char>(c))); }

bool IsHighByte(char c) { return static_cast<unsigned char>(c) >= 0x80; }

template <typename Drop>
char *Trim(char *text, Drop drop) {
    if (text == nullptr) return nullptr;
    char *start = text;
    while (*start != '\0' && !IsHighByte(*start) && drop(*start)) ++start;
    char *end = start + std::strlen(start);
    while (end > start) {
        char c = end[-1];
        if (IsHighByte(c) || !drop(c)) break;
        *--end = '\0';
    }
    return start;
}

}  // namespace

int c_isspace(unsigned int code) {
    if (code > 255) return 0;
    return code == ' ' || code == '\t' || code == '\n' || code == '\v' || code == '\f' || code == '\r';
}

char *StringToUpper(char *text) {
    if (text == nullptr) return nullptr;
    for (char *p = text; *p != '\0'; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 'a' && c <= 'z') *p = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

int IsEmptyString(const char *text) {
    if (text == nullptr) return 1;
    for (const char *p = text; *p != '\0'; ++p)
        if (!c_isspace(CodeOf(*p))) return 0;
    return 1;
}

char *CleanString(char *text) {
    return Trim(text, [](char c) { return c_isspace(CodeOf(c)) != 0; });
}

char *CleanUnitString(char *text) {
    return Trim(text, [](char c) { return c_isspace(CodeOf(c)) != 0 || c == '(' || c == ')'; });
}

char *VelkCatString(char *buffer, const char *text, int32_t *used, int32_t *capacity) {
    const int32_t n = text != nullptr ? static_cast<int32_t>(std::strlen(text)) : 0;
    // An empty buffer still has to hold a valid empty text, so it gets at least its terminator.
    if (*used + n >= *capacity || buffer == nullptr) {
        const long long grow = n > 0 ? 2LL * n : 1;
        const long long newCapacity = *capacity + grow;
        // Past INT32_MAX RealloMemo takes its exhaustion path.
        const int requested = newCapacity > INT32_MAX ? -1 : static_cast<int>(newCapacity);
        buffer = static_cast<char *>(RealloMemo(buffer, 1, requested, *capacity));
        *capacity = requested;
    }
    // Append at the known end instead of searching for it: long texts grow in linear time.
    if (n > 0) std::memcpy(buffer + (*used > 0 ? *used - 1 : 0), text, static_cast<size_t>(n) + 1);
    *used = (*used == 0 ? 1 : *used) + n;
    return buffer;
}

bool StartsWith(const char *text, const char *prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }
