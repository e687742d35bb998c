/*
 * Checks that VelkFormat gives exactly what snprintf gives for the program's formats and for long
 * texts, that Shown and OrEmpty stand in for null texts, and that VelkFatal prints the formatted
 * message with a newline and exits with code 1.
 */
#include "base/message_format.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// snprintf into a buffer large enough for every row below.
template <typename... Args>
std::string Reference(const char *format, Args... args) {
    // The static buffer is copied into the returned string, so each call's result survives the
    // next call.
    static char buffer[4096];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

#define EXPECT_LIKE_SNPRINTF(...) EXPECT_EQ(VelkFormat(__VA_ARGS__), Reference(__VA_ARGS__)) << #__VA_ARGS__

// The program's own formats, the odd ones included: the formatter adds nothing
// and drops nothing, whatever the conversion.
TEST(MessageFormat, AgreesWithSnprintf) {
    EXPECT_LIKE_SNPRINTF("Error: line %d of file %s is longer than 4095 characters", 17, "ctl.txt");
    EXPECT_LIKE_SNPRINTF("%f", 0.1);
    EXPECT_LIKE_SNPRINTF("%8.4g|%-8.4g|%08.3f", 1234.5678, -0.000123, 3.14159);
    EXPECT_LIKE_SNPRINTF("%20e|%.17g|%g", 1e-300, 0.1, 1e41);
    EXPECT_LIKE_SNPRINTF("%*s|%-*s|", 8, "ab", 6, "cd");
    EXPECT_LIKE_SNPRINTF("%5.1f%%", 99.95);
    EXPECT_LIKE_SNPRINTF("%c%c%c", 'a', '\xB0', 'z');
    EXPECT_LIKE_SNPRINTF("%ld %lld %u %x %o", 1234567890L, -9876543210LL, 4000000000u, 255u, 8u);
    EXPECT_LIKE_SNPRINTF("%s", "");
    EXPECT_LIKE_SNPRINTF("no conversion at all");
    // Percent signs inside an argument text, %n included, are printed as they stand.
    EXPECT_LIKE_SNPRINTF("%s", "%d %s %n: outside text is an argument, never a format");
}

// Beyond the formatter's first buffer (512 bytes) the text is still whole.
TEST(MessageFormat, LongTextsAreNeverCut) {
    // With file and ! each text is the name plus 6 characters, so even 510 gives 516, past the
    // first buffer.
    for (size_t length : {510u, 511u, 512u, 513u, 4000u}) {
        const std::string name(length, 'n');
        const std::string text = VelkFormat("file %s!", name.c_str());
        EXPECT_EQ(text, "file " + name + "!") << length;
    }
}

TEST(MessageFormat, ShownAndOrEmptyForAnAbsentText) {
    EXPECT_STREQ(Shown(nullptr), "(null)");
    EXPECT_STREQ(Shown("name"), "name");
    EXPECT_STREQ(Shown(""), "");
    EXPECT_STREQ(OrEmpty(nullptr), "");
    EXPECT_STREQ(OrEmpty("name"), "name");
    EXPECT_EQ(VelkFormat("signal %s, loadcase %s", Shown(nullptr), OrEmpty(nullptr)), "signal (null), loadcase ");
}

TEST(MessageFormatDeathTest, VelkFatalFormatsThenEndsTheRun) {
    // The %s in the argument stays literal, while the null file name shows as (null).
    EXPECT_EXIT(VelkFatal("Error: unknown unit %s in file %s", "%s", Shown(nullptr)), testing::ExitedWithCode(1),
                "^Error: unknown unit %s in file \\(null\\)\n$");
}

}  // namespace
