// Messages of the signal preparation, assembled with VelkFormat (the format is
// always one of the program's own texts; names and paths from outside only
// ever go in as arguments) and written as they are.
#pragma once

#include <string>

#include "base/message_format.h"
#include "base/messages.h"

namespace prep {

[[noreturn]] inline void Fatal(const std::string &text) { VelkPrintError(text.c_str()); }
inline void Warn(const std::string &text) { VelkPrintMessage(text.c_str()); }

}  // namespace prep
