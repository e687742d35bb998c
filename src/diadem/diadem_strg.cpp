/*
 * Implements growable, NUL-terminated text buffers whose state code decides whether any operation
 * still acts on them. Every write that places bytes funnels through PutBytes, which grows the
 * block through Reserve and the accounted allocator and then writes the bytes and the NUL.
 * Formatted output is first built into a temporary strg by FormatV and then appended through
 * CatMade. A missing input sets the state to -3 but leaves the string usable. A failed resize sets
 * -2, after which every later operation on that string returns 0 or null.
 */
#include "diadem/diadem_strg.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "diadem/diadem_memory.h"

namespace {

// The capacity of every new strg, and where doubling starts for a capacity of 0; 16 bytes hold 15
// characters plus the NUL.
constexpr uint32_t kInitialCapacity = 16;

// States 1000000, 0 and -3 accept further operations. -3 only notes a missing input, while -2 and
// every other code shut the string off.
bool Valid(const strg *text) {
    return text != nullptr &&
           (text->state == kStrgNew || text->state == 0 || text->state == kStrgExternalError);
}

// Records that an operation on a valid target was given a missing input.
int MarkMissing(strg *target) {
    // Returning 0 lets callers mark and report in one statement; a non-valid target keeps its own
    // state.
    if (Valid(target)) target->state = kStrgExternalError;
    return 0;
}

// Makes room for `needed` characters including the NUL: the capacity doubles
// until it fits. A capacity that cannot double any further within 32 bits
// takes the allocator's exhaustion path.
bool Reserve(strg *text, size_t needed, const char *file, unsigned long line) {
    if (needed <= text->capacity) return true;
    // Example: capacity 16 and needed 40 double to 32, then 64, followed by a single reallocation.
    size_t capacity = text->capacity == 0 ? kInitialCapacity : text->capacity;
    while (capacity < needed) {
        // The check runs before doubling, so the largest result stays below UINT32_MAX and the
        // cast into capacity, and later len, cannot overflow.
        if (capacity > UINT32_MAX / 2) DiademMemoryExhausted("ReallocateMemory", needed, file, line);
        capacity *= 2;
    }
    // No zero-fill is asked for, because each writer sets the NUL right after the bytes it places.
    char *grown = static_cast<char *>(ReallocateMemory_Base(text->buf, 1, capacity, kDiademNoZeroFill, file, line));
    if (grown == nullptr) {
        // -2 makes the string non-valid, so later operations on it do nothing.
        text->state = kStrgResizeFailed;
        return false;
    }
    text->buf = grown;
    text->capacity = static_cast<uint32_t>(capacity);
    return true;
}

// Places count bytes at position `at` (cutting the text there); the bytes
// may lie inside the target's own storage.
int PutBytes(strg *target, size_t at, const char *bytes, size_t count, const char *file, unsigned long line) {
    // This guards at + count + 1 against wrapping round size_t; such a request ends the process
    // through the exhaustion path.
    if (count > SIZE_MAX - 1 - at) DiademMemoryExhausted("ReallocateMemory", SIZE_MAX, file, line);
    // A source inside the target's own storage is kept as an offset, because Reserve may move the
    // block and leave the old address dangling. This is what lets a string append itself.
    const uintptr_t from = reinterpret_cast<uintptr_t>(bytes);
    const uintptr_t storage = reinterpret_cast<uintptr_t>(target->buf);
    const bool inside = target->buf != nullptr && from >= storage && from - storage < target->capacity;
    const size_t offset = inside ? static_cast<size_t>(from - storage) : 0;
    if (!Reserve(target, at + count + 1, file, line)) return 0;
    if (inside) bytes = target->buf + offset;
    // memmove is used because a source within the storage may overlap the destination.
    if (count != 0) std::memmove(target->buf + at, bytes, count);
    // len becomes at + count, so everything after `at` is dropped: at 0 replaces the text, at len
    // appends to it.
    target->len = static_cast<uint32_t>(at + count);
    target->buf[target->len] = '\0';
    return 1;
}

strg *FormatV(const char *format, va_list arguments, const char *file, unsigned long line)
    __attribute__((format(printf, 1, 0)));

strg *FormatV(const char *format, va_list arguments, const char *file, unsigned long line) {
    if (format == nullptr) return nullptr;
    strg *text = strg_new_Base(file, line);
    if (text == nullptr) return nullptr;
    // vsnprintf returns the full length it needed, so a pass that is too small is followed by one
    // Reserve and a pass that fits. Example: 20 characters into capacity 16 give needed 20,
    // Reserve(21) doubles the capacity to 32, and the second pass returns 20.
    for (;;) {
        va_list attempt;
        // The arguments are copied for each pass because vsnprintf consumes the va_list it is
        // given.
        va_copy(attempt, arguments);
        const int needed = std::vsnprintf(text->buf, text->capacity, format, attempt);
        va_end(attempt);
        if (needed < 0) {
            // An encoding error: no capacity will ever do.
            strg_free(&text);
            return nullptr;
        }
        // A length equal to the capacity is not enough, since vsnprintf then gave up the last
        // character to the NUL.
        if (static_cast<size_t>(needed) < text->capacity) {
            text->len = static_cast<uint32_t>(needed);
            return text;
        }
        if (!Reserve(text, static_cast<size_t>(needed) + 1, file, line)) {
            strg_free(&text);
            return nullptr;
        }
    }
}

strg *Format(const char *file, unsigned long line, const char *format, ...) __attribute__((format(printf, 3, 4)));

// The location comes first because the format must be the last named parameter before the
// ellipsis.
strg *Format(const char *file, unsigned long line, const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    strg *text = FormatV(format, arguments, file, line);
    va_end(arguments);
    return text;
}

strg *FormatDouble(double number, unsigned int decimals, const char *file, unsigned long line) {
    // The clamp bounds the length of the %f output and keeps the int cast of decimals in range.
    if (decimals > 200) decimals = 200;
    // The e form only for large values: negative numbers and NaN stay fixed-point.
    if (number >= 1e10) return Format(file, line, "%.*e", static_cast<int>(decimals), number);
    return Format(file, line, "%.*f", static_cast<int>(decimals), number);
}

// Appends a formatted piece made by one of the helpers above.
int CatMade(strg *target, strg *piece, const char *file, unsigned long line) {
    // A failed format leaves the target unchanged and unmarked and returns 0; the piece is
    // released in every other case.
    if (piece == nullptr) return 0;
    const int result = strg_cat_Base(target, piece, file, line);
    strg_free(&piece);
    return result;
}

}  // namespace

