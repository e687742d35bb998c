// The one time text of the reports: interval ends, phase limits and phase
// shifts on the HTML signal pages and on the Animator4 signal pages.
#pragma once

#include <string>

// A time value in output units: "%.1f" when the output time unit is the
// millisecond (its SI value strictly between 0.0009 and 0.0011), else "%.4f";
// magnitudes below 1e-6 are written as zero. Without an output unit table
// the form is "%.4f".
std::string PrintTime(double time);
