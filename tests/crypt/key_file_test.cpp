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
    explicit KeyInstallation(const std::string &text) {
        char pattern[] = "/tmp/velk_keys_XXXXXX";
        dir_ = mkdtemp(pattern);
        fs::create_directories(dir_ / "config");
        FILE *file = std::fopen((dir_ / "config" / "VELKrate.keys").c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    ~KeyInstallation() { fs::remove_all(dir_); }
    const char *path() const { return dir_.c_str(); }

private:
    fs::path dir_;
};

// The key file of installation dir, opened as the programs open it (they
// open it only when it is a regular file; null stands for one that is not).
int ReadKeys(const char *dir, VelkKeys *keys) {
    return VelkReadKeyFile(dir != nullptr ? std::fopen(VelkKeyFilePath(dir).c_str(), "rb") : nullptr, keys);
}

TEST(KeyFile, ReadsBothKeysInEitherOrder) {
    const std::string texts[] = {
        "INPUT_KEY abcdefgh\nRESULT_KEY !~12#$%&\n",
        "RESULT_KEY !~12#$%&\r\nINPUT_KEY abcdefgh",
        "RESULT_KEY !~12#$%&\r\nINPUT_KEY abcdefgh\r",  // the file's last byte ends its last line
        "INPUT_KEY abcdefgh\r\r\nRESULT_KEY !~12#$%&\r\r\r\n",  // converted twice or more: still line ends
    };
    for (const std::string &text : texts) {
        KeyInstallation inst(text);
        VelkKeys keys;
        ASSERT_EQ(ReadKeys(inst.path(), &keys), 0) << text;
        EXPECT_STREQ(keys.inputKey, "abcdefgh");
        EXPECT_STREQ(keys.resultKey, "!~12#$%&");
    }
}

TEST(KeyFile, MalformedFilesAreRejected) {
    const char *texts[] = {
        "",
        "INPUT_KEY abcdefgh\n",                                  // one key missing
        "INPUT_KEY abcdefg\nRESULT_KEY 12345678\n",              // 7 characters
        "INPUT_KEY abcdefghi\nRESULT_KEY 12345678\n",            // 9 characters
        "INPUT_KEY abcd efg\nRESULT_KEY 12345678\n",             // a blank is not printable here
        "INPUT_KEY abcdefg\x7f\nRESULT_KEY 12345678\n",          // DEL
        "INPUT_KEY abcdefg\xe4\nRESULT_KEY 12345678\n",          // not ASCII
        "INPUT_KEY\tabcdefgh\nRESULT_KEY 12345678\n",            // tab instead of the blank
        "INPUT_KEY  abcdefgh\nRESULT_KEY 12345678\n",            // two blanks
        "INPUT_KEY abcdefgh\nINPUT_KEY abcdefgh\nRESULT_KEY 12345678\n",
        "INPUT_KEY abcdefgh\nRESULT_KEY 12345678\n\n",           // an empty line
        "INPUT_KEY abcdefgh\nRESULT_KEY 12345678\nOTHER 1\n",
        "INPUT_KEYS abcdefg\nRESULT_KEY 12345678\n",
        "INPUT_KEY abcdefgh\nRESULT_KEY abcdefgh\n",             // the same key twice
        "INPUT_KEY abcdefgh\nRESULT_KEY `bcdefgi\n",             // same for DES: only parity bits differ
        "INPUT_KEY abcdefgh\rRESULT_KEY 12345678\r",             // lone carriage returns as line ends
        "INPUT_KEY abcdefgh\r\rRESULT_KEY 12345678\n",           // carriage returns that end no line
        "INPUT_KEY abcdefgh\nRESULT_KEY 12345678\r\r",           // the same before the last one
    };
    // Texts with a null byte in them, at the start of a line or in a key.
    const std::string nullTexts[] = {
        "INPUT_KEY abcdefgh\n\0RESULT_KEY 12345678\n"s,
        "INPUT_KEY abcd\0fgh\nRESULT_KEY 12345678\n"s,
        "INPUT_KEY abcdefgh\nRESULT_KEY 12345678\n\0"s,
    };
    std::vector<std::string> all(std::begin(texts), std::end(texts));
    all.insert(all.end(), std::begin(nullTexts), std::end(nullTexts));
    for (const std::string &text : all) {
        KeyInstallation inst(text);
        VelkKeys keys;
        std::memset(&keys, 'z', sizeof keys);
        EXPECT_EQ(ReadKeys(inst.path(), &keys), -1) << text;
        EXPECT_STREQ(keys.inputKey, "") << text;
        EXPECT_STREQ(keys.resultKey, "") << text;
    }
}

TEST(KeyFile, MissingFileOrDirectoryIsAnError) {
    VelkKeys keys;
    EXPECT_EQ(ReadKeys(nullptr, &keys), -1);
    EXPECT_EQ(ReadKeys("/nonexistent/velk", &keys), -1);
    EXPECT_EQ(VelkKeyFilePath("/opt/velk"), "/opt/velk/config/VELKrate.keys");
}

TEST(KeyFile, ShippedKeysAreValidAndApart) {
    VelkKeys keys;
    ASSERT_EQ(ReadKeys(VELK_SOURCE_DIR, &keys), 0);
    int differingHighBits = 0;
    for (int i = 0; i < 8; i++)
        if ((keys.inputKey[i] | 1) != (keys.resultKey[i] | 1)) differingHighBits++;
    EXPECT_GE(differingHighBits, 4);
}

}  // namespace
