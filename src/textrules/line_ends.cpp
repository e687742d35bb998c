#include "textrules/line_ends.h"

#include <cstring>

namespace textrules {

LineFault FindLineFault(const char *line, size_t length, bool lastCrEndsLine) {
    // Two scans of the whole line, so that a good line costs two memchr calls
    // and nothing per byte.
    if (std::memchr(line, '\0', length) != nullptr) return LineFault::kNullByte;
    const char *end = line + length;
    const char *from = line;
    while (const void *found = std::memchr(from, '\r', static_cast<size_t>(end - from))) {
        const char *cr = static_cast<const char *>(found);
        const char *after = cr + 1;  // behind the run of carriage returns
        while (after != end && *after == '\r') ++after;
        if (after == end) return lastCrEndsLine && after == cr + 1 ? LineFault::kNone : LineFault::kStrayCarriageReturn;
        if (*after != '\n') return LineFault::kStrayCarriageReturn;
        from = after + 1;
    }
    return LineFault::kNone;
}

const char *LineFaultText(LineFault fault) {
    return fault == LineFault::kNullByte
               ? "holds a null byte"
               : "holds a carriage return that ends no line: save it with LF or CR LF line ends";
}

}  // namespace textrules
