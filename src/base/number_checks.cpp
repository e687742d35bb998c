#include "base/number_checks.h"

#include <cmath>
#include <cstdlib>

#include "base/message_format.h"
#include "base/messages.h"
#include "base/text_helpers.h"

namespace {

const char *sourceFile = nullptr;
int sourceLine = 0;

}  // namespace

void SetNumberSource(const char *fileName, int lineNumber) {
    sourceFile = fileName;
    sourceLine = lineNumber;
}

double ReadSourceNumber(const char *text, const char **end, Semicolon semicolon) {
    return ReadFiniteNumber(text, sourceFile, sourceLine, end, semicolon);
}

double ReadSourceNumberOr(const char *text, const char *hint, Semicolon semicolon) {
    char *after = nullptr;
    std::strtod(text, &after);
    if (after == text || IsCutBySeparator(after, semicolon))
        FailNotANumber(sourceFile, sourceLine, NumberField(text).c_str(), hint);
    return ReadSourceNumber(text, nullptr, semicolon);
}

double ReadSourceNumberToken(const char *text, const char *hint) {
    const char *end = nullptr;
    const double value = ReadSourceNumber(text, &end);
    if (!EndsNumberToken(*end)) FailNotANumber(sourceFile, sourceLine, NumberField(text).c_str(), hint);
    return value;
}

void CheckSourceFinite(double value, const char *text) { CheckFinite(value, text, sourceFile, sourceLine); }

void CheckSourceNumberEnd(const char *text, const char *behind, Semicolon semicolon) {
    if (IsCutBySeparator(behind, semicolon)) FailNotANumber(sourceFile, sourceLine, NumberField(text).c_str());
}

void FailNotANumber(const char *fileName, int lineNumber, const char *value, const char *hint) {
    std::string message =
        VelkFormat("Error: line %d of file %s: value '%s' is not a number", lineNumber, Shown(fileName), Shown(value));
    if (hint != nullptr) message += std::string("\n") + hint;
    VelkPrintError(message.c_str());
}

void FailNotFinite(const char *fileName, int lineNumber, const char *value) {
    VelkFatal("Error: line %d of file %s: value '%s' is not a finite number", lineNumber, Shown(fileName),
              Shown(value));
}

std::string NumberField(const char *text) {
    if (text == nullptr) return std::string();
    auto isSpace = [](char c) { return c_isspace(static_cast<unsigned char>(c)); };
    while (*text != '\0' && isSpace(*text)) ++text;
    const char *end = text;
    while (*end != '\0' && !isSpace(*end)) ++end;
    return std::string(text, end);
}

double ReadFiniteNumber(const char *text, const char *fileName, int lineNumber, const char **end,
                        Semicolon semicolon) {
    char *after = nullptr;
    const double value = std::strtod(text, &after);
    if (after == text || IsCutBySeparator(after, semicolon)) FailNotANumber(fileName, lineNumber, NumberField(text).c_str());
    if (!std::isfinite(value)) FailNotFinite(fileName, lineNumber, NumberField(text).c_str());
    if (end != nullptr) *end = after;
    return value;
}

double ReadNumberToken(const char *text, const char *fileName, int lineNumber, const char **end) {
    char *after = nullptr;
    const double value = std::strtod(text, &after);
    if (after == text || !EndsNumberToken(*after)) FailNotANumber(fileName, lineNumber, NumberField(text).c_str());
    if (!std::isfinite(value)) FailNotFinite(fileName, lineNumber, NumberField(text).c_str());
    if (end != nullptr) *end = after;
    return value;
}
