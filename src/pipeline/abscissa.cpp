/*
 * Derives a signal's abscissa from its abscissaCode through the signal-type table, and turns it
 * into the lower-case word that messages use.
 */
#include "pipeline/abscissa.h"

#include <cctype>
#include <cstring>

#include "base/memory.h"
#include "control/signal_types.h"

int AbscissaType(const Signal *signal) {
    if (signal->abscissaCode == nullptr) return kTypeTime;
    // A code shorter than two characters is not looked up; it is taken as 0.
    return std::strlen(signal->abscissaCode) < 2 ? 0 : GetSignalType(signal->abscissaCode);
}

std::string AbscissaName(const Signal *signal) {
    const int type = AbscissaType(signal);
    if (type == kTypeTime) return "time";
    // The code 00 ("Others") names no quantity either.
    if (type == 0 || std::strcmp(SignalTypeCode(type), "00") == 0) return "abscissa";
    char *typeName = GetSignalNameByType(type);
    std::string name = typeName;
    FreeMemo(typeName);
    for (char &c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}