// The allocator ends the process instead of returning null and hands out zeroed blocks. So the
// result is never null and the buffer already holds an empty text.
strg *strg_new_Base(const char *file, unsigned long line) {
    strg *text = static_cast<strg *>(GetMemory_Base(sizeof(strg), 1, file, line));
    text->buf = static_cast<char *>(GetMemory_Base(1, kInitialCapacity, file, line));
    text->len = 0;
    text->capacity = kInitialCapacity;
    text->state = kStrgNew;
    return text;
}

strg *strg_newb_Base(const char *bytes, size_t count, const char *file, unsigned long line) {
    strg *text = strg_new_Base(file, line);
    // A null source still gives an empty string, with -3 recording the missing input.
    if (bytes == nullptr) {
        MarkMissing(text);
    } else if (!PutBytes(text, 0, bytes, count, file, line)) {
        // A failed store gives null rather than a half-filled string.
        strg_free(&text);
    }
    return text;
}

strg *strg_news_Base(const char *text, const char *file, unsigned long line) {
    // A null text reaches strg_newb_Base with count 0 and so gives an empty string marked -3.
    return strg_newb_Base(text, text == nullptr ? 0 : std::strlen(text), file, line);
}

// Positions are 1-based and inclusive, first 0 counts as 1, and last is clamped to the length.
// Example: "abcdef" with first 2 and last 4 takes 3 bytes from text + 1, giving "bcd". Unlike
// strg_news_Base, a null text gives null.
strg *strg_new_substrs_Base(const char *text, size_t first, size_t last, const char *file, unsigned long line) {
    if (text == nullptr) return nullptr;
    const size_t length = std::strlen(text);
    if (first == 0) first = 1;
    if (last > length) last = length;
    if (first > length || last < first) return strg_new_Base(file, line);
    return strg_newb_Base(text + first - 1, last - first + 1, file, line);
}

