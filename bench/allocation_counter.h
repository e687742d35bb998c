// Heap use of a benchmark: the program's malloc family is wrapped so that the
// bytes in use and their peak can be read between runs.
#pragma once

#include <cstddef>

namespace allocation_counter {

// Bytes currently allocated through malloc, calloc, realloc and operator new.
size_t BytesInUse();
// Highest BytesInUse since the last ResetPeak.
size_t PeakBytes();
void ResetPeak();

}  // namespace allocation_counter
