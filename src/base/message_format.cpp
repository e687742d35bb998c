/*
 * Formats printf-style messages into a std::string through FormatList, and VelkFatal passes the
 * finished text to VelkPrintError to end the run.
 */
#include "base/message_format.h"

#include <cstdarg>
#include <cstdio>

#include "base/messages.h"
#include "textrules/text_format.h"

using textrules::FormatList;

std::string VelkFormat(const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatList(format, args);
    va_end(args);
    return text;
}

void VelkFatal(const char *format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatList(format, args);
    va_end(args);
    // This call comes after va_end because VelkPrintError does not return.
    VelkPrintError(text.c_str());
}
