#include "crypt/encrypted_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "crypt/des.h"
#include "long_password.h"
#include "read_all.h"

namespace {

const char kKey[] = "k3Y!x9#Q";
const char kOtherKey[] = "Zp0-w7&m";

// The file layout, built from its description rather than from the writers:
// magic, length block, "@" password "#" padded, text padded, each block
// enciphered on its own.
std::string Pad(std::string bytes) {
    bytes.resize((bytes.size() + 7) / 8 * 8, '\0');
    return bytes;
}

std::string Encipher(const std::string &plain, const char *key) {
    std::string out(plain.size(), '\0');
    for (size_t i = 0; i < plain.size(); i += 8)
        des_encipher(reinterpret_cast<const unsigned char *>(plain.data() + i),
                     reinterpret_cast<unsigned char *>(&out[i]), reinterpret_cast<const unsigned char *>(key));
    return out;
}

std::string LengthBlock(int32_t n) {
    const uint32_t u = static_cast<uint32_t>(n);
    return std::string{static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                       static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)} +
           std::string(4, '\0');
}

std::string Layout(const std::string &password, const std::string &text) {
    return "VELK#ENC" + LengthBlock(static_cast<int32_t>(password.size())) + Pad("@" + password + "#") + Pad(text);
}

// An anonymous file holding the given bytes, positioned at its start.
FILE *FileWith(const std::string &bytes) {
    FILE *file = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
    return file;
}

std::string Contents(FILE *file) {
    std::rewind(file);
    return velk_test::ReadAll(file);
}

TEST(EncryptedFile, WritersProduceTheLayoutByteForByte) {
    const struct {
        std::string password, text;
        size_t size;  // file size, from the layout's block counts
    } cases[] = {
        {"", "", 16 + 8},                                     // "@#" and six zero bytes
        {"secret", "", 16 + 8},                               // record fills one block exactly
        {"secret7", "", 16 + 16},                             // one byte more: a second block
        {"pw", "0123456789abcdef", 16 + 8 + 16},              // text of whole blocks: no padding block
        {"pw", "0123456789abcdefg", 16 + 8 + 24},             // last block: one byte, seven zeros
        {"pass word", "line 1\nline 2\r\n", 16 + 16 + 16},
        {velk_test::LongPassword(), "t", 16 + 304 + 8},                  // 302 record bytes: 38 blocks
    };
    for (const auto &c : cases) {
        FILE *file = std::tmpfile();
        VelkEncryptHeader(file, kKey);
        VelkEncryptPassword(file, kKey, c.password.c_str());
        VelkEncryptText(file, kKey, c.text.c_str());
        const std::string written = Contents(file);
        std::fclose(file);
        EXPECT_EQ(written.size(), c.size) << c.password << "/" << c.text;
        EXPECT_EQ(written, Encipher(Layout(c.password, c.text), kKey)) << c.password << "/" << c.text;
    }
}

TEST(EncryptedFile, HeaderIsRecognisedOnlyUnderItsKey) {
    const std::string good = Encipher(Layout("pw", "text"), kKey);
    const struct {
        std::string bytes;
        const char *key;
        int expected;
    } cases[] = {
        {good, kKey, 1},
        {good, kOtherKey, 0},
        {good.substr(0, 7), kKey, 0},          // fewer than 8 bytes
        {"VELK#ENC plain text\n", kKey, 0},    // the magic not enciphered
        {"", kKey, 0},
    };
    for (const auto &c : cases) {
        FILE *file = FileWith(c.bytes);
        EXPECT_EQ(VelkDecryptHeader(file, c.key), c.expected) << c.bytes.size() << " bytes";
        std::fclose(file);
    }
}

// Reads a password record (without the magic block) under kKey.
char *ReadPassword(const std::string &plainRecord, const char *expected) {
    FILE *file = FileWith(Encipher(plainRecord, kKey));
    char *password = VelkDecryptPassword(file, kKey, expected);
    std::fclose(file);
    return password;
}

TEST(EncryptedFile, PasswordRecordIsCheckedAgainstTheExpectedPassword) {
    const std::string stored = "Geheim12";
    const std::string record = LengthBlock(8) + Pad("@" + stored + "#") + Pad("text after it");
    const struct {
        const char *expected;
        const char *result;  // null: rejected
    } cases[] = {
        {nullptr, "Geheim12"}, {"Geheim12", "Geheim12"}, {"Geheim13", nullptr},
        {"Geheim1", nullptr},  {"Geheim123", nullptr},   {"", nullptr},
    };
    for (const auto &c : cases) {
        char *password = ReadPassword(record, c.expected);
        if (c.result == nullptr) {
            EXPECT_EQ(password, nullptr) << c.expected;
        } else {
            ASSERT_NE(password, nullptr) << (c.expected ? c.expected : "(null)");
            EXPECT_STREQ(password, c.result);
        }
        std::free(password);
    }

    // A long password comes back whole, with and without an expected one.
    const std::string longPassword = velk_test::LongPassword();
    const std::string longRecord = LengthBlock(300) + Pad("@" + longPassword + "#") + Pad("text");
    for (const char *expected : {longPassword.c_str(), static_cast<const char *>(nullptr)}) {
        char *password = ReadPassword(longRecord, expected);
        ASSERT_NE(password, nullptr);
        EXPECT_EQ(std::string(password), longPassword);
        std::free(password);
    }
    EXPECT_EQ(ReadPassword(longRecord, longPassword.substr(0, 299).c_str()), nullptr);

    char *empty = ReadPassword(LengthBlock(0) + Pad("@#"), "");
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");
    std::free(empty);
}

