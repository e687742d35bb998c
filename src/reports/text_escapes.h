// The escapes that every generated session, script and page shares: one
// session-name function, one csh quoter and one URL encoder. Outside text
// (labels, names, paths, the working directory, configured programs) goes
// through exactly one of these before it reaches a generated file.
#pragma once

#include <string>

// The csh quoter (CshQuotable, CshQuote) sits below the run's records, because
// the configuration reader asks it too. Only program paths and the browser
// command are quoted with it.
#include "base/csh_quote.h"

// A text for a session language or a curve label: '"', '{', '}', '\' and the
// control bytes 0x01-0x1F and 0x7F become '_', so the text cannot end a quoted
// string, a brace expression or a line of the session. Null gives "". Every
// writer applies it to the same text the same way, so a session still finds
// its curves by label.
std::string SessionName(const char *text);

// Percent-encoding of a path for a file:// URL: A-Z, a-z, 0-9, '-', '.', '_',
// '~' and '/' stay, every other byte becomes "%XX" with upper-case hex digits.
std::string PercentEncode(const std::string &text);
