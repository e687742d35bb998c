#include "control/control_file.h"

#include <cstring>

#include "base/input_files.h"
#include "base/line_reading.h"
#include "base/memory.h"
#include "base/message_format.h"
#include "base/messages.h"
#include "base/text_helpers.h"
#include "control/block_reading.h"
#include "control/global_params.h"
#include "control/loadcase_block.h"
#include "control/records.h"
#include "textrules/byte_order_mark.h"

void ReadControlFile() {
    // Read once from front to back, so a pipe serves as well as a file:
    // VELKrate <(sed ... template.ctl), generate | VELKrate /dev/stdin.
    FILE *file = OpenInputFileOrPipe(WS->controlFile);
    if (file == nullptr) VelkFatal("Error: Can't open control file %s", WS->controlFile);
    EndAnswersOnTheControlFile(file);
    textrules::SkipByteOrderMark(file);
    WS->currentFile = WS->controlFile;
    WriteToLogFile("Parsing control file\n");

    char line[kLineBufferSize];
    int lineCounter = 0;
    bool haveGlobalParams = false;
    while (ReadControlLine(file, line, &lineCounter)) {
        if (line[0] == '#') continue;
        const char *keyword = SkipBlanks(line);
        if (StartsWith(keyword, "BEGIN GLOBAL_PARAMETERS")) {
            // The encrypted parameters are the whole parameter set of the run;
            // a second block could only mix plain values into them.
            if (WS->paramsFromEncryptedFile)
                VelkPrintError("Error: PARAM_FILE block must be the only GLOBAL_PARAMETERS block");
            ReadGlobalParams(file, &lineCounter);
            if (WS->paramFile != nullptr) {
                std::fclose(WS->paramFile);
                WS->paramFile = nullptr;
            }
            haveGlobalParams = true;
        } else if (StartsWith(keyword, "BEGIN LOADCASE")) {
            // A load case copies the global margins, so the parameters must come first.
            if (!haveGlobalParams)
                VelkFatal("Error: No GLOBAL_PARAMETERS block before line %d", lineCounter);
            const int index = WS->loadcaseCount;
            WS->loadcases = static_cast<Loadcase *>(
                RealloMemo(WS->loadcases, static_cast<int>(sizeof(Loadcase)), index + 1, index));
            Loadcase *loadcase = &WS->loadcases[index];
            loadcase->WF_LC = kUnset;
            loadcase->MinOrd_LC = -kUnset;
            loadcase->MaxOrd_LC = kUnset;
            // While the block is read, the count is the new load case's index.
            ParseLoadcase(file, loadcase, &lineCounter);
            ++WS->loadcaseCount;
        } else if (IsLineEnd(*keyword)) {
            continue;
        } else {
            VelkFatal("Error: Unknown keyword %s in line %d", keyword, lineCounter);
        }
    }
    std::fclose(file);
    CheckLoadcaseWeights();
    WS->currentFile = nullptr;
    if (WS->loadcaseCount == 0)
        VelkFatal("Error: No loadcase defined in control file %s", WS->controlFile);
}
