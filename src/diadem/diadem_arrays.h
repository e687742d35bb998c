// Growable arrays of the DIAdem reader library: iarray (int32), darray
// (double), varray (pointers) and starray, a varray whose items are strg
// records that the array owns. Arrays start with a capacity of 16 (or the
// size asked for) and double when full, the new places zeroed. Storage comes
// from the accounted allocator; nothing is printed, failures show only in
// the results (0 or null).
#pragma once

#include <cstdint>

struct strg;

struct iarray {
    int32_t *items;
    uint32_t len;
    uint32_t capacity;
};

struct darray {
    double *items;
    uint32_t len;
    uint32_t capacity;
};

struct varray {
    void **items;
    uint32_t len;
    uint32_t capacity;
};

using starray = varray;

struct iarray_iter {
    iarray *array;
    int32_t *cursor;
};

struct darray_iter {
    darray *array;
    double *cursor;
};

struct varray_iter {
    varray *array;
    void **cursor;
};

// Called by varray_free once per item with a pointer to a place holding it.
using varray_item_free = void (*)(void *itemPlace);

iarray *iarray_new();
iarray *iarray_new_with_size(uint32_t size);
iarray *iarray_news(const int32_t *values, uint32_t count);
iarray *iarray_newc(const iarray *source);
iarray *iarray_new_with_size_initialized(uint32_t size, int32_t value);
int iarray_append(iarray *array, int32_t value);
int32_t iarray_at(const iarray *array, uint32_t index);
void iarray_set_at(iarray *array, uint32_t index, int32_t value);
int iarray_contains(const iarray *array, int32_t value);
uint32_t iarray_len(const iarray *array);
uint32_t iarray_buf_len(const iarray *array);
int32_t *iarray_items(const iarray *array);
iarray_iter iarray_new_iter(iarray *array);
iarray_iter *iarray_first(iarray_iter *iter);
int iarray_not_done(const iarray_iter *iter);
iarray_iter *iarray_next(iarray_iter *iter);
int32_t iarray_current(const iarray_iter *iter);
void iarray_free(iarray **array);
void iarray_basic_free(iarray **array);

darray *darray_new();
darray *darray_new_with_size(uint32_t size);
darray *darray_news(const double *values, uint32_t count);
darray *darray_newc(const darray *source);
darray *darray_new_with_size_initialized(uint32_t size, double value);
int darray_append(darray *array, double value);
double darray_at(const darray *array, uint32_t index);
void darray_set_at(darray *array, uint32_t index, double value);
// A NaN on either side counts as equal.
int darray_contains(const darray *array, double value);
uint32_t darray_len(const darray *array);
uint32_t darray_buf_len(const darray *array);
double *darray_items(const darray *array);
darray_iter darray_new_iter(darray *array);
darray_iter *darray_first(darray_iter *iter);
int darray_not_done(const darray_iter *iter);
darray_iter *darray_next(darray_iter *iter);
double darray_current(const darray_iter *iter);
void darray_free(darray **array);
void darray_basic_free(darray **array);

varray *varray_new();
varray *varray_new_with_size(uint32_t size);
varray *varray_new_with_size_initialized(uint32_t size, void *value);
int varray_append(varray *array, void *value);
void *varray_at(const varray *array, uint32_t index);
void varray_set_at(varray *array, uint32_t index, void *value);
int varray_contains(const varray *array, const void *value);
uint32_t varray_len(const varray *array);
uint32_t varray_buf_len(const varray *array);
void **varray_items(const varray *array);
varray_iter varray_new_iter(varray *array);
varray_iter *varray_first(varray_iter *iter);
int varray_not_done(const varray_iter *iter);
varray_iter *varray_next(varray_iter *iter);
void *varray_current(const varray_iter *iter);
void varray_basic_free(varray **array);
void varray_free(varray **array, varray_item_free destructor);

starray *starray_newc(const starray *source);
// 1-based position of the first valid item equal to text; 0 when none.
uint32_t starray_has_str(const starray *array, const char *text);
strg *starray_join(const starray *array, const char *separator);
