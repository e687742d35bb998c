// The one csh quoter: what it refuses, and a real csh handing every quoted
// word to the program unchanged.
#include "base/csh_quote.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "read_all.h"
#include "temp_dir.h"

namespace {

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
