// The control file through its real top-level reader ReadControlFile, with
// every block (GLOBAL_PARAMETERS, also from an encrypted PARAM_FILE, LOADCASE,
// SUBLOADCASE, SIGNALS, DATAFILES) and the answers to its terminal questions.
// The shipped configuration of an installation is read once (the config
// harness covers its readers); every input starts from a workspace that shares
// it, with its own copies of the unit tables that the control file changes.
//
// Input: parts split at "#PART#" lines. Part 0 is the control file
// "control.txt", part 1 standard input; every further part names its own file
// in its first line and holds its content after it (data files, corridor
// files, or copies that take the place of the installation's files). A part
// whose name ends in ".plain" is written enciphered, as VELKrate_encrypt -e
// would write it with the password "fuzz", under its name without ".plain".

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/memory.h"
#include "control/control_file.h"
#include "control/records.h"
#include "control/startup.h"
#include "crypt/encrypted_file.h"
#include "harness_support.h"

namespace {

const char kControlFile[] = "control.txt";

// The part "<name>.plain\n<text>" as the enciphered part "<name>\n<bytes>".
std::string Encipher(const std::string &part) {
    const size_t newline = part.find('\n');
    std::string name = part.substr(0, newline);
    name.resize(name.size() - 6);
    const std::string text = newline == std::string::npos ? std::string() : part.substr(newline + 1);
    char *bytes = nullptr;
    size_t size = 0;
    FILE *file = open_memstream(&bytes, &size);
    if (file == nullptr) fuzz::Finding("open_memstream failed");
    VelkEncryptHeader(file, fuzz::kInputKey);
    VelkEncryptPassword(file, fuzz::kInputKey, "fuzz");
    VelkEncryptText(file, fuzz::kInputKey, text.c_str());
    std::fclose(file);
    std::string result = name + "\n" + std::string(bytes, size);
    std::free(bytes);
    return result;
}

// The workspace after the configuration, as the driver has it before the
// control file.
Workspace *g_configured = nullptr;

void StartFromConfiguration() {
    CreateWorkspace();
    WS->installDir = StrDup(g_configured->installDir);
    WS->config = g_configured->config;
    WS->postProcessorMode = g_configured->postProcessorMode;
    WS->internalUnits = GetMemoOf<UnitTable>();
    *WS->internalUnits = *g_configured->internalUnits;
    WS->outputUnits = GetMemoOf<UnitTable>();
    *WS->outputUnits = *g_configured->outputUnits;
    WS->unitMappings = g_configured->unitMappings;
    WS->unitMappingCount = g_configured->unitMappingCount;
    WS->nameMappings = g_configured->nameMappings;
    WS->nameMappingCount = g_configured->nameMappingCount;
}

// The shared records are not the input's to free.
void LetGoOfConfiguration() {
    WS->config = nullptr;
    WS->unitMappings = nullptr;
    WS->unitMappingCount = 0;
    WS->nameMappings = nullptr;
    WS->nameMappingCount = 0;
}

bool EndsWith(const std::string &text, const std::string &end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::EnterScratchDirectory();
    const int outcome = fuzz::RunReader([] {
        CreateWorkspace();
        WS->installDir = StrDup(fuzz::Installation());
        ReadConfiguration();
        g_configured = WS;  // kept for the whole run
        WS = nullptr;
    });
    if (outcome >= 0) fuzz::Finding("the shipped configuration cannot be read");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<std::string> parts = fuzz::SplitParts(data, size, 10);
    parts.resize(std::max<size_t>(parts.size(), 2));
    fuzz::ClearScratch();
    fuzz::WriteFile(kControlFile, parts[0]);
    fuzz::WriteFile("stdin.txt", parts[1]);
    for (size_t i = 2; i < parts.size(); i++) {
        const std::string name = parts[i].substr(0, parts[i].find('\n'));
        fuzz::WriteNamedFile(EndsWith(name, ".plain") ? Encipher(parts[i]) : parts[i]);
    }

    fuzz::RunReader([] {
        if (std::freopen("stdin.txt", "r", stdin) == nullptr) fuzz::Finding("cannot open standard input");
        static char inBuffer[BUFSIZ];  // not one allocated while the reader is watched
        std::setvbuf(stdin, inBuffer, _IOFBF, sizeof inBuffer);
        StartFromConfiguration();
        WS->controlFile = kControlFile;
        ReadControlFile();
        LetGoOfConfiguration();
    });
    return 0;
}
