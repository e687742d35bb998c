/*
 * Reads the lines of a DATAFILES block into the load case's list of Datafile records, one record
 * per line, until END DATAFILES. ReadFileLine splits each line from the right with CutLastWord:
 * the y/n flag comes first, then the unit system and the time shift in the long form, and the path
 * is what stays. Each file is opened once to check that it is there. ReadUnitSystem turns the unit
 * words into factors on the record. The g flag passes from one line to the next through the
 * caller's gFlag.
 */
#include "control/datafiles_block.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/input_files.h"
#include "base/line_reading.h"
#include "base/memory.h"
#include "base/message_format.h"
#include "base/messages.h"
#include "base/number_checks.h"
#include "base/text_helpers.h"
#include "control/block_reading.h"

namespace {

constexpr int kTimeType = 33;  // the time row of the unit tables

// Called when a line has no blank left to cut at, so a word it needs is missing.
[[noreturn]] void NotEnoughParameters(int line) {
    VelkPrintError(
        VelkFormat("Error: Not enough parameter (seperated with blanks) in curve file definition line %d", line)
            .c_str());
}

// Cuts the last blank-separated word off text (trimmed first) and returns it.
char *CutLastWord(char *text, int line) {
    // The text is trimmed before each call, so its last blank comes before the last word and is
    // not a trailing blank.
    char *blank = std::strrchr(text, ' ');
    if (blank == nullptr) NotEnoughParameters(line);
    *blank = '\0';
    return blank + 1;
}

double LengthFactor(std::string part, const std::string &context) {
    StringToUpper(part.data());
    if (part == "MM") return 0.001;
    if (part == "M") return 1.0;
    VelkFatal("Error: Unknown length unit %s %s", part.c_str(), context.c_str());
}

// The unit system [L2-]L-M-T, read from the right.
void ReadUnitSystem(Datafile *datafile, const char *token) {
    const std::string context = VelkFormat("for file %s !", datafile->path);
    std::string copy(token);
    std::string system = CleanString(copy.data());

    // Cut from the right. "M-MM-T-S" gives a time factor of 1 (S) and a mass factor of 1000 (T),
    // which leaves "M-MM"; length is then MM (0.001) and length2 is M (1).
    size_t dash = system.rfind('-');
    if (dash == std::string::npos)
        VelkPrintError(
            VelkFormat("Error: No '-' found in the definition of the system of units %s", context.c_str()).c_str());
    std::string time = system.substr(dash + 1);
    StringToUpper(time.data());
    if (time == "MS")
        datafile->timeFactor = 0.001;
    else if (time == "S")
        datafile->timeFactor = 1.0;
    else
        VelkFatal("Error: Unknown time unit %s %s", time.c_str(), context.c_str());
    system.resize(dash);

    dash = system.rfind('-');
    if (dash == std::string::npos)
        VelkFatal("Error: Missing '-' between time and mass unit in the definition of the system of "
                                  "units %s",
                                  context.c_str());
    std::string mass = system.substr(dash + 1);
    StringToUpper(mass.data());
    if (mass == "T")
        datafile->massFactor = 1000.0;
    else if (mass == "KG")
        datafile->massFactor = 1.0;
    else
        VelkFatal("Error: Unknown mass unit %s %s", mass.c_str(), context.c_str());
    system.resize(dash);

    dash = system.rfind('-');
    // Without a third dash the one word left is the length unit, and length2 takes the same
    // factor.
    const std::string length = dash == std::string::npos ? system : system.substr(dash + 1);
    datafile->lengthFactor = LengthFactor(length, context);
    datafile->length2Factor = datafile->lengthFactor;
    if (dash != std::string::npos) datafile->length2Factor = LengthFactor(system.substr(0, dash), context);
}

// The last word holds the g flag. A word with no y, Y, n or N is the short form: it is dropped,
// and the flag of the line before stays.
void ReadFileLine(Loadcase *loadcase, char *text, int line, int *gFlag) {
    char *lastWord = CutLastWord(text, line);
    // Long form, e.g. "run.dat 0.5 MM-KG-MS y": cutting from the right gives the flag, then the
    // unit system, then the time shift.
    const bool longForm = std::strpbrk(lastWord, "yYnN") != nullptr;
    if (std::strpbrk(lastWord, "yY") != nullptr)
        *gFlag = 1;
    else if (longForm)
        *gFlag = 0;

    char *rest = CleanString(text);
    const char *unitSystem = nullptr;
    double timeShift = 0.0;
    if (longForm) {
        unitSystem = CutLastWord(rest, line);
        // Trimmed again so that the blanks between two words leave no empty word for the next cut.
        rest = CleanString(rest);
        // A data-file line holds no comment: 0;5 is a number cut short.
        timeShift = ReadSourceNumber(CutLastWord(rest, line), nullptr, Semicolon::kCutsNumber);
        rest = CleanString(rest);
    }
    const char *path = rest;
    // Only a regular file: a FIFO would block the run here for good.
    FILE *file = OpenInputFile(path);
    if (file == nullptr) VelkFatal("Error: Can't open curve file %s used in line: %d!", path, line);
    std::fclose(file);

    Datafile *datafile = AppendElement(loadcase->datafiles, loadcase->datafileCount);
    InitDatafileDefaults(datafile);
    datafile->path = StrDup(path);
    // The shift is given in internal time units and used in output time units.
    datafile->timeShift = timeShift * WS->internalUnits->scale[kTimeType] / WS->outputUnits->scale[kTimeType];
    datafile->gUnits = *gFlag;
    // The short form leaves the unit factors at the defaults set by InitDatafileDefaults.
    if (unitSystem == nullptr) return;
    datafile->unitSystem = StrDup(unitSystem);
    ReadUnitSystem(datafile, unitSystem);
}

}  // namespace

int ReadDatafileNames(FILE *controlFile, Loadcase *loadcase, int *lineCounter) {
    char line[kLineBufferSize];
    int gFlag = 0;  // carried from line to line by the short form
    while (ReadControlLine(controlFile, line, lineCounter)) {
        if (line[0] == '#' || IsEmptyString(line)) continue;
        char *text = CleanString(line);
        if (StartsWith(text, "END DATAFILES")) break;
        ReadFileLine(loadcase, text, *lineCounter, &gFlag);
    }
    // The load case count goes up only after the block is read, so count + 1 is the 1-based number
    // of this load case.
    const int loadcaseNumber = WS->loadcaseCount + 1;
    if (loadcase->datafileCount == 0)
        VelkFatal("Error: Specify at least 1 curve file for loadcase %d, line %d!", loadcaseNumber,
                                  *lineCounter);
    // These two methods rate a curve against other curves, so they need at least two files.
    if (loadcase->datafileCount == 1 &&
        (loadcase->METHOD == kMethodVelk || loadcase->METHOD == kMethodIso18571))
        VelkPrintError(
            VelkFormat("Error: Loadcase %d has only one datafile. Can't compare curves!\n", loadcaseNumber).c_str());
    return 0;
}
