#include "rating_helpers.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "memory.h"
#include "messages.h"

std::string FormatText(const char *format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return text;
}

const char *ShownText(const char *text) { return text != nullptr ? text : "(null)"; }

void LogSignalProgress(const Signal *signal) {
    WriteToLogFile("  signal ");
    WriteToLogFile(signal->name);
    WriteToLogFile("\n");
}

int IntegerPart(double value) {
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return 2147483647;
    if (value <= -2147483647.0) return -2147483647;
    return static_cast<int>(value);
}

int FindPointAtTime(const Curve *curve, double t, double tolerance) {
    const CurvePoint *points = curve != nullptr ? curve->points : nullptr;
    const int count = points != nullptr ? curve->pointCount : 0;
    for (int i = 0; i < count; ++i) {
        const double x = points[i].x;
        if (std::fabs(x - t) <= tolerance) return i;
        if (x > t) {
            if (i == 0) return 0;
            return (x - t) <= (t - points[i - 1].x) ? i : i - 1;
        }
    }
    return 0;
}

void WarnNoValidShift(const Signal *signal, const Loadcase *loadcase) {
    VelkPrintMessage(FormatText("Warning: no valid time shift for signal %s, loadcase %s\n", ShownText(signal->name),
                                ShownText(loadcase->NAM_LC))
                         .c_str());
}

void ClearCurve(Curve *curve) {
    if (curve == nullptr) return;
    char **texts[] = {&curve->xName, &curve->xUnit,     &curve->xPamviewUnit, &curve->yName, &curve->yUnit,
                      &curve->yPamviewUnit, &curve->name, &curve->matchName,   &curve->label};
    for (char **text : texts) FreeMemo(text);
    FreeMemo(&curve->points);
    std::memset(curve, 0, sizeof *curve);
}
