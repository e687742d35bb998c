#include "pipeline/weight_checks.h"

#include <cmath>
#include <cstring>
#include <string>

#include "base/message_format.h"
#include "base/messages.h"
#include "control/block_reading.h"
#include "control/signal_types.h"
#include "control/weight_question.h"
#include "pipeline/rating_helpers.h"

namespace {

// The signal type of the dimension code in characters 13 and 14 of a channel name.
int DimensionType(const char *name) {
    if (name == nullptr || std::strlen(name) < 14) return 0;
    const char *code = name + 12;
    if (code[0] == 'A') {
        switch (code[1]) {
            case 'A':
                return 1;
            case 'C':
                return 2;
            case 'D':
                return 3;
            case 'N':
                return 4;
            default:
                break;
        }
    }
    return GetSignalType(code);
}

// Where a signal's message points: ", signal %s, loadcase %s, line %d".
std::string SignalAt(const Loadcase *loadcase, const Signal *signal) {
    return PlaceOf("signal", signal->name, loadcase->NAM_LC, signal->controlLine);
}

// A group of factors that sums to 0 where the rating uses it gives every
// signal it touches 0 without a word. Judged here, after the curves were read,
// because DIM_WEIGHTS (by the curve's dimension) and the small-signal rule
// replace a signal's factors there. G_1 and G_2 weigh C1 and C2 in every
// method but ISO/TS 18571, which sets its own, and a VELK case with a single
// data file, which takes C1 alone; gv, gg and gp weigh the parts of the VELK
// cross-correlation rating, which counts only where G_2 is above 0.
void CheckFactorGroups(const Loadcase *loadcase) {
    if (loadcase->METHOD == kMethodIso18571) return;
    if (loadcase->METHOD == kMethodVelk && loadcase->datafileCount < 2) return;
    const GlobalParams *params = WS->params;
    for (int i = 0; i < loadcase->signalCount; ++i) {
        const Signal *signal = &loadcase->signals[i];
        const std::string at = SignalAt(loadcase, signal);
        if (signal->g_1 + signal->g_2 <= 0.0) {
            std::string message = "Error: G_1 + G_2 = 0" + at;
            if (params->G_1 + params->G_2 <= 0.0) message += "\n(G_1 and G_2 of GLOBAL_PARAMETERS are both 0)";
            VelkPrintError(message.c_str());
        }
        if (loadcase->METHOD == kMethodVelk && signal->g_2 > 0.0 && signal->g_V + signal->g_G + signal->g_P <= 0.0) {
            std::string message = "Error: gv + gg + gp = 0 with G_2 > 0" + at;
            if (params->G_V + params->G_G + params->G_P <= 0.0)
                message += "\n(G_V, G_G and G_P of GLOBAL_PARAMETERS are all 0)";
            VelkPrintError(message.c_str());
        }
    }
}

// A signal's weight as its rating uses it, after DIM_WEIGHTS has replaced
// it: every weight enters its (sub)load case's sum, so a negative one would
// lift its siblings' share above their own ratings (1.5 and -0.5 sum to 1
// and rate above 1), and two huge ones would overflow the sum (1e308 twice
// is infinite) and turn the ratings into no number. The upper bound is the
// one of WF_SLC and the global factors; both messages name the signal's line.
void CheckSignalWeight(const Loadcase *loadcase, const Signal *signal) {
    if (signal->WF < 0.0)
        VelkPrintError((VelkFormat("Error: WF = %f < 0.0", signal->WF) + SignalAt(loadcase, signal)).c_str());
    if (signal->WF > kOpenUpperBound)
        VelkPrintError(
            ("Error: Signal parameter WF > " + BoundText(kOpenUpperBound) + SignalAt(loadcase, signal)).c_str());
}

}  // namespace

int CheckLoadcaseData(Loadcase *loadcase) {
    double sum = 0;
    if (loadcase->signalCount > 0) {
        CheckFactorGroups(loadcase);
        const UnitTable *units = WS->outputUnits;
        for (int i = 0; i < loadcase->signalCount; ++i) {
            Signal *signal = &loadcase->signals[i];
            const int type = DimensionType(signal->name);
            if (type >= 0 && type < kSignalTypeRows && units->dimWF[type] > -1) signal->WF = units->dimWF[type];
            CheckSignalWeight(loadcase, signal);
            sum += signal->WF;
        }
    } else {
        if (loadcase->subloadcaseCount <= 0)
            VelkFatal("Error: Empty (Sub)loadcase %s", Shown(loadcase->NAM_LC));
        for (int i = 0; i < loadcase->subloadcaseCount; ++i) {
            CheckLoadcaseData(&loadcase->subloadcases[i]);
            sum += loadcase->subloadcases[i].WF_LC;
        }
    }
    if (sum < 0.00001)
        VelkPrintError(
            VelkFormat("Error: Sum of weights for (sub)loadcase %s = %f = 0", Shown(loadcase->NAM_LC), sum).c_str());
    if (std::fabs(1 - sum) <= 0.01) return 0;

    bool normalise;
    const int mode = WS->params->WF_NORM;
    if (mode == -1) {
        VelkPrintMessage(
            VelkFormat("Sum of weights for (sub)loadcase %s = %f != 1.0\n", Shown(loadcase->NAM_LC), sum).c_str());
        normalise = AskWeightQuestion() == kNormaliseWeights;
    } else {
        normalise = mode != 0;
    }
    if (!normalise) return 0;
    if (loadcase->signalCount > 0)
        for (int i = 0; i < loadcase->signalCount; ++i) loadcase->signals[i].WF /= sum;
    else
        for (int i = 0; i < loadcase->subloadcaseCount; ++i) loadcase->subloadcases[i].WF_LC /= sum;
    return 0;
}
