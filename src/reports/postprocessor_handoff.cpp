#include "reports/postprocessor_handoff.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "control/message_format.h"
#include "control/messages.h"
#include "control/output_files.h"
#include "control/process_starter.h"
#include "control/records.h"
#include "reports/hypergraph_session.h"
#include "reports/lspost_session.h"
#include "reports/pamview_session.h"
#include "reports/start_scripts.h"

namespace {

constexpr int kHyperGraph = 2;
constexpr int kLsPrePost = 4;
constexpr int kPamView = 5;
constexpr mode_t kFolderMode = 0750;
constexpr const char *kPvCustom = "PV.custom";

int g_timeLimit = kPostprocessorTimeLimit;

const char *ProgramOf(int format) {
    switch (format) {
        case kHyperGraph:
            return WS->hyperGraphProgram;
        case kLsPrePost:
            return WS->lsPrePostProgram;
        case kPamView:
            return WS->pamViewProgram;
        default:
            return nullptr;
    }
}

void CreatePvCustom() {
    FILE *file = CreateOutputFile(kPvCustom);
    if (file == nullptr) {
        std::fprintf(stderr, "Error: File %s can't be created", kPvCustom);
        std::fflush(stderr);
        VelkExit(1);
    }
    std::fputs("SSW2D:\n820 648\nEND\nCRVTITLEFONT: -adobe-courier-bold-r-normal--14-140-75-75-m-90-iso8859-1\n", file);
    CloseOutputFile(file, kPvCustom);
}

// The script is started itself (no shell reads its name); whatever it does,
// the run goes on after the bound.
void RunMasterScript(const std::string &script) {
    ProcessOptions options;
    options.stdinFromDevNull = true;
    options.ownProcessGroup = true;
    const ProcessResult result = RunProcessWithin({script}, g_timeLimit, options);
    if (result.outcome == ProcessOutcome::kTimedOut)
        VelkPrintMessage(VelkFormat("Warning: post-processor script %s did not finish within %d s; stopped\n",
                                    script.c_str(), g_timeLimit)
                             .c_str());
}

}  // namespace

void SetPostprocessorTimeLimit(int seconds) { g_timeLimit = seconds > 0 ? seconds : kPostprocessorTimeLimit; }

bool PreparePostprocessorOutput() {
    if (!WS->postProcessorMode) return false;
    const int format = WS->params->OUTPUT_FORMAT;
    if (format != kHyperGraph && format != kLsPrePost && format != kPamView) return false;
    // A path the scripts cannot carry ends the run before anything is written;
    // a missing one is reported by the session writer.
    CheckStartScriptTexts(ProgramOf(format));
    switch (format) {
        case kLsPrePost:
            mkdir("lspost", kFolderMode);
            return false;
        case kHyperGraph:
            mkdir("hypergraph", kFolderMode);
            return false;
        default:
            mkdir("pamview", kFolderMode);
            if (access(kPvCustom, F_OK) == 0) return false;
            CreatePvCustom();
            return true;
    }
}

void RunPostprocessorHandoff(bool createdPvCustom) {
    if (!WS->postProcessorMode) return;
    WriteToLogFile("Writing session files and starting postprocessor\n");
    switch (WS->params->OUTPUT_FORMAT) {
        case kLsPrePost:
            WriteLSPostSessions();
            RunMasterScript("lspost/master.sh");
            break;
        case kPamView:
            WritePamviewSessions();
            RunMasterScript("pamview/master.sh");
            if (createdPvCustom) std::rename(kPvCustom, "pamview/PV.custom");
            break;
        case kHyperGraph:
            WriteHyperGraphSessions();
            RunMasterScript("hypergraph/master.sh");
            break;
        default:
            break;  // no post-processor format: neither sessions nor images
    }
}
