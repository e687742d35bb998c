#include "textrules/byte_order_mark.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

using namespace std::string_literals;

// A start and what the reader gets to read after the skip: only the whole
// mark as the very first bytes goes; a part of it, or a mark further on, is
// text and stays.
const struct {
    std::string text;
    bool skipped;
    std::string rest;
} kStarts[] = {
    {"\xEF\xBB\xBF# study\n", true, "# study\n"},
    {"\xEF\xBB\xBF", true, ""},
    {"\xEF\xBB\xBF\xEF\xBB\xBFK 2\n", true, "\xEF\xBB\xBFK 2\n"},  // a second mark is text
    {"K 2\n\xEF\xBB\xBF", false, "K 2\n\xEF\xBB\xBF"},
    {"", false, ""},
    {"\xEF", false, "\xEF"},
    {"\xEF\xBB", false, "\xEF\xBB"},
    {"\xEF\xBBX\n", false, "\xEF\xBBX\n"},
    {"\xEFX\n", false, "\xEFX\n"},
    {"\xEF\xBF\xBB", false, "\xEF\xBF\xBB"},  // the mark's bytes in another order
    {"\xBB\xBF", false, "\xBB\xBF"},
    {"\xFE\xFF\x00K"s, false, "\xFE\xFF\x00K"s},  // the UTF-16 mark is not ours to skip
};

std::string ReadRest(FILE *file) {
    std::string rest;
    for (int c = std::getc(file); c != EOF; c = std::getc(file)) rest += static_cast<char>(c);
    return rest;
}

TEST(ByteOrderMark, LengthIsThreeOnlyForTheWholeMarkAtTheStart) {
    for (const auto &start : kStarts) {
        SCOPED_TRACE(start.text);
        EXPECT_EQ(textrules::ByteOrderMarkLength(start.text.data(), start.text.size()), start.skipped ? 3u : 0u);
    }
    // The length bounds the look: a text cut inside the mark holds none.
    EXPECT_EQ(textrules::ByteOrderMarkLength("\xEF\xBB\xBF", 2), 0u);
}

TEST(ByteOrderMark, SkippedFromAFileAndFromAPipe) {
    for (const auto &start : kStarts) {
        SCOPED_TRACE(start.text);
        FILE *file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        std::fwrite(start.text.data(), 1, start.text.size(), file);
        std::rewind(file);
        EXPECT_EQ(textrules::SkipByteOrderMark(file), start.skipped);
        EXPECT_EQ(ReadRest(file), start.rest);
        std::fclose(file);

        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        ASSERT_EQ(::write(ends[1], start.text.data(), start.text.size()), static_cast<ssize_t>(start.text.size()));
        ::close(ends[1]);
        FILE *pipe = ::fdopen(ends[0], "r");
        ASSERT_NE(pipe, nullptr);
        EXPECT_EQ(textrules::SkipByteOrderMark(pipe), start.skipped);
        EXPECT_EQ(ReadRest(pipe), start.rest);
        std::fclose(pipe);
    }
}

}  // namespace
