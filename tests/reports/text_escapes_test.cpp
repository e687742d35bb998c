#include "reports/text_escapes.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "read_all.h"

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

TEST(CshQuote, RefusesWhatCshCannotQuote) {
    EXPECT_TRUE(CshQuotable("/opt/hyper graph $x&y;(z)"));
    EXPECT_TRUE(CshQuotable(""));
    for (const char *text : {"/opt/a!b", "/opt/it's", "/opt/a\nb"}) EXPECT_FALSE(CshQuotable(text)) << text;
    EXPECT_EQ(CshQuote("/opt/hyper graph $x&y;(z)"), "'/opt/hyper graph $x&y;(z)'");
    EXPECT_EXIT(CshQuote("/opt/bang!"), testing::ExitedWithCode(1),
                "^Error: Can't use program path /opt/bang! in a start script\n$");
}

// The quoted words go through a real csh, which must hand every one of them
// to the program as it is: no substitution, no word split, nothing run.
TEST(CshQuote, CshPassesEveryQuotedWordUnchanged) {
    velk_test::TempDir dir;
    const std::vector<std::string> words = {
        "/opt/hyper graph $x&y;(z)", "$(touch pwned)", "`touch pwned`", "a;touch pwned", "back\\slash\\",
        "\"double\"", "{a,b}", "*", "~", "#hash", "tab\there", "$HOME", "<in >out |pipe", "",
    };
    std::string script = "#!/bin/csh -f\n/usr/bin/printf '[%s]\\n'";
    std::string expected;
    for (const std::string &word : words) {
        script += " " + CshQuote(word);
        expected += "[" + word + "]\n";
    }
    script += "\n";
    const std::string path = dir.Write("words.csh", script);
    const std::string command = "cd '" + dir.Path() + "' && csh -f words.csh";
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    const std::string output = velk_test::ReadAll(pipe);
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << path;
    EXPECT_EQ(output, expected);
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

}  // namespace
