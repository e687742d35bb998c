#include "control/startup.h"

#include <cstdio>
#include <cstdlib>

#include "base/input_files.h"
#include "base/memory.h"
#include "base/message_format.h"
#include "base/messages.h"
#include "base/output_files.h"
#include "control/command_line.h"
#include "control/config_file.h"
#include "control/mapping_files.h"
#include "control/old_results.h"
#include "control/records.h"
#include "control/unit_tables.h"
#include "control/version.h"

namespace {

FILE *OpenInConfigDir(const char *name) {
    return OpenInputFile(VelkFormat("%s/config/%s", WS->installDir, name).c_str());
}

void ReadUnitTables() {
    WS->internalUnits = GetMemoOf<UnitTable>();
    // A working-directory copy replaces the installation's table; one that is
    // there but cannot be read (a directory of that name) must not let the
    // installation's table count silently in its place.
    const char *internalMissing = "Error: Can't open VELKrate internal units file 'internal_units.txt' !";
    FILE *internal = OpenInputFileIfPresent("internal_units.txt", "r", internalMissing);
    if (internal == nullptr) internal = OpenInConfigDir("internal_units.txt");
    if (internal == nullptr) VelkPrintError(internalMissing);
    WriteToLogFile("Parsing internal units file\n");
    ParseUnitsFile(internal, WS->internalUnits, "internal_units.txt");

    // The output units are the installation's; a copy in the working directory does not count.
    WS->outputUnits = GetMemoOf<UnitTable>();
    FILE *output = OpenInConfigDir("output_units.txt");
    if (output == nullptr) VelkPrintError("Error: Can't open velk output units file 'output_units.txt' !");
    WriteToLogFile("Parsing output units file\n");
    ParseUnitsFile(output, WS->outputUnits, "output_units.txt");
}

}  // namespace

FILE *OpenLogFile(const char *path) { return CreateAppendingOutputFile(path); }

void CloseLogAndMessageFiles() {
    if (WS == nullptr) return;
    FILE *messages = WS->messageFile;
    FILE *log = WS->logFile;
    // Both are closed (and set aside, so that no later message goes to a
    // closed file) before either failure ends the run; the fatal message
    // itself goes to stderr only.
    WS->messageFile = nullptr;
    WS->logFile = nullptr;
    const bool messagesWritten = messages == nullptr || FinishOutputFile(messages);
    const bool logWritten = log == nullptr || FinishOutputFile(log);
    if (!messagesWritten) VelkFatal("Error: Can't write file %s", kMessageFileName);
    if (!logWritten) VelkFatal("Error: Can't write file %s", kLogFileName);
}

void StartUp(int argc, char *argv[]) {
    InstallAllocationFailureHandler();
    PrepareHeapForLongArrays();
    CreateWorkspace();
    // Before the log and the message file are emptied: they may be another
    // run's, still in use.
    HoldWorkingDirectory();
    // A control file that is the log or the message file would be emptied
    // by their opening below, before it is read.
    CheckControlFileIsNoLog(ControlFileArgument(argc, argv));
    WS->logFile = OpenLogFile(kLogFileName);
    WS->messageFile = CreateOutputFile(kMessageFileName);
    const char *installDir = std::getenv("INST_PATH");
    if (installDir == nullptr) VelkPrintError("Environement variable  'INST_PATH' not defined !");
    WS->installDir = StrDup(installDir);
    std::fprintf(stderr, "*** VELKrate %s ***\n", kVelkVersion);
    WriteToLogFile("Parsing command line arguments\n");
    ParseCommandLine(argc, argv);
    CheckWorkingDirectoryIsNotInstallation();
}

void ReadConfiguration() {
    ReadConfigFile();
    ReadUnitTables();
    ReadMappingFiles();
}
