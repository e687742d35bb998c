#include "textrules/byte_order_mark.h"

#include <cstring>

namespace textrules {

std::size_t ByteOrderMarkLength(const char *text, std::size_t length) {
    if (length >= kByteOrderMarkLength && std::memcmp(text, kByteOrderMark, kByteOrderMarkLength) == 0) {
        return kByteOrderMarkLength;
    }
    return 0;
}

bool SkipByteOrderMark(std::FILE *file) {
    // Read no further than the first byte that differs from the mark, so
    // that at most the mark's first two bytes and that one go back.
    char head[kByteOrderMarkLength];
    std::size_t got = 0;
    int c = 0;
    while (got < kByteOrderMarkLength && (c = std::getc(file)) != EOF) {
        head[got++] = static_cast<char>(c);
        if (head[got - 1] != kByteOrderMark[got - 1]) break;
    }
    if (ByteOrderMarkLength(head, got) != 0) return true;
    // Pushed back last first. The C library of this system (glibc) takes
    // back several bytes, from a pipe too; its first read of a file holds
    // them all in the stream's buffer.
    while (got > 0) std::ungetc(static_cast<unsigned char>(head[--got]), file);
    return false;
}

}  // namespace textrules
