// The DES block cipher on single 8-byte blocks (electronic codebook use: the
// caller decides the sequence of blocks), plus the bit-string toolkit that it
// is built from. Bit 0 of a bit string is the most significant bit of its
// first byte.
#pragma once

#include <cstdint>

enum class DesDirection { Encipher, Decipher };

// Enciphers one 8-byte block under an 8-byte key; returns 0.
int des_encipher(const unsigned char *plaintext, unsigned char *ciphertext, const unsigned char *key);

// Deciphers one 8-byte block under an 8-byte key; returns 0.
int des_decipher(const unsigned char *ciphertext, unsigned char *plaintext, const unsigned char *key);

// One block in the given direction. A non-null key recomputes the sub-key
// schedule; a null key reuses the schedule of the last key given. Source and
// target may be the same array. The schedule is module state: not re-entrant.
int des_main(const unsigned char *source, unsigned char *target, const unsigned char *key,
             DesDirection direction);

// Bit toolkit. Bit pos (from 0) as 0 or 1; set to 1 for a non-zero state,
// else to 0.
int bit_get(const unsigned char *bits, int pos);
void bit_set(unsigned char *bits, int pos, int state);
// output bit i = a bit i XOR b bit i for i < size; other output bits untouched.
void bit_xor(const unsigned char *a, const unsigned char *b, unsigned char *output, int size);
// Rotates the first size bits left by count positions (nothing for size < 1).
void bit_rot_left(unsigned char *bits, int size, int count);
// Replaces the first n/8 bytes of bits by the n-bit string whose bit i is bit
// table[i] - 1 of the original (table entries are 1-based positions).
void permute(unsigned char *bits, const int32_t *table, int n);
