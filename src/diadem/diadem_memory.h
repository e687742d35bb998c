// Accounted allocator of the DIAdem reader library.
//
// Every block of the library comes from here: blocks are handed out zeroed,
// grow with zero-filled tails, and are released through a pointer that is
// set to null. The allocator counts the bytes (as the C library's usable
// size) and blocks in use and their peaks. Running out of memory never
// returns: the failed request is reported on stderr and the process ends
// with exit code 1, after the registered error callback has run.
//
// Functions whose names end in _Base take the caller's source file (may be
// null) and line as their last two arguments; they appear only in the
// exhaustion message.
#pragma once

#include <cstddef>

using MemoryErrorProc = void (*)(void *data);

// Old element count for ReallocateMemory_Base that asks for no zero-filling.
inline constexpr size_t kDiademNoZeroFill = static_cast<size_t>(-1);

// A zeroed block of size × count bytes; null when the product is 0.
void *GetMemory_Base(size_t size, size_t count, const char *file, unsigned long line);

// The block resized to size × count bytes, its contents kept; elements from
// oldCount up to count are zeroed unless oldCount is kDiademNoZeroFill. A product of
// 0 releases the block and gives null.
void *ReallocateMemory_Base(void *block, size_t size, size_t count, size_t oldCount, const char *file,
                            unsigned long line);

// blockPointer points to a block pointer (of any object type): the block is
// released when there is one, and the pointer is null afterwards.
void FreeMemory_Base(void *blockPointer, const char *file, unsigned long line);

// Counted copies; null for a null source (and for a byte count of 0).
char *StringDuplicate_Base(const char *text, const char *file, unsigned long line);
void *memdup_base(const void *source, size_t bytes, const char *file, unsigned long line);

// Grows *blockPointer to oldCount + addedCount elements and copies the added
// elements from source behind the old ones; returns the new element count.
size_t CatMemory_Base(void *blockPointer, size_t oldCount, size_t size, size_t addedCount, const void *source,
                      const char *file, unsigned long line);

// A block with room for at least `needed` elements; *capacity becomes
// `needed` when the block had to be made or grown (a capacity of 0 means
// that there is no block yet).
void *CheckMemory_Base(void *block, size_t size, size_t needed, size_t *capacity, const char *file,
                       unsigned long line);

// Zeroes size × count bytes of the block; nothing for a null block or a
// product that overflows.
void NullifyMemory_Base(void *block, size_t size, size_t count);

// Moves the bytes first..last of a buffer of `length` bytes by `shift`
// places; overlapping moves are safe. Nothing is moved, and 0 returned, when
// the buffer is null, last < first, or the source or destination range does
// not lie inside the buffer; otherwise 1.
int memshift(char *buffer, size_t length, size_t first, size_t last, long shift);

unsigned long ActMemUsage();
unsigned long MaxMemUsage();
unsigned long ActPtrUsage();
unsigned long MaxPtrUsage();

// The statistics text; every call overwrites the text of the previous one.
const char *MemStat();

void SetMemoryErrorCB(MemoryErrorProc callback, void *data);

// Runs the error callback, then ends the process with exit code 1.
[[noreturn]] void mem_error();

// The exhaustion path for a request that cannot be represented (a size that
// overflows or a capacity that cannot grow): routine is "GetMemory" or
// "ReallocateMemory"; bytes of SIZE_MAX stand for an overflowing request.
[[noreturn]] void DiademMemoryExhausted(const char *routine, size_t bytes, const char *file, unsigned long line);
