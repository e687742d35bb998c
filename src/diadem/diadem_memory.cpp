/*
 * Wraps the C allocator with bookkeeping: every block obtained is counted by its
 * malloc_usable_size and as one pointer, with peaks kept, under a mutex, and every release
 * subtracts the same measures. A size that overflows, or an allocation that fails, goes to
 * DiademMemoryExhausted. That function prints a message, calls the optional error callback and
 * exits, so the _Base functions return null only for zero bytes or null input. The free and append
 * operations take the address of a pointer variable, read and write it through memcpy, and leave
 * it updated. Blocks released here must have been obtained here, or the counters go out of
 * balance.
 */
#include "diadem/diadem_memory.h"

#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

unsigned long long _act_mem_use = 0;
unsigned long long _max_mem_use = 0;
unsigned long long _act_ptr_use = 0;
unsigned long long _max_ptr_use = 0;
std::mutex lockMem;
MemoryErrorProc _err_cb = nullptr;
void *_err_cb_data = nullptr;
// Shared buffer that MemStat rewrites on every call.
char statisticsText[400];

// The usable size can exceed the size requested, so the counters record what the allocator
// actually handed out.
void CountObtained(void *block) {
    const unsigned long long size = malloc_usable_size(block);
    std::lock_guard<std::mutex> guard(lockMem);
    _act_mem_use += size;
    _act_ptr_use += 1;
    if (_act_mem_use > _max_mem_use) _max_mem_use = _act_mem_use;
    if (_act_ptr_use > _max_ptr_use) _max_ptr_use = _act_ptr_use;
}

// Counts a block as gone. With check set, a block larger than the bytes
// counted in use leaves a diagnostic; the counters change all the same.
void CountReleased(void *block, bool check) {
    const unsigned long long size = malloc_usable_size(block);
    std::lock_guard<std::mutex> guard(lockMem);
    if (check && size > _act_mem_use) {
        std::fprintf(stderr, "errfree: 0x%lX, size = %lu, act_use = %lu\n",
                     static_cast<unsigned long>(reinterpret_cast<uintptr_t>(block)), static_cast<unsigned long>(size),
                     static_cast<unsigned long>(_act_mem_use));
    }
    _act_mem_use -= size;
    _act_ptr_use -= 1;
}

// size × count, or false when the product does not fit.
bool Product(size_t size, size_t count, size_t *bytes) {
    // A size of 0 always fits, with product 0. For size 8 and a count above SIZE_MAX / 8, the
    // function returns false instead of wrapping.
    if (size != 0 && count > SIZE_MAX / size) return false;
    *bytes = size * count;
    return true;
}

void ReleaseCounted(void *block) {
    if (block == nullptr) return;
    CountReleased(block, true);
    std::free(block);
}

// Copying through memcpy lets callers pass the address of any object-pointer variable as a plain
// void pointer.
void *LoadPointer(const void *blockPointer) {
    void *block = nullptr;
    std::memcpy(&block, blockPointer, sizeof block);
    return block;
}

void StorePointer(void *blockPointer, void *block) { std::memcpy(blockPointer, &block, sizeof block); }

}  // namespace

// Never returns, since mem_error exits. The "Requested from" line is appended only when the first
// line fitted, and only the "GetMemory" routine adds the statistics.
void DiademMemoryExhausted(const char *routine, size_t bytes, const char *file, unsigned long line) {
    char text[1200];
    int used = std::snprintf(text, sizeof text, "Error: %s - Insufficient memory, size requested %lu !!\n", routine,
                             static_cast<unsigned long>(bytes));
    if (file != nullptr && used >= 0 && static_cast<size_t>(used) < sizeof text) {
        std::snprintf(text + used, sizeof text - static_cast<size_t>(used), "       Requested from file %s at line %lu",
                      file, line);
    }
    std::fprintf(stderr, "%s\n", text);
    if (std::strcmp(routine, "GetMemory") == 0) std::fprintf(stderr, "%s\n", MemStat());
    std::fflush(stderr);
    mem_error();
}

