// What stands behind a number of the control file or an answer: a mark and a
// digit, a D exponent glued to it or an exponent alone behind it make it no
// number as written; a letter, a note mark, a blank or a comment leave it
// read as far as it goes.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/number_checks.h"
#include "outside_ascii_words.h"

namespace {

// The value as a death test's pattern matches it, every byte literally.
std::string Literally(const std::string &text) {
    std::string pattern;
    for (const char c : text) {
        if (c == '\\' || c == '^')
            pattern += std::string("\\") + c;
        else if (std::strchr(".[]$()|*+?{}", c) != nullptr)
            pattern += std::string("[") + c + "]";
        else
            pattern += c;
    }
    return pattern;
}

std::string NotANumber(const std::string &value) {
    return "^Error: line 7 of file ctl[.]txt: value '" + Literally(value) + "' is not a number" +
           Literally(velk_test::OutsideAsciiWords(value)) + "\n";
}

// Every mark not named among the separators people write: each byte from
// 0x80 to 0xFF but the Latin-1 ±, and each printable ASCII character that is
// neither a letter, a digit, a sign, a ';' nor a note mark ( [ { # =. None
// may leave the digits before it read as the number.
std::vector<char> UnnamedMarks() {
    std::vector<char> marks;
    for (int c = 0x80; c <= 0xFF; ++c)
        if (c != 0xB1) marks.push_back(static_cast<char>(c));
    for (int c = 0x21; c <= 0x7E; ++c)
        if (!std::isalnum(c) && std::strchr("+-;([{#=", c) == nullptr) marks.push_back(static_cast<char>(c));
    return marks;
}

// Where strtod stops in a value as written, and whether what stands there
// cuts the number short: the judgement that every reading of a control-file
// number or an answer makes.
bool JudgedCutShort(const std::string &value, Semicolon semicolon) {
    char *after = nullptr;
    std::strtod(value.c_str(), &after);
    return CutShortEnd(after, semicolon) == value.c_str() + value.size();
}

TEST(NumberMarksDeathTest, EveryMarkBetweenANumberAndADigitCutsItShort) {
    const std::vector<char> marks = UnnamedMarks();
    ASSERT_EQ(marks.size(), 127u + 24u);  // 128 high bytes but ±; 32 ASCII marks but + - ; ( [ { # =
    for (const char mark : marks) {
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(mark)));
        // Behind decimals (a point behind a whole number would be its
        // decimals), and in a run of marks behind a whole number.
        const std::string values[] = {std::string("0.5") + mark + "5", std::string("1") + mark + "\xE2\x80\x99" "000"};
        for (const std::string &value : values)
            for (const Semicolon semicolon :
                 {Semicolon::kBeginsComment, Semicolon::kBeforeNumber, Semicolon::kCutsNumber})
                EXPECT_TRUE(JudgedCutShort(value, semicolon)) << value;
    }
    // The reading ends the run so, shown here for a few of them.
    for (const char *value : {"0.5\x80" "5", "0.5\xFF" "5", "0.5_5", "0.5~5", "0.5\\5"})
        EXPECT_EXIT(ReadFiniteNumber(value, "ctl.txt", 7), testing::ExitedWithCode(1), NotANumber(value)) << value;
}

