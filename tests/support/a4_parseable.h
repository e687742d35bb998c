// What Animator4 and HyperGraph need to read every line of a session as
// written: quotes paired, braces balanced, no control byte and no backslash,
// and a line end after the last line. Outside texts that broke one of these
// would end a string or a variable reference early, or start a command of
// their own.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace velk_test {

inline void ExpectParseableSession(const std::string &text) {
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        int quotes = 0, depth = 0;
        bool balanced = true;
        for (unsigned char c : line) {
            if (c == '"') ++quotes;
            if (c == '{') ++depth;
            if (c == '}' && --depth < 0) balanced = false;
            EXPECT_FALSE(c < 0x20 || c == 0x7f) << "control byte in: " << line;
            EXPECT_NE(c, '\\') << line;
        }
        EXPECT_EQ(quotes % 2, 0) << line;
        EXPECT_TRUE(balanced && depth == 0) << line;
    }
    EXPECT_EQ(start, text.size()) << "the text ends with a line end";
}

}  // namespace velk_test
