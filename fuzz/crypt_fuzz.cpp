// The encrypted file format: magic block, password record and line-wise text,
// read from any bytes.
//
// Input: byte 0 chooses how the rest becomes the file (bit 0: the rest is the
// plain text and is enciphered block by block first, so that the fuzzer
// steers the deciphered bytes; else the rest is the file as it is), byte 1
// the capacity of the line buffer, byte 2 the length of an expected password
// taken from the bytes that follow (0: no password compared).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "crypt/des.h"
#include "crypt/encrypted_file.h"
#include "harness_support.h"

namespace {
const char kKey[] = "k3Y!x9#Q";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3) return 0;
    const bool encipher = (data[0] & 1) != 0;
    const size_t capacity = data[1];
    size_t expectedLength = data[2] & 0x0F;
    data += 3;
    size -= 3;
    std::string expected;
    const bool compare = expectedLength > 0;
    if (expectedLength > size) expectedLength = size;
    expected.assign(reinterpret_cast<const char *>(data), expectedLength);
    data += expectedLength;
    size -= expectedLength;

    std::string bytes(reinterpret_cast<const char *>(data), size);
    if (encipher) {
        bytes.resize((bytes.size() + 7) / 8 * 8, '\0');
        // The key schedule is made once for the whole input.
        for (size_t i = 0; i < bytes.size(); i += 8) {
            unsigned char *block = reinterpret_cast<unsigned char *>(&bytes[i]);
            des_main(block, block, i == 0 ? reinterpret_cast<const unsigned char *>(kKey) : nullptr,
                     DesDirection::Encipher);
        }
    }
    // One extra byte so that an empty file can be opened in memory; it is not
    // part of the stream.
    bytes.push_back('\0');
    std::vector<char> line(capacity + 1);

    fuzz::RunReader([&] {
        FILE *file = fmemopen(bytes.data(), bytes.size() - 1 > 0 ? bytes.size() - 1 : 1, "rb");
        if (file == nullptr) fuzz::Finding("fmemopen failed");
        if (bytes.size() == 1) std::fgetc(file);  // the empty file: at its end

        VelkDecryptHeader(file, kKey);
        char *password = VelkDecryptPassword(file, kKey, compare ? expected.c_str() : nullptr);
        if (password != nullptr && compare && std::strcmp(password, expected.c_str()) != 0)
            fuzz::Finding("a different password was accepted");
        std::free(password);

        // Every call takes at least one byte of the file or ends the text, so
        // more calls than bytes means a loop that makes no progress.
        int leftover = 0;
        const size_t limit = bytes.size() + 16;
        size_t calls = 0;
        for (;;) {
            line[capacity] = 'X';  // the guard byte past the buffer
            const int got = VelkDecryptLine(file, kKey, &leftover, capacity > 0 ? line.data() : nullptr, capacity);
            if (got < 0 || (capacity > 0 && static_cast<size_t>(got) >= capacity) || (capacity == 0 && got != 0))
                fuzz::Finding("line length out of range");
            if (capacity > 0 && line[got] != 0) fuzz::Finding("line not terminated");
            if (line[capacity] != 'X') fuzz::Finding("write past the line buffer");
            if (leftover < 0 || leftover > 8) fuzz::Finding("leftover out of range");
            if (got == 0) break;
            if (++calls > limit) fuzz::Finding("the line reader makes no progress");
        }
        std::fclose(file);
    });
    return 0;
}
