// Growable strings of the DIAdem reader library.
//
// A strg is a heap-held, always NUL-terminated text that grows by doubling,
// with a state code: 1000000 (new) and 0 are valid, -3 is valid but marks
// that some operation was given a missing input, -2 records a failed resize,
// anything else is not valid. Operations on a null or non-valid target do
// nothing and return 0 (or null). Positions are 1-based; 0 means not found.
// Storage comes from the accounted allocator; _Base functions take the
// caller's source file and line as their last two arguments.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "diadem/diadem_arrays.h"

struct strg {
    char *buf;
    uint32_t len;
    uint32_t capacity;
    int32_t state;
};

inline constexpr int32_t kStrgNew = 1000000;
inline constexpr int32_t kStrgResizeFailed = -2;
inline constexpr int32_t kStrgExternalError = -3;

// Creation.
strg *strg_new_Base(const char *file, unsigned long line);
strg *strg_newb_Base(const char *bytes, size_t count, const char *file, unsigned long line);
strg *strg_news_Base(const char *text, const char *file, unsigned long line);
strg *strg_new_substrs_Base(const char *text, size_t first, size_t last, const char *file, unsigned long line);
strg *strg_new_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
strg *strg_new_vprintf_Base(const char *format, va_list arguments, const char *file, unsigned long line)
    __attribute__((format(printf, 1, 0)));
strg *strg_newui_Base(unsigned int number, const char *file, unsigned long line);
strg *strg_newi_Base(int number, const char *file, unsigned long line);
strg *strg_newd_Base(double number, unsigned int decimals, const char *file, unsigned long line);

// Replacing the contents.
int strg_copyb_Base(strg *target, const char *bytes, size_t count, const char *file, unsigned long line);
int strg_copys_Base(strg *target, const char *text, const char *file, unsigned long line);
int strg_copy_Base(strg *target, const strg *source, const char *file, unsigned long line);

// Appending.
int strg_catb_Base(strg *target, const char *bytes, size_t count, const char *file, unsigned long line);
int strg_cats_Base(strg *target, const char *text, const char *file, unsigned long line);
int strg_cat_Base(strg *target, const strg *source, const char *file, unsigned long line);
// Appends *source, then releases it and sets *source to null, whatever the outcome.
int strg_catf_Base(strg *target, strg **source, const char *file, unsigned long line);
int strg_append_Base(strg *target, char character, const char *file, unsigned long line);
int strg_newline_Base(strg *target, const char *file, unsigned long line);
int strg_cat_printf(strg *target, const char *format, ...) __attribute__((format(printf, 2, 3)));
int strg_cat_vprintf_Base(strg *target, const char *format, va_list arguments, const char *file, unsigned long line)
    __attribute__((format(printf, 2, 0)));
int strg_catui_Base(strg *target, unsigned int number, const char *file, unsigned long line);
int strg_cati_Base(strg *target, int number, const char *file, unsigned long line);
int strg_catd_Base(strg *target, double number, unsigned int decimals, const char *file, unsigned long line);

// Queries.
uint32_t strg_len(const strg *text);
char *strg2cstring(const strg *text);
char *strg2new_cstring_Base(const strg *text, const char *file, unsigned long line);
int strg_equals(const strg *text, const char *other);
uint32_t strg_find(const strg *text, char character);
uint32_t strg_rfind(const strg *text, char character);
uint32_t strg_finds(const strg *text, const char *other);
int strg_ok(const strg *text);
int strg_error(const strg *text);
int strg_external_error(const strg *text);
int set_external_error(strg *text);

// Editing.
int strg_cut_front(strg *text, size_t count);
int strg_cut_back(strg *text, size_t count);
int strg_replace_Base(strg *text, const char *oldText, const char *newText, size_t limit, const char *file,
                      unsigned long line);

// Splitting and release. The pieces come as a starray that the caller
// releases with varray_free(&pieces, void_strg_free).
starray *strg_split_Base(const strg *text, const char *separator, const char *file, unsigned long line);
void strg_free(strg **text);
void void_strg_free(void *itemPlace);
