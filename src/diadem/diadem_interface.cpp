// The library's outward face: the callback registry, the Export operations
// through which alone it reaches its caller, and the two entry points.
#include <cstdarg>
#include <string>

#include "diadem/diadem_internal.h"
#include "diadem/diadem_strg.h"

namespace {

// Each callback stays null until registered; a null slot makes its Export operation return 0 and
// do nothing else.
DiademMessageProc infMsgProc = nullptr;
DiademMessageProc warMsgProc = nullptr;
DiademMessageProc errMsgProc = nullptr;
DiademCategoryProc categoryProc = nullptr;
DiademFunctionProc functionProc = nullptr;
DiademFunItemProc funItemProc = nullptr;
DiademCurveProc curveProc = nullptr;

}  // namespace

// Registering again replaces the earlier callback, and registering null switches that export off.
void RegisterMessageInfo(DiademMessageProc callback) { infMsgProc = callback; }
void RegisterMessageWarn(DiademMessageProc callback) { warMsgProc = callback; }
void RegisterMessageError(DiademMessageProc callback) { errMsgProc = callback; }
void RegisterCategory(DiademCategoryProc callback) { categoryProc = callback; }
void RegisterFunction(DiademFunctionProc callback) { functionProc = callback; }
void RegisterFunItem(DiademFunItemProc callback) { funItemProc = callback; }
void RegisterCurve(DiademCurveProc callback) { curveProc = callback; }

// With no callback registered, each Export returns 0, so the library can run without any caller
// hooks; otherwise it passes on the callback's result.
int ExportMessageInfo(const char *text) { return infMsgProc == nullptr ? 0 : infMsgProc(text); }
int ExportMessageWarn(const char *text) { return warMsgProc == nullptr ? 0 : warMsgProc(text); }
int ExportMessageError(const char *text) { return errMsgProc == nullptr ? 0 : errMsgProc(text); }
int ExportCategory() { return categoryProc == nullptr ? 0 : categoryProc(); }
int ExportFunction() { return functionProc == nullptr ? 0 : functionProc(); }
int ExportFunItem(int position, const char *displayName) {
    return funItemProc == nullptr ? 0 : funItemProc(position, displayName);
}
int ExportCurve(DiademChannel *x, DiademChannel *y, int position) {
    return curveProc == nullptr ? 0 : curveProc(x, y, position);
}

// The arguments are consumed once, by the formatter, and va_end runs before the callback. If the
// text cannot be built, nothing is sent.
void DiademSendMessage(int (*exporter)(const char *), const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    strg *text = strg_new_vprintf_Base(format, arguments, nullptr, 0);
    va_end(arguments);
    if (text == nullptr) return;
    // The text lives until the callback returns.
    exporter(strg2cstring(text));
    strg_free(&text);
}

// Lets a message print an absent path instead of passing null to a %s conversion.
const char *DiademShown(const char *text) { return text == nullptr ? "(null)" : text; }

namespace {

// The first blank-separated field of a text, for messages (the line reader
// keeps no other white space).
std::string FirstField(const char *text) {
    while (*text == ' ') ++text;
    // Only spaces are skipped. For "  1.2.3 x" the field is "1.2.3", and a text of blanks gives an
    // empty field.
    const char *end = text;
    while (*end != '\0' && *end != ' ') ++end;
    return std::string(text, end);
}

}  // namespace

// For example, strtod on "0,27" stops at the comma, so the text is rejected, while "12 " or "12"
// passes.
bool DiademNumberEnds(const char *after) { return *after == '\0' || *after == ' '; }

// The line number is printed as given, and only the first field of the text is shown, so the rest
// of the line stays out of the message.
void SendNotANumber(const char *path, long long line, const char *text) {
    DiademSendMessage(ExportMessageError, "Error: line %lld of file %s: value '%s' is not a number", line,
                      DiademShown(path), FirstField(text).c_str());
}

void SendNotWhole(const char *path, long long line, const char *text) {
    DiademSendMessage(ExportMessageError, "Error: line %lld of file %s: value '%s' is not a whole number", line,
                      DiademShown(path), FirstField(text).c_str());
}

void SendNotFinite(const char *path, long long line, const char *text) {
    DiademSendMessage(ExportMessageError, "Error: line %lld of file %s: value '%s' is not a finite number", line,
                      DiademShown(path), FirstField(text).c_str());
}

// The count arrives as text, so it is shown exactly as written in the file.
void SendInvalidCount(const char *count, const char *path) {
    DiademSendMessage(ExportMessageError, "Error: Invalid number of values %s in DIAdem file %s", count,
                      DiademShown(path));
}

// On a failed scan the error code is returned directly, with no callbacks. vSendScan must run
// before vFreeVariables, because it reads pHdr and the release leaves pHdr null.
int DIAdemScan(const char *path) {
    const int result = siScanDiadem(path);
    if (result != kDiademOk) return result;
    vSendScan();
    vFreeVariables();
    return kDiademOk;
}

// Same order as the scan: the read fills pHdr, the requested curves are sent from it, and then the
// header is released. A failed read returns its code without sending anything.
int DIAdemRead(const char *path, const DiademRequest *request) {
    const int result = siReadDiadem(path);
    if (result != kDiademOk) return result;
    vSendRead(request);
    vFreeVariables();
    return kDiademOk;
}
