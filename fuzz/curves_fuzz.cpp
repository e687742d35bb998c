// Curve files of every format through ReadCurves, the one entry that tells the
// format from the content: XYDATA, Curveplot, PAM-View, ISO-MME with its
// channel files (beside the main file or in a CHANNEL directory), Colvane,
// and DIAdem headers with their data files.
//
// Input: parts split at "#PART#" lines. Part 0 is the curve file "test.mme"
// (the name that ISO-MME channel files "test.001", ... go with); every further
// part names its own file in its first line (for example "test.001",
// "CHANNEL/R.chn" or a DIAdem data file) and holds its content after it.

#include <cstdint>
#include <string>
#include <vector>

#include "base/messages.h"
#include "control/records.h"
#include "diadem/diadem_internal.h"
#include "diadem/diadem_memory.h"
#include "harness_support.h"
#include "pipeline/curve_reader.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::EnterScratchDirectory();
    // The DIAdem allocator ends the process itself when a count cannot be
    // allocated (after its message): here that exit comes back like any other.
    SetMemoryErrorCB([](void *) { VelkExit(1); }, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::vector<std::string> parts = fuzz::SplitParts(data, size, 8);
    fuzz::ClearScratch();
    fuzz::WriteFile("test.mme", parts[0]);
    for (size_t i = 1; i < parts.size(); i++) fuzz::WriteNamedFile(parts[i]);

    const int outcome = fuzz::RunReader([] {
        CreateWorkspace();
        Curve *curves = nullptr;
        int32_t count = 0;
        ReadCurves("test.mme", &curves, &count);
        if (count < 0 || (count > 0 && curves == nullptr)) fuzz::Finding("curve count out of range");
        for (int32_t i = 0; i < count; i++)
            if (curves[i].pointCount < 0 || (curves[i].pointCount > 0 && curves[i].points == nullptr))
                fuzz::Finding("point count out of range");
        FreeCurves(curves, count);
    });
    // A DIAdem error ends the run from inside the library: the header it was
    // working on has been released with everything else.
    if (outcome >= 0) pHdr = nullptr;
    return 0;
}
