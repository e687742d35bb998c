#include "base/memory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/messages.h"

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

// glibc's largest fixed threshold for a block in pages of its own.
constexpr size_t kLargestHeapBlock = 32u << 20;

// The sanitizers' allocator is not the heap tuned here.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizedBuild = true;
#else
constexpr bool kSanitizedBuild = false;
#endif

// The heap in transparent huge pages where the system grants them on
// request: the long arrays of a run then fault in a few hundred times instead
// of tens of thousands of times. The room is taken from the heap once, marked
// and freed again; untouched it costs no memory, and what the system refuses
// is simply left as it is.
void AskForHugePages() {
    // Under strict accounting the room would count against the memory the
    // system grants at all, touched or not.
    if (FILE *policy = std::fopen("/proc/sys/vm/overcommit_memory", "r")) {
        const int mode = std::fgetc(policy);
        std::fclose(policy);
        if (mode == '2') return;
    }
    constexpr int kBlocks = 8;
    constexpr size_t kBlock = kLargestHeapBlock - (2u << 20);
    constexpr uintptr_t kHugePage = 2u << 20;
    void *blocks[kBlocks] = {};
    int taken = 0;
    while (taken < kBlocks && (blocks[taken] = std::malloc(kBlock)) != nullptr) ++taken;
    for (int i = 0; i < taken; ++i) {
        const uintptr_t begin = (reinterpret_cast<uintptr_t>(blocks[i]) + kHugePage - 1) & ~(kHugePage - 1);
        const uintptr_t end = (reinterpret_cast<uintptr_t>(blocks[i]) + kBlock) & ~(kHugePage - 1);
        if (end > begin) madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
    }
    while (taken > 0) std::free(blocks[--taken]);
}

}  // namespace

void *GetMemo(int size, int count) { return Allocate(size, count, true); }

void *GetMemoForOverwrite(int size, int count) { return Allocate(size, count, false); }

void *RealloMemo(void *block, int size, int newCount, int oldCount) {
    size_t bytes = 0;
    if (!ByteCount(size, newCount, &bytes)) Exhausted("RealloMemo", static_cast<long long>(size) * newCount);
    if (bytes == 0) {
        std::free(block);
        return nullptr;
    }
    void *grown = std::realloc(block, bytes);
    if (grown == nullptr) Exhausted("RealloMemo", static_cast<long long>(bytes));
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
    char *copy = static_cast<char *>(GetMemo(1, static_cast<int>(length + 1)));
    std::memcpy(copy, text, length);
    return copy;
}

void PrepareHeapForLongArrays() {
    // Left alone, glibc's threshold follows the blocks freed, and arrays come
    // and go in fresh pages; memory freed at the top of the heap is kept.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestHeapBlock));
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    if (!kSanitizedBuild) AskForHugePages();
}

void InstallAllocationFailureHandler() {
    std::set_new_handler([] { Exhausted("GetMemo", 0); });
}
