#include "pipeline/colvane_reader.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/memory.h"
#include "base/text_helpers.h"
#include "pipeline/curve_file_helpers.h"

namespace {

constexpr int32_t kRowStep = 256;

bool IsMarker(char c, const char *markers) { return c != '\0' && std::strchr(markers, c) != nullptr; }

bool KeyIs(const char *key, const char *name) { return std::strncmp(key, name, std::strlen(name)) == 0; }

// The quoted texts after the Legtxt key, in order, up to the end of the line,
// a quote without partner or an empty pair.
std::vector<std::string> ParseLegends(const char *text) {
    std::vector<std::string> legends;
    for (;;) {
        const char *open = std::strchr(text, '"');
        if (open == nullptr) break;
        const char *close = std::strchr(open + 1, '"');
        if (close == nullptr || close == open + 1) break;
        legends.emplace_back(open + 1, close);
        text = close + 1;
    }
    return legends;
}

// Fields of a data row, separated by runs of blanks, tabs, ';' and '/'.
std::vector<std::string> SplitRow(char *row) {
    std::vector<std::string> fields;
    const char *separators = " \t;/";
    char *position = row;
    while (*position != '\0') {
        position += std::strspn(position, separators);
        if (*position == '\0') break;
        const size_t length = std::strcspn(position, separators);
        fields.emplace_back(position, length);
        position += length;
    }
    return fields;
}

// One table: its curves are the last `curveCount` curves of the result.
struct Block {
    bool open = false;
    int32_t first = 0;
    int32_t curveCount = 0;
    int32_t rows = 0;
    int32_t capacity = 0;
};

}  // namespace

int Read_Colvane(FILE *file, const char *path, Curve **curves, int32_t *count) {
    Curve *result = nullptr;
    int32_t resultCount = 0;
    std::vector<std::string> legends;
    Block block;

    auto endBlock = [&]() {
        if (!block.open) return;
        for (int32_t i = 0; i < block.curveCount; ++i) result[block.first + i].pointCount = block.rows;
        block = Block{};
    };

    char line[kCurveLineSize];
    CurveLinePosition position;
    while (ReadCurveLine(file, line, position)) {
        if (line[0] == '\0' || line[0] == '\n' || line[0] == '\r') continue;
        if (IsMarker(line[0], "#$%")) {
            if (!IsMarker(line[1], "#$") || line[2] == '\0') continue;
            const char *key = line + 2;
            if (KeyIs(key, "Title") || KeyIs(key, "Subtitle") || KeyIs(key, "Abscissa") || KeyIs(key, "Ordinate") ||
                KeyIs(key, "UnitA") || KeyIs(key, "UnitO")) {
                endBlock();
            } else if (KeyIs(key, "Legtxt")) {
                endBlock();
                legends = ParseLegends(key + 6);
            }
            continue;
        }
        if (IsEmptyString(line)) continue;

        // A data row; its line end is no field.
        CleanString(line);
        const std::vector<std::string> fields = SplitRow(line);
        if (!block.open) {
            block.open = true;
            block.first = resultCount;
            block.curveCount = fields.empty() ? 0 : static_cast<int32_t>(fields.size()) - 1;
            result = static_cast<Curve *>(
                RealloMemo(result, static_cast<int>(sizeof(Curve)), resultCount + block.curveCount, resultCount));
            resultCount += block.curveCount;
            for (int32_t i = 0; i < block.curveCount; ++i) {
                Curve &curve = result[block.first + i];
                const size_t column = static_cast<size_t>(i);
                curve.name = StrDup(column < legends.size() ? legends[column].c_str() : "curve");
                curve.label = CurveLabelFromPath(path);
                curve.signalIndex = kUnmatchedSignal;
            }
        }
        // A row counts only with at least one field. Every field that the
        // row's curves take must be a number: a word, or a number written
        // with a decimal comma, would become a point that the file never held.
        if (fields.empty()) continue;
        double x = 0;
        ScanCurveValue(fields[0].c_str(), path, position.number, &x);
        if (block.curveCount == 0) continue;  // a table without ordinates keeps no rows

        if (block.rows == block.capacity) {
            for (int32_t i = 0; i < block.curveCount; ++i) {
                int32_t capacity = block.capacity;
                GrowPoints(result[block.first + i].points, capacity, block.rows, kRowStep);
            }
            block.capacity += kRowStep;
        }
        for (int32_t i = 0; i < block.curveCount; ++i) {
            // A row shorter than the block's first leaves 0 in the curves it lacks.
            const size_t column = static_cast<size_t>(i) + 1;
            double y = 0;
            if (column < fields.size()) ScanCurveValue(fields[column].c_str(), path, position.number, &y);
            result[block.first + i].points[block.rows] = {x, y};
        }
        ++block.rows;
    }
    endBlock();
    *curves = result;
    *count = resultCount;
    return 0;
}
