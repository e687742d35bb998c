#include "control/block_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/line_reading.h"
#include "base/message_format.h"
#include "base/messages.h"
#include "base/number_checks.h"
#include "control/records.h"

bool ReadControlLine(FILE *file, char *buffer, int *lineCounter) {
    // The number the line gets if there is one, so an over-long line is named right.
    if (!ReadTextLine(file, buffer, *lineCounter + 1, WS->controlFile)) return false;
    ++*lineCounter;
    SetNumberSource(WS->controlFile, *lineCounter);
    return true;
}

std::string PlaceOf(const char *what, const char *name, const char *loadcaseName, int line) {
    return VelkFormat(", %s %s, loadcase %s, line %d", what, Shown(name), Shown(loadcaseName), line);
}

std::string BoundText(double bound) {
    // From 1e15 on, "%f" writes digits that nobody wrote.
    return VelkFormat(std::fabs(bound) < 1e15 ? "%f" : "%g", bound);
}

int CheckParameterAndQuit(const char *block, const char *name, double value, double min, double max,
                          const std::string &place) {
    // Written as two "greater than" tests so that a NaN passes.
    const bool belowMin = min > value;
    const bool aboveMax = value > max;
    if (!belowMin && !aboveMax) return 0;
    VelkPrintMessage("\nError: ");
    VelkPrintMessage(block);
    VelkPrintMessage(" parameter ");
    VelkPrintMessage(name);
    if (belowMin)
        VelkPrintMessage((" < " + BoundText(min)).c_str());
    else
        VelkPrintMessage((" > " + BoundText(max)).c_str());
    if (!place.empty()) VelkPrintMessage(place.c_str());
    VelkPrintError("\nQuitting\n");
}

double ScaleFactorGroup(double *const factors[], int count, const char *sumName, const std::string &place) {
    double sum = 0;
    for (int i = 0; i < count; ++i) sum += *factors[i];
    if (!std::isfinite(sum)) VelkPrintError(("Error: " + std::string(sumName) + " is not a finite number" + place).c_str());
    if (sum > 0)
        for (int i = 0; i < count; ++i) *factors[i] /= sum;
    return sum;
}

std::string CutAtSemicolon(const char *value) {
    const char *semicolon = std::strchr(value, ';');
    return semicolon != nullptr ? std::string(value, semicolon) : std::string(value);
}

void EndAnswersOnTheControlFile(FILE *controlFile) {
    struct stat input {};
    struct stat control {};
    if (::fstat(STDIN_FILENO, &input) != 0 || ::fstat(::fileno(controlFile), &control) != 0) return;
    // A terminal is a character device, and typed answers are read there.
    if (!(S_ISFIFO(input.st_mode) || S_ISREG(input.st_mode))) return;
    if (input.st_dev != control.st_dev || input.st_ino != control.st_ino) return;
    // Standard input becomes an empty pipe, so that every question, and
    // every program the run starts, meets the end of its input at once; the
    // control file keeps its own descriptor.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        VelkFatal("Error: standard input is the control file %s, and no empty input can replace it for the questions",
                  Shown(WS->controlFile));
    ::close(ends[1]);
    ::dup2(ends[0], STDIN_FILENO);
    ::close(ends[0]);
    std::clearerr(stdin);
}

void NoAnswerQuit(const RequiredAnswer &question) {
    VelkFatal("Error: no answer for %s (end of input): give %s in the %s block", question.answer.c_str(),
              question.keyword, question.block);
}

namespace {

[[noreturn]] void AnswerQuit(const char *what, const std::string &word, const RequiredAnswer &question) {
    VelkFatal("Error: answer '%s' for %s is %s: give %s in the %s block", word.c_str(), question.answer.c_str(), what,
              question.keyword, question.block);
}

// The next word of standard input (up to white space, which stays unread);
// the end of the input before it ends the run.
std::string NextAnswerWord(const RequiredAnswer &question) {
    int c = std::getchar();
    while (c != EOF && IsCWhiteSpace(static_cast<char>(c))) c = std::getchar();
    if (c == EOF) NoAnswerQuit(question);
    std::string word;
    while (c != EOF && !IsCWhiteSpace(static_cast<char>(c))) {
        word += static_cast<char>(c);
        c = std::getchar();
    }
    if (c != EOF) std::ungetc(c, stdin);
    return word;
}

// What scanf would leave behind the number goes back into the input, so that
// the next question reads it as before (the C library keeps any number of
// characters pushed back; they were read from this stream a moment ago).
void GiveBack(const std::string &word, int used) {
    for (size_t i = word.size(); i > static_cast<size_t>(used); --i) std::ungetc(static_cast<unsigned char>(word[i - 1]), stdin);
}

}  // namespace

double ReadNumberAnswer(const RequiredAnswer &question) {
    const std::string word = NextAnswerWord(question);
    double value = 0;
    int used = 0;
    if (std::sscanf(word.c_str(), "%lf%n", &value, &used) != 1 || std::isnan(value) ||
        IsCutShort(word.c_str() + used))
        AnswerQuit("not a number", word, question);
    if (!std::isfinite(value)) AnswerQuit("not a finite number", word, question);
    GiveBack(word, used);
    return value;
}

int32_t ReadWholeNumberAnswer(const RequiredAnswer &question, double *written) {
    const std::string word = NextAnswerWord(question);
    // strtol with base 0 reads what "%i" reads (a sign, then decimal, 0x
    // hexadecimal or 0 octal) and, unlike scanf, says when the number does
    // not fit: 4294967298 would otherwise be stored as 2.
    char *end = nullptr;
    errno = 0;
    const long value = std::strtol(word.c_str(), &end, 0);
    const bool beyondRange = errno == ERANGE || value < INT32_MIN || value > INT32_MAX;
    char *realEnd = nullptr;
    const double real = std::strtod(word.c_str(), &realEnd);
    // A point behind the whole number begins its decimals (judged by the
    // caller); a mark behind the number as typed cuts it short: 1'000, and
    // 1.000.000, whose real reading 1.000 would pass as whole.
    if (end == word.c_str() || IsCutShort(realEnd > end ? realEnd : end))
        AnswerQuit("not a number", word, question);
    if (beyondRange) AnswerQuit("beyond the range of a whole number", word, question);
    *written = realEnd > end ? real : static_cast<double>(value);
    GiveBack(word, static_cast<int>(end - word.c_str()));
    return static_cast<int32_t>(value);
}

bool ReadDefaultedNumberAnswer(const std::string &word, const RequiredAnswer &question, double *value) {
    char *end = nullptr;
    const double number = std::strtod(word.c_str(), &end);
    if (end == word.c_str()) return false;
    if (IsCutShort(end)) AnswerQuit("not a number", word, question);
    *value = number;
    return true;
}
