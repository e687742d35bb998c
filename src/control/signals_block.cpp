#include "control/signals_block.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "control/number_checks.h"
#include "control/line_reading.h"
#include "control/memory.h"
#include "control/message_format.h"
#include "control/messages.h"
#include "control/text_helpers.h"

namespace {

constexpr int kRequiredTokens = 17;
constexpr int kMaxTokens = 18;

bool Contains(const std::string &token, const char *part) { return token.find(part) != std::string::npos; }
bool HasX(const std::string &token) { return Contains(token, "x"); }

// x takes the global value, anything else is read as a number.
double ValueOrGlobal(const std::string &token, double global) {
    return HasX(token) ? global : ReadSourceNumber(token.c_str());
}

double IntervalBound(const std::string &token, double automatic, double global, double fromFirstSignal) {
    if (Contains(token, "automatic")) return automatic;
    if (HasX(token)) return global;
    if (Contains(token, "y")) return fromFirstSignal;
    return ReadSourceNumber(token.c_str());
}

// A phase limit: a token that does not begin with a number leaves it unset.
double PhaseLimit(const std::string &token, double unset, const char *name) {
    char *end = nullptr;
    std::strtod(token.c_str(), &end);
    if (end == token.c_str()) return unset;
    const double value = ReadSourceNumber(token.c_str());
    CheckParameterAndQuit("Signal", name, value, 0, 1);
    return value;
}

struct SignalLine {
    const char *name;
    const char *loadcaseName;
    int line;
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
    if (Contains(token, "corridor")) return;
    for (const auto &w : words) {
        if (Contains(token, w.word)) {
            signal->ratingType = w.type;
            return;
        }
    }
    if (HasX(token)) {
        signal->ratingType = params->yNormType;
        signal->Y_norm = params->Y_NORM;
        return;
    }
    signal->Y_norm = ReadSourceNumber(token.c_str());
}

void ReadSignalLine(Loadcase *loadcase, const char *text, int line) {
    const GlobalParams *params = WS->params;
    Signal *signal = AppendElement(loadcase->signals, loadcase->signalCount);

    // Every token fits in a buffer as long as the line.
    const size_t size = std::strlen(text) + 1;
    std::vector<std::vector<char>> buffers(kMaxTokens, std::vector<char>(size, '\0'));
    auto t = [&buffers](int number) { return buffers[static_cast<size_t>(number - 1)].data(); };
    const int count =
        std::sscanf(text, "%s %lf %s %s %s %s %s %s %s %s %s %s %s %s %s %s %s %s", t(1), &signal->WF, t(3), t(4),
                    t(5), t(6), t(7), t(8), t(9), t(10), t(11), t(12), t(13), t(14), t(15), t(16), t(17), t(18));
    // Token 2 is read straight into the weight, so it does not count as a text token here.
    if (count < kRequiredTokens)
        VelkFatal("Error: Not enough parameter for signal %s, loadcase: %s at line %d specified", t(1),
                                  Shown(loadcase->NAM_LC), line);
    // The weight was read as a number: it must be one as a whole (0,3 would
    // read as 0 and shift every token after it), and a finite one.
    const char *weight = text;
    while (*weight != '\0' && c_isspace(static_cast<unsigned char>(*weight))) ++weight;
    while (*weight != '\0' && !c_isspace(static_cast<unsigned char>(*weight))) ++weight;
    ReadSourceNumber(weight);
    std::vector<std::string> tok(kMaxTokens + 1);
    for (int i = 1; i <= kMaxTokens; ++i)
        if (i != 2) tok[static_cast<size_t>(i)] = t(i);
    const SignalLine at{t(1), loadcase->NAM_LC, line};

    signal->name = StrDup(t(1));
    signal->ratingType = kRatingCorridor;
    ReadRatingType(signal, tok[3], params);

    signal->t_min = IntervalBound(tok[4], -kUnset, params->T_MIN, -kFromFirstSignal);
    signal->t_max = IntervalBound(tok[5], kUnset, params->T_MAX, kFromFirstSignal);
    if (signal->t_min > signal->t_max)
        VelkFatal("Error: t_min= %f > t_max= %f, signal %s, loadcase %s, line %d", signal->t_min,
                                  signal->t_max, at.name, Shown(at.loadcaseName), line);

    if (loadcase->METHOD == kMethodIso9790) {
        // ISO 9790 uses the sixth token for the abscissa's dimension code.
        signal->g_V = params->G_V;
        if (!HasX(tok[6])) signal->abscissaCode = StrDup(tok[6].c_str());
    } else {
        signal->g_V = ValueOrGlobal(tok[6], params->G_V);
    }
    signal->g_G = ValueOrGlobal(tok[7], params->G_G);
    signal->g_P = ValueOrGlobal(tok[8], params->G_P);
    if (signal->g_V < 0.0) SignalError("Error: gv = %f < 0.0, signal %s, loadcase %s, line %d", signal->g_V, at);
    if (signal->g_G < 0.0) SignalError("Error: gg = %f < 0.0, signal %s, loadcase %s, line %d", signal->g_G, at);
    if (signal->g_P < 0.0) SignalError("Error: gp = %f < 0.0, signal %s, loadcase %s, line %d", signal->g_P, at);
    double sum = signal->g_V + signal->g_G + signal->g_P;
    if (sum > 0) {
        signal->g_V /= sum;
        signal->g_G /= sum;
        signal->g_P /= sum;
    }

    signal->g_1 = ValueOrGlobal(tok[9], params->G_1);
    signal->g_2 = ValueOrGlobal(tok[10], params->G_2);
    CheckParameterAndQuit("Signal", "G_1", signal->g_1, 0, kOpenUpperBound);
    CheckParameterAndQuit("Signal", "G_2", signal->g_2, 0, kOpenUpperBound);
    sum = signal->g_1 + signal->g_2;
    if (sum > 0) {
        signal->g_1 /= sum;
        signal->g_2 /= sum;
    }

    if (HasX(tok[11])) {
        signal->a_0 = params->a_0;
    } else {
        signal->a_0 = ReadSourceNumber(tok[11].c_str());
        CheckParameterAndQuit("Signal", "a0", signal->a_0, 0, kOpenUpperBound);
    }
    signal->b_0 = ValueOrGlobal(tok[12], params->b_0);
    if (signal->a_0 >= signal->b_0) {
        VelkPrintMessage("Error: signal parameter b0 <= a0!\nSignal: ");
        VelkPrintMessage(at.name);
        VelkPrintError("\nQuitting!\n");
    }

    signal->a_sigma = ValueOrGlobal(tok[14], params->a_sigma);
    signal->b_sigma = ValueOrGlobal(tok[15], params->b_sigma);
    CheckParameterAndQuit("Signal", "a_sigma", signal->a_sigma, 0, 1);
    CheckParameterAndQuit("Signal", "b_sigma", signal->b_sigma, 0, 1);

    std::string upper = tok[13];
    StringToUpper(upper.data());
    if (!IsEmptyString(tok[13].c_str()) && !Contains(upper, "NOTSPEC")) signal->corridorFile = StrDup(tok[13].c_str());

    signal->D_min = PhaseLimit(tok[16], -kUnset, "D_MIN");
    signal->D_max = PhaseLimit(tok[17], kUnset, "D_MAX");
    if (signal->D_min > signal->D_max)
        VelkFatal("Error: D_min= %f > D_max= %f, signal %s, loadcase %s, line %d", signal->D_min,
                                  signal->D_max, at.name, Shown(at.loadcaseName), line);

    signal->cfcClass = 0;
    if (count == kMaxTokens) {
        switch (tok[18][0]) {
            case 'A': case 'a': signal->cfcClass = 1000; break;
            case 'B': case 'b': signal->cfcClass = 600; break;
            case 'C': case 'c': signal->cfcClass = 180; break;
            case 'D': case 'd': signal->cfcClass = 60; break;
            case '0': signal->cfcClass = 0; break;
            default:
                VelkFatal("Error: unknow filter class %s, signal %s, loadcase %s, line %d",
                                          tok[18].c_str(), at.name, Shown(at.loadcaseName), line);
        }
    }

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
