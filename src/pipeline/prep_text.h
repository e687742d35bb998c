// Message assembly for the signal preparation: the format is always one of
// the program's own texts; names and paths from outside only ever go in as
// arguments, never as a format.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

#include "messages.h"

namespace prep {

inline std::string Format(const char *format, ...) __attribute__((format(printf, 1, 2)));

inline std::string Format(const char *format, ...) {
    char small[512];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) return std::string();
    if (static_cast<size_t>(length) < sizeof small) return std::string(small, static_cast<size_t>(length));
    std::string text(static_cast<size_t>(length) + 1, '\0');
    va_start(args, format);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    text.resize(static_cast<size_t>(length));
    return text;
}

// A text that is absent is shown as "(null)" in messages.
inline const char *Shown(const char *text) { return text != nullptr ? text : "(null)"; }

[[noreturn]] inline void Fatal(const std::string &text) { VelkPrintError(text.c_str()); }
inline void Warn(const std::string &text) { VelkPrintMessage(text.c_str()); }

}  // namespace prep