strg *strg_new_printf(const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    strg *text = FormatV(format, arguments, nullptr, 0);
    va_end(arguments);
    return text;
}

strg *strg_new_vprintf_Base(const char *format, va_list arguments, const char *file, unsigned long line) {
    return FormatV(format, arguments, file, line);
}

strg *strg_newui_Base(unsigned int number, const char *file, unsigned long line) {
    return Format(file, line, "%u", number);
}

strg *strg_newi_Base(int number, const char *file, unsigned long line) { return Format(file, line, "%d", number); }

strg *strg_newd_Base(double number, unsigned int decimals, const char *file, unsigned long line) {
    return FormatDouble(number, decimals, file, line);
}

int strg_copyb_Base(strg *target, const char *bytes, size_t count, const char *file, unsigned long line) {
    if (!Valid(target)) return 0;
    if (bytes == nullptr) return MarkMissing(target);
    return PutBytes(target, 0, bytes, count, file, line);
}

int strg_copys_Base(strg *target, const char *text, const char *file, unsigned long line) {
    if (!Valid(target)) return 0;
    if (text == nullptr) return MarkMissing(target);
    return PutBytes(target, 0, text, std::strlen(text), file, line);
}

int strg_copy_Base(strg *target, const strg *source, const char *file, unsigned long line) {
    if (!Valid(target)) return 0;
    if (!Valid(source)) return MarkMissing(target);
    // A source that carries the missing-input mark passes it on, and its text is still copied.
    if (source->state == kStrgExternalError) MarkMissing(target);
    return PutBytes(target, 0, source->buf, source->len, file, line);
}

int strg_catb_Base(strg *target, const char *bytes, size_t count, const char *file, unsigned long line) {
    if (!Valid(target)) return 0;
    if (bytes == nullptr) return MarkMissing(target);
    return PutBytes(target, target->len, bytes, count, file, line);
}

int strg_cats_Base(strg *target, const char *text, const char *file, unsigned long line) {
    if (!Valid(target)) return 0;
    if (text == nullptr) return MarkMissing(target);
    return PutBytes(target, target->len, text, std::strlen(text), file, line);
}

int strg_cat_Base(strg *target, const strg *source, const char *file, unsigned long line) {
    if (!Valid(target)) return 0;
    if (!Valid(source)) return MarkMissing(target);
    if (source->state == kStrgExternalError) MarkMissing(target);
    return PutBytes(target, target->len, source->buf, source->len, file, line);
}

int strg_catf_Base(strg *target, strg **source, const char *file, unsigned long line) {
    // A null source pointer becomes a null source, which marks the target; strg_free ignores the
    // null.
    const int result = strg_cat_Base(target, source == nullptr ? nullptr : *source, file, line);
    strg_free(source);
    return result;
}

int strg_append_Base(strg *target, char character, const char *file, unsigned long line) {
    if (!Valid(target)) return 0;
    // A NUL is not stored and still counts as success.
    if (character == '\0') return 1;
    return PutBytes(target, target->len, &character, 1, file, line);
}

int strg_newline_Base(strg *target, const char *file, unsigned long line) {
    return strg_append_Base(target, '\n', file, line);
}

int strg_cat_printf(strg *target, const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int result = strg_cat_vprintf_Base(target, format, arguments, nullptr, 0);
    va_end(arguments);
    return result;
}

