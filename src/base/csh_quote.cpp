/*
 * Quotes a text as a single csh word, ending the run through VelkFatal when csh cannot carry it
 * inside single quotes.
 */
#include "base/csh_quote.h"

#include "base/message_format.h"

bool CshQuotable(const std::string &text) { return text.find_first_of("\n!'") == std::string::npos; }

namespace {

void RequireQuotable(const std::string &text) {
    if (!CshQuotable(text)) VelkFatal("Error: Can't use program path %s in a start script", text.c_str());
}

}  // namespace

void RequireCshQuotable(const char *text) {
    if (text != nullptr) RequireQuotable(text);
}

std::string CshQuote(const std::string &text) {
    RequireQuotable(text);
    // No escaping is needed, since the check leaves no single quote that could close the word
    // early.
    return "'" + text + "'";
}
