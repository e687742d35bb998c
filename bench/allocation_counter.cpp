/*
 * Replaces the C allocation functions with wrappers that forward to glibc's __libc_* entry points
 * and keep two atomics shared by all threads: the bytes in use and their highest value. Sizes come
 * from malloc_usable_size, so the allocator's rounded block size is counted, not the requested
 * size. ResetPeak lowers the peak to the current use.
 */
#include "allocation_counter.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);
void __libc_free(void *block);
void *__libc_memalign(size_t alignment, size_t size);
}

namespace {
std::atomic<size_t> g_inUse{0};
std::atomic<size_t> g_peak{0};

void Added(void *block) {
    if (block == nullptr) return;
    // fetch_add returns the old total, so the size is added again to get the total including this
    // block.
    const size_t now = g_inUse.fetch_add(malloc_usable_size(block)) + malloc_usable_size(block);
    size_t peak = g_peak.load();
    // A failed compare_exchange_weak reloads peak, so the loop ends once this total is stored or
    // another thread has stored a higher one.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}

void Removed(void *block) {
    if (block != nullptr) g_inUse.fetch_sub(malloc_usable_size(block));
}
}  // namespace

extern "C" {
void *malloc(size_t size) {
    void *block = __libc_malloc(size);
    Added(block);
    return block;
}
void *calloc(size_t count, size_t size) {
    void *block = __libc_calloc(count, size);
    Added(block);
    return block;
}
void *realloc(void *block, size_t size) {
    // Subtracted before the call, since the old block may no longer exist afterwards.
    Removed(block);
    void *moved = __libc_realloc(block, size);
    // If realloc fails with a nonzero size, the old block is still live, so its size is added
    // back.
    Added(moved != nullptr ? moved : (size == 0 ? nullptr : block));
    return moved;
}
void free(void *block) {
    Removed(block);
    __libc_free(block);
}
void *memalign(size_t alignment, size_t size) {
    void *block = __libc_memalign(alignment, size);
    Added(block);
    return block;
}
void *aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }
int posix_memalign(void **result, size_t alignment, size_t size) {
    void *block = memalign(alignment, size);
    if (block == nullptr) return ENOMEM;
    *result = block;
    return 0;
}
}

namespace allocation_counter {
size_t BytesInUse() { return g_inUse.load(); }
size_t PeakBytes() { return g_peak.load(); }
void ResetPeak() { g_peak.store(g_inUse.load()); }
}  // namespace allocation_counter
