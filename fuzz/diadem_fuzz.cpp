// The DIAdem reader library on its own: DIAdemScan and DIAdemRead on a header
// with its data files, with message callbacks that return (so the library
// carries on past every error), and a check that each call gives back every
// block of its accounted allocator.
//
// A count that cannot be allocated ends the process through the allocator's
// exhaustion path, after its error callback: here that callback takes the
// fatal-error exit back to the harness like every other expected exit.
//
// Input: byte 0 chooses the request of DIAdemRead (low two bits: every
// channel, a list of positions, a list of names, or an empty request; the
// other bits: the first position asked for); the rest is split at "#PART#"
// lines: part 0 is the header "test.dat", every further part names its own
// data file in its first line and holds its content after it.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/messages.h"
#include "diadem/diadem.h"
#include "diadem/diadem_internal.h"
#include "diadem/diadem_memory.h"
#include "diadem/diadem_strg.h"
#include "harness_support.h"

namespace {

int Ignore(const char *) { return 0; }
int Nothing() { return 0; }
int ListItem(int, const char *displayName) {
    if (displayName == nullptr) fuzz::Finding("a listed channel without a display name");
    return 0;
}

// Touches every value handed over, so that a count larger than the values
// read shows up as a read outside the block.
volatile double g_sum;
int TakeCurve(DiademChannel *x, DiademChannel *y, int) {
    for (DiademChannel *c : {x, y}) {
        if (c == nullptr) continue;
        if (c->count < 0) fuzz::Finding("a channel with a negative count");
        if (c->data != nullptr)
            for (int32_t i = 0; i < c->count; i++) g_sum = g_sum + c->data[i];
    }
    return 1;
}

void ExpectBalanced(unsigned long bytes, unsigned long blocks, const char *call) {
    if (ActMemUsage() != bytes || ActPtrUsage() != blocks) {
        char text[160];
        std::snprintf(text, sizeof text, "%s kept %ld bytes in %ld blocks of the DIAdem allocator", call,
                      static_cast<long>(ActMemUsage() - bytes), static_cast<long>(ActPtrUsage() - blocks));
        fuzz::Finding(text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::EnterScratchDirectory();
    RegisterMessageInfo(Ignore);
    RegisterMessageWarn(Ignore);
    RegisterMessageError(Ignore);
    RegisterCategory(Nothing);
    RegisterFunction(Nothing);
    RegisterFunItem(ListItem);
    RegisterCurve(TakeCurve);
    SetMemoryErrorCB([](void *) { VelkExit(1); }, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const int selector = data[0];
    const std::vector<std::string> parts = fuzz::SplitParts(data + 1, size - 1, 8);
    fuzz::ClearScratch();
    fuzz::WriteFile("test.dat", parts[0]);
    for (size_t i = 1; i < parts.size(); i++) fuzz::WriteNamedFile(parts[i]);

    const int outcome = fuzz::RunReader([selector] {
        const unsigned long bytes = ActMemUsage(), blocks = ActPtrUsage();
        DIAdemScan("test.dat");
        ExpectBalanced(bytes, blocks, "DIAdemScan");

        int32_t ids[2] = {(selector >> 2) - 1, 0};
        strg *names[2] = {strg_news_Base("time", nullptr, 0), strg_news_Base("Channel 2", nullptr, 0)};
        DiademRequest request{-1, nullptr, nullptr, 0};
        switch (selector & 3) {
            case 1: request = {2, ids, nullptr, 0}; break;
            case 2: request = {2, nullptr, names, 1}; break;
            case 3: request = {0, nullptr, nullptr, 0}; break;
            default: break;
        }
        const unsigned long readBytes = ActMemUsage(), readBlocks = ActPtrUsage();
        DIAdemRead("test.dat", &request);
        ExpectBalanced(readBytes, readBlocks, "DIAdemRead");
        strg_free(&names[0]);
        strg_free(&names[1]);
    });
    // After the exhaustion exit the header that the library was working on
    // has been released with everything else.
    if (outcome >= 0) pHdr = nullptr;
    return 0;
}