void mem_error() {
    if (_err_cb != nullptr) _err_cb(_err_cb_data);
    std::exit(1);
}

void SetMemoryErrorCB(MemoryErrorProc callback, void *data) {
    _err_cb = callback;
    _err_cb_data = data;
}

// The block comes back zero-filled by calloc. Zero bytes gives null and counts nothing, and an
// overflowing product is reported as SIZE_MAX bytes.
void *GetMemory_Base(size_t size, size_t count, const char *file, unsigned long line) {
    size_t bytes = 0;
    if (!Product(size, count, &bytes)) DiademMemoryExhausted("GetMemory", SIZE_MAX, file, line);
    if (bytes == 0) return nullptr;
    void *block = std::calloc(bytes, 1);
    if (block == nullptr) DiademMemoryExhausted("GetMemory", bytes, file, line);
    CountObtained(block);
    return block;
}

void *ReallocateMemory_Base(void *block, size_t size, size_t count, size_t oldCount, const char *file,
                            unsigned long line) {
    size_t bytes = 0;
    if (!Product(size, count, &bytes)) DiademMemoryExhausted("ReallocateMemory", SIZE_MAX, file, line);
    if (bytes == 0) {
        ReleaseCounted(block);
        return nullptr;
    }
    // The old block is measured before realloc, because afterwards it may be moved or freed and
    // can no longer be measured.
    if (block != nullptr) CountReleased(block, false);
    void *resized = std::realloc(block, bytes);
    if (resized == nullptr) DiademMemoryExhausted("ReallocateMemory", bytes, file, line);
    CountObtained(resized);
    // Only the grown tail is zeroed. For size 8, oldCount 3 and count 5, bytes 24 to 39 are
    // cleared.
    if (oldCount != kDiademNoZeroFill && oldCount < count) {
        // oldCount < count and size × count fits, so size × oldCount fits too.
        const size_t oldBytes = size * oldCount;
        std::memset(static_cast<char *>(resized) + oldBytes, 0, bytes - oldBytes);
    }
    return resized;
}

// The file and line are unused here. The pointer variable is set to null even when it was already
// null.
void FreeMemory_Base(void *blockPointer, const char *, unsigned long) {
    if (blockPointer == nullptr) return;
    ReleaseCounted(LoadPointer(blockPointer));
    StorePointer(blockPointer, nullptr);
}

// The copy includes the terminator, so "ab" takes 3 bytes.
char *StringDuplicate_Base(const char *text, const char *file, unsigned long line) {
    if (text == nullptr) return nullptr;
    const size_t bytes = std::strlen(text) + 1;
    char *copy = static_cast<char *>(std::malloc(bytes));
    if (copy == nullptr) DiademMemoryExhausted("GetMemory", bytes, file, line);
    CountObtained(copy);
    std::memcpy(copy, text, bytes);
    return copy;
}

void *memdup_base(const void *source, size_t bytes, const char *file, unsigned long line) {
    if (source == nullptr || bytes == 0) return nullptr;
    void *copy = std::malloc(bytes);
    if (copy == nullptr) DiademMemoryExhausted("GetMemory", bytes, file, line);
    CountObtained(copy);
    std::memcpy(copy, source, bytes);
    return copy;
}

