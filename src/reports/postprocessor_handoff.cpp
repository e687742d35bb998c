#include "reports/postprocessor_handoff.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/message_format.h"
#include "base/messages.h"
#include "base/output_files.h"
#include "base/process_starter.h"
#include "control/output_names.h"
#include "control/records.h"
#include "reports/hypergraph_session.h"
#include "reports/lspost_session.h"
#include "reports/pamview_session.h"
#include "reports/start_scripts.h"

namespace {

int g_timeLimit = kPostprocessorTimeLimit;

const char *ProgramOf(OutputFormat format) {
    switch (format) {
        case OutputFormat::kHyperGraph:
            return WS->hyperGraphProgram;
        case OutputFormat::kLsPrePost:
            return WS->lsPrePostProgram;
        case OutputFormat::kPamView:
            return WS->pamViewProgram;
        case OutputFormat::kNone:
            break;
    }
    return nullptr;
}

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

// The script is started itself (no shell reads its name); whatever it does,
// the run goes on after the bound.
void RunMasterScript(OutputFolder folder) {
    const std::string script = InFolder(folder, MasterSessionName(kScriptExtension));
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
    const OutputFormat format = OutputFormatOf(WS->params->OUTPUT_FORMAT);
    if (format == OutputFormat::kNone) return false;
    // A path the scripts cannot carry ends the run before anything is written;
    // a missing one is reported by the session writer.
    CheckStartScriptTexts(ProgramOf(format));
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
            RunMasterScript(OutputFolder::kPamView);
            if (createdPvCustom)
                std::rename(kPamViewResourceFile, InFolder(OutputFolder::kPamView, kPamViewResourceFile).c_str());
            break;
        case OutputFormat::kHyperGraph:
            WriteHyperGraphSessions();
            RunMasterScript(OutputFolder::kHyperGraph);
            break;
        case OutputFormat::kNone:
            break;  // no post-processor format: neither sessions nor images
    }
}