int strg_cat_vprintf_Base(strg *target, const char *format, va_list arguments, const char *file, unsigned long line) {
    if (!Valid(target)) return 0;
    if (format == nullptr) return MarkMissing(target);
    // A null format marks the target, while a failed format leaves it unmarked.
    return CatMade(target, FormatV(format, arguments, file, line), file, line);
}

int strg_catui_Base(strg *target, unsigned int number, const char *file, unsigned long line) {
    if (!Valid(target)) return 0;
    return CatMade(target, Format(file, line, "%u", number), file, line);
}

int strg_cati_Base(strg *target, int number, const char *file, unsigned long line) {
    if (!Valid(target)) return 0;
    return CatMade(target, Format(file, line, "%d", number), file, line);
}

int strg_catd_Base(strg *target, double number, unsigned int decimals, const char *file, unsigned long line) {
    if (!Valid(target)) return 0;
    return CatMade(target, FormatDouble(number, decimals, file, line), file, line);
}

uint32_t strg_len(const strg *text) { return Valid(text) ? text->len : 0; }

// This is the internal buffer, not a copy: later growth may move it, and strg_free releases it.
char *strg2cstring(const strg *text) { return Valid(text) ? text->buf : nullptr; }

char *strg2new_cstring_Base(const strg *text, const char *file, unsigned long line) {
    if (!Valid(text)) return nullptr;
    // len + 1 bytes carry the NUL along, and the copy belongs to the caller.
    return static_cast<char *>(memdup_base(text->buf, static_cast<size_t>(text->len) + 1, file, line));
}

int strg_equals(const strg *text, const char *other) {
    if (!Valid(text) || other == nullptr) return 0;
    // Comparing lengths first means a strg with an embedded NUL never equals a C string.
    return std::strlen(other) == text->len && std::memcmp(text->buf, other, text->len) == 0 ? 1 : 0;
}

uint32_t strg_find(const strg *text, char character) {
    if (!Valid(text)) return 0;
    // Only len bytes are searched, so the terminating NUL is never found. The offset plus 1 is the
    // position, for example 'c' in "abc" gives 3.
    const void *hit = std::memchr(text->buf, character, text->len);
    return hit == nullptr ? 0 : static_cast<uint32_t>(static_cast<const char *>(hit) - text->buf) + 1;
}

uint32_t strg_rfind(const strg *text, char character) {
    if (!Valid(text)) return 0;
    // i is already the 1-based position of buf[i - 1].
    for (uint32_t i = text->len; i > 0; --i) {
        if (text->buf[i - 1] == character) return i;
    }
    return 0;
}

uint32_t strg_finds(const strg *text, const char *other) {
    if (!Valid(text) || other == nullptr) return 0;
    const void *hit = memmem(text->buf, text->len, other, std::strlen(other));
    return hit == nullptr ? 0 : static_cast<uint32_t>(static_cast<const char *>(hit) - text->buf) + 1;
}

int strg_ok(const strg *text) { return Valid(text) ? 1 : 0; }

int strg_error(const strg *text) {
    if (text == nullptr) return -1;
    // The mark -3 counts as valid and so reports 0; only strg_external_error shows it. A null
    // string gives -1.
    return Valid(text) ? 0 : text->state;
}

int strg_external_error(const strg *text) { return text != nullptr && text->state == kStrgExternalError ? 1 : 0; }

int set_external_error(strg *text) {
    const int error = strg_error(text);
    // Only a valid string is marked, and the return is its previous code, which is 0 when the mark
    // was set.
    if (error == 0) text->state = kStrgExternalError;
    return error;
}

int strg_cut_front(strg *text, size_t count) {
    if (!Valid(text)) return 0;
    // Cutting len or more bytes empties the text; the capacity never shrinks.
    if (count >= text->len) {
        text->len = 0;
    } else {
        // The kept tail overlaps the front. For example, "abcdef" cut by 2 moves "cdef" to the
        // start.
        std::memmove(text->buf, text->buf + count, text->len - count);
        text->len -= static_cast<uint32_t>(count);
    }
    text->buf[text->len] = '\0';
    return 1;
}

