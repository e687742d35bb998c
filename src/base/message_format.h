// Messages that carry outside text (names, paths, lines of a file) are
// assembled here with the C library's formats and then written as they are;
// the outside text is only ever an argument, never the format.
#pragma once

#include <string>

// The text that snprintf makes of the format and arguments, of any length
// (empty when the format fails).
std::string VelkFormat(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Formats like VelkFormat and ends the run through VelkPrintError (exit code 1).
[[noreturn]] void VelkFatal(const char *format, ...) __attribute__((format(printf, 1, 2)));

// A text for a terminal message or a message-file line: "(null)" while it is unset.
inline const char *Shown(const char *text) { return text != nullptr ? text : "(null)"; }
// A text for a generated file (curve file, page, session, script): empty while it is unset.
inline const char *OrEmpty(const char *text) { return text != nullptr ? text : ""; }
