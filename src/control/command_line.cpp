/*
 * Reads the command line into the workspace WS. ParseCommandLine sets flags for -a, -b and -p, and
 * replaces the owned text of -h, -i and -o with a copy of the next argument. It takes the one
 * argument without a leading '-' as the control file. ControlFileArgument repeats that walk
 * without side effects and skips the same option arguments, so both choose the same control file.
 * Defaults then fill the result and HTML names, and a result file that names the control file ends
 * the run.
 */
#include "control/command_line.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/memory.h"
#include "base/messages.h"
#include "control/output_names.h"
#include "control/records.h"

namespace {

[[noreturn]] void Usage() {
    std::fputs("Usage: program 'control file'\n", stderr);
    std::fputs("[-a  Animator4 session file]\n", stderr);
    std::fputs("[-b  start browser]\n", stderr);
    std::fputs("[-h  html-file name]\n", stderr);
    std::fputs("[-i  installation path]\n", stderr);
    std::fputs("[-o  output file name\n", stderr);
    VelkPrintError("[-p  no html output]");
}

// Both names resolve to the same absolute path. A name that cannot be
// resolved (a result file that does not exist yet) is not the control file.
bool SameRealPath(const char *a, const char *b) {
    char *realA = realpath(a, nullptr);
    char *realB = realpath(b, nullptr);
    const bool same = realA != nullptr && realB != nullptr && std::strcmp(realA, realB) == 0;
    std::free(realA);
    std::free(realB);
    return same;
}

// Options whose argument is the next one.
bool TakesArgument(char option) { return option == 'h' || option == 'i' || option == 'o'; }

// A lone "-" and an empty argument are not options, so either is taken as the control file name;
// arg[1] is read only after arg[0] is '-', so it never reads past the terminator.
bool IsOption(const char *arg) { return arg[0] == '-' && arg[1] != '\0'; }

}  // namespace

const char *ControlFileArgument(int argc, char *argv[]) {
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (!IsOption(arg)) return arg;
        // An option that takes an argument but has none after it ends the search with null, as
        // ParseCommandLine's break leaves no control file.
        if (TakesArgument(arg[1]) && ++i >= argc) break;
    }
    return nullptr;
}

void ParseCommandLine(int argc, char *argv[]) {
    if (argc < 2) Usage();
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (IsOption(arg)) {
            // Only the second character counts: -help is -h.
            const char option = arg[1];
            if (option == 'a') {
                WS->a4Session = 1;
            } else if (option == 'b') {
                WS->startBrowser = 1;
            } else if (option == 'p') {
                WS->noHtml = 1;
            } else if (TakesArgument(option)) {
                // An option whose argument is missing is ignored, and nothing follows it.
                if (i + 1 >= argc) break;
                // A repeated -h, -i or -o frees the earlier copy, so the last one given counts.
                char **field = option == 'h' ? &WS->htmlFile : option == 'i' ? &WS->installDir : &WS->resultFile;
                FreeMemo(*field);
                *field = StrDup(argv[++i]);
                if (option == 'o') WS->resultFileNamed = 1;
            } else {
                VelkPrintMessage("\nError: Unknown option: ");
                VelkPrintMessage(arg);
                VelkPrintError("\nQuitting!\n");
            }
            continue;
        }
        // A second argument without '-' ends the run, whatever stands between the two.
        if (WS->controlFile != nullptr)
            VelkPrintError(
                "\nError: Found two arguments without leading - option.\nThis is only allowed for the parameter "
                "file.\nQuitting!\n");
        WS->controlFile = arg;
        if (access(arg, R_OK) != 0) {
            VelkPrintMessage("\nError: File ");
            VelkPrintMessage(arg);
            VelkPrintError(" doesn't exist!\nQuitting!\n");
        }
    }
    if (WS->controlFile == nullptr) VelkPrintError("\nError: No control file defined.\nQuitting!\n");
    // -p wins over -b in either order.
    if (WS->noHtml) WS->startBrowser = 0;
    if (WS->resultFile == nullptr) WS->resultFile = StrDup(kDefaultResultFile);
    if (WS->htmlFile == nullptr) WS->htmlFile = StrDup(kDefaultHtmlPage);
    // The plain comparison catches the same spelling; SameRealPath catches "./run.ctl" against
    // "run.ctl" or a link, and only when both names already resolve.
    if (std::strcmp(WS->resultFile, WS->controlFile) == 0 || SameRealPath(WS->resultFile, WS->controlFile))
        VelkPrintError("\nError: Output file = Control file.\nQuitting!\n");
}
