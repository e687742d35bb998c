// Messages that carry outside text (names, paths, lines of a file) are
// assembled here with the C library's formats and then written as they are;
// the outside text is only ever an argument, never the format.
#pragma once

#include <string>

std::string VelkFormat(const char *format, ...) __attribute__((format(printf, 1, 2)));

// A text for a message: "(null)" while it is unset.
inline const char *Shown(const char *text) { return text != nullptr ? text : "(null)"; }
