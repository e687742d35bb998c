#include "control/global_params.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/input_files.h"
#include "base/line_ends.h"
#include "base/line_reading.h"
#include "base/memory.h"
#include "base/message_format.h"
#include "base/messages.h"
#include "base/number_checks.h"
#include "base/text_helpers.h"
#include "control/block_reading.h"
#include "control/output_names.h"
#include "control/records.h"
#include "control/signal_types.h"
#include "crypt/encrypted_file.h"
#include "crypt/key_file.h"

namespace {

// The keywords whose presence is remembered: the 17 of the prompt table
// first, in prompt order, then the groups that have prompts of their own.
enum Mark {
    kMarkK, kMarkD_MIN, kMarkD_MAX, kMarkK_V, kMarkK_G, kMarkK_P, kMarkG_V, kMarkG_G, kMarkG_P, kMarkG_1,
    kMarkG_2, kMarkINT_MIN, kMarkA_THRES, kMarkB_THRES, kMarkA_EVAL, kMarkMIN_NORM, kMarkOUTPUT_FORMAT,
    kPromptTableMarks,
    kMarkTimes = kPromptTableMarks, kMarkInnerOuter, kMarkSigmas, kMarkY_NORM, kMarkMargins, kMarkIsoName,
    kMarkB_DELTA_END, kMarkFONT_SMALL, kMarkFONT_LARGE, kMarkWF_NORM,
    kMarkCount,
    kNoMark = kMarkCount  // a keyword without a question of its own
};

constexpr int kFontTextLength = 100;

struct BlockState {
    FILE *controlFile;
    int *lineCounter;
    bool marks[kMarkCount] = {};
    int blockLines = 0;  // lines taken so far, comment lines not counted
    int leftover = 0;    // unread bytes of the last deciphered block
    VelkKeys keys{};
    std::string paramPath;
};

// A value that must be a number: none, a decimal comma, nan or infinity end the run.
double ReadNumber(const char *text) { return ReadSourceNumber(text); }

// Two numbers of one line (a_0/b_0 and its likes); a missing second one
// leaves its field. A ';' behind the second begins a comment; behind the
// first, where the second is still to come, a ';' followed by a number, glued
// to it or not, is no comment but a number cut short or a list cut.
void ReadNumberPair(const char *keyword, const char *value, double *first, double *second) {
    const std::string text = CutAtSemicolon(value);
    const char *end = nullptr;
    *first = ReadSourceNumber(text.c_str(), &end);
    // Judged in the value as written, before its cut at the ';'.
    const char *behind = value + (end - text.c_str());
    CheckSourceNumberEnd(value, behind, Semicolon::kBeforeNumber);
    CheckSourceListGoesOn(keyword, behind);
    const char *rest = SkipWhiteSpace(end);
    if (*rest != '\0') *second = ReadSourceNumber(rest);
}

// A whole number in decimal, as an int32 (clamped at its limits).
int32_t ReadWholeNumber(const char *text) {
    errno = 0;
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

bool HasChar(const char *text, char a, char b) { return std::strchr(text, a) != nullptr || std::strchr(text, b) != nullptr; }

// A whole-number parameter written with decimals (K 2.5, or 1e1 read as 1)
// would be rated as another number, in the file and at its question alike.
void CheckWhole(double number, int32_t whole, const char *name, int line) {
    if (std::fabs(number - whole) > 0.00001)
        VelkFatal("Error: line %d, parameter %s=%f should be integer", line, name, number);
}

void ReadInteger(const char *value, int32_t *field, const char *name, int line) {
    const double number = ReadNumber(value);
    *field = ReadWholeNumber(value);
    CheckWhole(number, *field, name, line);
}

// T_MAX may be a word beginning with one of these in place of its number.
constexpr char kTMaxWords[] = "ax";

void ReadTimes(const char *value, double *tMin, double *tMax, int line) {
    const std::string text = CutAtSemicolon(value);
    const char *p = SkipWhiteSpace(text.c_str());
    if (*p == 'x' || StartsWith(p, "automatic")) {
        while (*p != '\0' && !c_isspace(static_cast<unsigned char>(*p))) ++p;
    } else {
        char *end = nullptr;
        double number = std::strtod(p, &end);
        if (end == p) {
            // Neither a number nor a word that leaves the default: the line cannot mean anything sound.
            const char *wordEnd = p;
            while (*wordEnd != '\0' && !c_isspace(static_cast<unsigned char>(*wordEnd))) ++wordEnd;
            VelkFatal("Error: line %d, T_MIN/T_MAX value '%s' is neither a number, x nor automatic",
                                      line, std::string(p, wordEnd).c_str());
        }
        const char *after = nullptr;
        number = ReadSourceNumber(p, &after);
        // The value was cut at its first ';': t_min is judged by what stood
        // behind it before the cut, where t_max is still to come.
        CheckSourceNumberEnd(value + (p - text.c_str()), value + (after - text.c_str()), Semicolon::kBeforeNumber);
        *tMin = number;
        p = after;
    }
    // t_max is still to come, behind a number or a word alike.
    CheckSourceListGoesOn("T_MIN/T_MAX", value + (p - text.c_str()), kTMaxWords);
    p = SkipWhiteSpace(p);
    // A missing second word sets 0.
    if (*p == '\0')
        *tMax = 0;
    else if (std::strchr(kTMaxWords, *p) == nullptr)
        *tMax = ReadNumber(p);
}

void ReadYNorm(const char *value, double *yNorm, int32_t *ratingType) {
    const std::string text = CutAtSemicolon(value);
    const struct {
        const char *word;
        int type;
    } words[] = {{"corridor", kRatingCorridor},   {"peak_high_5", kRatingPeakHigh5}, {"peak_high", kRatingPeakHigh},
                 {"peak_low_5", kRatingPeakLow5}, {"peak_low", kRatingPeakLow},      {"peak", kRatingPeak}};
    if (std::strstr(text.c_str(), "extremum") != nullptr) {
        *yNorm = kUnset;
        return;
    }
    for (const auto &w : words) {
        if (std::strstr(text.c_str(), w.word) != nullptr) {
            *ratingType = w.type;
            return;
        }
    }
    const std::string hint =
        std::string("Y_NORM takes a number, extremum or a rating type: ") + kRatingTypeWords;
    *yNorm = ReadSourceNumberOr(text.c_str(), hint.c_str());
}

void ReadIsoNames(const char *value, int32_t *mask1to2, int32_t *mask11to12) {
    const char *p = SkipWhiteSpace(value);
    if (*p == 'n' || *p == 'N') *mask1to2 = 1;
    while (*p != '\0' && !c_isspace(static_cast<unsigned char>(*p))) ++p;
    p = SkipWhiteSpace(p);
    if (*p == 'n' || *p == 'N') *mask11to12 = 1;
}

void ReadFont(char *field, const char *value) {
    const char *p = SkipWhiteSpace(value);
    std::strncpy(field, p, kFontTextLength);
    field[kFontTextLength] = '\0';
    if (char *semicolon = std::strchr(field, ';')) *semicolon = '\0';
    if (char *blank = std::strchr(field, ' ')) *blank = '\0';
}

void SetText(char **field, const char *value) {
    std::string text = CutAtSemicolon(value);
    FreeMemo(*field);
    *field = StrDup(CleanString(text.data()));
}

void ReadDimWeights(const char *value, int line) {
    const char *code = SkipWhiteSpace(value);
    if (std::strlen(code) < 2) return;
    int type = 0;
    if (std::strncmp(code, "AA", 2) == 0)
        type = 1;
    else if (std::strncmp(code, "AC", 2) == 0)
        type = 2;
    else if (std::strncmp(code, "AD", 2) == 0)
        type = 3;
    else if (std::strncmp(code, "AN", 2) == 0)
        type = 4;
    else
        type = GetSignalType(code);
    if (type <= 0 || type >= kSignalTypeRows) return;
    // Up to six numbers as "%lf %lf %lf %lf %lf %lf" reads them, one at a
    // time so that each can be judged where its reading stopped.
    // A text that ends right after the code is "%lf"'s end of input, not
    // "no number": it takes the argument-count message.
    double read[6] = {};
    int count = 0;
    bool endOfText = false;
    for (const char *field = code + 2; count < 6; ++count) {
        int used = 0;
        const int result = std::sscanf(field, "%lf%n", &read[count], &used);
        endOfText = result == EOF;
        if (result != 1) break;
        // Up to the fifth number another one may follow.
        CheckSourceNumberEnd(field, field + used, count < 5 ? Semicolon::kBeforeNumber : Semicolon::kBeginsComment);
        if (count < 5) CheckSourceListGoesOn("DIM_WEIGHTS", field + used);
        CheckSourceFinite(read[count], field);
        field += used;
    }
    if (count == 0 && !endOfText) return;
    double gv = read[0], gg = read[1], gp = read[2], g1 = read[3], g2 = read[4];
    const double weight = read[5];
    if (count < 5) VelkPrintError("Error: Wrong number of arguments in DIM_WEIGHTS definition !");
    // A negative factor among others whose sum is above 0 would pass the sum
    // checks and rate its signals above 1 (1 1 1 -0.5 1.5): refused as in a
    // SIGNALS line, naming the dimension and the line.
    const std::string place = VelkFormat(", DIM_WEIGHTS %.2s, line %d", code, line);
    const char *names[5] = {"gv", "gg", "gp", "G_1", "G_2"};
    for (int i = 0; i < 5; ++i)
        if (read[i] < 0.0) VelkPrintError((VelkFormat("Error: %s = %f < 0.0", names[i], read[i]) + place).c_str());
    double *const velk[] = {&gv, &gg, &gp};
    if (ScaleFactorGroup(velk, 3, "gv + gg + gp", place) <= 0)
        VelkPrintError("Error: Wrong DIM_WEIGHTS definition gv + gg + gp < 0 !");
    double *const methods[] = {&g1, &g2};
    if (ScaleFactorGroup(methods, 2, "G_1 + G_2", place) <= 0)
        VelkPrintError("Error: Wrong DIM_WEIGHTS definition g1 + g2 < 0 !");
    // The sixth value becomes the weight of every signal of the dimension
    // only when it is above -1; -1 and below mean "not given". A value
    // between -1 and 0 would be applied as a negative weight and is refused;
    // 0 takes the dimension's signals out of their load case's rating.
    if (count == 6 && weight > -1 && weight < 0) VelkPrintError("Error: Wrong DIM_WEIGHTS definition weight < 0 !");
    UnitTable *table = WS->outputUnits;
    table->dimG_V[type] = gv;
    table->dimG_G[type] = gg;
    table->dimG_P[type] = gp;
    table->dimG_1[type] = g1;
    table->dimG_2[type] = g2;
    if (count == 6) table->dimWF[type] = weight;
    table->dimWeightsGiven[type] = 1;
}

void OpenParamFile(BlockState *state, const char *value) {
    if (state->blockLines != 0) VelkPrintError("Error: Mixing parameter file and global parameters not allowed !");
    std::string text = CutAtSemicolon(value);
    // Trailing white space goes; blanks inside the path stay.
    size_t end = text.size();
    while (end > 0 && c_isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    text.resize(end);
    const char *path = SkipWhiteSpace(text.c_str());
    state->paramPath = path;
    FreeMemo(WS->paramFileName);
    WS->paramFileName = StrDup(path);
    WS->paramFile = OpenInputFile(path, "rb");
    if (WS->paramFile == nullptr) VelkPrintError("Error: Can't open crypted parameter file !");
    const std::string keyPath = VelkKeyFilePath(WS->installDir);
    std::string keyFault;
    if (VelkReadKeyFile(OpenInputFile(keyPath.c_str(), "rb"), &state->keys, &keyFault) != 0)
        VelkPrintError(VelkKeyFileMessage(keyPath, keyFault).c_str());
    if (!VelkDecryptHeader(WS->paramFile, state->keys.inputKey))
        VelkPrintError("Error: Crypted parameter file has wrong format !");
    char *password = VelkDecryptPassword(WS->paramFile, state->keys.inputKey, nullptr);
    if (password == nullptr) VelkPrintError("Error: Crypted parameter file seems to be damaged !");
    // The line reader stops at a block that is not whole: a file cut inside
    // its last block would lose the end of its last line without a word.
    if (!VelkTextIsWholeBlocks(WS->paramFile))
        VelkFatal("Error: Crypted parameter file %s is cut short: its text is not a whole number of 8-byte blocks !",
                  path);
    WS->paramPassword = password;
    WS->paramsFromEncryptedFile = 1;
    VelkSkipTextByteOrderMark(WS->paramFile, state->keys.inputKey, &state->leftover);
}

// A deciphered line that fills the buffer and ends in a carriage return (a
// line of 4094 or 4095 characters) may have its line end cut there: the rest
// of a run of carriage returns and its line feed come as the next pieces.
// Reads them and gives the line with its line end; a line that goes on, or a
// text that ends behind two or more carriage returns, stays as it was for
// the checks to name.
int JoinCutLineEnd(BlockState *state, char *line, int length) {
    char rest[kLineBufferSize];
    for (;;) {
        const int more = VelkDecryptLine(WS->paramFile, state->keys.inputKey, &state->leftover, rest,
                                         static_cast<size_t>(kLineBufferSize));
        int crs = 0;
        while (crs < more && rest[crs] == '\r') ++crs;
        if (crs == more && more == kLineBufferSize - 1) continue;  // carriage returns only: the run goes on
        if (crs < more && rest[crs] == '\n') {
            // The line end, behind the run that DropCarriageReturn then drops.
            line[length - 1] = '\n';
            return length;
        }
        // The end of the text behind a single carriage return: the line's end.
        if (more == 0 && line[length - 2] != '\r') line[--length] = '\0';
        return length;
    }
}

// The next line of the block, from the encrypted file while one is open.
bool NextLine(BlockState *state, char *line) {
    if (WS->paramFile != nullptr) {
        int length = VelkDecryptLine(WS->paramFile, state->keys.inputKey, &state->leftover, line,
                                     static_cast<size_t>(kLineBufferSize));
        if (length == 0) return false;
        if (length == kLineBufferSize - 1 && line[length - 1] == '\r') length = JoinCutLineEnd(state, line, length);
        length = static_cast<int>(DropCarriageReturn(line, static_cast<size_t>(length)));
        CheckLineBytes(line, static_cast<size_t>(length), *state->lineCounter + 1, state->paramPath.c_str());
        if (length >= kMaxLineLength + 1 && line[length - 1] != '\n')
            VelkFatal("Error: line %d of file %s is longer than 4095 characters",
                                      *state->lineCounter + 1, state->paramPath.c_str());
        // A whole line now: one without its line feed is the text's last, and
        // a carriage return as its last byte is its line end.
        if (line[length - 1] == '\r') line[--length] = '\0';
        WS->paramText = VelkCatString(WS->paramText, line, &WS->paramTextUsed, &WS->paramTextCapacity);
        ++*state->lineCounter;
        SetNumberSource(state->paramPath.c_str(), *state->lineCounter);
        return true;
    }
    return ReadControlLine(state->controlFile, line, state->lineCounter);
}

// --- The keyword table -----------------------------------------------------

// What a keyword line does with its value.
enum class Kind {
    kNumber,            // a number into `real`
    kWholeNumber,       // a number that must be whole, into `whole`
    kIntervalFraction,  // a number in (0, 1] into `real`, checked at once
    kPostProcessor,     // the post-processor code of the value into `code`
    kOffWhenNo,         // a value beginning with n or N sets `whole` to 0
    kTimes,             // T_MIN/T_MAX: a number, x or automatic each, into `real` and `real2`
    kNumberPair,        // two numbers into `real` and `real2`; a missing one leaves its field
    kNormValue,         // extremum, a rating-type word (into `whole`) or a number (into `real`)
    kIsoNameMasks,      // two words; one beginning with n or N sets `whole` or `whole2` to 1
    kFont,              // one word of at most 100 characters into `font`
    kText,              // a trimmed text into `text`
    kYesNo,             // 1 when the value holds a y or a Y, else 0, into `whole`
    kDimWeights,        // a row of the output unit table's DIM_WEIGHTS columns
    kParamFile,         // the rest of the block comes from the encrypted parameter file
    kDeprecated,        // ends the run
    kEnd,               // ends the block
};

// Where the value begins: right after the keyword, or one character later
// (the separator, never beyond the end of the line).
enum class ValueStart { kRightAfter, kAfterSeparator };

constexpr int kFontFieldSize = sizeof(GlobalParams::FONT_SMALL);

// The fields of the record that a keyword sets.
struct Target {
    double GlobalParams::*real = nullptr;
    double GlobalParams::*real2 = nullptr;
    int32_t GlobalParams::*whole = nullptr;
    int32_t GlobalParams::*whole2 = nullptr;
    uint8_t GlobalParams::*code = nullptr;
    char *GlobalParams::*text = nullptr;
    char (GlobalParams::*font)[kFontFieldSize] = nullptr;
};

struct Keyword {
    const char *text;  // an exact prefix of the line
    Kind kind;
    ValueStart start;
    Mark mark;
    Target to;
};

using P = GlobalParams;
constexpr ValueStart kRightAfter = ValueStart::kRightAfter;
constexpr ValueStart kAfterSeparator = ValueStart::kAfterSeparator;

// In the order they are tried; the first keyword that begins the line wins,
// so a longer word that begins with a keyword is read as that keyword. K
// must be followed by a blank, so that K_V, K_G and K_P never match it.
constexpr Keyword kKeywords[] = {
    {"K ", Kind::kWholeNumber, kRightAfter, kMarkK, {.whole = &P::K}},
    {"D_MIN", Kind::kNumber, kAfterSeparator, kMarkD_MIN, {.real = &P::D_MIN}},
    {"D_MAX", Kind::kNumber, kAfterSeparator, kMarkD_MAX, {.real = &P::D_MAX}},
    {"K_V", Kind::kWholeNumber, kAfterSeparator, kMarkK_V, {.whole = &P::K_V}},
    {"K_G", Kind::kWholeNumber, kAfterSeparator, kMarkK_G, {.whole = &P::K_G}},
    {"K_P", Kind::kWholeNumber, kAfterSeparator, kMarkK_P, {.whole = &P::K_P}},
    {"G_V", Kind::kNumber, kAfterSeparator, kMarkG_V, {.real = &P::G_V}},
    {"G_G", Kind::kNumber, kAfterSeparator, kMarkG_G, {.real = &P::G_G}},
    {"G_P", Kind::kNumber, kAfterSeparator, kMarkG_P, {.real = &P::G_P}},
    {"G_1", Kind::kNumber, kAfterSeparator, kMarkG_1, {.real = &P::G_1}},
    {"G_2", Kind::kNumber, kAfterSeparator, kMarkG_2, {.real = &P::G_2}},
    {"INT_MIN", Kind::kIntervalFraction, kRightAfter, kMarkINT_MIN, {.real = &P::INT_MIN_}},
    {"A_THRES", Kind::kNumber, kAfterSeparator, kMarkA_THRES, {.real = &P::A_THRES}},
    {"B_THRES", Kind::kNumber, kAfterSeparator, kMarkB_THRES, {.real = &P::B_THRES}},
    {"A_EVAL", Kind::kNumber, kAfterSeparator, kMarkA_EVAL, {.real = &P::A_EVAL}},
    {"MIN_NORM", Kind::kNumber, kAfterSeparator, kMarkMIN_NORM, {.real = &P::MIN_NORM}},
    {"OUTPUT_FORMAT", Kind::kPostProcessor, kAfterSeparator, kMarkOUTPUT_FORMAT, {.code = &P::OUTPUT_FORMAT}},
    {"EXPORT_CURVES", Kind::kOffWhenNo, kRightAfter, kNoMark, {.whole = &P::EXPORT_CURVES}},
    {"T_MIN/T_MAX", Kind::kTimes, kRightAfter, kMarkTimes, {.real = &P::T_MIN, .real2 = &P::T_MAX}},
    {"a_0/b_0", Kind::kNumberPair, kRightAfter, kMarkInnerOuter, {.real = &P::a_0, .real2 = &P::b_0}},
    {"a_sigma/b_sigma", Kind::kNumberPair, kRightAfter, kMarkSigmas, {.real = &P::a_sigma, .real2 = &P::b_sigma}},
    {"Y_NORM", Kind::kNormValue, kRightAfter, kMarkY_NORM, {.real = &P::Y_NORM, .whole = &P::yNormType}},
    {"PreT_LC/PostT_LC", Kind::kNumberPair, kRightAfter, kMarkMargins, {.real = &P::PreT_LC, .real2 = &P::PostT_LC}},
    {"ISONAME_1-2/11-12", Kind::kIsoNameMasks, kRightAfter, kMarkIsoName,
     {.whole = &P::maskIsoChars1to2, .whole2 = &P::maskIsoChars11to12}},
    {"B_DELTA_END", Kind::kNumber, kRightAfter, kMarkB_DELTA_END, {.real = &P::B_DELTA_END}},
    {"FONT_SMALL", Kind::kFont, kRightAfter, kMarkFONT_SMALL, {.font = &P::FONT_SMALL}},
    {"FONT_LARGE", Kind::kFont, kRightAfter, kMarkFONT_LARGE, {.font = &P::FONT_LARGE}},
    {"DES_MOD", Kind::kText, kRightAfter, kNoMark, {.text = &P::DES_MOD}},
    {"DES_GLO", Kind::kText, kRightAfter, kNoMark, {.text = &P::DES_GLO}},
    {"WF_NORM", Kind::kYesNo, kRightAfter, kMarkWF_NORM, {.whole = &P::WF_NORM}},
    {"DIM_WEIGHTS", Kind::kDimWeights, kRightAfter, kNoMark, {}},
    {"PARAM_FILE", Kind::kParamFile, kRightAfter, kNoMark, {}},
    {"T_UNIT", Kind::kDeprecated, kRightAfter, kNoMark, {}},
    {"END GLOBAL_PARAMETERS", Kind::kEnd, kRightAfter, kNoMark, {}},
};

const char *ValueOf(const char *line, const Keyword &keyword) {
    const char *value = line + std::strlen(keyword.text);
    if (keyword.start == kAfterSeparator && *value != '\0') ++value;
    return value;
}

// The keyword as messages name it (K without its blank).
std::string NameOf(const Keyword &keyword) { return std::string(keyword.text, std::strcspn(keyword.text, " ")); }

[[noreturn]] void UnknownKeyword(const char *keyword, int line) {
    VelkFatal("Error: Unknown keyword: |%s| ... in line %d", keyword, line);
}

// The post-processor code of a program name: the first of the letters E, H,
// L, P (any case) gives 1, 2, 4 or 5. Without one the HTML output is switched
// off, with a message, and the code is 1.
int DetermineOutputFmt(const char *text) {
    if (text != nullptr) {
        for (const char *p = text; *p != '\0'; ++p) {
            switch (std::toupper(static_cast<unsigned char>(*p))) {
                case 'E': return OutputFormatCode(OutputFormat::kNone);
                case 'H': return OutputFormatCode(OutputFormat::kHyperGraph);
                case 'L': return OutputFormatCode(OutputFormat::kLsPrePost);
                case 'P': return OutputFormatCode(OutputFormat::kPamView);
                default: break;
            }
        }
    }
    const std::string message = VelkFormat("Unknown postprozessor program: %s!\n", Shown(text));
    std::fputs(message.c_str(), stderr);
    std::fputs("Hypergraph, LSPOST and Pamview are supported.\n", stderr);
    std::fputs("No HTML output is created.\n", stderr);
    WS->noHtml = 1;
    return OutputFormatCode(OutputFormat::kNone);
}

// Handles one keyword line; false at the block's END line.
bool ReadKeyword(BlockState *state, GlobalParams *params, const char *line) {
    const int lineNumber = *state->lineCounter;
    for (const Keyword &keyword : kKeywords) {
        if (!StartsWith(line, keyword.text)) continue;
        const char *value = ValueOf(line, keyword);
        const Target &to = keyword.to;
        switch (keyword.kind) {
            case Kind::kNumber: params->*to.real = ReadNumber(value); break;
            case Kind::kWholeNumber:
                ReadInteger(value, &(params->*to.whole), NameOf(keyword).c_str(), lineNumber);
                break;
            case Kind::kIntervalFraction: {
                const double number = ReadNumber(value);
                params->*to.real = number;
                if (!(number > 0 && number <= 1))
                    VelkFatal("Error: %s %f out of bounds (0-1) in line %d", keyword.text, number, lineNumber);
                break;
            }
            case Kind::kPostProcessor: params->*to.code = static_cast<uint8_t>(DetermineOutputFmt(value)); break;
            case Kind::kOffWhenNo: {
                const std::string text = CutAtSemicolon(value);
                const char *p = SkipWhiteSpace(text.c_str());
                if (*p == 'n' || *p == 'N') params->*to.whole = 0;
                break;
            }
            case Kind::kTimes:
                ReadTimes(value, &(params->*to.real), &(params->*to.real2), lineNumber);
                params->timesLine = lineNumber;
                break;
            case Kind::kNumberPair:
                ReadNumberPair(keyword.text, value, &(params->*to.real), &(params->*to.real2));
                break;
            case Kind::kNormValue: ReadYNorm(value, &(params->*to.real), &(params->*to.whole)); break;
            case Kind::kIsoNameMasks: ReadIsoNames(value, &(params->*to.whole), &(params->*to.whole2)); break;
            case Kind::kFont: ReadFont(params->*to.font, value); break;
            case Kind::kText: SetText(&(params->*to.text), value); break;
            case Kind::kYesNo: params->*to.whole = HasChar(value, 'y', 'Y') ? 1 : 0; break;
            case Kind::kDimWeights: ReadDimWeights(value, lineNumber); break;
            case Kind::kParamFile: OpenParamFile(state, value); break;
            case Kind::kDeprecated: VelkFatal("Error: found deprecated keyword %s !", keyword.text);
            case Kind::kEnd: return false;
        }
        if (keyword.mark != kNoMark) state->marks[keyword.mark] = true;
        return true;
    }
    UnknownKeyword(line, lineNumber);
}

// --- Terminal questions --------------------------------------------------

void Ask(const char *prompt) {
    std::fputs(prompt, stderr);
    std::fputs("\n", stderr);
}

void DiscardRestOfLine() {
    int c = 0;
    while ((c = std::getchar()) != '\n' && c != EOF) {
    }
}

constexpr const char *kBlock = "GLOBAL_PARAMETERS";

// One blank-separated word of at most 100 characters; empty at the end of the input.
std::string AskWord(const char *prompt) {
    Ask(prompt);
    char word[kFontTextLength + 1];
    if (std::scanf("%100s", word) != 1) word[0] = '\0';
    return word;
}

// A question for a number whose field has a default: an answer that begins
// with a number replaces it; another word, or none at the end of the input (a
// batch job), keeps the default. What the messages call the answer, and the
// keyword that gives it in the control file.
void AskNumber(const char *prompt, double *field, const char *answer, const char *keyword) {
    ReadDefaultedNumberAnswer(AskWord(prompt), {answer, keyword, kBlock}, field);
}

// line: the block's last line, where the questions are asked.
void AskTablePrompts(GlobalParams *params, const bool *marks, int line) {
    struct Prompt {
        const char *text;
        int32_t *integer;
        double *real;
        const char *keyword;
    };
    const Prompt prompts[kPromptTableMarks] = {
        {"Enter exponent K for the corridor method:", &params->K, nullptr, "K"},
        {"Enter D_MIN for the phase correlation:", nullptr, &params->D_MIN, "D_MIN"},
        {"Enter D_MAX for the phase correlation:", nullptr, &params->D_MAX, "D_MAX"},
        {"Enter exponent K_V for the progression rating of the cross correlation:", &params->K_V, nullptr, "K_V"},
        {"Enter exponent K_G for the size rating of the cross correlation:", &params->K_G, nullptr, "K_G"},
        {"Enter exponent K_P for the phase rating of the cross correlation:", &params->K_P, nullptr, "K_P"},
        {"Enter factor G_V for the progression rating of the cross correlation:", nullptr, &params->G_V, "G_V"},
        {"Enter factor G_G for the size rating of the cross correlation:", nullptr, &params->G_G, "G_G"},
        {"Enter factor G_P for the phase rating of the cross correlation:", nullptr, &params->G_P, "G_P"},
        {"Enter factor G_1 for the corridor correlation:", nullptr, &params->G_1, "G_1"},
        {"Enter factor G_2 for the cross correlation:", nullptr, &params->G_2, "G_2"},
        {"Enter the minimum time interval INT_MIN for the cross correlation:", nullptr, &params->INT_MIN_, "INT_MIN"},
        {"Enter the threshold value A_THRES for the calculation of the start of evaluation interval:", nullptr,
         &params->A_THRES, "A_THRES"},
        {"Enter the threshold value B_THRES for the calculation of the end of the evaluation interval:", nullptr,
         &params->B_THRES, "B_THRES"},
        {"Enter A_EVAL to enlarge the the evaluation interval:", nullptr, &params->A_EVAL, "A_EVAL"},
        {"Enter MIN_NORM to define 'small signals':", nullptr, &params->MIN_NORM, "MIN_NORM"},
        {"Enter the program used to create the curve images:", nullptr, nullptr, "OUTPUT_FORMAT"},
    };
    for (int i = 0; i < kPromptTableMarks; ++i) {
        if (marks[i]) continue;
        const Prompt &prompt = prompts[i];
        Ask(prompt.text);
        // These fields have no default: an answer that is no number, or none
        // at all, ends the run naming the keyword.
        const RequiredAnswer question{prompt.keyword, prompt.keyword, kBlock};
        if (prompt.integer != nullptr) {
            double written = 0;
            *prompt.integer = ReadWholeNumberAnswer(question, &written);
            CheckWhole(written, *prompt.integer, prompt.keyword, line);
        } else if (prompt.real != nullptr) {
            *prompt.real = ReadNumberAnswer(question);
        } else {
            // The program is named by one character.
            char answer[2] = "";
            if (std::scanf("%c", &answer[0]) != 1) NoAnswerQuit(question);
            params->OUTPUT_FORMAT = static_cast<uint8_t>(DetermineOutputFmt(answer));
        }
        DiscardRestOfLine();
    }
}

void AskWordPrompts(GlobalParams *params, const bool *marks) {
    if (params->DES_MOD == nullptr) {
        std::string word = AskWord("Enter modell description (DES_MOD):");
        params->DES_MOD = StrDup(CleanString(word.data()));
    }
    if (params->DES_GLO == nullptr) {
        std::string word = AskWord("Enter evaluation basis (DES_GLO):");
        params->DES_GLO = StrDup(CleanString(word.data()));
    }
    if (!marks[kMarkTimes]) {
        AskNumber("Specify global t_min:", &params->T_MIN, "t_min", "T_MIN/T_MAX");
        AskNumber("Specify global t_max:", &params->T_MAX, "t_max", "T_MIN/T_MAX");
    }
    if (!marks[kMarkInnerOuter]) {
        AskNumber("Specify global inner corridor scale factor a_0:", &params->a_0, "a_0", "a_0/b_0");
        AskNumber("Specify global outer corridor scale factor b_0:", &params->b_0, "b_0", "a_0/b_0");
    }
    if (!marks[kMarkSigmas]) {
        AskNumber("Specify global inner corridor standard deviation factor a_sigma:", &params->a_sigma, "a_sigma",
                  "a_sigma/b_sigma");
        AskNumber("Specify global outer corridor standard deviation factor b_sigma:", &params->b_sigma, "b_sigma",
                  "a_sigma/b_sigma");
    }
    if (!marks[kMarkY_NORM])
        AskNumber("Specify global reference value for the corridor method Y_norm:", &params->Y_NORM, "Y_norm",
                  "Y_NORM");
    if (!marks[kMarkMargins]) {
        AskNumber("Specify global diagram margin before the evaluation interval PreT_LC:", &params->PreT_LC, "PreT_LC",
                  "PreT_LC/PostT_LC");
        AskNumber("Specify global diagram margin after the evaluation interval PostT_LC:", &params->PostT_LC,
                  "PostT_LC", "PreT_LC/PostT_LC");
    }
    if (!marks[kMarkIsoName]) {
        if (HasChar(AskWord("Ignore testobject and seat position (character 1-2) in iso names (y/n) ?").c_str(), 'y',
                    'Y'))
            params->maskIsoChars1to2 = 1;
        if (HasChar(AskWord("Ignore fine location (character 11-12) in iso names (y/n) ?").c_str(), 'y', 'Y'))
            params->maskIsoChars11to12 = 1;
    }
    if (!marks[kMarkB_DELTA_END]) {
        // The number the answer begins with; another word, or none at the end
        // of the input, gives 0, which is also the default.
        params->B_DELTA_END = 0;
        AskNumber("Enter the margin to shorten the evaluation interval:", &params->B_DELTA_END, "B_DELTA_END",
                  "B_DELTA_END");
    }
    if (!marks[kMarkFONT_SMALL]) {
        const std::string word = AskWord("Enter small font size for html reports:");
        std::strcpy(params->FONT_SMALL, word.c_str());
    }
    if (!marks[kMarkFONT_LARGE]) {
        const std::string word = AskWord("Enter large font size for html reports:");
        std::strcpy(params->FONT_LARGE, word.c_str());
    }
    if (!marks[kMarkWF_NORM]) {
        const std::string word = AskWord("WF_NORM not defined. Should all weighting factors be normalized (y/n) ?");
        if (HasChar(word.c_str(), 'y', 'Y'))
            params->WF_NORM = 1;
        else if (HasChar(word.c_str(), 'n', 'N'))
            params->WF_NORM = 0;
    }
}

// --- End checks ----------------------------------------------------------

void CheckGlobal(const char *name, double value, double min, double max) {
    CheckParameterAndQuit("Global", name, value, min, max);
}

void EndChecks(GlobalParams *params) {
    if (const char *extension = CurveExtension(OutputFormatOf(params->OUTPUT_FORMAT)))
        params->curveExtension = StrDup(extension);
    CheckGlobal("A_EVAL", params->A_EVAL, 0, 1);
    CheckGlobal("A_THRES", params->A_THRES, 0, 1);
    CheckGlobal("B_THRES", params->B_THRES, 0, 1);
    CheckGlobal("B_DELTA_END", params->B_DELTA_END, 0, 1);
    if (ReadWholeNumber(params->FONT_SMALL) < 1) VelkPrintError("\nError: global parameter FONT_SMALL <= 0!\nQuitting!\n");
    if (ReadWholeNumber(params->FONT_LARGE) < 1) VelkPrintError("\nError: global parameter FONT_LARGE <= 0!\nQuitting!\n");
    CheckGlobal("MIN_NORM", params->MIN_NORM, 0, 1);
    CheckGlobal("a0", params->a_0, 0, kOpenUpperBound);
    if (!(params->a_0 < params->b_0)) VelkPrintError("\nError: global parameter b0 <= a0!\nQuitting!\n");
    CheckGlobal("a_sigma", params->a_sigma, 0, 1);
    CheckGlobal("b_sigma", params->b_sigma, 0, 1);
    CheckGlobal("G_1", params->G_1, 0, kOpenUpperBound);
    CheckGlobal("K", params->K, 1, kOpenUpperBound);
    CheckGlobal("D_MIN", params->D_MIN, 0, 1);
    CheckGlobal("D_MAX", params->D_MAX, 0, 1);
    CheckGlobal("G_V", params->G_V, 0, kOpenUpperBound);
    CheckGlobal("G_P", params->G_P, 0, kOpenUpperBound);
    CheckGlobal("G_G", params->G_G, 0, kOpenUpperBound);
    CheckGlobal("G_2", params->G_2, 0, kOpenUpperBound);
    // Each at most 9e40, so their sum is finite.
    double *const velk[] = {&params->G_V, &params->G_G, &params->G_P};
    ScaleFactorGroup(velk, 3, "G_V + G_G + G_P", " in the GLOBAL_PARAMETERS block");
    CheckGlobal("INT_MIN", params->INT_MIN_, 0, 1);
    CheckGlobal("K_V", params->K_V, 1, kOpenUpperBound);
    CheckGlobal("K_P", params->K_P, 1, kOpenUpperBound);
    CheckGlobal("K_G", params->K_G, 1, kOpenUpperBound);
}

GlobalParams *NewParams() {
    if (GlobalParams *old = WS->params) {
        FreeMemo(old->DES_MOD);
        FreeMemo(old->DES_GLO);
        FreeMemo(old->curveExtension);
        FreeMemo(WS->params);
    }
    GlobalParams *params = GetMemoOf<GlobalParams>();
    params->T_MIN = -kUnset;
    params->T_MAX = kUnset;
    params->Y_NORM = kUnset;
    params->a_0 = 1.0;
    params->b_0 = 1.0;
    params->WF_NORM = kNotGiven;
    params->EXPORT_CURVES = 1;
    std::strcpy(params->FONT_SMALL, "small");
    std::strcpy(params->FONT_LARGE, "medium");
    params->envelopeTests = 1;
    const char *names[kRatingTypeCount] = {"corridor", "peak", "peak low with 5 points", "peak low",
                                           "peak high with 5 points", "peak high"};
    for (int i = 0; i < kRatingTypeCount; ++i) std::strcpy(params->ratingTypeNames[i], names[i]);
    WS->params = params;
    return params;
}

}  // namespace

int ReadGlobalParams(FILE *controlFile, int *lineCounter) {
    GlobalParams *params = NewParams();
    for (double &weight : WS->outputUnits->dimWF) weight = -1.0;

    BlockState state;
    state.controlFile = controlFile;
    state.lineCounter = lineCounter;
    char line[kLineBufferSize];
    while (NextLine(&state, line)) {
        if (line[0] == '#') continue;
        const char *kw = SkipBlanks(line);
        if (IsLineEnd(*kw)) {
            ++state.blockLines;
            continue;
        }
        if (!ReadKeyword(&state, params, kw)) break;
        ++state.blockLines;
    }

    if (WS->paramsFromEncryptedFile && WS->paramFile != nullptr) {
        // The rest of the block in the control file may hold only comments and blank lines.
        while (ReadControlLine(controlFile, line, lineCounter)) {
            if (line[0] == '#') continue;
            const char *kw = SkipBlanks(line);
            if (IsLineEnd(*kw)) continue;
            if (StartsWith(kw, "END GLOBAL_PARAMETERS")) break;
            UnknownKeyword(kw, *lineCounter);
        }
    } else {
        AskTablePrompts(params, state.marks, *lineCounter);
        AskWordPrompts(params, state.marks);
    }
    EndChecks(params);
    return 0;
}
