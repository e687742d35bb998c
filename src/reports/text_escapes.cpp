/*
 * Implements two escapes. SessionName replaces bytes that could end a session string or line with
 * '_', one for one, so the length stays the same. PercentEncode keeps each safe byte and writes
 * every other byte as "%XX".
 */
#include "reports/text_escapes.h"

#include "base/message_format.h"

std::string SessionName(const char *text) {
    std::string name = OrEmpty(text);
    for (char &c : name) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // The comparison is done on the unsigned byte, so bytes 0x80 and above, which are negative
        // as char, are not taken for control bytes; UTF-8 text passes through unchanged.
        if (c == '"' || c == '{' || c == '}' || c == '\\' || byte < 0x20 || byte == 0x7F) c = '_';
    }
    return name;
}

std::string PercentEncode(const std::string &text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        const bool kept = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                          (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (kept) {
            encoded += c;
        } else {
            encoded += '%';
            // The high nibble comes first, so a blank (0x20) becomes "%20".
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}
