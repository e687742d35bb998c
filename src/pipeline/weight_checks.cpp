#include "pipeline/weight_checks.h"

#include <cmath>
#include <cstring>

#include "base/message_format.h"
#include "base/messages.h"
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

}  // namespace

int CheckLoadcaseData(Loadcase *loadcase) {
    double sum = 0;
    if (loadcase->signalCount > 0) {
        const UnitTable *units = WS->outputUnits;
        for (int i = 0; i < loadcase->signalCount; ++i) {
            Signal *signal = &loadcase->signals[i];
            const int type = DimensionType(signal->name);
            if (type >= 0 && type < kSignalTypeRows && units->dimWF[type] > -1) signal->WF = units->dimWF[type];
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
