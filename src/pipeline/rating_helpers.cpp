/*
 * Helpers for the rating methods: a progress line per signal, a clamped double-to-int conversion,
 * a nearest-point search on a curve's time axis and the no-shift warning.
 */
#include "pipeline/rating_helpers.h"

#include <cmath>
#include <cstdio>

#include "base/memory.h"
#include "base/message_format.h"
#include "base/messages.h"

void LogSignalProgress(const Signal *signal) {
    WriteToLogFile("  signal ");
    WriteToLogFile(signal->name);
    WriteToLogFile("\n");
}

int IntegerPart(double value) {
    // NaN is the only value that compares unequal to itself.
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
        // The points are taken as sorted by time. For example, with x 0, 1, 2, t 1.4 and tolerance
        // 0.1, the search stops at x 2 and returns 1, because 0.6 is more than 0.4.
        if (x > t) {
            if (i == 0) return 0;
            return (x - t) <= (t - points[i - 1].x) ? i : i - 1;
        }
    }
    return 0;
}

void WarnNoValidShift(const Signal *signal, const Loadcase *loadcase) {
    VelkPrintMessage(VelkFormat("Warning: no valid time shift for signal %s, loadcase %s\n", Shown(signal->name),
                                Shown(loadcase->NAM_LC))
                         .c_str());
}
