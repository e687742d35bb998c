#include "pipeline/diadem_handoff.h"

#include <algorithm>
#include <cstring>

#include "base/memory.h"
#include "base/messages.h"
#include "pipeline/curve_file_helpers.h"

namespace {

int DiademFatalError(const char *text) { VelkPrintError(text); }

// The library's channel faults outlive its read; a curve points at its
// text, so that curve records stay free to copy. The workspace keeps each
// text once, in its own memory, and frees them with everything else it owns.
const char *KeptFault(const char *text) {
    for (int32_t i = 0; i < WS->readFaultCount; ++i)
        if (std::strcmp(WS->readFaults[i], text) == 0) return WS->readFaults[i];
    char *kept = StrDup(text);
    *AppendElement(WS->readFaults, WS->readFaultCount) = kept;
    return kept;
}

}  // namespace

bool IsDiademFile(const char *path) {
    RegisterMessageInfo(nullptr);
    RegisterMessageWarn(nullptr);
    RegisterMessageError(nullptr);
    RegisterCategory(nullptr);
    RegisterFunction(nullptr);
    RegisterFunItem(nullptr);
    RegisterCurve(nullptr);
    return DIAdemScan(path) == kDiademOk;
}

int ReadDiademCurves(const char *path, Curve **curves, int32_t *count) {
    // The registrations stay in force after the read.
    RegisterMessageInfo(VelkPrintMessage);
    RegisterMessageWarn(VelkPrintMessage);
    RegisterMessageError(DiademFatalError);
    RegisterCurve(Read_DiademCurve);

    WS->diademCurves = nullptr;
    WS->diademCurveCount = 0;
    const DiademRequest everyChannel{-1, nullptr, nullptr, 0};
    DIAdemRead(path, &everyChannel);

    *curves = WS->diademCurves;
    *count = WS->diademCurveCount;
    return 0;
}

int Read_DiademCurve(DiademChannel *x, DiademChannel *y, int /*index*/) {
    if (x == nullptr || y == nullptr || y->name == nullptr) return 0;

    Curve *curve = AppendCurve(WS->diademCurves, WS->diademCurveCount);
    curve->name = StrDup(y->name);
    curve->yName = StrDup(y->comment);
    curve->yUnit = StrDup(y->unit);
    if (y->file_name != nullptr) curve->label = CurveLabelFromPath(y->file_name);
    curve->xName = StrDup(x->comment);
    curve->xUnit = StrDup(x->unit);
    // Values over a flat time axis are as unusable as flat values.
    const char *fault = y->value_fault != nullptr ? y->value_fault : x->value_fault;
    if (fault != nullptr) curve->readFault = KeptFault(fault);

    // Everything is copied: the library frees its channels when the read ends.
    int32_t points = std::min(x->count, y->count);
    if (points < 0 || x->data == nullptr || y->data == nullptr) points = 0;
    if (points > 0) {
        curve->points = GetMemoOf<CurvePoint>(points);
        for (int32_t i = 0; i < points; ++i) curve->points[i] = {x->data[i], y->data[i]};
    }
    curve->pointCount = points;
    return 1;
}
