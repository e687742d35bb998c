/*
 * Formats printf-style text into a std::string, trying a 512-byte stack buffer first and
 * formatting again at the exact length when the text is longer.
 */
#include "textrules/text_format.h"

#include <cstdio>

namespace textrules {

std::string FormatList(const char *format, va_list args) {
    va_list again;
    // The first vsnprintf uses up args, so a text too long for the stack buffer is formatted again
    // from this copy.
    va_copy(again, args);
    char small[512];
    const int length = std::vsnprintf(small, sizeof small, format, args);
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

std::string Format(const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatList(format, args);
    va_end(args);
    return text;
}

}  // namespace textrules
