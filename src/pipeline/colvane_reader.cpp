#include "pipeline/colvane_reader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/memory.h"
#include "base/message_format.h"
#include "base/number_checks.h"
#include "base/text_helpers.h"
#include "pipeline/curve_file_helpers.h"

namespace {

// A table's point storage starts small and doubles, for all its curves
// together: what it holds stays within twice the values that the file gave,
// however wide the table's first row.
constexpr int32_t kFirstRows = 16;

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

struct Field {
    const char *begin;
    const char *end;
};

bool IsSeparator(char c) { return IsCWhiteSpace(c) || c == ';' || c == '/'; }

// Fields of a data row: any run of blanks, tabs, ';' and '/' separates two
// fields once, wherever it stands, so 1;;3 and 1 ; 3 are the fields 1 and 3,
// and separators before the first field or after the last open none. A field
// that is missing from a row is caught by the row's count against its
// table's first row.
void SplitRow(const char *row, std::vector<Field> &fields) {
    fields.clear();
    const char *p = row;
    for (;;) {
        while (IsSeparator(*p)) ++p;
        if (*p == '\0') return;
        const char *begin = p;
        while (*p != '\0' && !IsSeparator(*p)) ++p;
        fields.push_back({begin, p});
    }
}

// The value of one field, a whole number: a word, or a number with
// characters glued to it, ends the run.
double FieldValue(const Field &field, std::string &text, const char *path, int lineNumber) {
    text.assign(field.begin, field.end);
    double value = 0;
    if (!ScanCurveValue(text.c_str(), path, lineNumber, &value)) FailNotANumber(path, lineNumber, "");
    return value;
}

// The numbers at the start of a row, its fields read as the blank-separated
// tokens of a point line: a value split before its exponent ends the run.
int RowNumbers(const std::vector<Field> &fields, std::string &text, const char *path, int lineNumber) {
    text.clear();
    for (const Field &field : fields) {
        if (!text.empty()) text += ' ';
        text.append(field.begin, field.end);
    }
    return PointNumbersFrom(text.data(), text.data(), text.data() + text.size(), path, lineNumber);
}

// One table: its curves are the last `curveCount` curves of the result.
struct Block {
    bool open = false;
    int32_t first = 0;
    int32_t curveCount = 0;
    size_t fieldCount = 0;  // of its first row
    int firstLine = 0;      // the line of its first row
    int32_t rows = 0;
    int32_t capacity = 0;
};

}  // namespace

int Read_Colvane(FILE *file, const char *path, Curve **curves, int32_t *count, CurvePointLines *pointLines) {
    Curve *result = nullptr;
    int32_t resultCount = 0;
    std::vector<std::string> legends;
    Block block;

    auto endBlock = [&]() {
        if (!block.open) return;
        for (int32_t i = 0; i < block.curveCount; ++i) result[block.first + i].pointCount = block.rows;
        block = Block{};
    };

    CurveLineSource lines(file, path);
    CurveLineView view{};
    CurveLinePosition position;
    std::string text, fieldText;
    std::vector<Field> fields;
    while (lines.Next(view, position)) {
        view.TextTo(text);
        const char *line = text.c_str();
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
        SplitRow(line, fields);
        if (fields.empty()) continue;  // white space only

        if (!block.open) {
            block.open = true;
            block.first = resultCount;
            block.fieldCount = fields.size();
            block.firstLine = position.number;
            block.curveCount = static_cast<int32_t>(fields.size()) - 1;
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
        } else if (fields.size() < block.fieldCount) {
            // A value missing from a row (or a file cut inside it) would
            // otherwise become a 0 that the file never held.
            VelkFatal("Error: line %d of file %s holds %d values where the first row of its table holds %d",
                      position.number, Shown(path), static_cast<int>(fields.size()),
                      static_cast<int>(block.fieldCount));
        } else if (fields.size() > block.fieldCount) {
            // Every field of the first row is a number. A row with more
            // numbers holds a value split by a blank (50 38 .62 for
            // 50 38.62), which read field by field would move every value
            // behind it one curve on; text behind the numbers (a comment, a
            // note such as 2nd peak) is passed over.
            const int numbers = RowNumbers(fields, fieldText, path, position.number);
            if (numbers > static_cast<int>(block.fieldCount))
                FailValueCount(path, position.number, numbers, block.firstLine, static_cast<int>(block.fieldCount));
        }
        // A value split before its exponent (3.862 E1) ends the run in any
        // row; its exponent is a field that begins with an exponent letter.
        if (std::any_of(fields.begin() + 1, fields.end(), [](const Field &field) {
                return std::strchr("EeDd", *field.begin) != nullptr;
            }))
            RowNumbers(fields, fieldText, path, position.number);
        // Every field that the row's curves take must be a number: a word,
        // nothing, or a number with characters glued to it would become a
        // point that the file never held. Fields beyond the first row's are
        // not read.
        const double x = FieldValue(fields[0], fieldText, path, position.number);
        if (block.curveCount == 0) continue;  // a table without ordinates keeps no rows

        if (block.rows == block.capacity) {
            const int32_t step = std::max(kFirstRows, std::min(block.capacity, INT32_MAX - block.capacity));
            for (int32_t i = 0; i < block.curveCount; ++i) {
                int32_t capacity = block.capacity;
                GrowPoints(result[block.first + i].points, capacity, block.rows, step);
            }
            block.capacity += step;
        }
        for (int32_t i = 0; i < block.curveCount; ++i) {
            const double y = FieldValue(fields[static_cast<size_t>(i) + 1], fieldText, path, position.number);
            result[block.first + i].points[block.rows] = {x, y};
        }
        if (pointLines != nullptr) {
            pointLines->resize(static_cast<size_t>(resultCount));
            for (int32_t i = 0; i < block.curveCount; ++i)
                (*pointLines)[static_cast<size_t>(block.first + i)].push_back(position.number);
        }
        ++block.rows;
    }
    endBlock();
    *curves = result;
    *count = resultCount;
    return 0;
}
