#include "control/loadcase_block.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/line_reading.h"
#include "base/memory.h"
#include "base/message_format.h"
#include "base/messages.h"
#include "base/number_checks.h"
#include "base/text_helpers.h"
#include "control/block_reading.h"
#include "control/datafiles_block.h"
#include "control/signals_block.h"

namespace {

// The words of one of the two blocks: load case or subloadcase.
struct BlockWords {
    const char *block;        // in range messages
    const char *methodBlock;  // in the METHOD message
    const char *unknownFormat;
    const char *weight;
    const char *name;
    const char *description;
    const char *postMargin;
    const char *preMargin;
    const char *minOrdinate;
    const char *maxOrdinate;
    const char *end;
};

const BlockWords kLoadcaseWords = {"Loadcase",  "loadcase",  "Error: Unknown keyword %s in the LOADCASE block line %d",
                                   "WF_LC",     "NAM_LC",    "DES_LC",
                                   "PostT_LC",  "PreT_LC",   "MinOrd_LC",
                                   "MaxOrd_LC", "END LOADCASE"};
const BlockWords kSubloadcaseWords = {"Subloadcase", "Subloadcase", "Error: Unknown keyword %s in the SUBLOADCASE block line %d",
                                      "WF_SLC",      "NAM_SLC",     "DES_SLC",
                                      "PostT_SLC",   "PreT_SLC",    "MinOrd_SLC",
                                      "MaxOrd_SLC",  "END SUBLOADCASE"};

void SetText(char **field, const char *value) {
    std::string text = CutAtSemicolon(value);
    FreeMemo(*field);
    *field = StrDup(CleanString(text.data()));
}

// 'x' keeps the default given; otherwise a number in [min, 9e40].
void ReadMargin(double *field, const char *value, double xValue, const char *block, const char *name, double min) {
    const char *p = SkipWhiteSpace(value);
    if (*p == 'x') {
        *field = xValue;
        return;
    }
    *field = ReadSourceNumber(p);
    CheckParameterAndQuit(block, name, *field, min, kOpenUpperBound);
}

// "automatic" anywhere keeps the automatic value; otherwise a number in [1, 9e40].
void ReadOrdinate(double *field, const char *value, const char *block, const char *name) {
    const std::string text = CutAtSemicolon(value);
    if (std::strstr(text.c_str(), "automatic") != nullptr) return;
    *field = ReadSourceNumber(text.c_str());
    CheckParameterAndQuit(block, name, *field, 1, kOpenUpperBound);
}

// Ends the run for a METHOD word that names no rating method.
[[noreturn]] void UnknownKeywordQuit(const char *block, const char *value) {
    VelkPrintMessage("\nError: ");
    VelkPrintMessage(block);
    VelkPrintMessage(" parameter:\n");
    VelkPrintMessage("METHOD");
    VelkPrintMessage(" = ");
    VelkPrintMessage(value);
    VelkPrintError("\nunkown.\nQuitting\n");
}

void ReadMethod(int32_t *field, const char *value, const char *block) {
    const std::string text = CutAtSemicolon(value);
    const char *p = SkipWhiteSpace(text.c_str());
    if (std::strncmp(p, "VELK", 4) == 0 || std::strncmp(p, "velk", 4) == 0)
        *field = kMethodVelk;
    else if (std::strncmp(p, "ISO9790", 7) == 0)
        *field = kMethodIso9790;
    else if (std::strncmp(p, "ISO18571", 8) == 0)
        *field = kMethodIso18571;
    else
        UnknownKeywordQuit(block, p);
}

// One word of at most 100 characters, trimmed; empty at the end of the input.
char *AskWord(const std::string &prompt) {
    std::fputs(prompt.c_str(), stderr);
    char word[101];
    if (std::scanf("%100s", word) != 1) word[0] = '\0';
    return StrDup(CleanString(word));
}

// The weight message of a (sub)load case, naming the line of its weight or
// the question that asked for it.
[[noreturn]] void FailNegativeWeight(const Loadcase *record, const std::string &where) {
    VelkPrintError((record->weightLine > 0 ? where + VelkFormat(", line %d", record->weightLine)
                                           : where + " (answer to the weight question)")
                       .c_str());
}

// The checks of a block that need its whole text: its METHOD (a subloadcase's
// taken from its load case only at its end), its name (perhaps given after
// the lines it names, or asked for) and its weight, perhaps asked for.
void CheckBlockEnd(const Loadcase *record, const Loadcase *parent) {
    // A negative subloadcase weight would lift its siblings' share above
    // their own ratings, as a negative signal weight would; a typed one has
    // failed its range check already, this catches an answered one. A load
    // case's weight is judged once every load case is read.
    if (parent != nullptr && record->WF_LC < 0.0)
        FailNegativeWeight(record, VelkFormat("Error: WF_SLC = %f < 0.0, subloadcase %s, loadcase %s", record->WF_LC,
                                              Shown(record->NAM_LC), Shown(parent->NAM_LC)));
    // The rating takes a load case's own signals and never looks at its
    // subloadcases: say so rather than leave them out of the results unseen.
    if (parent == nullptr && record->signalCount > 0 && record->subloadcaseCount > 0) {
        std::string names;
        for (int i = 0; i < record->subloadcaseCount; ++i)
            names += (i > 0 ? ", " : "") + std::string(Shown(record->subloadcases[i].NAM_LC));
        VelkPrintMessage(("Warning: loadcase " + std::string(Shown(record->NAM_LC)) +
                          " has signals of its own; its subloadcases are not rated: " + names + "\n")
                             .c_str());
    }
}

// Reads the lines of one block into record until its END line or the end of
// the file. Only the load-case block knows SUBLOADCASE blocks.
void ReadBlock(FILE *file, Loadcase *record, int *lineCounter, const BlockWords &words, Loadcase *parent);

void ReadSubloadcase(FILE *file, Loadcase *loadcase, int *lineCounter) {
    const int index = loadcase->subloadcaseCount;
    loadcase->subloadcases = static_cast<Loadcase *>(
        RealloMemo(loadcase->subloadcases, static_cast<int>(sizeof(Loadcase)), index + 1, index));
    Loadcase *sub = &loadcase->subloadcases[index];
    sub->WF_LC = kUnset;
    sub->MinOrd_LC = -kUnset;
    sub->MaxOrd_LC = kUnset;
    sub->METHOD = kNotGiven;
    sub->PreT_LC = loadcase->PreT_LC;
    sub->PostT_LC = loadcase->PostT_LC;
    ReadBlock(file, sub, lineCounter, kSubloadcaseWords, loadcase);
    sub->endLine = *lineCounter;

    const int number = index + 1;
    const int loadcaseNumber = WS->loadcaseCount + 1;
    // Its DATAFILES block could not judge a single file while the METHOD was
    // still open: rated by VELK or ISO/TS 18571, a subloadcase compares
    // curves like a load case and needs a test besides its simulation.
    const int method = sub->METHOD == kNotGiven ? loadcase->METHOD : sub->METHOD;
    if (sub->datafileCount == 1 && (method == kMethodVelk || method == kMethodIso18571))
        VelkFatal("Error: Loadcase %d has only one datafile. Can't compare curves!\n", loadcaseNumber);
    if (IsUnsetHigh(sub->WF_LC)) {
        std::fputs(VelkFormat("Enter weigth for subloadcase %d (loadcase %d):\n", number, loadcaseNumber).c_str(),
                   stderr);
        sub->WF_LC = ReadNumberAnswer(
            {VelkFormat("the weight of subloadcase %d (loadcase %d)", number, loadcaseNumber), "WF_SLC", "SUBLOADCASE"});
    }
    if (sub->NAM_LC == nullptr)
        sub->NAM_LC = AskWord(VelkFormat("Enter name for subloadcase %d (loadcase %d):\n", number, loadcaseNumber));
    if (sub->DES_LC == nullptr)
        sub->DES_LC =
            AskWord(VelkFormat("Enter description for subloadcase %d (loadcase %d):\n", number, loadcaseNumber));
    // The load case's METHOD as it stands now; a later METHOD line does not reach back.
    if (sub->METHOD == kNotGiven) sub->METHOD = loadcase->METHOD;
    CheckBlockEnd(sub, loadcase);
    ++loadcase->subloadcaseCount;
}

void ReadBlock(FILE *file, Loadcase *record, int *lineCounter, const BlockWords &words, Loadcase *parent) {
    const bool isSubloadcase = parent != nullptr;
    const GlobalParams *params = WS->params;
    char line[kLineBufferSize];
    while (ReadControlLine(file, line, lineCounter)) {
        if (line[0] == '#') continue;
        const char *kw = SkipBlanks(line);
        if (IsLineEnd(*kw)) continue;
        const auto after = [kw](const char *key) { return kw + std::strlen(key); };
        if (StartsWith(kw, words.weight)) {
            // The weight's value starts one character behind the keyword.
            const char *value = after(words.weight);
            if (*value != '\0') ++value;
            record->WF_LC = ReadSourceNumber(value);
            record->weightLine = *lineCounter;
            // Named as far as the block has named it by now.
            if (isSubloadcase)
                CheckParameterAndQuit(words.block, words.weight, record->WF_LC, 0, kOpenUpperBound,
                                      PlaceOf("subloadcase", record->NAM_LC, parent->NAM_LC, *lineCounter));
        } else if (StartsWith(kw, words.name)) {
            SetText(&record->NAM_LC, after(words.name));
        } else if (StartsWith(kw, words.description)) {
            SetText(&record->DES_LC, after(words.description));
        } else if (StartsWith(kw, words.postMargin)) {
            // A subloadcase's x means the global margin, not its load case's.
            ReadMargin(&record->PostT_LC, after(words.postMargin), isSubloadcase ? params->PostT_LC : record->PostT_LC,
                       words.block, words.postMargin, isSubloadcase ? 1 : 0);
        } else if (StartsWith(kw, words.preMargin)) {
            ReadMargin(&record->PreT_LC, after(words.preMargin), isSubloadcase ? params->PreT_LC : record->PreT_LC,
                       words.block, words.preMargin, isSubloadcase ? 1 : 0);
        } else if (StartsWith(kw, "METHOD")) {
            ReadMethod(&record->METHOD, after("METHOD"), words.methodBlock);
        } else if (StartsWith(kw, words.minOrdinate)) {
            ReadOrdinate(&record->MinOrd_LC, after(words.minOrdinate), words.block, words.minOrdinate);
        } else if (StartsWith(kw, words.maxOrdinate)) {
            ReadOrdinate(&record->MaxOrd_LC, after(words.maxOrdinate), words.block, words.maxOrdinate);
        } else if (StartsWith(kw, "BEGIN DATAFILES")) {
            ReadDatafileNames(file, record, lineCounter);
        } else if (StartsWith(kw, "BEGIN SIGNALS")) {
            ReadSignals(file, record, lineCounter);
        } else if (!isSubloadcase && StartsWith(kw, "BEGIN SUBLOADCASE")) {
            ReadSubloadcase(file, record, lineCounter);
        } else if (StartsWith(kw, words.end)) {
            return;
        } else {
            VelkFatal(words.unknownFormat, kw, *lineCounter);
        }
    }
}

}  // namespace

