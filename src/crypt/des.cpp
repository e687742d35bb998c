// DES arranged around a small bit-string toolkit and the published tables,
// which are kept as 1-based bit positions exactly as the standard prints them.
#include "crypt/des.h"

#include <cstring>

namespace {

// Initial permutation (IP).
const int32_t DesInitial[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

// Final permutation, the inverse of IP.
const int32_t DesFinal[64] = {
    40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
    38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
    36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
    34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};

// Expansion of the right half from 32 to 48 bits (E).
const int32_t DesExpansion[48] = {
    32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
    12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
    22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};

// Permutation of the S-box output (P).
const int32_t DesPbox[32] = {
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

// S1 to S8: row from the outer two bits of a 6-bit group, column from the inner four.
const int32_t DesSbox[8][4][16] = {
    {{14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7},
     {0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8},
     {4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0},
     {15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13}},
    {{15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10},
     {3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5},
     {0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15},
     {13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9}},
    {{10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8},
     {13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1},
     {13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7},
     {1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12}},
    {{7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15},
     {13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9},
     {10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4},
     {3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14}},
    {{2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9},
     {14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6},
     {4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14},
     {11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3}},
    {{12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11},
     {10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8},
     {9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6},
     {4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13}},
    {{4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1},
     {13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6},
     {1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2},
     {6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12}},
    {{13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7},
     {1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2},
     {7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8},
     {2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}}};

// Key permutation (PC-1): drops the eight parity bits, 64 -> 56 bits.
const int32_t DesTransform[56] = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
    10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
    63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
    14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

// Sub-key selection (PC-2): 56 -> 48 bits.
const int32_t DesPermuted[48] = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
    26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
    51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

// Left rotations of the key halves per round.
const int32_t DesRotations[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

// Sub-key schedule of the last key given: 48 bits used of each 7 bytes.
unsigned char subkeys[16][7];

// Builds the sixteen 48-bit round keys into the module array subkeys, which des_main reads by
// round index, so it must have run once before des_main is called with a null key. PC-1 keeps 56
// bits, and they are split into two 28-bit halves that are rotated and then narrowed by PC-2.
void ComputeSubkeys(const unsigned char *key) {
    unsigned char temp[8];
    std::memcpy(temp, key, 8);
    // With n = 56, permute copies back only 56 / 8 = 7 bytes. The eighth byte of temp keeps the
    // key's last byte, but only bits 0 to 55 are read below.
    permute(temp, DesTransform, 56);

    unsigned char lkey[4] = {0, 0, 0, 0};
    unsigned char rkey[4] = {0, 0, 0, 0};
    // Each half fills bits 0 to 27 of a 4-byte array. The rotation below is limited to size 28, so
    // the last four bits of byte 3 stay 0.
    for (int j = 0; j < 28; j++) bit_set(lkey, j, bit_get(temp, j));
    for (int j = 0; j < 28; j++) bit_set(rkey, j, bit_get(temp, j + 28));

    // The halves are not reset between rounds, so the rotations add up: round 2 uses a total shift
    // of 1 + 1 + 2 = 4. The sixteen counts sum to 28, one full turn.
    for (int round = 0; round < 16; round++) {
        bit_rot_left(lkey, 28, DesRotations[round]);
        bit_rot_left(rkey, 28, DesRotations[round]);
        // All 56 bits of the row are rewritten each round before PC-2 narrows them in place. PC-2
        // copies back 6 bytes, and the seventh byte is never read, because the XOR in des_main
        // uses 48 bits.
        for (int j = 0; j < 28; j++) bit_set(subkeys[round], j, bit_get(lkey, j));
        for (int j = 0; j < 28; j++) bit_set(subkeys[round], j + 28, bit_get(rkey, j));
        permute(subkeys[round], DesPermuted, 48);
    }
}

}  // namespace

// Bits are numbered from the most significant bit. For example, pos 10 reads byte 1 shifted right
// by 7 - 2 = 5, which is its 0x20 bit.
int bit_get(const unsigned char *bits, int pos) {
    return (bits[pos / 8] >> (7 - pos % 8)) & 1;
}

void bit_set(unsigned char *bits, int pos, int state) {
    // For pos 10 the mask is 0x80 >> 2 = 0x20 in byte 1. Only that bit changes.
    const unsigned char mask = static_cast<unsigned char>(0x80u >> (pos % 8));
    if (state != 0)
        bits[pos / 8] |= mask;
    else
        bits[pos / 8] &= static_cast<unsigned char>(~mask);
}

void bit_xor(const unsigned char *a, const unsigned char *b, unsigned char *output, int size) {
    // Bit i of a and b is read before bit i of output is written, so output may be the same array
    // as a or b. des_main relies on this for fblk.
    for (int i = 0; i < size; i++) bit_set(output, i, bit_get(a, i) != bit_get(b, i));
}

void bit_rot_left(unsigned char *bits, int size, int count) {
    if (size < 1) return;
    // The bits move one position per step, so the cost is size times count. A count of 0 or less
    // leaves the bits unchanged.
    for (int step = 0; step < count; step++) {
        const int first = bit_get(bits, 0);
        for (int j = 0; j < size - 1; j++) bit_set(bits, j, bit_get(bits, j + 1));
        bit_set(bits, size - 1, first);
    }
}

void permute(unsigned char *bits, const int32_t *table, int n) {
    // The result is built apart from the input so that every table entry still sees the original
    // bits. In this file n is 32, 48, 56 or 64, so n / 8 whole bytes hold the result.
    unsigned char temp[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // n is at most 64
    for (int i = 0; i < n; i++) bit_set(temp, i, bit_get(bits, table[i] - 1));
    std::memcpy(bits, temp, static_cast<size_t>(n / 8));
}

// Sixteen Feistel rounds run, each computing L xor P(S(E(R) xor K)). Deciphering is the same
// procedure with the round keys taken in reverse.
int des_main(const unsigned char *source, unsigned char *target, const unsigned char *key,
             DesDirection direction) {
    if (key != nullptr) ComputeSubkeys(key);

    unsigned char temp[8];
    // The block is copied before any write, which lets target and source be the same array.
    std::memcpy(temp, source, 8);  // source and target may be the same block
    permute(temp, DesInitial, 64);

    unsigned char lblk[4], rblk[4];
    std::memcpy(lblk, temp, 4);
    std::memcpy(rblk, temp + 4, 4);

    for (int round = 0; round < 16; round++) {
        unsigned char fblk[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        // fblk has 8 bytes because the expansion writes 48 bits (6 bytes) from the 32 bits copied
        // into its first 4 bytes.
        std::memcpy(fblk, rblk, 4);
        permute(fblk, DesExpansion, 48);
        // Deciphering takes round keys 15 down to 0.
        const int keyIndex = direction == DesDirection::Encipher ? round : 15 - round;
        bit_xor(fblk, subkeys[keyIndex], fblk, 48);

        unsigned char sblk[4] = {0, 0, 0, 0};
        int p = 0;
        for (int group = 0; group < 8; group++) {
            // Each 6-bit group chooses a row and a column. For example, group bits 101100 give row
            // 1*2 + 0 = 2 and column 0110 = 6.
            const int row = bit_get(fblk, group * 6) * 2 + bit_get(fblk, group * 6 + 5);
            const int column = bit_get(fblk, group * 6 + 1) * 8 + bit_get(fblk, group * 6 + 2) * 4 +
                               bit_get(fblk, group * 6 + 3) * 2 + bit_get(fblk, group * 6 + 4);
            const int32_t value = DesSbox[group][row][column];
            // Each 4-bit S-box value is appended most significant bit first, so p runs from 0 to
            // 31 across the eight groups.
            for (int b = 3; b >= 0; b--) bit_set(sblk, p++, (value >> b) & 1);
        }
        permute(sblk, DesPbox, 32);

        unsigned char newR[4];
        // The new right half is the old left half xor f. The old right half then becomes the left
        // half.
        bit_xor(lblk, sblk, newR, 32);
        std::memcpy(lblk, rblk, 4);
        std::memcpy(rblk, newR, 4);
    }

    // The halves are written as R then L, which cancels the swap made by the last round before the
    // final permutation.
    std::memcpy(target, rblk, 4);
    std::memcpy(target + 4, lblk, 4);
    permute(target, DesFinal, 64);
    return 0;
}

int des_encipher(const unsigned char *plaintext, unsigned char *ciphertext, const unsigned char *key) {
    // Because a key is always passed, every block recomputes the whole key schedule.
    return des_main(plaintext, ciphertext, key, DesDirection::Encipher);
}

int des_decipher(const unsigned char *ciphertext, unsigned char *plaintext, const unsigned char *key) {
    return des_main(ciphertext, plaintext, key, DesDirection::Decipher);
}
