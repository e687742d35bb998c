/*
 * Checks the DES routines against key, plaintext and ciphertext triples read from a fixture file,
 * in both directions. Further tests show that a block can be processed in place, that the low bit
 * of every key byte has no effect, and that a null key reuses the last key schedule. Direct calls
 * to the bit helpers show that each one changes only the bits it is given.
 */
#include "crypt/des.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Block = std::array<unsigned char, 8>;

// The first 16 hex digits are read as 8 bytes. A shorter field makes substr or stoul throw.
Block FromHex(const std::string &hex) {
    Block block{};
    for (size_t i = 0; i < 8; i++) block[i] = static_cast<unsigned char>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
    return block;
}

struct Vector {
    Block key, plain, cipher;
    std::string text;  // the fixture line, for failure messages
};

// Blank lines and lines starting with '#' are skipped. Every other line gives, in order, a key, a
// plaintext and a ciphertext separated by whitespace.
std::vector<Vector> LoadVectors() {
    std::ifstream in(VELK_TEST_DATA_DIR "/des_vectors.txt");
    std::vector<Vector> vectors;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string key, plain, cipher;
        fields >> key >> plain >> cipher;
        vectors.push_back({FromHex(key), FromHex(plain), FromHex(cipher), line});
    }
    return vectors;
}

TEST(Des, KnownAnswersInBothDirections) {
    const std::vector<Vector> vectors = LoadVectors();
    // If the fixture cannot be opened, the loader yields no vectors and the loop below would pass
    // with nothing checked, so this count guards against that.
    ASSERT_GE(vectors.size(), 60u);
    for (const Vector &v : vectors) {
        Block out{};
        des_encipher(v.plain.data(), out.data(), v.key.data());
        EXPECT_EQ(out, v.cipher) << "encipher " << v.text;
        des_decipher(v.cipher.data(), out.data(), v.key.data());
        EXPECT_EQ(out, v.plain) << "decipher " << v.text;
    }
}

TEST(Des, WorksInPlaceAndLeavesTheKeyAlone) {
    const Vector v = LoadVectors().front();
    Block block = v.plain;
    const Block key = v.key;
    des_encipher(block.data(), block.data(), key.data());
    EXPECT_EQ(block, v.cipher);
    des_decipher(block.data(), block.data(), key.data());
    EXPECT_EQ(block, v.plain);
    EXPECT_EQ(key, v.key);
}

TEST(Des, ParityBitsOfTheKeyAreIgnored) {
    for (const Vector &v : LoadVectors()) {
        Block flipped = v.key;
        // XOR with 0x01 flips the low bit of each key byte, which is the DES parity bit, so the
        // ciphertext has to stay the same.
        for (unsigned char &byte : flipped) byte ^= 0x01;
        Block out{};
        des_encipher(v.plain.data(), out.data(), flipped.data());
        EXPECT_EQ(out, v.cipher) << v.text;
    }
}

TEST(Des, NullKeyReusesTheLastSchedule) {
    const std::vector<Vector> vectors = LoadVectors();
    const Vector &a = vectors[0];
    const Vector &b = vectors[1];
    Block out{};
    des_main(a.plain.data(), out.data(), a.key.data(), DesDirection::Encipher);
    des_main(b.cipher.data(), out.data(), b.key.data(), DesDirection::Decipher);
    // Schedule of b's key is in force now, in both directions.
    des_main(b.plain.data(), out.data(), nullptr, DesDirection::Encipher);
    EXPECT_EQ(out, b.cipher);
    des_main(b.cipher.data(), out.data(), nullptr, DesDirection::Decipher);
    EXPECT_EQ(out, b.plain);
}

TEST(DesBits, RotationXorAndPermutationTouchOnlyTheirBits) {
    // 28-bit rotation inside a 4-byte string: the 4 bits after it stay.
    unsigned char bits[4] = {0x80, 0x00, 0x00, 0x1F};  // bit 0 set, bits 27..31 set
    // The call rotates the first 28 bits left by one step. Bits are counted from the top of byte
    // 0, so 0x80 is bit 0 and it moves to bit 27.
    bit_rot_left(bits, 28, 1);
    EXPECT_EQ(bits[0], 0x00);
    EXPECT_EQ(bits[3], 0x3F);  // bit 27 came back from bit 0; bit 26 from bit 27
    bit_rot_left(bits, 0, 5);  // size below 1: nothing happens
    EXPECT_EQ(bits[3], 0x3F);

    const unsigned char a[2] = {0xF0, 0xFF};
    const unsigned char b[2] = {0xFF, 0x00};
    unsigned char out[2] = {0x00, 0xAA};
    // Only the first 12 bits are combined: 0xF0 ^ 0xFF gives 0x0F, and the top half of the second
    // byte is 0xF ^ 0x0 = 0xF while its lower half keeps 0xA.
    bit_xor(a, b, out, 12);
    EXPECT_EQ(out[0], 0x0F);
    EXPECT_EQ(out[1], 0xFA);  // bits 8..11 = 1 xor 0, bits 12..15 untouched

    // Reversing the first 8 bits of a 2-byte string; the second byte stays.
    const int32_t reverse[8] = {8, 7, 6, 5, 4, 3, 2, 1};
    unsigned char p[2] = {0x01, 0x5A};
    permute(p, reverse, 8);
    EXPECT_EQ(p[0], 0x80);
    EXPECT_EQ(p[1], 0x5A);
}

}  // namespace
