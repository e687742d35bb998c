/*
 * Tests the reader of an installation's key file, which must hold an INPUT_KEY line and a
 * RESULT_KEY line, each with a key of 8 printable ASCII characters. KeyInstallation writes the
 * given bytes into config/VELKrate.keys under a fresh temporary directory and removes the tree
 * when it goes out of scope. Each test opens that file through VelkKeyFilePath and hands the FILE
 * pointer to VelkReadKeyFile. An accepted text must yield both keys and an empty fault; a refused
 * one must return -1, empty both keys and give the exact fault text, which VelkKeyFileMessage
 * wraps with the file's path.
 */
#include "crypt/key_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// An installation directory with config/VELKrate.keys holding the given text.
class KeyInstallation {
public:
    // mkdtemp replaces the six X characters in place with a unique name and creates the directory,
    // so each case gets an installation of its own.
    explicit KeyInstallation(const std::string &text) {
        char pattern[] = "/tmp/velk_keys_XXXXXX";
        dir_ = mkdtemp(pattern);
        fs::create_directories(dir_ / "config");
        // Binary mode writes the text byte for byte, so carriage returns, null bytes and
        // byte-order marks in a case reach the file unchanged.
        FILE *file = std::fopen((dir_ / "config" / "VELKrate.keys").c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    // Removing the whole tree keeps the loops, which build one installation per case, from leaving
    // directories behind.
    ~KeyInstallation() { fs::remove_all(dir_); }
    const char *path() const { return dir_.c_str(); }

private:
    fs::path dir_;
};

// The key file of installation dir, opened as the programs open it (they
// open it only when it is a regular file; null stands for one that is not).
int ReadKeys(const char *dir, VelkKeys *keys) {
    // Through this helper only the return value is checked; the fault text is not asked for.
    return VelkReadKeyFile(dir != nullptr ? std::fopen(VelkKeyFilePath(dir).c_str(), "rb") : nullptr, keys);
}

TEST(KeyFile, ReadsBothKeysInEitherOrder) {
    const std::string texts[] = {
        "INPUT_KEY abcdefgh\nRESULT_KEY !~12#$%&\n",
        "RESULT_KEY !~12#$%&\r\nINPUT_KEY abcdefgh",
        "RESULT_KEY !~12#$%&\r\nINPUT_KEY abcdefgh\r",  // the file's last byte ends its last line
        "INPUT_KEY abcdefgh\r\r\nRESULT_KEY !~12#$%&\r\r\r\n",  // converted twice or more: still line ends
        // What editors leave read as the file without it: a byte-order mark,
        // blanks and tabs behind a key, blank lines at the end.
        "\xEF\xBB\xBFINPUT_KEY abcdefgh\nRESULT_KEY !~12#$%&\n",
        "\xEF\xBB\xBFRESULT_KEY !~12#$%&\r\nINPUT_KEY abcdefgh\r\n",
        "INPUT_KEY abcdefgh \nRESULT_KEY !~12#$%&\t\n",
        "INPUT_KEY abcdefgh \t \r\nRESULT_KEY !~12#$%&  ",
        "INPUT_KEY abcdefgh\nRESULT_KEY !~12#$%&\n\n",
        "INPUT_KEY abcdefgh\nRESULT_KEY !~12#$%&\n\n \t\n\n",
        "INPUT_KEY abcdefgh\r\nRESULT_KEY !~12#$%&\r\n\r\n",
        "INPUT_KEY abcdefgh\nRESULT_KEY !~12#$%&\n  ",
    };
    for (const std::string &text : texts) {
        KeyInstallation inst(text);
        VelkKeys keys;
        // Preset to a non-empty value, so the expectation below shows that a successful read
        // clears the fault instead of leaving it untouched.
        std::string fault = "stale";
        // ASSERT stops at the first refused text, because the key checks below mean nothing
        // without a read; streaming the text names the case that failed.
        ASSERT_EQ(VelkReadKeyFile(std::fopen(VelkKeyFilePath(inst.path()).c_str(), "rb"), &keys, &fault), 0) << text;
        EXPECT_STREQ(keys.inputKey, "abcdefgh");
        EXPECT_STREQ(keys.resultKey, "!~12#$%&");
        EXPECT_EQ(fault, "");
    }
}

// Each file that is no key file is refused with what is wrong, naming the line.
TEST(KeyFile, MalformedFilesAreRejectedNamingTheLineAndTheFault) {
    // Fault endings shared by several cases below; each case puts the line it names in front of
    // one.
    const std::string noKeyLine =
        " is no key line: a key line is INPUT_KEY or RESULT_KEY, one blank and the key's 8 characters";
    const std::string strayCr = " holds a carriage return that ends no line: save it with LF or CR LF line ends";
    const std::string notPrintable = ", is not a printable ASCII character (0x21 to 0x7E)";
    // Worked size bound: the two key lines take 19 plus 20 bytes, 39 in all, so 4096 - 39 + 1
    // blanks make a 4097-byte file, one byte over. Texts with an embedded null use the s suffix,
    // which keeps the bytes after the null that building from a plain literal would drop. In the
    // DES cases 'a' (0x61) and '`' (0x60), and 'h' (0x68) and 'i' (0x69), differ only in bit 0.
    const struct {
        std::string text, fault;
    } cases[] = {
        {"", "line 1 is missing: the file holds two key lines, INPUT_KEY and RESULT_KEY"},
        {"\n \n", "line 1 is missing: the file holds two key lines, INPUT_KEY and RESULT_KEY"},
        {"\xEF\xBB\xBF", "line 1 is missing: the file holds two key lines, INPUT_KEY and RESULT_KEY"},
        {"INPUT_KEY abcdefgh\n", "line 2 is missing: it gives RESULT_KEY"},
        {"RESULT_KEY abcdefgh\n\n", "line 2 is missing: it gives INPUT_KEY"},
        {"INPUT_KEY abcdefg\nRESULT_KEY 12345678\n", "line 1: the key is too short: 7 characters, where a key has "
                                                      "exactly 8"},
        {"INPUT_KEY abcdefgh\nRESULT_KEY \n", "line 2: the key is too short: 0 characters, where a key has exactly 8"},
        {"INPUT_KEY abcdefghi\nRESULT_KEY 12345678\n", "line 1: the key is too long: 9 characters, where a key has "
                                                        "exactly 8"},
        {"INPUT_KEY abcd efg\nRESULT_KEY 12345678\n", "line 1: character 5 of the key, byte 0x20" + notPrintable},
        {"INPUT_KEY abcdefgh\nRESULT_KEY 1234\t678\n", "line 2: character 5 of the key, byte 0x09" + notPrintable},
        {"INPUT_KEY abcdefg\x7f\nRESULT_KEY 12345678\n", "line 1: character 8 of the key, byte 0x7F" + notPrintable},
        {"INPUT_KEY abcdefg\xe4\nRESULT_KEY 12345678\n", "line 1: character 8 of the key, byte 0xE4" + notPrintable},
        {"INPUT_KEY  abcdefgh\nRESULT_KEY 12345678\n", "line 1: character 1 of the key, byte 0x20" + notPrintable},
        {"INPUT_KEY\tabcdefgh\nRESULT_KEY 12345678\n", "line 1" + noKeyLine},
        {" INPUT_KEY abcdefgh\nRESULT_KEY 12345678\n", "line 1" + noKeyLine},
        {"INPUT_KEYS abcdefg\nRESULT_KEY 12345678\n", "line 1" + noKeyLine},
        {"INPUT_KEY\nRESULT_KEY 12345678\n", "line 1: the key is too short: 0 characters, where a key has exactly 8"},
        {"\nINPUT_KEY abcdefgh\nRESULT_KEY 12345678\n", "line 1" + noKeyLine},
        {"INPUT_KEY abcdefgh\n\nRESULT_KEY 12345678\n", "line 2" + noKeyLine},
        {"INPUT_KEY abcdefgh\n\xEF\xBB\xBFRESULT_KEY 12345678\n", "line 2" + noKeyLine},  // a mark inside is text
        {"INPUT_KEY abcdefgh\nINPUT_KEY abcdefgh\nRESULT_KEY 12345678\n", "line 2 gives INPUT_KEY a second time"},
        {"INPUT_KEY abcdefgh\nRESULT_KEY 12345678\nOTHER 1\n",
         "line 3 follows the two key lines: only blank lines may follow them"},
        {"INPUT_KEY abcdefgh\nRESULT_KEY 12345678\n\n#\n",
         "line 4 follows the two key lines: only blank lines may follow them"},
        {"INPUT_KEY abcdefgh\nRESULT_KEY abcdefgh\n", "the two keys differ at most in the lowest bit of each "
                                                      "character, which DES ignores: give two different keys"},
        {"INPUT_KEY abcdefgh\nRESULT_KEY `bcdefgi\n", "the two keys differ at most in the lowest bit of each "
                                                      "character, which DES ignores: give two different keys"},
        {"INPUT_KEY abcdefgh\rRESULT_KEY 12345678\r", "line 1" + strayCr},  // lone carriage returns as line ends
        {"INPUT_KEY abcdefgh\r\rRESULT_KEY 12345678\n", "line 1" + strayCr},
        {"INPUT_KEY abcdefgh\nRESULT_KEY 12345678\r\r", "line 2" + strayCr},
        {"INPUT_KEY abcdefgh\nRESULT_KEY 12345678\n\r\r", "line 3" + strayCr},
        {"INPUT_KEY abcdefgh\n\0RESULT_KEY 12345678\n"s, "line 2 holds a null byte"},
        {"INPUT_KEY abcd\0fgh\nRESULT_KEY 12345678\n"s, "line 1 holds a null byte"},
        {"INPUT_KEY abcdefgh\nRESULT_KEY 12345678\n\0"s, "line 3 holds a null byte"},
        {"INPUT_KEY abcdefgh\nRESULT_KEY 12345678\n" + std::string(4096 - 39 + 1, ' '),
         "it is longer than 4096 bytes, far more than its two key lines"},
    };
    // With two blanks after INPUT_KEY, the second blank is the key's first character and is
    // reported as byte 0x20. A tab in place of the blank makes the line no key line at all.
    for (const auto &c : cases) {
        KeyInstallation inst(c.text);
        VelkKeys keys;
        // Filling the keys with 'z' first shows that a refusal empties both keys instead of
        // leaving earlier or partial contents.
        std::memset(&keys, 'z', sizeof keys);
        std::string fault;
        EXPECT_EQ(VelkReadKeyFile(std::fopen(VelkKeyFilePath(inst.path()).c_str(), "rb"), &keys, &fault), -1)
            << c.text;
        EXPECT_EQ(fault, c.fault) << c.text;
        EXPECT_STREQ(keys.inputKey, "") << c.text;
        EXPECT_STREQ(keys.resultKey, "") << c.text;
    }
    // The file's size bound is its own: a file of 4096 bytes is read.
    KeyInstallation longest("INPUT_KEY abcdefgh\nRESULT_KEY 12345678\n" + std::string(4096 - 39, ' '));
    VelkKeys keys;
    // 4096 - 39 blanks make exactly 4096 bytes, the largest size accepted, one byte short of the
    // refused case.
    EXPECT_EQ(ReadKeys(longest.path(), &keys), 0);
}

TEST(KeyFile, MessageNamesTheFileAndTheFault) {
    EXPECT_EQ(VelkKeyFileMessage("/opt/velk/config/VELKrate.keys", "line 2 is missing: it gives RESULT_KEY"),
              "Error: Can't read key file /opt/velk/config/VELKrate.keys: line 2 is missing: it gives RESULT_KEY");
    // With an empty fault the message ends at the path, with no trailing colon.
    EXPECT_EQ(VelkKeyFileMessage("INST_PATH", ""), "Error: Can't read key file INST_PATH");
}

TEST(KeyFile, MissingFileOrDirectoryIsAnError) {
    VelkKeys keys;
    // A null directory stands for a key file that is not a regular file; no FILE is opened, and
    // the reader must still refuse.
    EXPECT_EQ(ReadKeys(nullptr, &keys), -1);
    EXPECT_EQ(ReadKeys("/nonexistent/velk", &keys), -1);
    // The path is the directory followed by config/VELKrate.keys, the same layout KeyInstallation
    // builds.
    EXPECT_EQ(VelkKeyFilePath("/opt/velk"), "/opt/velk/config/VELKrate.keys");
}

TEST(KeyFile, ShippedKeysAreValidAndApart) {
    VelkKeys keys;
    ASSERT_EQ(ReadKeys(VELK_SOURCE_DIR, &keys), 0);
    // OR-ing each byte with 1 drops the lowest bit, which DES ignores, so only the seven other
    // bits count. For example, 'a' and '`' compare equal, while 'a' and 'c' do not. At least 4 of
    // the 8 positions must differ this way.
    int differingHighBits = 0;
    for (int i = 0; i < 8; i++)
        if ((keys.inputKey[i] | 1) != (keys.resultKey[i] | 1)) differingHighBits++;
    EXPECT_GE(differingHighBits, 4);
}

}  // namespace
