/*
 * Implements iarray, darray and varray through one template, Ops, instantiated once per item type;
 * the C-style functions are thin wrappers around it. Make sets up the record and its item storage.
 * Append grows that storage by doubling through ReallocateMemory_Base, and BasicFree releases the
 * items and then the record. A null array reads as empty: Len is 0, At gives a zero item and
 * Append gives 0. The starray functions treat a varray's items as strg pointers. Iterators hold
 * the array and a cursor and are used as First, then NotDone, Current and Next.
 */
#include "diadem/diadem_arrays.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "diadem/diadem_memory.h"
#include "diadem/diadem_strg.h"

namespace {

constexpr uint32_t kInitialCapacity = 16;

// The one implementation behind iarray, darray and varray; Array is the
// record, Item its item type and Iter its iterator.
template <typename Array, typename Item, typename Iter>
struct Ops {
    // Two allocations, the record and then room for capacity items; len starts at 0, so the
    // capacity only reserves places.
    static Array *Make(uint32_t capacity) {
        Array *array = static_cast<Array *>(GetMemory_Base(sizeof(Array), 1, nullptr, 0));
        array->items = static_cast<Item *>(GetMemory_Base(sizeof(Item), capacity, nullptr, 0));
        array->len = 0;
        array->capacity = capacity;
        return array;
    }

    static Array *New() { return Make(kInitialCapacity); }

    // A size of 0 still gets one place.
    static Array *NewWithSize(uint32_t size) { return Make(size == 0 ? 1 : size); }

    static Array *News(const Item *values, uint32_t count) {
        if (values == nullptr) return nullptr;
        Array *array = Make(count);
        if (count != 0) std::memcpy(array->items, values, sizeof(Item) * count);
        array->len = count;
        return array;
    }

    static Array *Newc(const Array *source) {
        if (source == nullptr) return nullptr;
        Array *array = Make(source->len);
        if (source->len != 0) std::memcpy(array->items, source->items, sizeof(Item) * source->len);
        array->len = source->len;
        return array;
    }

    // The array is filled to its full size, so len equals the place count; a size of 0 gives one
    // item holding value, e.g. (0, 7) yields [7].
    static Array *NewInitialized(uint32_t size, Item value) {
        Array *array = NewWithSize(size);
        const uint32_t count = size == 0 ? 1 : size;
        for (uint32_t i = 0; i < count; ++i) array->items[i] = value;
        array->len = count;
        return array;
    }

    // Gives 1 once value is stored, 0 for a null array or a null reallocation result; a full array
    // of capacity 16 grows to 32 before the store.
    static int Append(Array *array, Item value) {
        if (array == nullptr) return 0;
        if (array->len == array->capacity) {
            // Past UINT32_MAX / 2 the doubled capacity would wrap around in 32 bits; the
            // exhaustion is reported with SIZE_MAX as the size asked for.
            if (array->capacity > UINT32_MAX / 2) {
                DiademMemoryExhausted("ReallocateMemory", SIZE_MAX, nullptr, 0);
            }
            const uint32_t doubled = array->capacity * 2;
            array->items = static_cast<Item *>(
                ReallocateMemory_Base(array->items, sizeof(Item), doubled, array->capacity, nullptr, 0));
            array->capacity = doubled;
            if (array->items == nullptr) return 0;
        }
        array->items[array->len++] = value;
        return 1;
    }

    // A null array or an index at or beyond len gives a value-initialized item (0, 0.0 or null),
    // which a caller cannot tell from a stored zero.
    static Item At(const Array *array, uint32_t index) {
        if (array == nullptr || index >= array->len) return Item{};
        return array->items[index];
    }

    // Writes only within len; it never grows the array, and a miss is silent.
    static void SetAt(Array *array, uint32_t index, Item value) {
        if (array == nullptr || index >= array->len) return;
        array->items[index] = value;
    }

    // Linear scan in storage order that stops at the first item equal under the given predicate;
    // it gives 1 or 0, never a position.
    template <typename Equal>
    static int Contains(const Array *array, Item value, Equal equal) {
        if (array == nullptr) return 0;
        for (uint32_t i = 0; i < array->len; ++i) {
            if (equal(array->items[i], value)) return 1;
        }
        return 0;
    }