int strg_cut_back(strg *text, size_t count) {
    if (!Valid(text)) return 0;
    text->len = count >= text->len ? 0 : text->len - static_cast<uint32_t>(count);
    text->buf[text->len] = '\0';
    return 1;
}

int strg_replace_Base(strg *text, const char *oldText, const char *newText, size_t limit, const char *file,
                      unsigned long line) {
    if (!Valid(text)) return 0;
    if (oldText == nullptr || newText == nullptr) return MarkMissing(text);
    const size_t oldLength = std::strlen(oldText);
    const size_t newLength = std::strlen(newText);
    // A limit of 0 becomes len, which also bounds the loop.
    if (limit == 0) limit = text->len;
    size_t offset = 0;
    while (limit > 0 && offset < text->len) {
        const void *hit = memmem(text->buf + offset, text->len - offset, oldText, oldLength);
        if (hit == nullptr) break;
        const size_t at = static_cast<size_t>(static_cast<const char *>(hit) - text->buf);
        // The tail after the occurrence is saved first, since truncating at `at` and appending
        // newText would overwrite it in place.
        strg *rest = strg_newb_Base(text->buf + at + oldLength, text->len - at - oldLength, file, line);
        if (rest == nullptr) return 0;
        text->len = static_cast<uint32_t>(at);
        text->buf[at] = '\0';
        const int done = strg_cats_Base(text, newText, file, line) && strg_cat_Base(text, rest, file, line);
        strg_free(&rest);
        if (!done) return 0;
        // The extra 1 for an empty oldText keeps the offset growing when newText is empty as well.
        --limit;
        // The next search starts from this search's start, not from the
        // occurrence, so it may meet inserted text again.
        offset += newLength + (oldLength == 0 ? 1 : 0);
    }
    return 1;
}

starray *strg_split_Base(const strg *text, const char *separator, const char *file, unsigned long line) {
    // A null or empty separator, or a non-valid text, gives null.
    if (!Valid(text) || separator == nullptr || separator[0] == '\0') return nullptr;
    const size_t separatorLength = std::strlen(separator);
    starray *pieces = varray_new();
    size_t start = 0;
    for (;;) {
        // Empty pieces are kept. "a,,b" split at "," gives "a", "", "b", a trailing separator
        // gives a trailing empty piece, and an empty text gives one empty piece.
        const void *hit = memmem(text->buf + start, text->len - start, separator, separatorLength);
        const size_t end = hit == nullptr ? text->len : static_cast<size_t>(static_cast<const char *>(hit) - text->buf);
        strg *piece = strg_newb_Base(text->buf + start, end - start, file, line);
        // On failure, every piece made so far is released together with the array.
        if (piece == nullptr || !varray_append(pieces, piece)) {
            strg_free(&piece);
            varray_free(&pieces, void_strg_free);
            return nullptr;
        }
        if (hit == nullptr) return pieces;
        // The next search starts right after the separator, so matches never overlap.
        start = end + separatorLength;
    }
}

void strg_free(strg **text) {
    if (text == nullptr || *text == nullptr) return;
    // The buffer is released first, through the struct that the second call then releases before
    // it nulls *text.
    FreeMemory_Base(&(*text)->buf, nullptr, 0);
    FreeMemory_Base(text, nullptr, 0);
}

void void_strg_free(void *itemPlace) {
    if (itemPlace == nullptr) return;
    strg *item = nullptr;
    // itemPlace is the address of a slot holding a strg pointer. memcpy reads and writes it
    // without assuming alignment, and writing back null clears the slot.
    std::memcpy(&item, itemPlace, sizeof item);
    strg_free(&item);
    std::memcpy(itemPlace, &item, sizeof item);
}
