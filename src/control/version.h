// The program version shown in the banner and in the result files.
#pragma once

inline constexpr const char *kVelkVersion = "4.2.0";
