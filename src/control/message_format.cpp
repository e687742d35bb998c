/*
 * Formats printf-style text into a std::string, trying a 512-byte stack buffer first; a longer
 * text is formatted a second time, straight into the string.
 */
#include "message_format.h"

#include <cstdarg>
#include <cstdio>

std::string VelkFormat(const char *format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // One vsnprintf call uses up a va_list, so the second pass needs its own copy.
    va_copy(again, args);
    char small[512];
    const int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string text;
    if (length < 0) {
        va_end(again);
        return text;
    }
    if (static_cast<size_t>(length) < sizeof small) {
        text.assign(small, static_cast<size_t>(length));
    } else {
        text.resize(static_cast<size_t>(length));
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    }
    va_end(again);
    return text;
}
