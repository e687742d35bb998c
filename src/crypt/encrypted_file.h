// The enciphered text file shared by the rating program and VELKrate_encrypt:
// a magic block, a password record and the text, every 8-byte block enciphered
// on its own with DES under the file's key. Every function works at the
// file's current position; the file is open in binary mode. A key is a text of
// 8 characters (only its first 8 bytes are used).
#pragma once

#include <cstddef>
#include <cstdio>

// Writes the magic block. Write errors are not reported.
void VelkEncryptHeader(FILE *file, const char *key);

// Reads one block: 1 when it deciphers to the magic text, else 0 (also when
// fewer than 8 bytes could be read).
int VelkDecryptHeader(FILE *file, const char *key);

// Writes the length block and the password record "@" password "#", padded
// with zero bytes to whole blocks. Write errors are not reported.
void VelkEncryptPassword(FILE *file, const char *key, const char *password);

// Reads the length block and the password record. With an expected password
// the record must hold exactly that password; with null nothing is compared.
// Returns the stored password as a new text that the caller releases with
// free(), or null: a record that is cut short, a stored length that is
// negative or larger than the rest of the file, or a different password.
char *VelkDecryptPassword(FILE *file, const char *key, const char *expected);

// Writes a zero-terminated text as blocks, the last one padded with zero
// bytes. Write errors are not reported.
void VelkEncryptText(FILE *file, const char *key, const char *text);

// True when the rest of the file, from the current position, is a whole
// number of 8-byte blocks. The text has neither a length nor a terminator of
// its own, so a file cut inside its last block is the one cut this shows; a
// cut at a block boundary or a changed byte cannot be told from a sound file.
// Called after the password record, before the text is read; false also when
// the size cannot be taken.
bool VelkTextIsWholeBlocks(FILE *file);

// Starts the line reading of a text whose first line follows (behind the
// password record): a byte-order mark at the text's start is read past, as
// in every plain text file, and *leftover is set for VelkDecryptLine.
void VelkSkipTextByteOrderMark(FILE *file, const char *key, int *leftover);

// Reads the next line of the text into line (capacity bytes, at least 2) and
// returns the number of characters placed there, its newline included; 0 when
// the text is exhausted. *leftover counts the unread bytes of the last block
// and must be 0 when reading of a file starts. A carriage return is dropped
// where it is the first byte of a block or the first unread byte of the
// previous block. A line that does not fit is handed back in pieces that fill
// the buffer (capacity - 1 characters, no newline); the rest follows with the next
// calls. Only one file can be read line by line at a time.
// VelkSkipTextByteOrderMark may take the place of the 0 in *leftover.
int VelkDecryptLine(FILE *file, const char *key, int *leftover, char *line, size_t capacity);
