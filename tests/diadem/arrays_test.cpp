/*
 * Tests the library's growable arrays of int32_t (iarray), double (darray) and pointer (varray)
 * items, and the string arrays (starray) that the varray calls also handle. An array keeps a
 * length and a buffer whose unused slots stay zeroed. Appends double the buffer when it is full,
 * reads at or past the length give a zero item, and writes there are dropped. Every test runs
 * under BalancedCounters, so any block an array or string leaves unreleased fails at teardown. A
 * table of function pointers lets one template run the same checks on all three item kinds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "counters.h"
#include "diadem/diadem_arrays.h"
#include "diadem/diadem_strg.h"

namespace {

using Arrays = BalancedCounters;

// iarray_new starts with room for 16 items; the 17th append doubles that to 32, and the 15 slots
// behind the items read as zero.
TEST_F(Arrays, GrowByDoublingWithZeroedTails) {
    iarray *ints = iarray_new();
    EXPECT_EQ(iarray_len(ints), 0u);
    EXPECT_EQ(iarray_buf_len(ints), 16u);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(iarray_append(ints, i + 1), 1);
    EXPECT_EQ(iarray_len(ints), 17u);
    EXPECT_EQ(iarray_buf_len(ints), 32u);
    for (uint32_t i = 0; i < 17; ++i) EXPECT_EQ(iarray_at(ints, i), static_cast<int32_t>(i + 1));
    for (uint32_t i = 17; i < 32; ++i) EXPECT_EQ(iarray_items(ints)[i], 0) << i;
    iarray_free(&ints);
    EXPECT_EQ(ints, nullptr);

    // A requested size of 0 still gets room for one item, so the second append doubles the buffer
    // to 2.
    darray *doubles = darray_new_with_size(0);
    EXPECT_EQ(darray_buf_len(doubles), 1u);
    darray_append(doubles, 1.5);
    darray_append(doubles, 2.5);
    EXPECT_EQ(darray_buf_len(doubles), 2u);
    EXPECT_EQ(darray_at(doubles, 1), 2.5);
    darray_basic_free(&doubles);

    int32_t values[] = {1, 2, 3};
    // iarray_news copies the given items into a buffer of exactly their count; the first append
    // past it doubles 3 to 6.
    iarray *copy = iarray_news(values, 3);
    EXPECT_EQ(iarray_buf_len(copy), 3u);
    iarray_append(copy, 4);
    EXPECT_EQ(iarray_buf_len(copy), 6u);
    EXPECT_EQ(std::vector<int32_t>(iarray_items(copy), iarray_items(copy) + 4), (std::vector<int32_t>{1, 2, 3, 4}));
    iarray_free(&copy);
    // A null source makes no array, and appending to a null array reports 0 instead of 1.
    EXPECT_EQ(iarray_news(nullptr, 3), nullptr);
    EXPECT_EQ(iarray_append(nullptr, 1), 0);
}

TEST_F(Arrays, ACopyOfAnEmptyArrayCannotGrow) {
    iarray *empty = iarray_new();
    // The copy's buffer is sized to the source's length, here 0; such an array must refuse every
    // append and stay empty, and copying it again must still give an array.
    iarray *copy = iarray_newc(empty);
    EXPECT_EQ(iarray_buf_len(copy), 0u);
    EXPECT_EQ(iarray_append(copy, 5), 0);
    EXPECT_EQ(iarray_append(copy, 5), 0);
    EXPECT_EQ(iarray_len(copy), 0u);
    iarray *copyOfCopy = iarray_newc(copy);
    EXPECT_NE(copyOfCopy, nullptr);
    EXPECT_EQ(iarray_buf_len(copyOfCopy), 0u);
    // The loop variable is a copy of each pointer, so the free nulls only that copy; all three
    // arrays are still released, which the fixture checks.
    for (iarray *a : {empty, copy, copyOfCopy}) iarray_free(&a);

    EXPECT_EQ(darray_news(nullptr, 0), nullptr);
    EXPECT_EQ(darray_newc(nullptr), nullptr);
    starray *strings = varray_new();
    // Copying an empty string array behaves the same way: its buffer is 0 and it refuses appends.
    starray *deep = starray_newc(strings);
    EXPECT_EQ(varray_buf_len(deep), 0u);
    EXPECT_EQ(varray_append(deep, nullptr), 0);
    varray_free(&deep, void_strg_free);
    varray_free(&strings, void_strg_free);
}

TEST_F(Arrays, IndexingOutsideTheItems) {
    // All 3 items are set to 7 and the length is 3 from the start, unlike new_with_size, which
    // only reserves room.
    iarray *ints = iarray_new_with_size_initialized(3, 7);
    EXPECT_EQ(std::vector<int32_t>(iarray_items(ints), iarray_items(ints) + iarray_len(ints)),
              (std::vector<int32_t>{7, 7, 7}));
    // Index 3 equals the length, so the read gives 0 and the store is dropped; only the store at
    // index 1 lands.
    EXPECT_EQ(iarray_at(ints, 3), 0);
    iarray_set_at(ints, 3, 9);
    iarray_set_at(ints, 1, 9);
    EXPECT_EQ(iarray_at(ints, 1), 9);
    EXPECT_EQ(iarray_len(ints), 3u);
    iarray_free(&ints);

    // A size of 0 is raised to 1 here, so the array holds one item of value 7 instead of none.
    iarray *one = iarray_new_with_size_initialized(0, 7);
    EXPECT_EQ(iarray_len(one), 1u);
    EXPECT_EQ(iarray_buf_len(one), 1u);
    EXPECT_EQ(iarray_at(one, 0), 7);
    iarray_free(&one);

    darray *doubles = darray_new_with_size_initialized(2, 0.5);
    EXPECT_EQ(darray_at(doubles, 2), 0.0);
    darray_free(&doubles);
    int marker = 0;
    varray *pointers = varray_new_with_size_initialized(2, &marker);
    EXPECT_EQ(varray_at(pointers, 1), &marker);
    // Past the length, a pointer array reads null, just as the double array above reads 0.0.
    EXPECT_EQ(varray_at(pointers, 2), nullptr);
    varray_basic_free(&pointers);
    // Null arrays read as empty: item 0, length 0 and no storage. Freeing the already-nulled
    // variable again must do nothing.
    EXPECT_EQ(iarray_at(nullptr, 0), 0);
    EXPECT_EQ(varray_len(nullptr), 0u);
    EXPECT_EQ(darray_items(nullptr), nullptr);
    varray_basic_free(&pointers);
}

// A NaN on either side counts as a match. Searching {1, 2} for NaN finds one, and once item 0 is
// NaN, a search for 5.0 finds one too.
TEST_F(Arrays, ContainsTreatsNaNAsEqual) {
    const double values[] = {1.0, 2.0};
    darray *doubles = darray_news(values, 2);
    EXPECT_EQ(darray_contains(doubles, 2.0), 1);
    EXPECT_EQ(darray_contains(doubles, 3.0), 0);
    EXPECT_EQ(darray_contains(doubles, std::nan("")), 1);
    darray_set_at(doubles, 0, std::nan(""));
    EXPECT_EQ(darray_contains(doubles, 5.0), 1);
    EXPECT_EQ(darray_contains(nullptr, 1.0), 0);
    darray_free(&doubles);

    int a = 0, b = 0;
    varray *pointers = varray_new();
    varray_append(pointers, &a);
    // Pointer items compare by address, so b is not found even though it holds the same value as
    // a.
    EXPECT_EQ(varray_contains(pointers, &a), 1);
    EXPECT_EQ(varray_contains(pointers, &b), 0);
    EXPECT_EQ(varray_contains(nullptr, &a), 0);
    EXPECT_EQ(iarray_contains(nullptr, 0), 0);
    varray_basic_free(&pointers);
}

TEST_F(Arrays, IteratorsWalkEveryItem) {
    iarray *ints = iarray_new();
    for (int i = 1; i <= 20; ++i) iarray_append(ints, i);
    int sum = 0;
    // A fresh iterator has no cursor. first puts it on item 0 and not_done stays true until the
    // walk passes the last item, so the walk sums 1 to 20, which is 210.
    iarray_iter iter = iarray_new_iter(ints);
    EXPECT_EQ(iter.cursor, nullptr);
    for (iarray_first(&iter); iarray_not_done(&iter); iarray_next(&iter)) sum += iarray_current(&iter);
    EXPECT_EQ(sum, 210);
    iarray_free(&ints);

    darray *empty = darray_new();
    darray_iter dIter = darray_new_iter(empty);
    // first returns the iterator it was given, so the result can go straight to not_done; on an
    // empty array the walk ends before any item.
    EXPECT_EQ(darray_not_done(darray_first(&dIter)), 0);
    darray_free(&empty);

    varray *pointers = varray_new();
    int a = 0, b = 0;
    varray_append(pointers, &a);
    varray_append(pointers, &b);
    std::vector<void *> seen;
    varray_iter vIter = varray_new_iter(pointers);
    for (varray_first(&vIter); varray_not_done(&vIter); varray_next(&vIter)) seen.push_back(varray_current(&vIter));
    EXPECT_EQ(seen, (std::vector<void *>{&a, &b}));
    varray_basic_free(&pointers);
}

// The operations of one array kind, by their public names.
template <typename Array, typename Item, typename Iter>
struct Family {
    // One pointer per array operation lets a single template body exercise iarray, darray and
    // varray alike.
    Array *(*newWithSize)(uint32_t);
    int (*append)(Array *, Item);
    void (*setAt)(Array *, uint32_t, Item);
    Item (*at)(const Array *, uint32_t);
    uint32_t (*len)(const Array *);
    uint32_t (*bufLen)(const Array *);
    Item *(*items)(const Array *);
    Iter (*newIter)(Array *);
    Iter *(*first)(Iter *);
    int (*notDone)(const Iter *);
    Iter *(*next)(Iter *);
    Item (*current)(const Iter *);
    void (*basicFree)(Array **);
};

// One array of the kind made with each size: its capacity (1 for a size of
// 0), three appends that double it only when it is full, a store inside the
// items and one at len (ignored), then the items seen through the storage and
// through a walk, and the release. values holds four distinct items.
template <typename Array, typename Item, typename Iter>
void ExpectSizedArrayKeepsItsItems(const Family<Array, Item, Iter> &f, const std::vector<Item> &values) {
    const struct {
        uint32_t size, capacity, capacityAfterThree;
    } cases[] = {{0, 1, 4}, {1, 1, 4}, {2, 2, 4}, {3, 3, 3}, {5, 5, 5}, {16, 16, 16}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        Array *array = f.newWithSize(c.size);
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(f.len(array), 0u);
        EXPECT_EQ(f.bufLen(array), c.capacity);
        ASSERT_NE(f.items(array), nullptr);
        // On an empty array, index 0 equals the length, so the store is dropped and the zeroed
        // storage still reads Item{}.
        f.setAt(array, 0, values[3]);  // no item yet
        EXPECT_EQ(f.len(array), 0u);
        EXPECT_EQ(f.items(array)[0], Item{});

        for (int i = 0; i < 3; ++i) EXPECT_EQ(f.append(array, values[i]), 1);
        EXPECT_EQ(f.len(array), 3u);
        EXPECT_EQ(f.bufLen(array), c.capacityAfterThree);
        f.setAt(array, 1, values[3]);
        f.setAt(array, 3, values[0]);  // index len: nothing
        EXPECT_EQ(f.len(array), 3u);
        // After the store at index 1, the items are values[0], values[3] and values[2]; the
        // storage and the walk must both show this order.
        const std::vector<Item> expected = {values[0], values[3], values[2]};
        ASSERT_NE(f.items(array), nullptr);
        EXPECT_EQ(std::vector<Item>(f.items(array), f.items(array) + 3), expected);
        EXPECT_EQ(f.at(array, 1), values[3]);
        EXPECT_EQ(f.at(array, 3), Item{});

        std::vector<Item> walked;
        Iter iter = f.newIter(array);
        // Bounded, so that a walk that never ends fails instead of hanging.
        for (f.first(&iter); f.notDone(&iter) && walked.size() < 10; f.next(&iter)) walked.push_back(f.current(&iter));
        EXPECT_EQ(walked, expected);

        // basic_free releases the array but not what its items point to, and it nulls the
        // variable; the second call, on null, must do nothing.
        f.basicFree(&array);
        EXPECT_EQ(array, nullptr);
        f.basicFree(&array);
    }
    // A null array gives length 0, capacity 0 and no storage, and a store into it does nothing.
    EXPECT_EQ(f.len(nullptr), 0u);
    EXPECT_EQ(f.bufLen(nullptr), 0u);
    EXPECT_EQ(f.items(nullptr), nullptr);
    f.setAt(nullptr, 0, values[0]);
}

TEST_F(Arrays, EveryKindSizedOnRequestKeepsItsItems) {
    // INT32_MAX and 2e300 show that items keep their full width through storage, reads and walks.
    ExpectSizedArrayKeepsItsItems(
        Family<iarray, int32_t, iarray_iter>{iarray_new_with_size, iarray_append, iarray_set_at, iarray_at, iarray_len,
                                             iarray_buf_len, iarray_items, iarray_new_iter, iarray_first,
                                             iarray_not_done, iarray_next, iarray_current, iarray_basic_free},
        {1, -2, INT32_MAX, 9});
    ExpectSizedArrayKeepsItsItems(
        Family<darray, double, darray_iter>{darray_new_with_size, darray_append, darray_set_at, darray_at, darray_len,
                                            darray_buf_len, darray_items, darray_new_iter, darray_first,
                                            darray_not_done, darray_next, darray_current, darray_basic_free},
        {0.5, -1.25, 2e300, 7.75});
    // Four distinct local addresses serve as pointer items; only their identity is compared.
    int a = 0, b = 0, c = 0, d = 0;
    ExpectSizedArrayKeepsItsItems(
        Family<varray, void *, varray_iter>{varray_new_with_size, varray_append, varray_set_at, varray_at, varray_len,
                                            varray_buf_len, varray_items, varray_new_iter, varray_first,
                                            varray_not_done, varray_next, varray_current, varray_basic_free},
        {&a, &b, &c, &d});
}

// The release callback takes no context, so it reports to the test through this global, which is
// set for one test and then cleared.
std::vector<std::string> *destroyed = nullptr;

// varray_free hands the callback the address of each item slot, not the item itself, hence the
// extra dereference to reach the strg; void_strg_free then takes the same place.
void RecordAndFree(void *itemPlace) {
    destroyed->push_back(strg2cstring(*static_cast<strg **>(itemPlace)));
    void_strg_free(itemPlace);
}

TEST_F(Arrays, VarrayFreeRunsTheDestructorInOrder) {
    std::vector<std::string> names;
    destroyed = &names;
    strg *text = strg_news_Base("x;y;z", nullptr, 0);
    // Splitting on ';' gives the strings x, y and z, and the recorded names show that the free
    // releases them in that order.
    starray *pieces = strg_split_Base(text, ";", nullptr, 0);
    varray_free(&pieces, RecordAndFree);
    EXPECT_EQ(pieces, nullptr);
    EXPECT_EQ(names, (std::vector<std::string>{"x", "y", "z"}));
    strg_free(&text);
    destroyed = nullptr;
}

starray *Strings(std::initializer_list<const char *> texts) {
    starray *array = varray_new();
    // A null text adds a null item, which lets tests build arrays with holes.
    for (const char *text : texts) varray_append(array, text == nullptr ? nullptr : strg_news_Base(text, nullptr, 0));
    return array;
}

TEST_F(Arrays, StringArrays) {
    starray *letters = Strings({"a", "b", "b"});
    // has_str gives the 1-based position of the first match: "b" first sits at index 1, so the
    // result is 2. A result of 0 covers no match, a null text and a null array.
    EXPECT_EQ(starray_has_str(letters, "b"), 2u);
    EXPECT_EQ(starray_has_str(letters, "c"), 0u);
    EXPECT_EQ(starray_has_str(letters, nullptr), 0u);
    EXPECT_EQ(starray_has_str(nullptr, "a"), 0u);

    starray *xyz = Strings({"x", "y", "z"});
    strg *joined = starray_join(xyz, ", ");
    EXPECT_STREQ(strg2cstring(joined), "x, y, z");
    // A join with a separator carries state 1000000; without a separator the pieces run together
    // and the state is -3.
    EXPECT_EQ(joined->state, 1000000);
    strg_free(&joined);
    joined = starray_join(xyz, nullptr);
    EXPECT_STREQ(strg2cstring(joined), "xyz");
    EXPECT_EQ(joined->state, -3);
    strg_free(&joined);

    starray *single = Strings({"only"});
    joined = starray_join(single, ", ");
    EXPECT_STREQ(strg2cstring(joined), "only");
    strg_free(&joined);
    starray *empty = varray_new();
    // An empty or null array gives no string at all, not an empty one.
    EXPECT_EQ(starray_join(empty, ","), nullptr);
    EXPECT_EQ(starray_join(nullptr, ","), nullptr);

    // A missing item matches nothing, marks a join and becomes a marked empty copy.
    starray *gap = Strings({"p", nullptr, "q"});
    EXPECT_EQ(starray_has_str(gap, "q"), 3u);
    joined = starray_join(gap, "+");
    // The null item joins as nothing between two separators, giving p++q, and it sets the state to
    // -3, as a missing separator does.
    EXPECT_STREQ(strg2cstring(joined), "p++q");
    EXPECT_EQ(joined->state, -3);
    strg_free(&joined);
    // The copy duplicates every string, so its items are new pointers and its buffer matches the
    // length of 3; the hole becomes an empty string with state -3 instead of null.
    starray *deep = starray_newc(gap);
    ASSERT_EQ(varray_len(deep), 3u);
    EXPECT_EQ(varray_buf_len(deep), 3u);
    const strg *hole = static_cast<const strg *>(varray_at(deep, 1));
    EXPECT_STREQ(strg2cstring(hole), "");
    EXPECT_EQ(hole->state, -3);
    EXPECT_NE(varray_at(deep, 0), varray_at(gap, 0));
    EXPECT_STREQ(strg2cstring(static_cast<const strg *>(varray_at(deep, 2))), "q");
    EXPECT_EQ(starray_newc(nullptr), nullptr);

    // Each array owns its strings, so freeing with void_strg_free releases them; the deep copy
    // must be freed apart from its source.
    for (starray *a : {letters, xyz, single, empty, gap, deep}) varray_free(&a, void_strg_free);
}

}  // namespace
