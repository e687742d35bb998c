// The words that the message of a value that is no number adds when the
// value holds a byte that is neither printable ASCII (32-126) nor white
// space, naming the first one: a no-break space, a zero-width space or a
// minus of another kind shows on a terminal as a blank, as nothing or as
// the minus.
#pragma once

#include <cstdio>
#include <string>

namespace velk_test {

// ": it holds the byte 0x.., ..." for the value as the message shows it;
// empty when it holds only printable ASCII and white space.
inline std::string OutsideAsciiWords(const std::string &value) {
    for (const char c : value) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((byte >= 32 && byte <= 126) || (byte >= '\t' && byte <= '\r')) continue;
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(byte));
        return std::string(": it holds the byte ") + hex +
               ", which is no printable ASCII character; write numbers in plain ASCII, with the minus - and blanks "
               "only between values";
    }
    return "";
}

}  // namespace velk_test
