#include "reports/text_escapes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SessionName, ReplacesWhatWouldEndAStringBraceOrLine) {
    struct Case {
        const char *text;
        std::string name;
    };
    const Case cases[] = {
        {nullptr, ""},
        {"", ""},
        {"run1", "run1"},
        {"crash \"A\"", "crash _A_"},
        {"{PLOT_FILE_1}", "_PLOT_FILE_1_"},
        {"a\\b", "a_b"},
        {"line\nnext\r", "line_next_"},
        {"tab\there", "tab_here"},
        {"\x01\x1f\x7f", "___"},
        {"blanks and $x;(y)'!", "blanks and $x;(y)'!"},  // only the session languages' own specials
        {"caf\xc3\xa9 \x80\xff", "caf\xc3\xa9 \x80\xff"},  // bytes above 0x7F are kept
    };
    for (const Case &c : cases) EXPECT_EQ(SessionName(c.text), c.name) << (c.text != nullptr ? c.text : "null");
}

TEST(PercentEncode, KeepsUnreservedBytesAndSlashes) {
    struct Case {
        std::string text;
        std::string encoded;
    };
    const Case cases[] = {
        {"", ""},
        {"/home/user/run-1_a.b~c", "/home/user/run-1_a.b~c"},
        {"/tmp/a b", "/tmp/a%20b"},
        {"/x/'q'\"$(id)\";#%!&", "/x/%27q%27%22%24%28id%29%22%3B%23%25%21%26"},
        {"new\nline", "new%0Aline"},
        {"caf\xc3\xa9", "caf%C3%A9"},
        {std::string("nul\0x", 5), "nul%00x"},
        {"\x7f\xff", "%7F%FF"},
    };
    for (const Case &c : cases) EXPECT_EQ(PercentEncode(c.text), c.encoded) << c.text;
}

}  // namespace
