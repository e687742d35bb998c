// Corridor files through ReadLoadcaseCorridorfiles: read with ReadCurves (any
// curve format), shaped by the load case's rating method and the signal's
// rating type, converted into the output units and, for the VELK method,
// fitted to the reference curve.
//
// Input: byte 0 picks the method (value % 3) and the rating type (value / 3 %
// 6), byte 1 the number of points of the reference curve (% 32), bytes 2 and
// 3 the signal's interval (t_min, t_max in steps of the reference curve's
// grid); the rest is split at "#PART#" lines: part 0 is the corridor file
// "corridor.dat", every further part names its own file in its first line.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/memory.h"
#include "base/messages.h"
#include "control/records.h"
#include "control/startup.h"
#include "diadem/diadem_internal.h"
#include "diadem/diadem_memory.h"
#include "harness_support.h"
#include "pipeline/corridor_files.h"

namespace {

// The unit tables of the shipped installation, read once.
UnitTable g_internal, g_output;

const char *const kRatingTypeNames[kRatingTypeCount] = {"corridor",  "peak",
                                                        "peak low with 5 points", "peak low",
                                                        "peak high with 5 points", "peak high"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::EnterScratchDirectory();
    SetMemoryErrorCB([](void *) { VelkExit(1); }, nullptr);
    const int outcome = fuzz::RunReader([] {
        CreateWorkspace();
        WS->installDir = StrDup(fuzz::Installation());
        ReadConfiguration();
        g_internal = *WS->internalUnits;
        g_output = *WS->outputUnits;
    });
    if (outcome >= 0) fuzz::Finding("the shipped configuration cannot be read");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4) return 0;
    const int method = data[0] % 3;
    const int ratingType = data[0] / 3 % 6;
    const int points = data[1] % 32;
    const double tMin = static_cast<int8_t>(data[2]) * 0.5;
    const double tMax = static_cast<int8_t>(data[3]) * 0.5;
    const std::vector<std::string> parts = fuzz::SplitParts(data + 4, size - 4, 8);
    fuzz::ClearScratch();
    fuzz::WriteFile("corridor.dat", parts[0]);
    for (size_t i = 1; i < parts.size(); i++) fuzz::WriteNamedFile(parts[i]);

    const int outcome = fuzz::RunReader([&] {
        CreateWorkspace();
        WS->internalUnits = GetMemoOf<UnitTable>();
        *WS->internalUnits = g_internal;
        WS->outputUnits = GetMemoOf<UnitTable>();
        *WS->outputUnits = g_output;
        WS->params = GetMemoOf<GlobalParams>();
        for (int r = 0; r < kRatingTypeCount; r++)
            std::snprintf(WS->params->ratingTypeNames[r], sizeof WS->params->ratingTypeNames[r], "%s",
                          kRatingTypeNames[r]);

        Loadcase *lc = AppendElement(WS->loadcases, WS->loadcaseCount);
        lc->METHOD = method;
        lc->WF_LC = kUnset;
        Signal *s = AppendElement(lc->signals, lc->signalCount);
        s->name = StrDup("11HEAD0000H3ACXP");
        s->corridorFile = StrDup("corridor.dat");
        s->ratingType = ratingType;
        s->t_min = tMin;
        s->t_max = tMax;
        s->yMin = kUnset;
        s->yMax = -kUnset;
        // The reference curve: an acceleration sampled every 0.5 ms.
        s->meanCurve = GetMemoOf<Curve>();
        s->meanCurve->signalType = 2;
        s->meanCurve->pointCount = points;
        if (points > 0) s->meanCurve->points = GetMemoOf<CurvePoint>(points);
        for (int k = 0; k < points; k++) s->meanCurve->points[k] = {k * 0.5, (k % 7) - 3.0};

        ReadLoadcaseCorridorfiles(lc);
        if (s->corridorFileCurveCount < 0 || (s->corridorFileCurveCount > 0 && s->corridorFileCurves == nullptr))
            fuzz::Finding("corridor curve count out of range");
    });
    if (outcome >= 0) pHdr = nullptr;  // a DIAdem error ended the read inside the library
    return 0;
}
