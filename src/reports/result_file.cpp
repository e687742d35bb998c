#include "reports/result_file.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <string>

#include "base/input_files.h"
#include "base/memory.h"
#include "base/message_format.h"
#include "base/messages.h"
#include "base/output_files.h"
#include "base/text_helpers.h"
#include "control/output_names.h"
#include "control/rated_cases.h"
#include "control/version.h"
#include "crypt/encrypted_file.h"
#include "crypt/key_file.h"

namespace {

constexpr const char *kLongDashLine =
    "--------------------------------------------------------------------------------\n";
constexpr const char *kShortDashLine = "--------------------------------------\n";

// Field widths of the tables (ten characters) and of the rating lines (nine).
constexpr int kTableWidth = 9;
constexpr int kRatingWidth = 8;
constexpr int kMinNameWidth = 6;
constexpr int kMinFileWidth = 7;

// Allowances of the ISO/TS 18571 phase, magnitude and slope scores.
constexpr double kIsoEpsPhase = 0.2;
constexpr double kIsoEpsMagnitude = 0.5;
constexpr double kIsoEpsSlope = 2.0;

// The number text of the value centred in a field of width + 1 characters,
// an odd spare blank on the left; a text longer than the field unpadded.
std::string CentredNumber(int width, double value) {
    char text[kPrintResultBuffer];
    const int n = PrintResult(text, value);
    const int spare = width + 1 - n;
    const int right = spare / 2;
    const int left = spare - right;
    std::string field;
    if (left > 0) field.append(static_cast<size_t>(left), ' ');
    field.append(text, static_cast<size_t>(n));
    if (right > 0) field.append(static_cast<size_t>(right), ' ');
    return field;
}

// Everything written goes to the file and, in the same order, to the copy.
struct Writer {
    FILE *file;
    char *copy;
    int32_t *used;
    int32_t *capacity;

    bool separated = true;  // the last character of the tables is a blank or a line feed

