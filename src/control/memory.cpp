/*
 * Allocates, grows and copies memory blocks. Any request with a negative size or count, one whose
 * byte count overflows size_t, or one the C library cannot meet prints "Can't allocate memory" on
 * stderr and ends the run through VelkExit(1). GetMemo zero-fills the whole block, while
 * RealloMemo zero-fills only the elements added past oldCount.
 */
#include "control/memory.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "control/messages.h"

namespace {

[[noreturn]] void Exhausted(const char *routine, long long bytes) {
    std::fprintf(stderr, "Error in %s: Can't allocate memory: %d !\n", routine, static_cast<int>(bytes));
    std::fflush(stderr);
    VelkExit(1);
}

// The byte count size × count in size_t; false when it is negative or overflows.
bool ByteCount(int size, int count, size_t *bytes) {
    if (size < 0 || count < 0) return false;
    const size_t s = static_cast<size_t>(size);
    const size_t c = static_cast<size_t>(count);
    // The test comes before the multiplication, so a product past SIZE_MAX is refused instead of
    // wrapping.
    if (s != 0 && c > SIZE_MAX / s) return false;
    *bytes = s * c;
    return true;
}

// At least one byte, so that an empty request still gives a block to free.
void *Allocate(int size, int count, bool zeroed) {
    size_t bytes = 0;
    if (!ByteCount(size, count, &bytes)) Exhausted("GetMemo", static_cast<long long>(size) * count);
    const size_t request = bytes == 0 ? 1 : bytes;
    void *block = zeroed ? std::calloc(request, 1) : std::malloc(request);
    if (block == nullptr) Exhausted("GetMemo", static_cast<long long>(bytes));
    return block;
}

}  // namespace

void *GetMemo(int size, int count) { return Allocate(size, count, true); }

void *GetMemoForOverwrite(int size, int count) { return Allocate(size, count, false); }

void *RealloMemo(void *block, int size, int newCount, int oldCount) {
    size_t bytes = 0;
    if (!ByteCount(size, newCount, &bytes)) Exhausted("RealloMemo", static_cast<long long>(size) * newCount);
    // A new count of zero frees the block and returns nullptr.
    if (bytes == 0) {
        std::free(block);
        return nullptr;
    }
    void *grown = std::realloc(block, bytes);
    if (grown == nullptr) Exhausted("RealloMemo", static_cast<long long>(bytes));
    // Only the bytes past the old count are cleared: growing 3 elements of 8 bytes to 5 zeroes
    // bytes 24 to 39.
    if (newCount > oldCount) {
        size_t oldBytes = 0;
        if (oldCount < 0 || !ByteCount(size, oldCount, &oldBytes)) oldBytes = 0;
        std::memset(static_cast<char *>(grown) + oldBytes, 0, bytes - oldBytes);
    }
    return grown;
}

char *StrDup(const char *text) {
    if (text == nullptr) return nullptr;
    const size_t length = std::strlen(text);
    if (length >= static_cast<size_t>(INT32_MAX)) Exhausted("GetMemo", static_cast<long long>(length) + 1);
    // GetMemo zero-fills, so the last byte is already the terminator that memcpy leaves out.
    char *copy = static_cast<char *>(GetMemo(1, static_cast<int>(length + 1)));
    std::memcpy(copy, text, length);
    return copy;
}

void InstallAllocationFailureHandler() {
    // A failed operator new also ends the run, reported with 0 bytes.
    std::set_new_handler([] { Exhausted("GetMemo", 0); });
}