TEST(NumberMarksDeathTest, CutShortNumbersEndTheRunShowingTheTextAsWritten) {
    const struct {
        const char *text;
        Semicolon semicolon;
        const char *value;  // as the message shows it
    } cases[] = {
        // Separators that a Windows editor or a typographer writes.
        {"1\x92" "000", Semicolon::kBeginsComment, "1\x92" "000"},               // ’ in Windows-1252
        {"1\xE2\x80\x87" "000", Semicolon::kBeginsComment, "1\xE2\x80\x87" "000"},  // figure space
        {"1\xE2\x80\x88" "000", Semicolon::kBeginsComment, "1\xE2\x80\x88" "000"},  // punctuation space
        {"1\xE2\x80\x98" "000", Semicolon::kBeginsComment, "1\xE2\x80\x98" "000"},  // ‘
        {"1\xE2\x80\xB2" "000", Semicolon::kBeginsComment, "1\xE2\x80\xB2" "000"},  // ′
        {"1\xB4" "000", Semicolon::kBeginsComment, "1\xB4" "000"},                  // ´ in Latin-1
        {"1\xCA\xBC" "000", Semicolon::kBeginsComment, "1\xCA\xBC" "000"},          // ʼ
        {"1\xC2\xB7" "000 t", Semicolon::kBeginsComment, "1\xC2\xB7" "000"},        // · in UTF-8
        {" 1_000\n", Semicolon::kBeginsComment, "1_000"},
        // A Fortran exponent glued to the number.
        {"5.0D+02", Semicolon::kBeginsComment, "5.0D+02"},
        {"5.0d2;x", Semicolon::kBeginsComment, "5.0d2;x"},
        {"-3D-1", Semicolon::kCutsNumber, "-3D-1"},
        // An exponent alone behind the number, whole or split once more.
        {"5.0 E+02\n", Semicolon::kBeginsComment, "5.0 E+02"},
        {"5.0 e2", Semicolon::kBeginsComment, "5.0 e2"},
        {"5.0 D+01", Semicolon::kBeginsComment, "5.0 D+01"},
        {"5.0 E +02", Semicolon::kBeginsComment, "5.0 E +02"},
        {"5.0 E + 02", Semicolon::kBeginsComment, "5.0 E + 02"},
        {"5.0 E 02", Semicolon::kBeginsComment, "5.0 E 02"},
        {"5.0 E- 2", Semicolon::kBeginsComment, "5.0 E- 2"},
        {"5.0E 02", Semicolon::kBeginsComment, "5.0E 02"},
        {"5.0\tE+02 ; from the old model", Semicolon::kBeginsComment, "5.0\tE+02"},
        {"0.05 E-1 0.5", Semicolon::kBeforeNumber, "0.05 E-1"},
        // A ';' before a number where another number is still to come, and
        // any ';' before a digit in a column.
        {"0.05;0.5\n", Semicolon::kBeforeNumber, "0.05;0.5"},
        {"0;-.15 x", Semicolon::kBeforeNumber, "0;-.15"},
        {"0.5';2", Semicolon::kBeforeNumber, "0.5';2"},
        {"0;5", Semicolon::kCutsNumber, "0;5"},
        {"0;'5", Semicolon::kCutsNumber, "0;'5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EXIT(ReadFiniteNumber(c.text, "ctl.txt", 7, nullptr, c.semicolon), testing::ExitedWithCode(1),
                    NotANumber(c.value));
    }
}

// The well-formed look-alikes read as far as the number goes.
TEST(NumberMarks, NotesLettersBlanksAndCommentsBehindANumberRead) {
    const struct {
        const char *text;
        Semicolon semicolon;
        double value;
    } cases[] = {
        {"0.5abc", Semicolon::kBeginsComment, 0.5},
        {"5e2", Semicolon::kBeginsComment, 500},
        {"0-0.15", Semicolon::kBeforeNumber, 0},  // a sign: the next number begins
        {"2+1", Semicolon::kCutsNumber, 2},
        {"1.5.", Semicolon::kBeginsComment, 1.5},
        {"2,x", Semicolon::kBeginsComment, 2},
        {"1'a5", Semicolon::kBeginsComment, 1},
        {"7'", Semicolon::kCutsNumber, 7},
        // Note marks begin a note as a blank does.
        {"0.5(1/2)", Semicolon::kBeginsComment, 0.5},
        {"0.5[2]", Semicolon::kBeginsComment, 0.5},
        {"0.5{2}", Semicolon::kCutsNumber, 0.5},
        {"0.05#5%", Semicolon::kBeginsComment, 0.05},
        {"0.8=80%", Semicolon::kBeginsComment, 0.8},
        {"500\xB1" "20", Semicolon::kBeginsComment, 500},      // ± in Latin-1
        {"500\xC2\xB1" "20", Semicolon::kBeginsComment, 500},  // ± in UTF-8: a mark, then the note mark
        // A blank ends the number; the word behind it is not read.
        {"1 000", Semicolon::kBeginsComment, 1},
        {"1\xE2\x80\x99 000", Semicolon::kBeginsComment, 1},
        // A ';' behind a keyword's last number, or before text that is no
        // number, begins a comment.
        {"0.8;1", Semicolon::kBeginsComment, 0.8},
        {"0.05;1st guess", Semicolon::kBeforeNumber, 0.05},
        {"3;2nd set", Semicolon::kBeforeNumber, 3},
        {"0.05; 0.5", Semicolon::kBeforeNumber, 0.05},
        // A letter that is no exponent, and exponents that are part of a note.
        {"5.0D", Semicolon::kBeginsComment, 5},
        {"5days", Semicolon::kCutsNumber, 5},
        {"5.0 E", Semicolon::kBeginsComment, 5},
        {"5.0 E+", Semicolon::kBeginsComment, 5},
        {"5.0 E- ", Semicolon::kBeginsComment, 5},
        {"5.0 EOF", Semicolon::kBeginsComment, 5},
        {"5.0 Ende", Semicolon::kBeginsComment, 5},
        {"5.0 E-field", Semicolon::kBeginsComment, 5},
        {"5.0 E peak 2", Semicolon::kBeginsComment, 5},
        {"37.91 E1 peak", Semicolon::kBeginsComment, 37.91},
        {"37.91 E1 2nd", Semicolon::kBeginsComment, 37.91},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadFiniteNumber(c.text, "ctl.txt", 7, nullptr, c.semicolon), c.value);
    }
}

