/*
 * Routes fatal errors, messages and log entries to stderr, and to the workspace's message or log
 * file while those are open. Every program exit goes through an optional hook before std::exit.
 */
#include "control/messages.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "control/message_format.h"
#include "control/records.h"

namespace {
VelkExitHook g_exitHook = nullptr;
}  // namespace

void VelkSetExitHook(VelkExitHook hook) { g_exitHook = hook; }

void VelkExit(int code) {
    // The hook runs first; if it returns, std::exit still ends the process.
    if (g_exitHook != nullptr) g_exitHook(code);
    std::exit(code);
}

void VelkPrintError(const char *text) {
    std::fprintf(stderr, "%s\n", Shown(text));
    if (WS != nullptr && WS->currentFile != nullptr) std::fprintf(stderr, "In file %s\n", WS->currentFile);
    std::fflush(stderr);
    VelkExit(1);
}

int VelkPrintMessage(const char *text) {
    const char *shown = Shown(text);
    if (WS != nullptr && WS->messageFile != nullptr) std::fputs(shown, WS->messageFile);
    std::fputs(shown, stderr);
    return 1;
}

void WriteToLogFile(const char *text) {
    std::fputs(".", stderr);
    if (WS != nullptr && WS->logFile != nullptr) {
        std::fputs(Shown(text), WS->logFile);
        std::fflush(WS->logFile);
    }
}

int CheckParameterAndQuit(const char *block, const char *name, double value, double min, double max) {
    // Written as two "greater than" tests so that a NaN passes.
    const bool belowMin = min > value;
    const bool aboveMax = value > max;
    if (!belowMin && !aboveMax) return 0;
    VelkPrintMessage("\nError: ");
    VelkPrintMessage(block);
    VelkPrintMessage(" parameter ");
    VelkPrintMessage(name);
    // The message names the bound that was crossed: a value of 5 with max 3 prints " > 3.000000".
    if (belowMin)
        VelkPrintMessage(VelkFormat(" < %f", min).c_str());
    else
        VelkPrintMessage(VelkFormat(" > %f", max).c_str());
    // This call never returns, so the function needs no return value after it.
    VelkPrintError("\nQuitting\n");
}
