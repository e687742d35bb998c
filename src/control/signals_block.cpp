#include "control/signals_block.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/line_reading.h"
#include "base/memory.h"
#include "base/message_format.h"
#include "base/messages.h"
#include "base/number_checks.h"
#include "base/text_helpers.h"
#include "control/block_reading.h"

namespace {

// The token columns of a signal line, numbered from 1 as the line is read.
enum Column : int {
    kChannelCode = 1,  // the ISO channel code: the signal's name
    kWeight,
    kNormalisation,    // Y_norm or the rating type
    kTMin,
    kTMax,
    kGv,               // for ISO 9790 the abscissa's dimension code
    kGg,
    kGp,
    kG1,
    kG2,
    kA0,
    kB0,
    kCorridorFile,
    kASigma,
    kBSigma,
    kDMin,
    kDMax,
    kFilterClass,      // the only optional column
};
constexpr int kRequiredTokens = kDMax;
constexpr int kMaxTokens = kFilterClass;

bool Contains(const std::string &token, const char *part) { return token.find(part) != std::string::npos; }
bool HasX(const std::string &token) { return Contains(token, "x"); }

// A signal line holds no comment: a ';' inside a column's number is a mark
// like any other, and with a digit behind it cuts the number short.
double ReadColumnNumber(const std::string &token) {
    return ReadSourceNumber(token.c_str(), nullptr, Semicolon::kCutsNumber);
}

// x takes the global value, anything else is read as a number.
double ValueOrGlobal(const std::string &token, double global) {
    return HasX(token) ? global : ReadColumnNumber(token);
}

// A bound of column 4 or 5, and into *line the control-file line that a
// time comes from: this line for its own number, the T_MIN/T_MAX line for x.
double IntervalBound(const std::string &token, double automatic, double global, double fromFirstSignal,
                     const GlobalParams *params, int ownLine, int32_t *line) {
    *line = 0;
    if (Contains(token, "automatic")) return automatic;
    if (HasX(token)) {
        *line = params->timesLine;
        return global;
    }
    if (Contains(token, "y")) return fromFirstSignal;
    *line = ownLine;
    return ReadColumnNumber(token);
}

// A phase limit: a token that does not begin with a number (x, -, none,
// automatic) leaves it unset for the global fraction.
double PhaseLimit(const std::string &token, double unset, const char *name, const std::string &place) {
    char *end = nullptr;
    std::strtod(token.c_str(), &end);
    if (end == token.c_str()) return unset;
    const double value = ReadSourceNumberOr(
        token.c_str(), "Columns 16 and 17 of a signal line (D_MIN, D_MAX) take a number, or a word such as x for the "
                       "global value",
        Semicolon::kCutsNumber);
    CheckParameterAndQuit("Signal", name, value, 0, 1, place);
    return value;
}

// A filter class letter alone, as the optional last column writes it.
bool IsFilterClassLetter(const std::string &token) {
    return token.size() == 1 && std::strchr("ABCDabcd", token[0]) != nullptr;
}

struct SignalLine {
    const char *name;
    const char *loadcaseName;
    int line;
    // ", signal %s, loadcase %s, line %d", behind a range check's bound.
    std::string Place() const { return PlaceOf("signal", name, loadcaseName, line); }
};

[[noreturn]] void SignalError(const char *format, double value, const SignalLine &at) {
    VelkFatal(format, value, at.name, Shown(at.loadcaseName), at.line);
}

void ReadRatingType(Signal *signal, const std::string &token, const GlobalParams *params) {
    const struct {
        const char *word;
        int type;
    } words[] = {{"peak_high_5", kRatingPeakHigh5}, {"peak_high", kRatingPeakHigh}, {"peak_low_5", kRatingPeakLow5},
                 {"peak_low", kRatingPeakLow},      {"peak", kRatingPeak}};
    if (Contains(token, "extremum")) {
        signal->Y_norm = kUnset;
        return;
    }
    if (Contains(token, "corridor")) {
        signal->ratingWord = "corridor";
        return;
    }
    for (const auto &w : words) {
        if (Contains(token, w.word)) {
            signal->ratingType = w.type;
            signal->ratingWord = w.word;
            return;
        }
    }
    if (HasX(token)) {
        signal->ratingType = params->yNormType;
        signal->Y_norm = params->Y_NORM;
        return;
    }
    const std::string hint =
        std::string("Column 3 of a signal line takes Y_norm (a number, x or extremum) or, for ISO9790, a rating type: ") +
        kRatingTypeWords;
    signal->Y_norm = ReadSourceNumberOr(token.c_str(), hint.c_str(), Semicolon::kCutsNumber);
}

// The tokens of a signal line as text, indexed by Column (the weight is read
// straight into the record and has no text here), and how many sscanf took.
struct SignalTokens {
    std::vector<std::string> tok;
    int count = 0;
    // The text behind the filter class up to the end of the word that
    // follows it, and that word alone: the line's reading leaves both.
    std::string behindFilter;
    std::string afterFilter;
    const std::string &operator[](Column column) const { return tok[static_cast<size_t>(column)]; }
};

SignalTokens ReadTokens(const Loadcase *loadcase, Signal *signal, const char *text, int line) {
    // Every token fits in a buffer as long as the line.
    const size_t size = std::strlen(text) + 1;
    std::vector<std::vector<char>> buffers(kMaxTokens, std::vector<char>(size, '\0'));
    auto t = [&buffers](Column column) { return buffers[static_cast<size_t>(column - 1)].data(); };
    SignalTokens tokens;
    int filterEnd = -1;
    tokens.count = std::sscanf(text, "%s %lf %s %s %s %s %s %s %s %s %s %s %s %s %s %s %s %s%n", t(kChannelCode),
                               &signal->WF, t(kNormalisation), t(kTMin), t(kTMax), t(kGv), t(kGg), t(kGp), t(kG1),
                               t(kG2), t(kA0), t(kB0), t(kCorridorFile), t(kASigma), t(kBSigma), t(kDMin),
                               t(kDMax), t(kFilterClass), &filterEnd);
    if (tokens.count < kRequiredTokens)
        VelkFatal("Error: Not enough parameter for signal %s, loadcase: %s at line %d specified", t(kChannelCode),
                  Shown(loadcase->NAM_LC), line);
    // The weight is scanned as a number straight into the record, so text
    // glued to it (0.5, or 0.5abc) would be taken for the next column and
    // shift every token after it: it must be a number as a whole, and a
    // finite one.
    const char *weight = text;
    while (*weight != '\0' && c_isspace(static_cast<unsigned char>(*weight))) ++weight;
    while (*weight != '\0' && !c_isspace(static_cast<unsigned char>(*weight))) ++weight;
    ReadSourceNumberToken(weight, "Column 2 of a signal line is the weight, a number standing alone: text glued to it "
                                  "would be read as the next column");
    if (filterEnd >= 0) {
        const char *behind = text + filterEnd;
        const char *word = behind;
        while (*word != '\0' && c_isspace(static_cast<unsigned char>(*word))) ++word;
        const char *wordEnd = word;
        while (*wordEnd != '\0' && !c_isspace(static_cast<unsigned char>(*wordEnd))) ++wordEnd;
        tokens.behindFilter.assign(behind, wordEnd);
        tokens.afterFilter.assign(word, wordEnd);
    }
    tokens.tok.resize(kMaxTokens + 1);
    for (int i = kChannelCode; i <= kMaxTokens; ++i)
        if (i != kWeight) tokens.tok[static_cast<size_t>(i)] = t(static_cast<Column>(i));
    return tokens;
}

void ReadIntervalBounds(Signal *signal, const SignalTokens &tok, const GlobalParams *params, const SignalLine &at) {
    signal->t_min = IntervalBound(tok[kTMin], -kUnset, params->T_MIN, -kFromFirstSignal, params, at.line,
                                  &signal->tMinLine);
    signal->t_max = IntervalBound(tok[kTMax], kUnset, params->T_MAX, kFromFirstSignal, params, at.line,
                                  &signal->tMaxLine);
    if (signal->t_min > signal->t_max)
        VelkFatal("Error: t_min= %f > t_max= %f, signal %s, loadcase %s, line %d", signal->t_min,
                  signal->t_max, at.name, Shown(at.loadcaseName), at.line);
}

// gv, gg and gp, none negative, scaled to a sum of 1.
void ReadWeightFactors(const Loadcase *loadcase, Signal *signal, const SignalTokens &tok, const GlobalParams *params,
                       const SignalLine &at) {
    if (loadcase->METHOD == kMethodIso9790) {
        // ISO 9790 uses the gv column for the abscissa's dimension code.
        signal->g_V = params->G_V;
        if (!HasX(tok[kGv])) signal->abscissaCode = StrDup(tok[kGv].c_str());
    } else {
        signal->g_V = ValueOrGlobal(tok[kGv], params->G_V);
    }
    signal->g_G = ValueOrGlobal(tok[kGg], params->G_G);
    signal->g_P = ValueOrGlobal(tok[kGp], params->G_P);
    if (signal->g_V < 0.0) SignalError("Error: gv = %f < 0.0, signal %s, loadcase %s, line %d", signal->g_V, at);
    if (signal->g_G < 0.0) SignalError("Error: gg = %f < 0.0, signal %s, loadcase %s, line %d", signal->g_G, at);
    if (signal->g_P < 0.0) SignalError("Error: gp = %f < 0.0, signal %s, loadcase %s, line %d", signal->g_P, at);
    double *const group[] = {&signal->g_V, &signal->g_G, &signal->g_P};
    ScaleFactorGroup(group, 3, "gv + gg + gp", at.Place());
}

// G_1 and G_2, scaled to a sum of 1.
void ReadRatingFactors(Signal *signal, const SignalTokens &tok, const GlobalParams *params, const SignalLine &at) {
    signal->g_1 = ValueOrGlobal(tok[kG1], params->G_1);
    signal->g_2 = ValueOrGlobal(tok[kG2], params->G_2);
    CheckParameterAndQuit("Signal", "G_1", signal->g_1, 0, kOpenUpperBound, at.Place());
    CheckParameterAndQuit("Signal", "G_2", signal->g_2, 0, kOpenUpperBound, at.Place());
    double *const group[] = {&signal->g_1, &signal->g_2};
    ScaleFactorGroup(group, 2, "G_1 + G_2", at.Place());
}

// a_0 below b_0, then a_sigma and b_sigma.
void ReadCorridorParameters(Signal *signal, const SignalTokens &tok, const GlobalParams *params,
                            const SignalLine &at) {
    if (HasX(tok[kA0])) {
        signal->a_0 = params->a_0;
    } else {
        signal->a_0 = ReadColumnNumber(tok[kA0]);
        CheckParameterAndQuit("Signal", "a0", signal->a_0, 0, kOpenUpperBound, at.Place());
    }
    signal->b_0 = ValueOrGlobal(tok[kB0], params->b_0);
    if (signal->a_0 >= signal->b_0) {
        VelkPrintMessage("Error: signal parameter b0 <= a0!\nSignal: ");
        VelkPrintMessage(at.name);
        VelkPrintError("\nQuitting!\n");
    }

    signal->a_sigma = ValueOrGlobal(tok[kASigma], params->a_sigma);
    signal->b_sigma = ValueOrGlobal(tok[kBSigma], params->b_sigma);
    CheckParameterAndQuit("Signal", "a_sigma", signal->a_sigma, 0, 1, at.Place());
    CheckParameterAndQuit("Signal", "b_sigma", signal->b_sigma, 0, 1, at.Place());
}

// An empty token or one that says NOTSPEC (in any case) names no file.
void ReadCorridorFile(Signal *signal, const SignalTokens &tok) {
    std::string upper = tok[kCorridorFile];
    StringToUpper(upper.data());
    if (!IsEmptyString(tok[kCorridorFile].c_str()) && !Contains(upper, "NOTSPEC"))
        signal->corridorFile = StrDup(tok[kCorridorFile].c_str());
}

void ReadPhaseLimits(Signal *signal, const SignalTokens &tok, const SignalLine &at) {
    // A line that lacks a column in the middle slides its filter class into
    // D_MAX, where a word takes the global value: the signal would be rated
    // unfiltered with the wrong phase limits without a word.
    if (tok.count == kRequiredTokens && IsFilterClassLetter(tok[kDMax]))
        VelkFatal("Error: D_MAX = %s is a filter class, signal %s, loadcase %s, line %d\n"
                  "A column of this line seems to be missing; write x where a value takes the global one",
                  tok[kDMax].c_str(), at.name, Shown(at.loadcaseName), at.line);
    signal->D_min = PhaseLimit(tok[kDMin], -kUnset, "D_MIN", at.Place());
    signal->D_max = PhaseLimit(tok[kDMax], kUnset, "D_MAX", at.Place());
    if (signal->D_min > signal->D_max)
        VelkFatal("Error: D_min= %f > D_max= %f, signal %s, loadcase %s, line %d", signal->D_min,
                  signal->D_max, at.name, Shown(at.loadcaseName), at.line);
}

// The CFC class from the first character of the optional last column. A
// longer token that holds a number must hold the class of that character:
// CFC60 or C1000, read by their C, would filter at CFC 180 without a word,
// where C180, CFC180, a1000 and D60 say what they do. A token that begins
// with 0 means no filter, and one without a digit is read by its character.
// A class written apart from its number (CFC 60, C 180) is read as the two
// written together, when the word behind the column is wholly a number: a
// word that nobody reads would otherwise hold the class (CFC 60 at CFC 180).
void ReadFilterClass(Signal *signal, const SignalTokens &tok, const SignalLine &at) {
    signal->cfcClass = 0;
    if (tok.count != kMaxTokens) return;
    std::string token = tok[kFilterClass];
    std::string written = token;  // as the message shows it
    const std::string &after = tok.afterFilter;
    if (token[0] != '0' && IsWholeNumber(after.c_str(), after.c_str() + after.size())) {
        token += after;
        written += tok.behindFilter;
    }
    bool known = true;
    switch (token[0]) {
        case 'A': case 'a': signal->cfcClass = 1000; break;
        case 'B': case 'b': signal->cfcClass = 600; break;
        case 'C': case 'c': signal->cfcClass = 180; break;
        case 'D': case 'd': signal->cfcClass = 60; break;
        case '0': signal->cfcClass = 0; break;
        default: known = false; break;
    }
    if (known && token.size() > 1 && token[0] != '0') {
        const size_t digit = token.find_first_of("0123456789");
        if (digit != std::string::npos) {
            // The number from the first digit on, and no digit behind it.
            char *end = nullptr;
            const double number = std::strtod(token.c_str() + digit, &end);
            known = number == signal->cfcClass && std::strpbrk(end, "0123456789") == nullptr;
        }
    }
    if (!known)
        VelkPrintError((VelkFormat("Error: unknow filter class %s", written.c_str()) + at.Place() +
                        "\nWrite the filter class as A (CFC 1000), B (CFC 600), C (CFC 180), D (CFC 60) or 0 (no "
                        "filter)")
                           .c_str());
}

// A signal line read column by column, each step's checks before the next
// step's. ISO 18571 fixes the corridor parameters after they were checked.
void ReadSignalLine(Loadcase *loadcase, const char *text, int line) {
    const GlobalParams *params = WS->params;
    Signal *signal = AppendElement(loadcase->signals, loadcase->signalCount);
    const SignalTokens tok = ReadTokens(loadcase, signal, text, line);
    const SignalLine at{tok[kChannelCode].c_str(), loadcase->NAM_LC, line};

    signal->name = StrDup(at.name);
    signal->controlLine = line;
    signal->ratingType = kRatingCorridor;
    ReadRatingType(signal, tok[kNormalisation], params);
    ReadIntervalBounds(signal, tok, params, at);
    ReadWeightFactors(loadcase, signal, tok, params, at);
    ReadRatingFactors(signal, tok, params, at);
    ReadCorridorParameters(signal, tok, params, at);
    ReadCorridorFile(signal, tok);
    ReadPhaseLimits(signal, tok, at);
    ReadFilterClass(signal, tok, at);

    if (loadcase->METHOD == kMethodIso18571) {
        signal->a_0 = 0.05;
        signal->b_0 = 0.5;
        signal->a_sigma = 0.0;
        signal->b_sigma = 0.0;
    }
}

}  // namespace

int ReadSignals(FILE *controlFile, Loadcase *loadcase, int *lineCounter) {
    char line[kLineBufferSize];
    while (ReadControlLine(controlFile, line, lineCounter)) {
        if (line[0] == '#') continue;
        const char *kw = SkipBlanks(line);
        if (StartsWith(kw, "END SIGNALS")) {
            if (loadcase->signalCount > 0) return 0;
            VelkFatal("Error: No signals for loadcase %i up to line %d found !",
                      WS->loadcaseCount + 1, *lineCounter);
        }
        if (IsLineEnd(*kw)) continue;
        ReadSignalLine(loadcase, kw, *lineCounter);
    }
    return 0;
}
