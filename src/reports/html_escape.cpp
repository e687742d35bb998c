/*
 * Walks the text byte by byte, appending either the byte's character reference or the byte itself;
 * a null pointer returns the still empty result.
 */
#include "reports/html_escape.h"

std::string HtmlEscape(const char *text) {
    std::string escaped;
    if (text == nullptr) return escaped;
    for (const char *p = text; *p != '\0'; ++p) {
        switch (*p) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&#39;"; break;
            default: escaped += *p; break;
        }
    }
    return escaped;
}
