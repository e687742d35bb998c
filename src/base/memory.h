// Allocation helpers of the rating program: new memory is zeroed, and
// exhaustion ends the program with a message and exit code 1, so no caller
// ever sees a null result for a non-empty request.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <type_traits>

// A zeroed block of size × count bytes (at least one byte, so an empty
// request still gives a block to free); release it with FreeMemo. A negative
// or overflowing request ends the run like exhaustion.
void *GetMemo(int size, int count);
// GetMemo without the zeroing, for arrays that the caller writes whole before
// anything reads them (a curve's resampled points, a copy): on long curves the
// zero fill costs as much as the writing.
void *GetMemoForOverwrite(int size, int count);
// Resizes an array of `size`-byte elements from oldCount to newCount elements,
// zeroing the new tail. A byte count of 0 frees the block and gives null.
void *RealloMemo(void *block, int size, int newCount, int oldCount);
// Frees the block (when not null) and sets the pointer to null. Takes the
// pointer itself, so that passing its address instead does not compile.
template <class T>
void FreeMemo(T *&pointer) {
    std::free(const_cast<std::remove_const_t<T> *>(pointer));
    pointer = nullptr;
}
// A copy of the text from GetMemo (release with FreeMemo); null for null.
char *StrDup(const char *text);

// Called once at the start of the rating program. A run allocates and frees
// curve arrays of a few hundred kilobytes again and again: they are kept in
// the heap for the next ones (not in pages of their own that come back fresh
// and fault in one by one), and the heap asks for transparent huge pages.
void PrepareHeapForLongArrays();

// Makes allocation failures of the C++ library (std::vector, std::string)
// end the run the same way as GetMemo's.
void InstallAllocationFailureHandler();

template <typename T>
T *GetMemoOf(int count = 1) {
    return static_cast<T *>(GetMemo(static_cast<int>(sizeof(T)), count));
}

template <typename T>
T *GetMemoForOverwriteOf(int count) {
    static_assert(std::is_trivially_copyable_v<T>, "only plain values may start unset");
    return static_cast<T *>(GetMemoForOverwrite(static_cast<int>(sizeof(T)), count));
}

// Appends one zero-filled element to an array with a count beside it and
// returns a pointer to the new element.
template <typename T>
T *AppendElement(T *&array, int32_t &count) {
    array = static_cast<T *>(RealloMemo(array, static_cast<int>(sizeof(T)), count + 1, count));
    return &array[count++];
}