    void Put(const std::string &text) { Put(text.c_str()); }
    void Put(const char *text) {
        std::fputs(text, file);
        copy = VelkCatString(copy, text, used, capacity);
        if (const size_t n = std::strlen(text)) separated = text[n - 1] == ' ' || text[n - 1] == '\n';
    }
    void Value(int width, double value) { copy = WriteFloatValue(file, width, copy, value, used, capacity); }
    // A table column keeps at least one blank before it: a number that fills
    // or overflows its field (forces in N, five integer digits) right behind
    // a name or a full field gets one, and the columns behind it move to the
    // right. Where a blank already stands, the row is as it always was.
    void Field(double value) {
        std::string field = CentredNumber(kTableWidth, value);
        if (!separated && field.front() != ' ') field.insert(field.begin(), ' ');
        Put(field);
    }
};

// The name column: right-aligned in the longest name's width, optionally
// padded behind to the six characters of the head.
std::string NameCell(const Signal &signal, int nameWidth, bool padToHead) {
    std::string cell = VelkFormat("%*s", nameWidth, OrEmpty(signal.name));
    if (padToHead && cell.size() < static_cast<size_t>(kMinNameWidth)) cell.resize(kMinNameWidth, ' ');
    return cell;
}

void WriteIso18571Tables(Writer &out, const Loadcase &loadcase, const std::string &nameHead, int nameWidth) {
    out.Put(nameHead);
    out.Put("     WF      T_norm     t_min     t_max       w_z       w_p       w_m       w_s       a_0       b_0"
            "     eps_p     eps_m     eps_s\n");
    for (int i = 0; i < loadcase.signalCount; ++i) {
        const Signal &s = loadcase.signals[i];
        out.Put(NameCell(s, nameWidth, false));
        for (double v : {s.WF, s.Y_norm, s.t_min, s.t_max, s.g_1, s.g_P, s.g_G, s.g_V, s.a_0, s.b_0, kIsoEpsPhase,
                         kIsoEpsMagnitude, kIsoEpsSlope})
            out.Field(v);
        out.Put("\n");
    }
    out.Put("Results:\n");
    out.Put(nameHead);
    out.Put("   deltaI    deltaO         Z       rho        m0        Ep        Em        Es        R      Grade\n");
    for (int i = 0; i < loadcase.signalCount; ++i) {
        const Signal &s = loadcase.signals[i];
        out.Put(NameCell(s, nameWidth, true));
        for (double v : {s.a_0 * s.Y_norm, s.b_0 * s.Y_norm, s.C1, s.K, s.m0, s.P, s.G, s.V, s.C3}) out.Field(v);
        out.Put(GradeWord(s.C3));
        out.Put("\n");
    }
}

void WriteVelkTables(Writer &out, const Loadcase &loadcase, const std::string &nameHead, int nameWidth,
                     int fileWidth) {
    out.Put(nameHead);
    out.Put("     WF      Y_norm    t_min     t_max      g_V       g_G       g_P       g_1       g_2       a_0"
            "       b_0      a_t");
    out.Put(std::string(static_cast<size_t>(fileWidth - 3), ' '));
    out.Put("a_sigma  b_sigma   D_min    D_max\n");
    for (int i = 0; i < loadcase.signalCount; ++i) {
        const Signal &s = loadcase.signals[i];
        out.Put(NameCell(s, nameWidth, false));
        for (double v : {s.WF, s.Y_norm, s.t_min, s.t_max, s.g_V, s.g_G, s.g_P, s.g_1, s.g_2, s.a_0, s.b_0})
            out.Field(v);
        out.Put(VelkFormat(" %-*s", fileWidth, s.corridorFile != nullptr ? s.corridorFile : "NOTSPEC"));
        for (double v : {s.a_sigma, s.b_sigma, s.D_min, s.D_max}) out.Field(v);
        out.Put("\n");
    }
    out.Put("Results:\n");
    out.Put(nameHead);
    out.Put("     C1        C2        C3        K         m0       delta      V         G         P      t_inter\n");
    for (int i = 0; i < loadcase.signalCount; ++i) {
        const Signal &s = loadcase.signals[i];
        out.Put(NameCell(s, nameWidth, true));
        for (double v : {s.C1, s.C2, s.C3, s.K, s.m0, s.m0 * s.t_inter, s.V, s.G, s.P, s.t_inter}) out.Field(v);
        out.Put("\n");
    }
}

// "Loadcase Rating: ", "Subloadcase Rating: " and "Total Result: " lines;
// ISO/TS 18571 ratings stand in parentheses.
void WriteRatingLine(Writer &out, const char *head, double rating, bool parenthesised) {
    out.Put(head);
    if (parenthesised) out.Put("(");
    out.Value(kRatingWidth, rating);
    if (parenthesised) out.Put(")");
    out.Put("\n");
}

void WriteCaseHead(Writer &out, const char *nameFormat, const Loadcase &loadcase) {
    out.Put(VelkFormat(nameFormat, OrEmpty(loadcase.NAM_LC)));
    out.Put(VelkFormat("%s\n", OrEmpty(loadcase.DES_LC)));
    out.Put(VelkFormat("Weight: %f\n", loadcase.WF_LC));
}

void WriteGlobalParameters(Writer &out, const GlobalParams &p) {
    out.Put(VelkFormat("model: %s\n", OrEmpty(p.DES_MOD)));
    out.Put(VelkFormat("%s\n", OrEmpty(p.DES_GLO)));
    out.Put(VelkFormat("Threshold value A_THRES for the calculation of the start of the evaluation interval: %f\n",
                   p.A_THRES));
    out.Put(VelkFormat("Threshold value B_THRES for the calculation of the end of the evaluation interval: %f\n",
                   p.B_THRES));
    out.Put(VelkFormat("A_EVAL to enlarge the the evaluation interval: %f\n", p.A_EVAL));
    out.Put(VelkFormat("Transition exponent        : K = %d\n", p.K));
    out.Put(VelkFormat("Rating exponents           : K_V= %d, K_G= %d, K_P= %d\n", p.K_V, p.K_G, p.K_P));
    out.Put(VelkFormat("Cross corellation weights  : G_V= %f, G_G= %f, G_P= %f\n", p.G_V, p.G_G, p.G_P));
    out.Put(VelkFormat("Weights of the 2 methods   : G_1= %f, G_2= %f\n", p.G_1, p.G_2));
    out.Put(VelkFormat("Phase limits               : D_MIN= %f, D_MAX= %f\n", p.D_MIN, p.D_MAX));
    out.Put(VelkFormat("Minimum time interval      : INT_MIN=%f\n", p.INT_MIN_));
    out.Put(VelkFormat("Margin of YNORM to reduce the evaluation end time: %f\n", p.B_DELTA_END));
    if (p.maskIsoChars1to2) out.Put("ISO name characters 1-2 ignored\n");
    if (p.maskIsoChars11to12) out.Put("ISO name characters 11-12 ignored\n");
}

// The result text, preceded by the deciphered parameters, enciphered under the
// installation's result key and the parameter file's password.
void WriteEncryptedCopy(const char *copy) {
    VelkKeys keys;
    const std::string keyPath = VelkKeyFilePath(WS->installDir);
    std::string keyFault;
    if (VelkReadKeyFile(OpenInputFile(keyPath.c_str(), "rb"), &keys, &keyFault) != 0)
        VelkPrintError(VelkKeyFileMessage(keyPath, keyFault).c_str());
    FILE *file = CreateOutputFile(kEncryptedResultFile);
    if (file == nullptr) {
        VelkPrintMessage("Error: Can't write the encrypted results file ");
        VelkPrintError(kEncryptedResultFile);
    }
    VelkEncryptHeader(file, keys.resultKey);
    VelkEncryptPassword(file, keys.resultKey, OrEmpty(WS->paramPassword));
    VelkEncryptText(file, keys.resultKey, copy);
    CloseOutputFile(file, kEncryptedResultFile);
}

}  // namespace

