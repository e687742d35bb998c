/*
 * Exercises the strg text type: creation, storage growth, copying and appending from C strings,
 * byte blocks, numbers, printf formats and other texts, then searching, cutting, substrings,
 * replacing and splitting. The state field carries the marks and errors the tests check. State -3
 * marks a missing input but leaves the text usable. A hand-set state of -7 makes the reads and
 * appends below refuse. Each _Base call takes a source file name and line, passed as nullptr and 0
 * except in the death test, where they show up in the exit message.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "counters.h"
#include "diadem/diadem_arrays.h"
#include "diadem/diadem_strg.h"

namespace {

using Strg = BalancedCounters;

// Builds a std::string from the text's C string. It is used only on texts that strg2cstring can
// return a pointer for: a refused text yields nullptr, and a std::string cannot be built from
// nullptr, so that case is checked directly.
std::string Text(const strg *text) { return strg2cstring(text); }

TEST_F(Strg, NewTextAndGrowthByDoubling) {
    // A new empty text starts with 16 bytes of storage, and the capacity doubles until an append
    // fits. 16 bytes of text already move it to 32, and the 116 bytes after the next append take
    // it from 32 to 64 to 128.
    strg *text = strg_new_Base(nullptr, 0);
    EXPECT_EQ(text->len, 0u);
    EXPECT_EQ(text->capacity, 16u);
    EXPECT_EQ(text->state, 1000000);
    EXPECT_EQ(Text(text), "");

    EXPECT_EQ(strg_cats_Base(text, "0123456789abcdef", nullptr, 0), 1);
    EXPECT_EQ(text->capacity, 32u);
    EXPECT_EQ(strg_len(text), 16u);
    EXPECT_EQ(strg_catb_Base(text, std::string(100, 'x').c_str(), 100, nullptr, 0), 1);
    EXPECT_EQ(text->capacity, 128u);
    EXPECT_EQ(Text(text), "0123456789abcdef" + std::string(100, 'x'));
    // strg_free resets the caller's pointer to nullptr, so the second call gets a null text and
    // must do nothing.
    strg_free(&text);
    EXPECT_EQ(text, nullptr);
    strg_free(&text);
}

TEST_F(Strg, MissingInputMarksButNeverBlocks) {
    strg *text = strg_news_Base("x", nullptr, 0);
    // A null C string is a missing input: the call returns 0 and sets state -3 but leaves the text
    // as it was. The next append still succeeds and keeps the mark.
    EXPECT_EQ(strg_cats_Base(text, nullptr, nullptr, 0), 0);
    EXPECT_EQ(text->state, -3);
    EXPECT_EQ(Text(text), "x");
    EXPECT_EQ(strg_cats_Base(text, "abc", nullptr, 0), 1);
    EXPECT_EQ(text->state, -3);
    EXPECT_EQ(Text(text), "xabc");
    // State -3 is an external mark, not an error: strg_error reports 0 and strg_ok still reports
    // 1.
    EXPECT_EQ(strg_error(text), 0);
    EXPECT_EQ(strg_external_error(text), 1);
    EXPECT_EQ(strg_ok(text), 1);

    // A marked source passes its mark on; a non-valid one is a missing input.
    strg *target = strg_new_Base(nullptr, 0);
    // Copying from a marked text succeeds and carries its -3 over to the target.
    EXPECT_EQ(strg_copy_Base(target, text, nullptr, 0), 1);
    EXPECT_EQ(Text(target), "xabc");
    EXPECT_EQ(target->state, -3);
    strg *clean = strg_new_Base(nullptr, 0);
    // Setting -7 by hand makes the text non-valid. Appending it to another text then counts as a
    // missing input and marks that text with -3.
    text->state = -7;
    EXPECT_EQ(strg_cat_Base(clean, text, nullptr, 0), 0);
    EXPECT_EQ(clean->state, -3);
    // The non-valid text now refuses the calls below: its length reads 0, it has no C string,
    // appends fail, and set_external_error returns the existing -7 without overwriting it.
    EXPECT_EQ(strg_error(text), -7);
    EXPECT_EQ(strg_ok(text), 0);
    EXPECT_EQ(strg_len(text), 0u);
    EXPECT_EQ(strg2cstring(text), nullptr);
    EXPECT_EQ(strg_cats_Base(text, "y", nullptr, 0), 0);
    EXPECT_EQ(set_external_error(text), -7);
    EXPECT_EQ(text->state, -7);
    EXPECT_EQ(strg_error(nullptr), -1);

    strg *fresh = strg_new_Base(nullptr, 0);
    // On a valid text set_external_error returns 0 and applies the -3 mark.
    EXPECT_EQ(set_external_error(fresh), 0);
    EXPECT_EQ(fresh->state, -3);

    // For a null source, strg_news_Base still yields an empty, marked text. strg_new_substrs_Base
    // and strg_new_printf return nullptr instead.
    strg *empty = strg_news_Base(nullptr, nullptr, 0);
    EXPECT_EQ(Text(empty), "");
    EXPECT_EQ(empty->state, -3);
    EXPECT_EQ(strg_new_substrs_Base(nullptr, 1, 2, nullptr, 0), nullptr);
    EXPECT_EQ(strg_new_printf(nullptr), nullptr);

    text->state = 0;
    // The loop frees through a copy of each pointer, so the five named variables are not reset to
    // nullptr.
    for (strg *s : {text, target, clean, fresh, empty}) strg_free(&s);
}

TEST_F(Strg, CopyAppendAndRelease) {
    // The explicit byte count keeps the embedded zero byte, so the length is 5.
    strg *text = strg_newb_Base("ab\0cd", 5, nullptr, 0);
    EXPECT_EQ(strg_len(text), 5u);
    EXPECT_EQ(strg_copys_Base(text, "xyz", nullptr, 0), 1);
    EXPECT_EQ(Text(text), "xyz");
    // Appending the zero byte returns 1 but stores nothing, as the later xyz! plus newline shows.
    EXPECT_EQ(strg_append_Base(text, '\0', nullptr, 0), 1);
    EXPECT_EQ(strg_append_Base(text, '!', nullptr, 0), 1);
    EXPECT_EQ(strg_newline_Base(text, nullptr, 0), 1);
    EXPECT_EQ(Text(text), "xyz!\n");
    // Appending a text to itself reads it before the storage moves.
    EXPECT_EQ(strg_cat_Base(text, text, nullptr, 0), 1);
    // Each self-append doubles the text: 5 bytes, then 10, then 20.
    EXPECT_EQ(strg_cat_Base(text, text, nullptr, 0), 1);
    EXPECT_EQ(Text(text), "xyz!\nxyz!\nxyz!\nxyz!\n");
    // The source lies inside the text's own storage: bytes 5 to 7 are the second xyz, and they
    // replace the whole text.
    EXPECT_EQ(strg_copyb_Base(text, text->buf + 5, 3, nullptr, 0), 1);
    EXPECT_EQ(Text(text), "xyz");

    strg *piece = strg_news_Base("-tail", nullptr, 0);
    // strg_catf_Base appends the piece, then frees it and sets the caller's pointer to nullptr.
    EXPECT_EQ(strg_catf_Base(text, &piece, nullptr, 0), 1);
    EXPECT_EQ(piece, nullptr);
    EXPECT_EQ(Text(text), "xyz-tail");

    // The copy has its own allocation and is released through FreeMemory_Base, not strg_free.
    char *copy = strg2new_cstring_Base(text, nullptr, 0);
    EXPECT_STREQ(copy, "xyz-tail");
    EXPECT_NE(copy, text->buf);
    FreeMemory_Base(&copy, nullptr, 0);
    // The whole text must match, so a prefix gives 0; a null C string gives 0 too.
    EXPECT_EQ(strg_equals(text, "xyz-tail"), 1);
    EXPECT_EQ(strg_equals(text, "xyz"), 0);
    EXPECT_EQ(strg_equals(text, nullptr), 0);
    strg_free(&text);
}

// Positions are 1-based and inclusive: 2..4 of header is ead. A last position past the end is
// clamped, so 5..99 gives er. A first position past the end or after the last gives an empty text,
// and a first position of 0 acts like 1.
TEST_F(Strg, Substrings) {
    struct Case {
        size_t first, last;
        const char *expected;
    };
    const Case cases[] = {{2, 4, "ead"}, {5, 99, "er"}, {7, 9, ""}, {0, 1, "h"}, {4, 3, ""}, {1, 6, "header"}};
    for (const Case &c : cases) {
        strg *piece = strg_new_substrs_Base("header", c.first, c.last, nullptr, 0);
        EXPECT_EQ(Text(piece), c.expected) << c.first << ".." << c.last;
        strg_free(&piece);
    }
}

TEST_F(Strg, SearchesAndCuts) {
    strg *text = strg_news_Base("banana", nullptr, 0);
    // Search results are 1-based, so 0 means not found. The first a of banana is at 2, the last at
    // 6, and nan starts at 3. A null pattern or null text also gives 0.
    EXPECT_EQ(strg_find(text, 'a'), 2u);
    EXPECT_EQ(strg_rfind(text, 'a'), 6u);
    EXPECT_EQ(strg_find(text, 'x'), 0u);
    EXPECT_EQ(strg_rfind(text, 'x'), 0u);
    EXPECT_EQ(strg_finds(text, "nan"), 3u);
    EXPECT_EQ(strg_finds(text, "nab"), 0u);
    EXPECT_EQ(strg_finds(text, nullptr), 0u);
    EXPECT_EQ(strg_finds(nullptr, "a"), 0u);
    // A count larger than the length, such as 10 against 3 bytes, empties the text rather than
    // failing.
    EXPECT_EQ(strg_cut_front(text, 2), 1);
    EXPECT_EQ(Text(text), "nana");
    EXPECT_EQ(strg_cut_back(text, 1), 1);
    EXPECT_EQ(Text(text), "nan");
    EXPECT_EQ(strg_cut_back(text, 10), 1);
    EXPECT_EQ(Text(text), "");
    EXPECT_EQ(strg_cut_front(nullptr, 1), 0);
    strg_free(&text);
}

// Cutting by any count: what is left of "banana" at the front and at the
// back; a count at or above the length leaves an empty text that still takes
// appends.
TEST_F(Strg, CutsByAnyCount) {
    const struct {
        size_t count;
        const char *front, *back;
    } cases[] = {
        {0, "banana", "banana"}, {1, "anana", "banan"}, {2, "nana", "bana"}, {5, "a", "b"},
        {6, "", ""},             {7, "", ""},           {SIZE_MAX, "", ""},
    };
    for (const auto &c : cases) {
        // Each count is applied once per end to a new text, so no cut affects the next case.
        for (const bool front : {true, false}) {
            strg *text = strg_news_Base("banana", nullptr, 0);
            EXPECT_EQ(front ? strg_cut_front(text, c.count) : strg_cut_back(text, c.count), 1);
            const std::string left = front ? c.front : c.back;
            EXPECT_EQ(Text(text), left) << c.count << (front ? " front" : " back");
            EXPECT_EQ(strg_len(text), left.size()) << c.count << (front ? " front" : " back");
            EXPECT_EQ(strg_cats_Base(text, "xy", nullptr, 0), 1);
            EXPECT_EQ(Text(text), left + "xy") << c.count << (front ? " front" : " back");
            strg_free(&text);
        }
    }
}

// The cases pin when the exponent form appears: 2.5e10 and 1e10 get one, while 9999999999.5 and
// -2.5e12 print in fixed form. 0.5 at 0 decimals gives 0, and not-a-number and infinity print as
// nan and inf.
TEST_F(Strg, NumbersFollowTheCFormats) {
    struct Case {
        double value;
        unsigned decimals;
        const char *expected;
    };
    const Case cases[] = {
        {3.14159, 2, "3.14"},
        {2.5e10, 3, "2.500e+10"},
        {9999999999.5, 1, "9999999999.5"},
        {1e10, 0, "1e+10"},
        {-2.5e12, 1, "-2500000000000.0"},
        {0.5, 0, "0"},
        {std::nan(""), 2, "nan"},
        {INFINITY, 2, "inf"},
    };
    for (const Case &c : cases) {
        strg *text = strg_newd_Base(c.value, c.decimals, nullptr, 0);
        EXPECT_EQ(Text(text), c.expected) << c.value << " with " << c.decimals;
        strg_free(&text);
    }
    // Decimal counts above 200 are capped at 200.
    strg *capped = strg_newd_Base(1.0, 300, nullptr, 0);
    EXPECT_EQ(strg_len(capped), 202u);  // "1." and 200 decimals
    strg_free(&capped);

    // Numbers are appended back to back with no separator. The last one, 0.125 at 2 decimals, is
    // an exact tie in binary and comes out as 0.12.
    strg *text = strg_newi_Base(INT_MIN, nullptr, 0);
    EXPECT_EQ(strg_catui_Base(text, UINT_MAX, nullptr, 0), 1);
    EXPECT_EQ(strg_cati_Base(text, -5, nullptr, 0), 1);
    EXPECT_EQ(strg_catd_Base(text, 0.125, 2, nullptr, 0), 1);
    EXPECT_EQ(Text(text), "-21474836484294967295-50.12");
    strg_free(&text);
    strg *number = strg_newui_Base(7u, nullptr, 0);
    EXPECT_EQ(Text(number), "7");
    strg_free(&number);
}

TEST_F(Strg, PrintfFormatsAgainWhenTheTextOutgrowsTheStorage) {
    const std::string long_text(100, 'q');
    // The formatted text is 109 bytes: 100 q, then |42|, then 3.14 padded to width 5. That is more
    // than the initial 16, so formatting runs again once the storage has grown, and doubling from
    // 16 ends at 128.
    strg *text = strg_new_printf("%s|%d|%5.2f", long_text.c_str(), 42, 3.14159);
    EXPECT_EQ(Text(text), long_text + "|42| 3.14");
    EXPECT_EQ(text->capacity, 128u);
    EXPECT_EQ(strg_cat_printf(text, "[%s]", long_text.c_str()), 1);
    EXPECT_EQ(Text(text), long_text + "|42| 3.14[" + long_text + "]");
    // A null format is a missing input: the call returns 0 and marks the text with -3.
    EXPECT_EQ(strg_cat_printf(text, nullptr), 0);
    EXPECT_EQ(text->state, -3);
    strg_free(&text);
}

// A limit of 0 replaces every match and a limit of 1 only the first. An empty old text inserts the
// new one before each byte but not at the end. Matches do not overlap, so aaaa with aa gives bb,
// and an empty new text deletes. The -- case pins the result when the new text contains the old
// one.
TEST_F(Strg, ReplaceRescansFromTheSearchStart) {
    struct Case {
        const char *text, *oldText, *newText;
        size_t limit;
        const char *expected;
    };
    const Case cases[] = {
        {"a-b-c", "-", "+", 0, "a+b+c"},   {"a-b-c", "-", "+", 1, "a+b-c"}, {"a-b-c", "-", "--", 0, "a---b---c"},
        {"abc", "", "-", 0, "-a-b-c"},     {"abc", "x", "y", 0, "abc"},     {"aaaa", "aa", "b", 0, "bb"},
        {"one two", "two", "", 0, "one "},
    };
    for (const Case &c : cases) {
        strg *text = strg_news_Base(c.text, nullptr, 0);
        EXPECT_EQ(strg_replace_Base(text, c.oldText, c.newText, c.limit, nullptr, 0), 1);
        EXPECT_EQ(Text(text), c.expected) << c.text << " " << c.oldText << " -> " << c.newText;
        strg_free(&text);
    }
    strg *text = strg_news_Base("abc", nullptr, 0);
    // A null old text is a missing input: the call returns 0 and sets state -3.
    EXPECT_EQ(strg_replace_Base(text, nullptr, "x", 0, nullptr, 0), 0);
    EXPECT_EQ(text->state, -3);
    strg_free(&text);
}

// Every separator splits, so adjacent or trailing separators give empty pieces and an empty text
// gives one empty piece. A separator of several bytes is matched whole, so 1::2::::3 yields 1, 2,
// an empty piece, 3.
TEST_F(Strg, SplitKeepsEmptyPieces) {
    struct Case {
        const char *text, *separator;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"a,,b,", ",", {"a", "", "b", ""}},
        {"abc", ",", {"abc"}},
        {"", ",", {""}},
        {"1::2::::3", "::", {"1", "2", "", "3"}},
    };
    for (const Case &c : cases) {
        strg *text = strg_news_Base(c.text, nullptr, 0);
        starray *pieces = strg_split_Base(text, c.separator, nullptr, 0);
        ASSERT_NE(pieces, nullptr);
        std::vector<std::string> got;
        // varray_at returns void pointers, so each piece is cast back to strg.
        for (uint32_t i = 0; i < varray_len(pieces); ++i) got.push_back(Text(static_cast<strg *>(varray_at(pieces, i))));
        EXPECT_EQ(got, c.pieces) << c.text;
        // varray_free releases each element with void_strg_free, then sets the caller's pointer to
        // nullptr.
        varray_free(&pieces, void_strg_free);
        EXPECT_EQ(pieces, nullptr);
        strg_free(&text);
    }
    strg *text = strg_news_Base("a,b", nullptr, 0);
    // An empty or null separator, or a null text, gives no array at all.
    EXPECT_EQ(strg_split_Base(text, "", nullptr, 0), nullptr);
    EXPECT_EQ(strg_split_Base(text, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(strg_split_Base(nullptr, ",", nullptr, 0), nullptr);
    strg_free(&text);
}

// Each call must end the process with exit code 1 and an insufficient-memory message. The file
// name and line given to the call are printed on a second line.
TEST(StrgDeathTest, ALengthBeyondTheCapacityRangeEndsTheProcess) {
    EXPECT_EXIT(
        {
            strg *text = strg_news_Base("abc", nullptr, 0);
            // The length is checked before a single byte is read.
            strg_catb_Base(text, "x", SIZE_MAX - 1, "user.cpp", 9);
        },
        ::testing::ExitedWithCode(1),
        "Error: ReallocateMemory - Insufficient memory, size requested 18446744073709551615 !!\n"
        "       Requested from file user.cpp at line 9\n$");
    // On an empty text, a length of 2^31 asks for 2147483649 bytes, the length plus one.
    EXPECT_EXIT(
        {
            strg *text = strg_new_Base(nullptr, 0);
            strg_catb_Base(text, "x", size_t{1} << 31, nullptr, 0);
        },
        ::testing::ExitedWithCode(1), "Error: ReallocateMemory - Insufficient memory, size requested 2147483649 !!");
}

}  // namespace
