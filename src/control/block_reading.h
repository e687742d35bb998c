// What the block readers of the control file share: the next line with the
// run's one line counter, the range check of a parameter, and the answer to a
// question for a number that has no default.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Reads the next control-file line and advances the run's one line counter,
// so every message gives the line's number in the file.
bool ReadControlLine(FILE *file, char *buffer, int *lineCounter);

// Where a message about a line of a (sub)load case points: ", signal S,
// loadcase L, line N" (what "signal", name "S"); an unset name shows as (null).
std::string PlaceOf(const char *what, const char *name, const char *loadcaseName, int line);

// A bound of a range check as its message writes it: "%f" (1.000000), but
// the open upper bound 9e40, whose "%f" would show 41 digits of which the
// last 25 are the binary value's noise, as a user writes it ("9e+40").
std::string BoundText(double bound);

// Range check of a control-file parameter: 0 when value lies in [min, max]
// (a NaN passes); otherwise a fatal message naming the block and parameter,
// the bound, and then the place (PlaceOf) where one is given:
// "\nError: Signal parameter D_MIN > 1.000000, signal S, loadcase L, line 9\nQuitting\n".
int CheckParameterAndQuit(const char *block, const char *name, double value, double min, double max,
                          const std::string &place = std::string());

// Scales a group of weight factors (gv, gg, gp or G_1, G_2) to a sum of 1
// when their sum is above 0, and gives the sum. Factors that are each
// finite can still overflow their sum (1e308 three times): it would turn
// every factor into 0 and the group into one that seems to sum to 0, so the
// run ends: "Error: <sumName> is not a finite number" and the place.
double ScaleFactorGroup(double *const factors[], int count, const char *sumName, const std::string &place);

// The text of a value up to its first ';': what follows is a comment.
std::string CutAtSemicolon(const char *value);

// A question whose field has no default (the GLOBAL_PARAMETERS table, the
// load-case and subloadcase weights): what the messages call the answer
// ("G_1", "the weight of loadcase 2"), and the keyword and block that give the
// value in the control file instead.
struct RequiredAnswer {
    std::string answer;
    const char *keyword;
    const char *block;
};

// The answer to such a question, read from standard input as scanf reads it
// with "%lf" (ReadNumberAnswer) or "%i" (ReadWholeNumberAnswer, decimal, 0x
// hexadecimal, 0 octal): white space and line ends before it are skipped, the
// number is taken from the front of the next word ("0.5abc" gives 0.5) and the
// rest of the word stays in the input for the next read. A value nobody gave
// must not be rated as 0 or as "not given", so the run ends, naming the answer
// and the keyword to give:
//  - at the end of the input (a batch job): "Error: no answer for %s (end of
//    input): give %s in the %s block";
//  - when the word does not begin with a number: "Error: answer '%s' for %s
//    is not a number: give %s in the %s block" (nan counts as none); so
//    when the number is cut short (IsCutShort: 0,01, 1'000, 1.000.000 or
//    5D2, which would read as 0, 1, 1 and 5);
//  - when the number is not finite (inf, 1e999): "Error: answer '%s' for %s
//    is not a finite number: give %s in the %s block";
//  - when a whole number does not fit an int (4294967298 would read as 2):
//    "Error: answer '%s' for %s is beyond the range of a whole number: give
//    %s in the %s block".
// ReadWholeNumberAnswer also gives in *written the number as it was typed:
// where a real number goes on beyond the whole one ("2.5", "1e1", which
// "%i" reads as 2 and 1) that real number, for the caller to judge whether
// it is whole; else the whole number itself ("010" and "0x1A" stay 8 and 26).
double ReadNumberAnswer(const RequiredAnswer &question);
int32_t ReadWholeNumberAnswer(const RequiredAnswer &question, double *written);

// The answer word to a question whose field has a default (t_min, a_0,
// B_DELTA_END, ...): true with the number the word begins with in *value;
// false, *value untouched, when it begins with none. A number cut short
// ends the run as above.
bool ReadDefaultedNumberAnswer(const std::string &word, const RequiredAnswer &question, double *value);

// Standard input that is the control file's own source (the same pipe or
// FIFO, `generate | VELKrate /dev/stdin`, or the same regular file, by device
// and inode) holds no answers: what a question read there would be the
// control file's next text, lost to the control file on a pipe. Every
// question then meets the end of the input, as in a batch job. A terminal
// is left alone (typed answers are read there even when the control file is
// /dev/stdin opened from it), and so is any other standard input.
void EndAnswersOnTheControlFile(FILE *controlFile);

// The end of the input met by such a question that reads otherwise (the
// OUTPUT_FORMAT letter): the first of the messages above.
[[noreturn]] void NoAnswerQuit(const RequiredAnswer &question);