// Where a keyword still expects a number: a word that is no number, glued
// behind the last number (a ';') or set apart from it, and then a word that
// is wholly a number cut the list. A number next, a word that the keyword
// takes in its place, or a word followed by words or by nothing is no cut.
TEST(NumberMarks, AWordBeforeANumberWhereAnotherIsStillToComeCutsTheList) {
    const struct {
        const char *at;  // the text behind the last number or word read
        const char *taken;
        const char *word;  // the word and the number cut off; null when none is
        const char *number;
    } cases[] = {
        {"; 0.1\n", "", ";", "0.1"},  // a_0/b_0 0.01; 0.1, "; " separating a list
        {" ; 0.5", "", ";", "0.5"},
        {"\t;\t-0.5 peak", "", ";", "-0.5"},
        {" ;x 1e3", "ax", ";x", "1e3"},
        {" abc 2", "", "abc", "2"},
        {" ; 0.08", "ax", ";", "0.08"},
        // Marks glued in front of the number, further words of marks, a
        // number cut short behind them.
        {" ;0.1", "", ";", "0.1"},
        {" ;;-0.5 peak", "", ";;", "-0.5"},
        {" ; ; 0.1", "", ";", "0.1"},
        {" abc # / 2", "", "abc", "2"},
        {" ; 0,1", "", ";", "0,1"},
        // A number with a comment or a note glued behind it.
        {"; 0.1;", "", ";", "0.1"},
        {";0.1;", "", ";", "0.1"},
        {" ; 0.1;old", "", ";", "0.1"},
        {" ; 0.1#old", "", ";", "0.1"},
        {" ; 0.1(old)", "", ";", "0.1"},
        // A word glued to a ';' is one word, and a number follows it.
        {";was 0.5", "", ";was", "0.5"},
        {" ;was 0.5", "", ";was", "0.5"},
        // Read: the next number, a comment, a word the keyword takes.
        {" 0.5 ; 0.7 before", "", nullptr, nullptr},
        {" 0.5abc 0.7", "", nullptr, nullptr},
        {" ; first guess", "", nullptr, nullptr},
        {";1st guess", "", nullptr, nullptr},
        {";2nd set", "", nullptr, nullptr},
        {" ; 0.5abc", "", nullptr, nullptr},
        {" ; ", "", nullptr, nullptr},
        {"", "", nullptr, nullptr},
        {" x 0.08", "ax", nullptr, nullptr},
        {" ; 2nd guess", "", nullptr, nullptr},
        {" ; ; first guess", "", nullptr, nullptr},
        {" ;x1 2nd", "", nullptr, nullptr},
        {" automatic 0.08", "ax", nullptr, nullptr},
        // A number followed by letters or marks other than ';' and the
        // note marks is text, and a ';' apart from the word behind it
        // begins a comment.
        {" ; 0.1,", "", nullptr, nullptr},
        {" ; 5%", "", nullptr, nullptr},
        {" ; 0.5abc;", "", nullptr, nullptr},
        {" ; was 0.5", "", nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.at);
        const ListCut cut = ListCutAt(c.at, c.taken);
        if (c.word == nullptr) {
            EXPECT_EQ(cut.word, nullptr);
            continue;
        }
        if (cut.word == nullptr) {
            ADD_FAILURE() << "no cut";
            continue;
        }
        EXPECT_EQ(std::string(cut.word, cut.wordEnd), c.word);
        EXPECT_EQ(std::string(cut.number, cut.numberEnd), c.number);
    }
}

}  // namespace
