#include "driver/totals.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "base/message_format.h"
#include "base/messages.h"
#include "control/records.h"
#include "control/weight_question.h"

namespace {

// A weight sum counts as zero only this close to it. A negative sum is a sum
// like any other: the overall rating is divided by it as by a positive one.
constexpr double kZeroWeightSum = 0.00001;
constexpr double kWeightSumTolerance = 0.01;

// Rating of a (sub)load case from its own signals: the weighted mean of their
// totals, or the weighted sum for ISO 9790, whose points add up.
double RateFromSignals(Loadcase *loadcase) {
    double weighted = 0.0;
    double weights = 0.0;
    for (int i = 0; i < loadcase->signalCount; ++i) {
        Signal *signal = &loadcase->signals[i];
        signal->C3 = signal->g_1 * signal->C1 + signal->g_2 * signal->C2;
        weighted += signal->WF * signal->C3;
        weights += signal->WF;
    }
    return loadcase->METHOD == kMethodIso9790 ? weighted : weighted / weights;
}

// A rating that is no finite number (a weight sum that overflowed, a method
// that divided by 0) would be written as nan or inf, or hidden in a total,
// with exit code 0. Judged before any result is written, naming the first
// record that holds one, from the signals up.
void RequireFinite(double value, const std::string &what) {
    if (!std::isfinite(value)) VelkPrintError(("Error: " + what + " is not a finite number").c_str());
}

void CheckSignalRatings(const Loadcase *loadcase, const std::string &where) {
    for (int i = 0; i < loadcase->signalCount; ++i)
        RequireFinite(loadcase->signals[i].C3, "the rating of signal " + std::string(Shown(loadcase->signals[i].name)) +
                                                   ", " + where);
    RequireFinite(loadcase->rating, "the rating of " + where);
}

void CheckRatingsAreFinite() {
    for (int i = 0; i < WS->loadcaseCount; ++i) {
        const Loadcase *loadcase = &WS->loadcases[i];
        const std::string where = "loadcase " + std::string(Shown(loadcase->NAM_LC));
        if (loadcase->signalCount > 0) {
            CheckSignalRatings(loadcase, where);
            continue;
        }
        for (int k = 0; k < loadcase->subloadcaseCount; ++k)
            CheckSignalRatings(&loadcase->subloadcases[k],
                               "subloadcase " + std::string(Shown(loadcase->subloadcases[k].NAM_LC)) + ", " + where);
        RequireFinite(loadcase->rating, "the rating of " + where);
    }
    RequireFinite(WS->params->totalResult, "the total result");
}

}  // namespace

void SettleLoadcaseWeights() {
    double sum = 0.0;
    for (int i = 0; i < WS->loadcaseCount; ++i) sum += WS->loadcases[i].WF_LC;
    // The sum itself, not its size: a single load case of weight -1 is no
    // sum to normalise (divided by its own weight, it rates as weight 1), so
    // it is only reported, and no question can end the run there.
    if (sum < kZeroWeightSum) {
        VelkPrintMessage(VelkFormat("Sum of the loadcase weights = %f = 0\n", sum).c_str());
        return;
    }
    if (std::fabs(1.0 - sum) <= kWeightSumTolerance) return;
    VelkPrintMessage(VelkFormat("Sum of the loadcase weights = %f\n", sum).c_str());
    bool normalise = false;
    if (WS->params->WF_NORM == kNotGiven)
        normalise = AskWeightQuestion() == kNormaliseWeights;
    else
        normalise = WS->params->WF_NORM != 0;
    if (!normalise) return;
    for (int i = 0; i < WS->loadcaseCount; ++i) WS->loadcases[i].WF_LC /= sum;
}

void ComputeTotals() {
    WriteToLogFile("Total correlation\n");
    GlobalParams *params = WS->params;
    params->totalResult = 0.0;
    double weights = 0.0;
    for (int i = 0; i < WS->loadcaseCount; ++i) {
        Loadcase *loadcase = &WS->loadcases[i];
        if (loadcase->signalCount > 0) {
            loadcase->rating = RateFromSignals(loadcase);
        } else {
            double weighted = 0.0;
            double subWeights = 0.0;
            for (int k = 0; k < loadcase->subloadcaseCount; ++k) {
                Loadcase *sub = &loadcase->subloadcases[k];
                sub->rating = RateFromSignals(sub);
                weighted += sub->WF_LC * sub->rating;
                subWeights += sub->WF_LC;
            }
            loadcase->rating = loadcase->METHOD == kMethodIso9790 ? weighted : weighted / subWeights;
        }
        params->totalResult += loadcase->rating * loadcase->WF_LC;
        weights += loadcase->WF_LC;
    }
    // The first load case decides between a mean and a sum of points. Load-case
    // weights that sum to 0 were only reported; dividing by them would turn the
    // overall rating into a meaningless number, so it stays the weighted sum.
    const bool pointSum = WS->loadcaseCount > 0 && WS->loadcases[0].METHOD == kMethodIso9790;
    if (!pointSum && std::fabs(weights) >= kZeroWeightSum) params->totalResult /= weights;
    CheckRatingsAreFinite();
}
