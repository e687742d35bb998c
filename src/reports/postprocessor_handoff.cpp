#include "reports/postprocessor_handoff.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/message_format.h"
#include "base/messages.h"
#include "base/output_files.h"
#include "base/process_starter.h"
#include "control/config_file.h"
#include "control/output_names.h"
#include "control/records.h"
#include "reports/hypergraph_session.h"
#include "reports/lspost_session.h"
#include "reports/pamview_session.h"
#include "reports/start_scripts.h"

namespace {

int g_timeLimit = kPostprocessorTimeLimit;

void CreatePvCustom() {
    FILE *file = CreateOutputFile(kPamViewResourceFile);
    if (file == nullptr) {
        std::fprintf(stderr, "Error: File %s can't be created", kPamViewResourceFile);
        std::fflush(stderr);
        VelkExit(1);
    }
    std::fputs("SSW2D:\n820 648\nEND\nCRVTITLEFONT: -adobe-courier-bold-r-normal--14-140-75-75-m-90-iso8859-1\n", file);
    CloseOutputFile(file, kPamViewResourceFile);
}

// The bound of this run: the tests of the whole program shorten it through
// the environment, so that they run the path users get in seconds.
int TimeLimit() {
    if (const char *text = std::getenv("VELK_TEST_POSTPROCESSOR_WAIT")) {
        const long seconds = std::strtol(text, nullptr, 10);
        if (seconds > 0 && seconds < kPostprocessorTimeLimit) return static_cast<int>(seconds);
    }
    return g_timeLimit;
}

// The script is started itself (no shell reads its name). One that does not
// finish within the bound is stopped, and the run fails: the pages would
// show pictures that were never drawn.
void RunMasterScript(OutputFolder folder) {
    const std::string script = InFolder(folder, MasterSessionName(kScriptExtension));
    ProcessOptions options;
    options.stdinFromDevNull = true;
    options.ownProcessGroup = true;
    const int limit = TimeLimit();
    const ProcessResult result = RunProcessWithin({script}, limit, options);
    if (result.outcome == ProcessOutcome::kTimedOut)
        VelkFatal("Error: post-processor script %s did not finish within %d s and was stopped: the diagrams are "
                  "missing",
                  script.c_str(), limit);
}

// HyperGraph and PAM-View sessions draw only load cases with signals of their
// own: the signals of a load case made of subloadcases get no diagrams, and
// their pages show empty pictures. Said once in the run, naming those load
// cases, so that nobody takes the missing pictures for a failed run.
void WarnUndrawnSubloadcases(const char *program) {
    std::string names;
    for (int i = 0; i < WS->loadcaseCount; ++i) {
        const Loadcase &lc = WS->loadcases[i];
        if (lc.signalCount > 0) continue;
        bool signals = false;
        for (int k = 0; k < lc.subloadcaseCount; ++k) signals = signals || lc.subloadcases[k].signalCount > 0;
        if (!signals) continue;
        if (!names.empty()) names += ", ";
        names += Shown(lc.NAM_LC);
    }
    if (names.empty()) return;
    VelkPrintMessage((std::string("Warning: ") + program +
                      " draws no diagrams for subloadcases: the signals of load case(s) " + names +
                      " get no diagrams\n")
                         .c_str());
}

}  // namespace

void SetPostprocessorTimeLimit(int seconds) { g_timeLimit = seconds > 0 ? seconds : kPostprocessorTimeLimit; }

bool PreparePostprocessorOutput() {
    if (!WS->postProcessorMode) return false;
    const OutputFormat format = OutputFormatOf(WS->params->OUTPUT_FORMAT);
    if (format == OutputFormat::kNone) return false;
    // A path the scripts cannot carry ends the run before anything is written;
    // a missing one is reported by the session writer.
    CheckStartScriptTexts(PostProcessorProgram(format));
    switch (format) {
        case OutputFormat::kLsPrePost:
            MakeOutputFolder(OutputFolder::kLsPrePost);
            return false;
        case OutputFormat::kHyperGraph:
            MakeOutputFolder(OutputFolder::kHyperGraph);
            return false;
        default:
            MakeOutputFolder(OutputFolder::kPamView);
            if (access(kPamViewResourceFile, F_OK) == 0) return false;
            CreatePvCustom();
            return true;
    }
}

void RunPostprocessorHandoff(bool createdPvCustom) {
    if (!WS->postProcessorMode) return;
    WriteToLogFile("Writing session files and starting postprocessor\n");
    switch (OutputFormatOf(WS->params->OUTPUT_FORMAT)) {
        case OutputFormat::kLsPrePost:
            WriteLSPostSessions();
            RunMasterScript(OutputFolder::kLsPrePost);
            break;
        case OutputFormat::kPamView:
            WritePamviewSessions();
            WarnUndrawnSubloadcases("PAM-View");
            RunMasterScript(OutputFolder::kPamView);
            if (createdPvCustom)
                std::rename(kPamViewResourceFile, InFolder(OutputFolder::kPamView, kPamViewResourceFile).c_str());
            break;
        case OutputFormat::kHyperGraph:
            WriteHyperGraphSessions();
            WarnUndrawnSubloadcases("HyperGraph");
            RunMasterScript(OutputFolder::kHyperGraph);
            break;
        case OutputFormat::kNone:
            break;  // no post-processor format: neither sessions nor images
    }
}
