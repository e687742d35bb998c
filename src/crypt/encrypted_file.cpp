#include "crypt/encrypted_file.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "crypt/des.h"
#include "textrules/byte_order_mark.h"

namespace {

// Format signature: a file whose first block deciphers to this text under the
// expected key is taken to be in this format.
const char kMagic[8] = {'V', 'E', 'L', 'K', '#', 'E', 'N', 'C'};

const unsigned char *KeyBytes(const char *key) {
    return reinterpret_cast<const unsigned char *>(key);
}

void WriteBlock(FILE *file, const char *key, const unsigned char *plain) {
    unsigned char cipher[8];
    des_encipher(plain, cipher, KeyBytes(key));
    fwrite(cipher, 1, 8, file);
}

// Reads and deciphers one block; false when fewer than 8 bytes come.
bool ReadBlock(FILE *file, const char *key, unsigned char *plain) {
    unsigned char cipher[8];
    if (fread(cipher, 1, 8, file) != 8) return false;
    des_decipher(cipher, plain, KeyBytes(key));
    return true;
}

// The last block deciphered by the line reader; its unread bytes are always
// its last ones.
unsigned char lineBlock[8];
// Set when the previous call cut a line that did not fit the caller's buffer
// inside a block: the first unread byte is then in the middle of a line and a
// carriage return there is kept.
bool lineCutInsideBlock = false;

}  // namespace

void VelkEncryptHeader(FILE *file, const char *key) {
    WriteBlock(file, key, reinterpret_cast<const unsigned char *>(kMagic));
}

int VelkDecryptHeader(FILE *file, const char *key) {
    unsigned char plain[8];
    if (!ReadBlock(file, key, plain)) return 0;
    return std::memcmp(plain, kMagic, 8) == 0 ? 1 : 0;
}

void VelkEncryptPassword(FILE *file, const char *key, const char *password) {
    if (password == nullptr) password = "";
    const size_t n = std::strlen(password);
    const uint32_t length = static_cast<uint32_t>(n);
    unsigned char block[8] = {static_cast<unsigned char>(length & 0xFF),
                              static_cast<unsigned char>((length >> 8) & 0xFF),
                              static_cast<unsigned char>((length >> 16) & 0xFF),
                              static_cast<unsigned char>((length >> 24) & 0xFF),
                              0, 0, 0, 0};
    WriteBlock(file, key, block);

    // The record "@" password "#" is n + 2 bytes, padded with zero bytes.
    for (size_t offset = 0; offset < n + 2; offset += 8) {
        for (size_t j = 0; j < 8; j++) {
            const size_t pos = offset + j;
            if (pos == 0)
                block[j] = '@';
            else if (pos <= n)
                block[j] = static_cast<unsigned char>(password[pos - 1]);
            else if (pos == n + 1)
                block[j] = '#';
            else
                block[j] = 0;
        }
        WriteBlock(file, key, block);
    }
}

char *VelkDecryptPassword(FILE *file, const char *key, const char *expected) {
    unsigned char block[8];
    if (!ReadBlock(file, key, block)) return nullptr;
    const int32_t n = static_cast<int32_t>(static_cast<uint32_t>(block[0]) | (static_cast<uint32_t>(block[1]) << 8) |
                                           (static_cast<uint32_t>(block[2]) << 16) |
                                           (static_cast<uint32_t>(block[3]) << 24));
    if (n < 0) return nullptr;
    const size_t needed = static_cast<size_t>(n) + 2;

    // The stored length is not trusted to size anything: the buffer grows
    // with the blocks actually read, so a length beyond the end of the file
    // ends in a short read.
    size_t capacity = 64;
    size_t gathered = 0;
    unsigned char *record = static_cast<unsigned char *>(std::malloc(capacity));
    if (record == nullptr) return nullptr;
    while (gathered < needed) {
        if (!ReadBlock(file, key, block)) {
            std::free(record);
            return nullptr;
        }
        if (gathered + 9 > capacity) {
            capacity *= 2;
            unsigned char *grown = static_cast<unsigned char *>(std::realloc(record, capacity));
            if (grown == nullptr) {
                std::free(record);
                return nullptr;
            }
            record = grown;
        }
        std::memcpy(record + gathered, block, 8);
        gathered += 8;
    }
    record[gathered] = 0;

    if (expected != nullptr) {
        const bool matches = std::strlen(expected) == static_cast<size_t>(n) && record[0] == '@' &&
                             std::memcmp(record + 1, expected, static_cast<size_t>(n)) == 0 &&
                             record[n + 1] == '#';
        if (!matches) {
            std::free(record);
            return nullptr;
        }
    }

    record[n + 1] = 0;
    const char *stored = reinterpret_cast<const char *>(record + 1);
    char *copy = static_cast<char *>(std::malloc(std::strlen(stored) + 1));
    if (copy != nullptr) std::strcpy(copy, stored);
    std::free(record);
    return copy;
}

