// The one csh quoter. Program paths and the browser command reach the
// post-processors' csh scripts as single-quoted words; the configuration
// reader asks the same question when VELKrate.cfg is read, so a path the
// scripts could never carry ends the run before the last run's results are
// removed.
#pragma once

#include <string>

// True when csh can carry the text inside single quotes unchanged: it holds no
// line feed, no '!' (history substitution happens even inside quotes) and no
// single quote.
bool CshQuotable(const std::string &text);

// Ends the run with "Error: Can't use program path %s in a start script" when
// csh cannot quote the text. Null passes.
void RequireCshQuotable(const char *text);

// The text as one single-quoted csh word; nothing inside it is substituted.
// A text that csh cannot quote ends the run as RequireCshQuotable does.
std::string CshQuote(const std::string &text);