int PrintResult(char *buffer, double value) {
    const double a = std::fabs(value);
    const bool fixed = a < 1e-20 || (a >= 0.001 && a < 1e6);
    int length = std::snprintf(buffer, kPrintResultBuffer, fixed ? "%8.4f" : "%8.4g", value);
    if (length >= kPrintResultBuffer) length = kPrintResultBuffer - 1;
    // Only the zeros of the decimals are cut; those of an exponent are digits.
    if (std::strchr(buffer, 'e') == nullptr) {
        while (length > 1 && buffer[length - 1] == '0' && buffer[length - 2] == '0') buffer[--length] = '\0';
    }
    return length;
}

char *WriteFloatValue(FILE *file, int width, char *copy, double value, int32_t *used, int32_t *capacity) {
    const std::string field = CentredNumber(width, value);
    std::fputs(field.c_str(), file);
    return VelkCatString(copy, field.c_str(), used, capacity);
}

char *LoadcaseOutput(FILE *file, const Loadcase *loadcase, char *copy, int32_t *used, int32_t *capacity) {
    Writer out{file, copy, used, capacity};
    out.Put("Signal parameter:\n");

    size_t nameWidth = 0;
    size_t fileWidth = kMinFileWidth;
    for (int i = 0; i < loadcase->signalCount; ++i) {
        const Signal &s = loadcase->signals[i];
        if (s.name != nullptr) nameWidth = std::max(nameWidth, std::strlen(s.name));
        if (s.corridorFile != nullptr) fileWidth = std::max(fileWidth, std::strlen(s.corridorFile));
    }
    std::string nameHead = "Name";
    nameHead.resize(std::max(static_cast<size_t>(kMinNameWidth), nameWidth), ' ');

    // A name or file name beyond INT_MAX characters cannot come from a
    // control-file line, so the widths fit the printf field widths.
    if (loadcase->METHOD == kMethodIso18571)
        WriteIso18571Tables(out, *loadcase, nameHead, static_cast<int>(nameWidth));
    else
        WriteVelkTables(out, *loadcase, nameHead, static_cast<int>(nameWidth), static_cast<int>(fileWidth));
    return out.copy;
}

int OutputFile() {
    WriteToLogFile("Writing the results file\n");
    // A name the user gave with -o is written where it leads (a link, a FIFO,
    // /dev/stdout); the default name is the run's own and never followed.
    FILE *file = WS->resultFileNamed ? OpenNamedOutputFile(WS->resultFile) : CreateOutputFile(WS->resultFile);
    if (file == nullptr) {
        VelkPrintMessage("Error: Can't write the results file ");
        VelkPrintError(WS->resultFile);
    }
    int32_t used = 0;
    int32_t capacity = 0;
    Writer out{file, nullptr, &used, &capacity};
    const GlobalParams &params = *WS->params;

    out.Put(VelkFormat("*** VELKrate %s ***\n", kVelkVersion));
    const bool encrypted = WS->paramsFromEncryptedFile != 0;
    if (encrypted) {
        // The enciphered copy also carries the deciphered parameters, which
        // the plain result file never shows.
        for (const char *piece : {"Global parameter:\n", kLongDashLine, OrEmpty(WS->paramText), kLongDashLine,
                                  "Results:\n", kLongDashLine})
            out.copy = VelkCatString(out.copy, piece, &used, &capacity);
    }
    WriteGlobalParameters(out, params);

    bool anyIso18571 = false;
    for (int l = 0; l < WS->loadcaseCount; ++l) {
        const Loadcase &loadcase = WS->loadcases[l];
        const bool iso18571 = loadcase.METHOD == kMethodIso18571;
        anyIso18571 = anyIso18571 || iso18571;
        out.Put(kLongDashLine);
        WriteCaseHead(out, "Loadcase: %s\n", loadcase);
        VisitRatedCases(&WS->loadcases[l], l, [&](const Loadcase *rated, int, int subloadcaseIndex) {
            if (subloadcaseIndex >= 0) {
                out.Put(kShortDashLine);
                WriteCaseHead(out, "Subloadcase: %s\n", *rated);
            }
            out.copy = LoadcaseOutput(file, rated, out.copy, &used, &capacity);
            if (subloadcaseIndex >= 0) WriteRatingLine(out, "Subloadcase Rating: ", rated->rating, iso18571);
        });
        out.Put(kShortDashLine);
        WriteRatingLine(out, "Loadcase Rating: ", loadcase.rating, iso18571);
    }
    out.Put(kLongDashLine);
    WriteRatingLine(out, "Total Result: ", params.totalResult, anyIso18571);
    out.Put(kLongDashLine);
    CloseOutputFile(file, WS->resultFile);

    if (encrypted) WriteEncryptedCopy(out.copy);
    FreeMemo(out.copy);
    return 0;
}

const char *GradeWord(double rating) {
    if (rating > 0.94) return "   Excellent";
    if (rating > 0.8) return "   Good";
    if (rating > 0.58) return "   Fair";
    return "   Poor";
}
