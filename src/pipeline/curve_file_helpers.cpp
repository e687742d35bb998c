#include "pipeline/curve_file_helpers.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "control/memory.h"
#include "control/messages.h"

bool ReadCurveLine(FILE *file, char (&buffer)[kCurveLineSize]) {
    if (std::fgets(buffer, kCurveLineSize, file) != nullptr) return true;
    buffer[0] = '\0';
    return false;
}

bool ReadCurveLine(FILE *file, char (&buffer)[kCurveLineSize], CurveLinePosition &position) {
    if (!ReadCurveLine(file, buffer)) return false;
    if (!position.inLine) ++position.number;
    const size_t length = std::strlen(buffer);
    position.inLine = length > 0 && buffer[length - 1] != '\n';
    return true;
}

char *CurveLabelFromPath(const char *path) {
    if (path == nullptr) return nullptr;
    const char *slash = std::strrchr(path, '/');
    const char *base = slash != nullptr ? slash + 1 : path;
    const char *dot = std::strchr(base, '.');
    const size_t length = dot != nullptr ? static_cast<size_t>(dot - base) : std::strlen(base);
    std::string label(base, length);
    return StrDup(label.c_str());
}

Curve *AppendCurve(Curve *&curves, int32_t &count) {
    Curve *curve = AppendElement(curves, count);
    curve->signalIndex = kUnmatchedSignal;
    return curve;
}

std::string ColumnField(const char *line, int first, int last) {
    const size_t length = std::strlen(line);
    const size_t begin = static_cast<size_t>(first - 1);
    if (begin >= length) return std::string();
    const size_t end = std::min(length, static_cast<size_t>(last));
    return std::string(line + begin, end - begin);
}

void GrowPoints(CurvePoint *&points, int32_t &capacity, int32_t count, int32_t step) {
    if (count < capacity) return;
    if (capacity > INT32_MAX - step) VelkPrintError("Error: Too many points in one curve");
    points =
        static_cast<CurvePoint *>(RealloMemo(points, static_cast<int>(sizeof(CurvePoint)), capacity + step, capacity));
    capacity += step;
}

long long CurveFileSize(FILE *file) {
    struct stat status {};
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
    return static_cast<long long>(status.st_size);
}
