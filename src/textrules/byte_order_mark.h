// A UTF-8 byte-order mark, as editors on Windows write it at the start of a
// text file, is no part of the file's text: every text input skips it there
// and nowhere else.
#pragma once

#include <cstddef>
#include <cstdio>

namespace textrules {

inline constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
inline constexpr std::size_t kByteOrderMarkLength = 3;

// The number of bytes (0 or 3) of a byte-order mark at the start of the
// `length` bytes at `text`.
std::size_t ByteOrderMarkLength(const char *text, std::size_t length);

// For a text file just opened (or rewound) and not yet read: reads past a
// byte-order mark that begins it and returns true; any other start is left
// unread, so the file reads as before. A pipe serves as well as a file.
bool SkipByteOrderMark(std::FILE *file);

}  // namespace textrules