TEST(EncryptedFile, MalformedPasswordRecordsAreRejected) {
    const struct {
        std::string record;
        const char *expected;
        const char *why;
    } rejected[] = {
        {"", nullptr, "no length block"},
        {LengthBlock(8) + Pad("@Geheim1"), nullptr, "record cut short"},
        {LengthBlock(-1) + Pad("@#"), nullptr, "negative length"},
        {LengthBlock(INT32_MIN) + Pad("@#"), nullptr, "most negative length"},
        {LengthBlock(INT32_MAX) + Pad("@Geheim12#"), nullptr, "length beyond the end of the file"},
        {LengthBlock(2) + Pad("Xpw#"), "pw", "no '@'"},
        {LengthBlock(2) + Pad("@pw!"), "pw", "no '#'"},
    };
    for (const auto &c : rejected) EXPECT_EQ(ReadPassword(c.record, c.expected), nullptr) << c.why;

    // Without an expected password the marks are not checked: the stored
    // characters are returned as they stand.
    char *password = ReadPassword(LengthBlock(2) + Pad("Xpw!"), nullptr);
    ASSERT_NE(password, nullptr);
    EXPECT_STREQ(password, "pw");
    std::free(password);
}

// The text carries no length of its own: only a cut inside its last block
// shows, as a rest that is not a whole number of blocks.
TEST(EncryptedFile, TextCutInsideABlockIsTold) {
    const std::string whole = Encipher(Layout("pw", "seventeen chars.\n"), kKey);
    const size_t textStart = 16 + 8;
    const struct {
        std::string bytes;
        bool whole;
        const char *why;
    } cases[] = {
        {whole, true, "as written"},
        {whole.substr(0, whole.size() - 3), false, "3 bytes short"},
        {whole.substr(0, whole.size() - 7), false, "7 bytes short"},
        {whole + "x", false, "a byte too many"},
        {whole.substr(0, whole.size() - 8), true, "a whole block short: cannot be told"},
        {whole.substr(0, textStart), true, "no text at all"},
    };
    for (const auto &c : cases) {
        FILE *file = FileWith(c.bytes);
        ASSERT_EQ(VelkDecryptHeader(file, kKey), 1) << c.why;
        char *password = VelkDecryptPassword(file, kKey, "pw");
        ASSERT_NE(password, nullptr) << c.why;
        std::free(password);
        EXPECT_EQ(VelkTextIsWholeBlocks(file), c.whole) << c.why;
        std::fclose(file);
    }
}

// Every line the reader gives for the text, read with the given buffer size.
std::vector<std::string> ReadLines(const std::string &text, size_t capacity = 4096) {
    FILE *file = FileWith(Encipher(Pad(text), kKey));
    std::vector<char> buffer(capacity + 16, '\x55');
    std::vector<std::string> lines;
    int leftover = 0;
    for (int guard = 0; guard < 10000; guard++) {
        const int n = VelkDecryptLine(file, kKey, &leftover, buffer.data(), capacity);
        for (size_t i = capacity; i < buffer.size(); i++) EXPECT_EQ(buffer[i], '\x55') << "written beyond the buffer";
        EXPECT_GE(leftover, 0);
        EXPECT_LE(leftover, 8);  // 8: a whole block read but not yet used
        if (n == 0) break;
        EXPECT_LE(static_cast<size_t>(n), capacity - 1);
        lines.emplace_back(buffer.data(), static_cast<size_t>(n));
    }
    std::fclose(file);
    return lines;
}

TEST(EncryptedFile, LinesAreReadWhereverTheBlockBoundariesFall) {
    // A first line of 0 to 8 characters moves "A\n\nB" over every block position.
    for (int shift = 0; shift <= 8; shift++) {
        const std::string first = shift == 0 ? "" : std::string(static_cast<size_t>(shift - 1), 'x') + "\n";
        std::vector<std::string> expected;
        if (!first.empty()) expected.push_back(first);
        expected.insert(expected.end(), {"A\n", "\n", "B"});
        EXPECT_EQ(ReadLines(first + "A\n\nB"), expected) << "shift " << shift;
    }

    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"\n", {"\n"}},
        {"ends with a newline\n", {"ends with a newline\n"}},
        {"12345678", {"12345678"}},
        {"1234567\n", {"1234567\n"}},
        {"a line over three blocks ...\nx", {"a line over three blocks ...\n", "x"}},
        // Carriage returns: dropped at the start of a block and as the first
        // unread byte after a newline, kept elsewhere.
        {"abcdefg\n\rXY\r\nZ", {"abcdefg\n", "XY\r\n", "Z"}},
        {"ab\n\rcd\n", {"ab\n", "cd\n"}},
        {"a\rb\r\n", {"a\rb\r\n"}},
        {"abcdefgh\r\n", {"abcdefgh\n"}},
    };
    for (const auto &c : cases) EXPECT_EQ(ReadLines(c.text), c.lines) << c.text;
}

TEST(EncryptedFile, LongLinesComeInPiecesThatJoinToTheLine) {
    const std::string texts[] = {
        "a line that is much longer than the buffer\nshort\n",
        "x\r\r\ry\rz\n\r\rtwo carriage returns first\nlast line without newline",
        std::string(40, 'q') + "\r\n" + std::string(13, 'w'),
    };
    for (const std::string &text : texts) {
        std::string whole;
        for (const std::string &line : ReadLines(text)) whole += line;
        for (size_t capacity = 2; capacity <= 12; capacity++) {
            std::string joined;
            for (const std::string &piece : ReadLines(text, capacity)) joined += piece;
            EXPECT_EQ(joined, whole) << "capacity " << capacity << ": " << text;
        }
    }
    EXPECT_EQ(ReadLines("0123456789\nab", 5), (std::vector<std::string>{"0123", "4567", "89\n", "ab"}));
}

}  // namespace
