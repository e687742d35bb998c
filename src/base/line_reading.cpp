#include "base/line_reading.h"

#include <cstring>

#include "base/line_ends.h"
#include "base/message_format.h"
#include "base/text_helpers.h"

bool ReadTextLine(FILE *file, char *buffer, int lineNumber, const char *fileName, LongLines longLines) {
    int length = 0;
    int c = 0;
    while ((c = std::getc(file)) != EOF) {
        if (c == '\r') {
            // A Windows line end: the carriage returns before the line feed
            // (one, or more after a second conversion) are no part of the
            // line (nor of its length); nor is a single one that is the
            // file's very last byte, the last line's line end. Any other
            // ends the run here, before a file with lone carriage returns as
            // line ends runs into the length bound as one long line.
            int run = 1;
            int next = 0;
            while ((next = std::getc(file)) == '\r') ++run;
            if (next == '\n')
                c = '\n';
            else if (next == EOF && run == 1)
                break;
            else
                FailLineFault(LineFault::kStrayCarriageReturn, lineNumber, fileName);
        }
        if (length == kMaxLineLength && c != '\n') {
            if (longLines != LongLines::kSkipLongComment || buffer[0] != '#')
                VelkFatal("Error: line %d of file %s is longer than 4095 characters", lineNumber,
                          Shown(fileName));
            // The tail of a long comment is read past, not kept.
            if (c == '\0') FailLineFault(LineFault::kNullByte, lineNumber, fileName);
            continue;
        }
        buffer[length++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buffer[length] = '\0';
    // Every carriage return was judged above; only a null byte is left to find.
    if (std::memchr(buffer, '\0', static_cast<size_t>(length)) != nullptr)
        FailLineFault(LineFault::kNullByte, lineNumber, fileName);
    return length > 0;
}

const char *SkipBlanks(const char *text) {
    while (*text == ' ') ++text;
    return text;
}

const char *SkipWhiteSpace(const char *text) {
    while (c_isspace(static_cast<unsigned int>(static_cast<int>(static_cast<signed char>(*text))))) ++text;
    return text;
}
