#include "control/control_file.h"

#include <cstring>

#include "control/number_checks.h"
#include "control/global_params.h"
#include "control/loadcase_block.h"
#include "control/memory.h"
#include "control/message_format.h"
#include "control/messages.h"
#include "control/records.h"
#include "control/text_helpers.h"

bool ReadTextLine(FILE *file, char *buffer, int lineNumber, const char *fileName) {
    int length = 0;
    int c = 0;
    while ((c = std::getc(file)) != EOF) {
        if (c == '\r') {
            // A Windows line end: the carriage return before the line feed is
            // no part of the line (nor of its length).
            const int next = std::getc(file);
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                std::ungetc(next, file);
        }
        if (length == kMaxLineLength && c != '\n')
            VelkFatal("Error: line %d of file %s is longer than 4095 characters", lineNumber,
                                      fileName != nullptr ? fileName : "(null)");
        buffer[length++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buffer[length] = '\0';
    return length > 0;
}

bool ReadControlLine(FILE *file, char *buffer, int *lineCounter) {
    // The number the line gets if there is one, so an over-long line is named right.
    if (!ReadTextLine(file, buffer, *lineCounter + 1, WS->controlFile)) return false;
    ++*lineCounter;
    SetNumberSource(WS->controlFile, *lineCounter);
    return true;
}

const char *SkipBlanks(const char *text) {
    while (*text == ' ') ++text;
    return text;
}

const char *SkipWhiteSpace(const char *text) {
    while (c_isspace(static_cast<unsigned int>(static_cast<int>(static_cast<signed char>(*text))))) ++text;
    return text;
}


void ReadControlFile() {
    FILE *file = std::fopen(WS->controlFile, "r");
    if (file == nullptr) VelkFatal("Error: Can't open control file %s", WS->controlFile);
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
    WS->currentFile = nullptr;
    if (WS->loadcaseCount == 0)
        VelkFatal("Error: No loadcase defined in control file %s", WS->controlFile);
}
