#include "reports/time_text.h"

#include <cmath>

#include "base/message_format.h"
#include "control/records.h"
#include "control/signal_types.h"

namespace {

// The output time unit is the millisecond when its SI value lies in here.
constexpr double kMillisecondLow = 0.0009;
constexpr double kMillisecondHigh = 0.0011;
constexpr double kTimeZero = 1e-6;

}  // namespace

std::string PrintTime(double time) {
    const double value = std::fabs(time) < kTimeZero ? 0.0 : time;
    const double scale = WS->outputUnits != nullptr ? WS->outputUnits->scale[kTypeTime] : 0.0;
    const bool milliseconds = scale > kMillisecondLow && scale < kMillisecondHigh;
    return VelkFormat(milliseconds ? "%.1f" : "%.4f", value);
}