    static uint32_t Len(const Array *array) { return array == nullptr ? 0 : array->len; }
    static uint32_t BufLen(const Array *array) { return array == nullptr ? 0 : array->capacity; }
    static Item *Items(const Array *array) { return array == nullptr ? nullptr : array->items; }

    static Iter NewIter(Array *array) { return Iter{array, nullptr}; }

    // Must come before NotDone: a new iterator's cursor is null, and NotDone reports 0 for a null
    // cursor.
    static Iter *First(Iter *iter) {
        iter->cursor = iter->array == nullptr ? nullptr : iter->array->items;
        return iter;
    }

    // The cursor's distance from the first item is held against len, so the loop ends after len
    // items.
    static int NotDone(const Iter *iter) {
        if (iter->array == nullptr || iter->cursor == nullptr) return 0;
        return static_cast<uint32_t>(iter->cursor - iter->array->items) < iter->array->len ? 1 : 0;
    }

    static Iter *Next(Iter *iter) {
        ++iter->cursor;
        return iter;
    }

    // Dereferences without a check; call it only while NotDone gives 1.
    static Item Current(const Iter *iter) { return *iter->cursor; }

    // Releases only the item storage and the record; what varray items point to is left alone
    // (varray_free passes each item to a destructor first).
    static void BasicFree(Array **array) {
        if (array == nullptr || *array == nullptr) return;
        FreeMemory_Base(&(*array)->items, nullptr, 0);
        FreeMemory_Base(array, nullptr, 0);
    }
};

using IOps = Ops<iarray, int32_t, iarray_iter>;
using DOps = Ops<darray, double, darray_iter>;
using VOps = Ops<varray, void *, varray_iter>;

// Equality predicates handed to Contains, one per item type.
bool SameInt(int32_t a, int32_t b) { return a == b; }
// Neither below nor above: a NaN on either side compares equal.
bool SameDouble(double a, double b) { return !(a < b) && !(a > b); }
bool SamePointer(void *a, void *b) { return a == b; }

}  // namespace

iarray *iarray_new() { return IOps::New(); }
iarray *iarray_new_with_size(uint32_t size) { return IOps::NewWithSize(size); }
iarray *iarray_news(const int32_t *values, uint32_t count) { return IOps::News(values, count); }
iarray *iarray_newc(const iarray *source) { return IOps::Newc(source); }
iarray *iarray_new_with_size_initialized(uint32_t size, int32_t value) { return IOps::NewInitialized(size, value); }
int iarray_append(iarray *array, int32_t value) { return IOps::Append(array, value); }
int32_t iarray_at(const iarray *array, uint32_t index) { return IOps::At(array, index); }
void iarray_set_at(iarray *array, uint32_t index, int32_t value) { IOps::SetAt(array, index, value); }
int iarray_contains(const iarray *array, int32_t value) { return IOps::Contains(array, value, SameInt); }
uint32_t iarray_len(const iarray *array) { return IOps::Len(array); }
uint32_t iarray_buf_len(const iarray *array) { return IOps::BufLen(array); }
int32_t *iarray_items(const iarray *array) { return IOps::Items(array); }
iarray_iter iarray_new_iter(iarray *array) { return IOps::NewIter(array); }
iarray_iter *iarray_first(iarray_iter *iter) { return IOps::First(iter); }
int iarray_not_done(const iarray_iter *iter) { return IOps::NotDone(iter); }
iarray_iter *iarray_next(iarray_iter *iter) { return IOps::Next(iter); }
int32_t iarray_current(const iarray_iter *iter) { return IOps::Current(iter); }
// Both names do the same, since integer items own nothing.
void iarray_free(iarray **array) { IOps::BasicFree(array); }
void iarray_basic_free(iarray **array) { IOps::BasicFree(array); }

