// The one formatter of the system's texts: the C library's formats, written
// into a string of any length. The messages of every reader are built with
// it, those of the readers below base (the key file) as well as base's own.
#pragma once

#include <cstdarg>
#include <string>

namespace textrules {

// The text that vsnprintf makes of format and args, of any length (empty
// when the format fails). args is used up.
std::string FormatList(const char *format, va_list args);

// FormatList with the arguments given directly.
std::string Format(const char *format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace textrules
