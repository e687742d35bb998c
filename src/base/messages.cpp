/*
 * Sends error, message and log text to stderr and to whatever files the installed sink names at
 * each call. Fatal errors also name the parsed file, then leave through VelkExit, which runs any
 * installed hook before std::exit.
 */
#include "base/messages.h"

#include <cstdio>
#include <cstdlib>

#include "base/message_format.h"

namespace {

VelkExitHook g_exitHook = nullptr;
MessageSink g_sink = nullptr;

// Without a sink the targets are value-initialized to null, so every message falls back to stderr
// alone.
MessageTargets Targets() { return g_sink != nullptr ? g_sink() : MessageTargets{}; }

}  // namespace

void SetMessageSink(MessageSink sink) { g_sink = sink; }

void VelkSetExitHook(VelkExitHook hook) { g_exitHook = hook; }

void VelkExit(int code) {
    if (g_exitHook != nullptr) g_exitHook(code);
    std::exit(code);
}

void VelkPrintError(const char *text) {
    std::fprintf(stderr, "%s\n", Shown(text));
    if (const char *parsed = Targets().parsedFile; parsed != nullptr) std::fprintf(stderr, "In file %s\n", parsed);
    std::fflush(stderr);
    VelkExit(1);
}

int VelkPrintMessage(const char *text) {
    const char *shown = Shown(text);
    if (FILE *file = Targets().messageFile; file != nullptr) std::fputs(shown, file);
    std::fputs(shown, stderr);
    return 1;
}

void WriteToLogFile(const char *text) {
    std::fputs(".", stderr);
    if (FILE *log = Targets().logFile; log != nullptr) {
        std::fputs(Shown(text), log);
        std::fflush(log);
    }
}