darray *darray_new() { return DOps::New(); }
darray *darray_new_with_size(uint32_t size) { return DOps::NewWithSize(size); }
darray *darray_news(const double *values, uint32_t count) { return DOps::News(values, count); }
darray *darray_newc(const darray *source) { return DOps::Newc(source); }
darray *darray_new_with_size_initialized(uint32_t size, double value) { return DOps::NewInitialized(size, value); }
int darray_append(darray *array, double value) { return DOps::Append(array, value); }
double darray_at(const darray *array, uint32_t index) { return DOps::At(array, index); }
void darray_set_at(darray *array, uint32_t index, double value) { DOps::SetAt(array, index, value); }
int darray_contains(const darray *array, double value) { return DOps::Contains(array, value, SameDouble); }
uint32_t darray_len(const darray *array) { return DOps::Len(array); }
uint32_t darray_buf_len(const darray *array) { return DOps::BufLen(array); }
double *darray_items(const darray *array) { return DOps::Items(array); }
darray_iter darray_new_iter(darray *array) { return DOps::NewIter(array); }
darray_iter *darray_first(darray_iter *iter) { return DOps::First(iter); }
int darray_not_done(const darray_iter *iter) { return DOps::NotDone(iter); }
darray_iter *darray_next(darray_iter *iter) { return DOps::Next(iter); }
double darray_current(const darray_iter *iter) { return DOps::Current(iter); }
void darray_free(darray **array) { DOps::BasicFree(array); }
void darray_basic_free(darray **array) { DOps::BasicFree(array); }

varray *varray_new() { return VOps::New(); }
varray *varray_new_with_size(uint32_t size) { return VOps::NewWithSize(size); }
varray *varray_new_with_size_initialized(uint32_t size, void *value) { return VOps::NewInitialized(size, value); }
int varray_append(varray *array, void *value) { return VOps::Append(array, value); }
void *varray_at(const varray *array, uint32_t index) { return VOps::At(array, index); }
void varray_set_at(varray *array, uint32_t index, void *value) { VOps::SetAt(array, index, value); }
// The const is dropped only to fit the item type; the comparison is of addresses, not of what they
// point to.
int varray_contains(const varray *array, const void *value) {
    return VOps::Contains(array, const_cast<void *>(value), SamePointer);
}
uint32_t varray_len(const varray *array) { return VOps::Len(array); }
uint32_t varray_buf_len(const varray *array) { return VOps::BufLen(array); }
void **varray_items(const varray *array) { return VOps::Items(array); }
varray_iter varray_new_iter(varray *array) { return VOps::NewIter(array); }
varray_iter *varray_first(varray_iter *iter) { return VOps::First(iter); }
int varray_not_done(const varray_iter *iter) { return VOps::NotDone(iter); }
varray_iter *varray_next(varray_iter *iter) { return VOps::Next(iter); }
void *varray_current(const varray_iter *iter) { return VOps::Current(iter); }
void varray_basic_free(varray **array) { VOps::BasicFree(array); }

// The destructor gets the address of each item's place, not the item, so it can release the
// pointee through it; a null destructor frees the storage alone, as varray_basic_free does.
void varray_free(varray **array, varray_item_free destructor) {
    if (array == nullptr || *array == nullptr) return;
    if (destructor != nullptr) {
        for (uint32_t i = 0; i < (*array)->len; ++i) destructor(&(*array)->items[i]);
    }
    VOps::BasicFree(array);
}

// Deep copy: each source string is copied into a new strg that the copy owns, so freeing either
// array leaves the other's strings intact. The capacity equals the source length.
starray *starray_newc(const starray *source) {
    if (source == nullptr) return nullptr;
    starray *copy = VOps::Make(source->len);
    for (uint32_t i = 0; i < source->len; ++i) {
        const strg *item = static_cast<const strg *>(source->items[i]);
        strg *piece = strg_new_Base(nullptr, 0);
        strg_copy_Base(piece, item, nullptr, 0);
        copy->items[i] = piece;
    }
    copy->len = source->len;
    return copy;
}

// The result is 1-based so that 0 can mean absent: for items "a" and "b", the text "b" gives 2.
uint32_t starray_has_str(const starray *array, const char *text) {
    if (array == nullptr || text == nullptr) return 0;
    for (uint32_t i = 0; i < array->len; ++i) {
        if (strg_equals(static_cast<const strg *>(array->items[i]), text)) return i + 1;
    }
    return 0;
}

// A null or empty array gives null, not an empty string. The separator goes only between items, so
// "a", "b", "c" joined with ", " gives "a, b, c". The caller owns the result.
strg *starray_join(const starray *array, const char *separator) {
    if (array == nullptr || array->len == 0) return nullptr;
    strg *joined = strg_new_Base(nullptr, 0);
    for (uint32_t i = 0; i < array->len; ++i) {
        if (i > 0) strg_cats_Base(joined, separator, nullptr, 0);
        strg_cat_Base(joined, static_cast<const strg *>(array->items[i]), nullptr, 0);
    }
    return joined;
}
