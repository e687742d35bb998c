// The one escaper for outside text written into an HTML page or attribute.
#pragma once

#include <string>

// Replaces &, <, >, " and ' by their character references; every other byte,
// those of 0x80 and above included, passes unchanged. A null text is empty.
std::string HtmlEscape(const char *text);