void VelkEncryptText(FILE *file, const char *key, const char *text) {
    if (text == nullptr) return;
    size_t remaining = std::strlen(text);
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(text);
    while (remaining >= 8) {
        WriteBlock(file, key, bytes);
        bytes += 8;
        remaining -= 8;
    }
    if (remaining > 0) {
        unsigned char block[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        std::memcpy(block, bytes, remaining);
        WriteBlock(file, key, block);
    }
}

bool VelkTextIsWholeBlocks(FILE *file) {
    struct stat status {};
    const long position = std::ftell(file);
    if (position < 0 || fstat(fileno(file), &status) != 0) return false;
    if (status.st_size < position) return false;
    return (status.st_size - position) % 8 == 0;
}

void VelkSkipTextByteOrderMark(FILE *file, const char *key, int *leftover) {
    *leftover = 0;
    lineCutInsideBlock = false;
    if (!ReadBlock(file, key, lineBlock)) return;
    // The block is the line reader's now: its bytes behind a mark are its unread ones.
    *leftover = 8 - static_cast<int>(textrules::ByteOrderMarkLength(reinterpret_cast<const char *>(lineBlock), 8));
}

int VelkDecryptLine(FILE *file, const char *key, int *leftover, char *line, size_t capacity) {
    const bool keepFirstCr = lineCutInsideBlock;
    lineCutInsideBlock = false;
    int unread = *leftover;
    *leftover = 0;
    if (line == nullptr || capacity < 2) {
        if (line != nullptr && capacity == 1) line[0] = 0;
        return 0;
    }
    if (unread < 0 || unread > 8) unread = 0;

    const size_t room = capacity - 1;  // characters; one byte stays for the zero
    size_t length = 0;
    int start = 8 - unread;             // first unread byte of the block
    bool keepCr = keepFirstCr && unread > 0;

    for (;;) {
        if (start >= 8) {
            if (!ReadBlock(file, key, lineBlock)) {
                // The text is exhausted: the zero padding is not part of the line.
                while (length > 0 && line[length - 1] == 0) length--;
                line[length] = 0;
                return static_cast<int>(length);
            }
            start = 0;
            keepCr = false;
        }

        int from = start;
        if (!keepCr && lineBlock[from] == '\r') from++;
        keepCr = false;
        int newline = from;
        while (newline < 8 && lineBlock[newline] != '\n') newline++;
        const bool hasNewline = newline < 8;
        const int end = hasNewline ? newline + 1 : 8;  // one past the last byte taken
        const size_t wanted = static_cast<size_t>(end - from);

        if (length + wanted > room) {
            // The line does not fit: hand back what fits, the rest of the
            // block stays unread for the next call.
            const size_t take = room - length;
            std::memcpy(line + length, lineBlock + from, take);
            length += take;
            const int next = from + static_cast<int>(take);
            size_t count = length;
            while (count > 0 && line[count - 1] == 0) count--;
            if (count == 0) {
                // Only zero bytes so far: nothing to hand back, read on.
                length = 0;
                start = next;
                keepCr = true;
                continue;
            }
            *leftover = 8 - next;
            lineCutInsideBlock = *leftover > 0;
            line[count] = 0;
            return static_cast<int>(count);
        }

        std::memcpy(line + length, lineBlock + from, wanted);
        length += wanted;
        if (hasNewline) {
            *leftover = 7 - newline;
            line[length] = 0;
            return static_cast<int>(length);
        }
        start = 8;
    }
}