int ParseLoadcase(FILE *controlFile, Loadcase *loadcase, int *lineCounter) {
    loadcase->PreT_LC = WS->params->PreT_LC;
    loadcase->PostT_LC = WS->params->PostT_LC;
    ReadBlock(controlFile, loadcase, lineCounter, kLoadcaseWords, nullptr);
    loadcase->endLine = *lineCounter;

    const int number = WS->loadcaseCount + 1;
    if (IsUnsetHigh(loadcase->WF_LC)) {
        std::fputs(VelkFormat("Enter weigth for loadcase %d:\n", number).c_str(), stderr);
        loadcase->WF_LC = ReadNumberAnswer({VelkFormat("the weight of loadcase %d", number), "WF_LC", "LOADCASE"});
    }
    if (loadcase->NAM_LC == nullptr) loadcase->NAM_LC = AskWord(VelkFormat("Enter name for loadcase %d:\n", number));
    if (loadcase->DES_LC == nullptr)
        loadcase->DES_LC = AskWord(VelkFormat("Enter description for loadcase %d:\n", number));
    CheckBlockEnd(loadcase, nullptr);
    return 0;
}

void CheckLoadcaseWeights() {
    // A load case's weight enters the overall rating only where that rating
    // is a sum over load cases: with two or more of them, or when the first
    // is rated by ISO9790, whose points add up undivided (WF_LC -1 would turn
    // 8.50 points into -8.50). A single load case of another method is
    // divided by its own weight, so a negative one rates as a positive one.
    if (WS->loadcaseCount < 2 && (WS->loadcaseCount == 0 || WS->loadcases[0].METHOD != kMethodIso9790)) return;
    for (int i = 0; i < WS->loadcaseCount; ++i) {
        const Loadcase *loadcase = &WS->loadcases[i];
        if (loadcase->WF_LC < 0.0)
            FailNegativeWeight(loadcase, VelkFormat("Error: WF_LC = %f < 0.0, loadcase %s", loadcase->WF_LC,
                                                    Shown(loadcase->NAM_LC)));
    }
}