// Appends addedCount elements to the array at *blockPointer and returns the new count. For size 4,
// oldCount 3 and addedCount 2, the block becomes 20 bytes: bytes 12 to 19 are first zeroed, then
// filled from source when one is given.
size_t CatMemory_Base(void *blockPointer, size_t oldCount, size_t size, size_t addedCount, const void *source,
                      const char *file, unsigned long line) {
    if (addedCount > SIZE_MAX - oldCount) DiademMemoryExhausted("ReallocateMemory", SIZE_MAX, file, line);
    const size_t newCount = oldCount + addedCount;
    size_t bytes = 0;
    if (!Product(size, newCount, &bytes)) DiademMemoryExhausted("ReallocateMemory", SIZE_MAX, file, line);
    void *block = LoadPointer(blockPointer);
    if (bytes == 0) {
        ReleaseCounted(block);
        StorePointer(blockPointer, nullptr);
        return newCount;
    }
    block = ReallocateMemory_Base(block, size, newCount, oldCount, file, line);
    StorePointer(blockPointer, block);
    if (source != nullptr && addedCount != 0) {
        std::memcpy(static_cast<char *>(block) + size * oldCount, source, size * addedCount);
    }
    return newCount;
}

// Grows to exactly needed elements, with no spare room, zeroing the new ones. A capacity of 0
// means the block is treated as unallocated, and the caller must keep the returned pointer.
void *CheckMemory_Base(void *block, size_t size, size_t needed, size_t *capacity, const char *file,
                       unsigned long line) {
    if (*capacity >= needed) return block;
    size_t bytes = 0;
    if (!Product(size, needed, &bytes)) {
        DiademMemoryExhausted(*capacity == 0 ? "GetMemory" : "ReallocateMemory", SIZE_MAX, file, line);
    }
    void *result = nullptr;
    if (*capacity == 0) {
        result = GetMemory_Base(size, needed, file, line);
    } else if (bytes > 0) {
        result = ReallocateMemory_Base(block, size, needed, *capacity, file, line);
    } else {
        // Reached only with needed above 0 and size 0: the block is released and null is returned.
        ReleaseCounted(block);
    }
    *capacity = needed;
    return result;
}

// Does nothing for a null block or an overflowing size.
void NullifyMemory_Base(void *block, size_t size, size_t count) {
    size_t bytes = 0;
    if (block == nullptr || !Product(size, count, &bytes)) return;
    std::memset(block, 0, bytes);
}

// Moves bytes first..last by shift within length bytes and returns 1, or returns 0 when the range
// or its target leaves the buffer. For length 10, first 2, last 4 and shift 3, bytes 2 to 4 go to
// 5 to 7, and the source bytes are not cleared.
int memshift(char *buffer, size_t length, size_t first, size_t last, long shift) {
    if (buffer == nullptr || last < first || last >= length) return 0;
    if (shift == 0) return 1;
    if (shift > 0) {
        const size_t by = static_cast<size_t>(shift);
        if (by > length - 1 - last) return 0;
        // Copying from the end keeps an overlapping rightward move from overwriting bytes not yet
        // copied.
        for (size_t i = last + 1; i-- > first;) buffer[i + by] = buffer[i];
    } else {
        // Negating shift + 1 first keeps the most negative long from overflowing; shift -3 gives 2
        // + 1 = 3.
        const size_t by = static_cast<size_t>(-(shift + 1)) + 1;
        if (by > first) return 0;
        for (size_t i = first; i <= last; ++i) buffer[i - by] = buffer[i];
    }
    return 1;
}

unsigned long ActMemUsage() { return static_cast<unsigned long>(_act_mem_use); }
unsigned long MaxMemUsage() { return static_cast<unsigned long>(_max_mem_use); }
unsigned long ActPtrUsage() { return static_cast<unsigned long>(_act_ptr_use); }
unsigned long MaxPtrUsage() { return static_cast<unsigned long>(_max_ptr_use); }

// Every call returns the same buffer, which the next call overwrites.
const char *MemStat() {
    std::snprintf(statisticsText, sizeof statisticsText,
                  "Memory statistics: \n - Current Memory Usage  : %21llu Bytes\n - Peak    Memory Usage  : %21llu "
                  "Bytes\n - Current Pointer Count : %21llu\n - Peak    Pointer Count : %21llu",
                  _act_mem_use, _max_mem_use, _act_ptr_use, _max_ptr_use);
    return statisticsText;
}
