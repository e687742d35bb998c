#include "pipeline/curve_reader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/memory.h"
#include "base/message_format.h"
#include "base/messages.h"
#include "base/input_files.h"
#include "base/number_checks.h"
#include "base/text_helpers.h"
#include "control/signal_types.h"
#include "pipeline/clean_numbers.h"
#include "pipeline/colvane_reader.h"
#include "pipeline/curve_file_helpers.h"
#include "pipeline/curve_formats.h"
#include "pipeline/diadem_handoff.h"
#include "pipeline/isomme_reader.h"
#include "textrules/point_numbers.h"

namespace {

using clean_numbers::CleanNumber;

constexpr int32_t kPointStep = 500;

// Point storage grows by half its size (at least kPointStep points), so that
// a long curve is copied a few times rather than once every 500 points.
int32_t GrowthStep(int32_t capacity) { return std::max(kPointStep, std::min(capacity / 2, INT32_MAX - capacity)); }

// ISO-MME main files name their laboratory early on; a comma before the word
// means a table or title line of another format that merely mentions it.
bool IsIsoMmeLine(const char *line) {
    std::string upper(line);
    StringToUpper(upper.data());
    const size_t at = upper.find("LABORATORY");
    return at != std::string::npos && upper.find(',') >= at;
}

// The points of one XYDATA block are collected in a work array that, once
// the block ends, is cut to their exact number and handed to the curve. The
// next block starts with room for as many points as this one had and a
// little more: the blocks of one file tend to be of one length, so a long
// curve is neither copied nor grown, and its storage is not zero-filled first.
struct PointCollector {
    CurvePoint *points = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;
    int32_t lastCount = 0;

    void Start() {
        count = 0;
        if (points != nullptr || lastCount == 0) return;
        const int32_t room = lastCount + std::min(GrowthStep(lastCount), lastCount / 64 + kPointStep);
        points = GetMemoForOverwriteOf<CurvePoint>(room);
        capacity = room;
    }
    void Add(double x, double y) {
        GrowPoints(points, capacity, count, GrowthStep(capacity));
        points[count++] = {x, y};
    }
    // The collected points in an array of exactly their number (null for none).
    CurvePoint *TakeExact() {
        lastCount = count;
        if (count == 0) return nullptr;
        CurvePoint *exact =
            static_cast<CurvePoint *>(RealloMemo(points, static_cast<int>(sizeof(CurvePoint)), count, capacity));
        points = nullptr;
        capacity = 0;
        return exact;
    }
    ~PointCollector() { FreeMemo(points); }
};

// Drops the last curve of the array, which the end of the file cut off.
void DropLastCurve(Curve *&curves, int32_t &count, CurvePointLines *pointLines) {
    if (pointLines != nullptr) pointLines->pop_back();
    ClearCurve(&curves[count - 1]);
    curves = static_cast<Curve *>(RealloMemo(curves, static_cast<int>(sizeof(Curve)), count - 1, count));
    --count;
}

// An announced number of points is only a reservation hint: one that is not
// positive, or more than the file can hold (a point line takes at least
// "0 0" and a line end), reserves nothing.
bool IsPlausiblePointCount(long announced, long long fileSize) {
    if (announced <= 0 || announced > INT32_MAX) return false;
    if (fileSize < 0) return announced <= 1000000;
    return announced <= (fileSize + 1) / 4;
}

// The two clean numbers at the start of the text [begin, end): sscanf with
// "%lf %lf" would take exactly the same characters and convert them to the
// same values. *after receives where the second one ends.
bool CleanTwoNumbers(const char *begin, const char *end, double *x, double *y, const char **after) {
    const char *cursor = begin;
    double first = 0, second = 0;
    if (!CleanNumber(cursor, end, &first) || !CleanNumber(cursor, end, &second)) return false;
    *x = first;
    *y = second;
    *after = cursor;
    return true;
}

// The point of a line inside an XYDATA block or a Curveplot curve, and how
// many numbers the line holds (0: a line that does not begin with a number is
// text, which blocks may hold, and gives no point). A line that does must
// begin with a clean pair: two numbers, each a whole token and finite, read
// as sscanf "%lf %lf" reads them (the clean ones in place). Anything else
// there (a word or nothing where the ordinate stands, a number with
// characters glued to it) ends the run with the file and the line; a null
// byte never reaches here, the line source refuses it. Behind the pair the
// numbers are only counted, up to the first token that is no number (a
// comment); the block holds the counts of its lines to one another.
int PointOfLine(const CurveLineView &piece, const char *path, int lineNumber, double *x, double *y) {
    const char *begin = piece.data;
    const char *end = piece.data + piece.length;
    const char *after = nullptr;
    if (CleanTwoNumbers(begin, end, x, y, &after)) return 2 + PointNumbersFrom(begin, after, end, path, lineNumber);
    if (!textrules::BeginsWithNumber(begin, end)) return 0;
    const std::string line(begin, end);
    const char *lineEnd = line.c_str() + line.size();
    const char *yText = nullptr;
    const char *rest = nullptr;
    *x = ReadNumberToken(line.c_str(), path, lineNumber, &yText);
    // The time split before its exponent is named as such, not as an
    // ordinate that is no number.
    PointNumbersFrom(line.c_str(), yText, lineEnd, path, lineNumber);
    *y = ReadNumberToken(yText, path, lineNumber, &rest);
    return 2 + PointNumbersFrom(line.c_str(), rest, lineEnd, path, lineNumber);
}

[[noreturn]] void FailWithPath(const char *format, const char *path) {
    VelkFatal(format, Shown(path));
}

// The ordinate quantity of a PAM-View curve. The longest word that the line
// contains wins, so that "Angular Acceleration" is not taken for
// "Acceleration"; among words of equal length the first of the list wins.
struct QuantityWord {
    const char *word;
    const char *dimensionCode;
};
constexpr QuantityWord kQuantityWords[] = {
    {"Acceleration", "AC"}, {"Angle", "AN"},    {"Displacement", "DS"},         {"Force", "FO"},
    {"Moment", "MO"},       {"Velocity", "VE"}, {"Angular Acceleration", "AA"}, {"Angular Velocity", "AV"},
};

int32_t PamviewQuantityType(const char *line) {
    const char *code = nullptr;
    size_t longest = 0;
    for (const QuantityWord &entry : kQuantityWords) {
        const size_t length = std::strlen(entry.word);
        if (length > longest && std::strstr(line, entry.word) != nullptr) {
            code = entry.dimensionCode;
            longest = length;
        }
    }
    return code != nullptr ? GetSignalType(code) : 0;
}

// The value in the columns of a PAM-View data line, a whole number. Columns
// that are empty, blank or beyond the end of the line end the run as a word
// does: read as 0 they would change the rating without a word. Columns that
// hold a second number behind the first (4.0 10405e+1 for 4.010405e+01, a
// value split by a blank) end it too: read up to the blank, the value would
// be another one without a word. Text there that is no number is passed over.
double PamviewValue(const char *line, CurveColumns columns, const char *path, int lineNumber) {
    const std::string field = ColumnField(line, columns.first, columns.last);
    const char *const end = field.data() + field.size();
    double value = 0;
    const char *cursor = field.data();
    if (CleanNumber(cursor, end, &value)) {
        // Nearly every field is one clean number and its padding.
        while (cursor < end && IsCWhiteSpace(*cursor)) ++cursor;
        if (cursor == end) return value;
    } else if (!ScanCurveValue(field.c_str(), path, lineNumber, &value)) {
        FailNotANumber(path, lineNumber, "");
    }
    const int numbers = PointNumbersFrom(field.data(), field.data(), end, path, lineNumber);
    if (numbers > 1)
        VelkFatal("Error: line %d of file %s holds %d numbers in columns %d-%d, where one value stands: a value split "
                  "by a blank?",
                  lineNumber, Shown(path), numbers, columns.first, columns.last);
    return value;
}

// A writer that puts a blank between two 20-wide fields moves the ordinate
// one column to the right: its last character stands in column 41, and
// columns 21-40 hold a clean number of their own (4.010405e+0 for
// 4.010405e+01) that would be read without a word. So when the value of the
// ordinate columns reaches column 40 and, joined with the characters from
// column 41 up to the next blank or the line's end, reads as one whole
// number, the value was cut there and the run ends. A third field written
// right behind (1.0e+00 in columns 41-60) does not join into one number, and
// a value that ends before column 40 leaves a blank there.
void CheckValueEndsAtItsLastColumn(const char *line, CurveColumns columns, const char *path, int lineNumber) {
    const size_t last = static_cast<size_t>(columns.last);
    const size_t length = std::strlen(line);
    if (length <= last || IsCWhiteSpace(line[last - 1]) || IsCWhiteSpace(line[last])) return;
    size_t begin = last - 1;
    while (begin > static_cast<size_t>(columns.first - 1) && !IsCWhiteSpace(line[begin - 1])) --begin;
    size_t end = last;
    while (end < length && !IsCWhiteSpace(line[end])) ++end;
    const std::string joined(line + begin, end - begin);
    char *stop = nullptr;
    std::strtod(joined.c_str(), &stop);
    if (stop == joined.c_str() || *stop != '\0') return;
    VelkFatal("Error: line %d of file %s holds the value %s across column %d, where the value of columns %d-%d "
              "ends: a field moved by a blank?",
              lineNumber, Shown(path), joined.c_str(), columns.last, columns.first, columns.last);
}

void ReplaceText(char *&field, const char *text) {
    FreeMemo(field);
    field = StrDup(text);
}

// A unit text; empty means that the file gives none.
void SetUnit(char *&field, const char *text) {
    FreeMemo(field);
    if (*text != '\0') field = StrDup(text);
}

}  // namespace

CurveFileFormat DetectCurveFileFormat(FILE *file, const char *path) {
    CurveLineSource lines(file, path);
    CurveLineView view{};
    CurveLinePosition position;
    std::string line;
    auto startsWith = [&view](const char *keyword) { return view.StartsWith(keyword, std::strlen(keyword)); };
    while (lines.Next(view, position)) {
        if (startsWith("#$Format") || startsWith("#$Legtxt")) return CurveFileFormat::kColvane;
        if (startsWith(kXydataKeyword)) return CurveFileFormat::kXydata;
        if (startsWith(kPamviewAbscissaUnit) || startsWith(kPamviewOrdinateUnit)) return CurveFileFormat::kPamview;
        if (startsWith(kCurveplotKeyword)) return CurveFileFormat::kCurveplot;
        view.TextTo(line);
        if (IsIsoMmeLine(line.c_str())) return CurveFileFormat::kIsoMme;
    }
    return CurveFileFormat::kUnknown;
}

bool HoldsXydataWithoutEnd(const char *path) {
    FILE *file = OpenInputFile(path);
    if (file == nullptr) return false;
    CurveLineSource lines(file, path);
    CurveLineView view{};
    CurveLinePosition position;
    bool xydata = false, endata = false;
    while (!endata && lines.Next(view, position)) {
        xydata = xydata || view.StartsWith(kXydataKeyword, sizeof kXydataKeyword - 1);
        endata = view.StartsWith(kXydataEnd, sizeof kXydataEnd - 1);
    }
    std::fclose(file);
    return xydata && !endata;
}

int ReadCurves(const char *path, Curve **curves, int32_t *count) {
    return ReadCurvesWithLines(path, curves, count, nullptr);
}

int ReadCurvesWithLines(const char *path, Curve **curves, int32_t *count, CurvePointLines *pointLines) {
    if (pointLines != nullptr) pointLines->clear();
    // Only a regular file is read: a FIFO would block the run for good.
    FILE *file = OpenInputFile(path);
    if (file == nullptr) FailWithPath("Error: Can't open file %s.", path);

    const CurveFileFormat format = DetectCurveFileFormat(file, path);
    if (format == CurveFileFormat::kUnknown) {
        // Without any keyword of the text formats the file may be a DIAdem header.
        if (!IsDiademFile(path))
            FailWithPath("Error: Unknown file format: %s\nCurve files are read in the layouts ISO-MME, DIAdem, "
                         "XYDATA, Curveplot, PAM-View and Colvane.",
                         path);
        const int result = ReadDiademCurves(path, curves, count);
        std::fclose(file);
        return result;
    }

    std::rewind(file);
    int result = 0;
    switch (format) {
        case CurveFileFormat::kColvane:
            result = Read_Colvane(file, path, curves, count, pointLines);
            break;
        case CurveFileFormat::kXydata:
            result = ReadXydata(file, path, curves, count, pointLines);
            break;
        case CurveFileFormat::kPamview:
            result = ReadPamview(file, path, curves, count, pointLines);
            break;
        case CurveFileFormat::kCurveplot:
            result = ReadCurveplot(file, path, curves, count, pointLines);
            break;
        case CurveFileFormat::kIsoMme:
            result = Read_ISOMME(file, path, curves, count);
            break;
        case CurveFileFormat::kUnknown:
            break;
    }
    std::fclose(file);
    return result;
}

int ReadXydata(FILE *file, const char *path, Curve **curves, int32_t *count, CurvePointLines *pointLines) {
    Curve *result = nullptr;
    int32_t resultCount = 0;
    PointCollector collected;
    BlockValueCount values;
    bool inBlock = false;

    CurveLineSource lines(file, path);
    CurveLineView piece{};
    std::string line;
    CurveLinePosition position;
    while (lines.Next(piece, position)) {
        if (!inBlock) {
            if (!piece.StartsWith(kXydataKeyword, sizeof kXydataKeyword - 1)) continue;
            piece.TextTo(line);
            char *rest = line.data() + std::strlen(kXydataKeyword);
            if (*rest == ',') ++rest;
            Curve *curve = AppendCurve(result, resultCount);
            curve->name = StrDup(CleanString(rest));
            curve->label = CurveLabelFromPath(path);
            curve->xName = StrDup("Time");
            inBlock = true;
            collected.Start();
            values.Restart();
            if (pointLines != nullptr) pointLines->emplace_back();
            continue;
        }
        if (piece.StartsWith(kXydataEnd, sizeof kXydataEnd - 1)) {
            Curve *curve = &result[resultCount - 1];
            curve->pointCount = collected.count;
            curve->points = collected.TakeExact();
            inBlock = false;
            continue;
        }
        double x = 0, y = 0;
        const int numbers = PointOfLine(piece, path, position.number, &x, &y);
        if (numbers == 0) continue;
        values.Check(numbers, path, position.number);
        collected.Add(x, y);
        if (pointLines != nullptr) pointLines->back().push_back(position.number);
    }
    if (inBlock) DropLastCurve(result, resultCount, pointLines);
    *curves = result;
    *count = resultCount;
    return 0;
}

int ReadCurveplot(FILE *file, const char *path, Curve **curves, int32_t *count, CurvePointLines *pointLines) {
    Curve *result = nullptr;
    int32_t resultCount = 0;
    *curves = nullptr;
    *count = 0;

    CurveLineSource lines(file, path);
    CurveLineView piece{};
    std::string line;
    CurveLinePosition position;
    bool found = false;
    while (!found && lines.Next(piece, position))
        found = piece.StartsWith(kCurveplotKeyword, sizeof kCurveplotKeyword - 1);
    if (!found) return 0;

    // Title, abscissa label, ordinate label, empty line.
    std::string xName;
    for (int i = 0; i < kCurveplotHeadLines; ++i) {
        if (!lines.Next(piece, position)) return 0;
        if (i == kCurveplotAbscissaLine) {
            piece.TextTo(line);
            xName = CleanString(line.data());
        }
    }

    const long long fileSize = CurveFileSize(file);
    int32_t capacity = 0;
    BlockValueCount values;
    bool inCurve = false;
    while (lines.Next(piece, position)) {
        if (!inCurve) {
            piece.TextTo(line);
            long announced = 0;
            if (char *pts = std::strstr(line.data(), kCurveplotPointsTag)) {
                announced = std::strtol(pts + std::strlen(kCurveplotPointsTag), nullptr, 10);
                *pts = '\0';
            }
            Curve *curve = AppendCurve(result, resultCount);
            curve->name = StrDup(CleanString(line.data()));
            curve->label = CurveLabelFromPath(path);
            curve->xName = StrDup(xName.c_str());
            capacity = 0;
            values.Restart();
            if (pointLines != nullptr) pointLines->emplace_back();
            if (IsPlausiblePointCount(announced, fileSize)) {
                capacity = static_cast<int32_t>(announced);
                curve->points = GetMemoOf<CurvePoint>(capacity);
            }
            inCurve = true;
            continue;
        }
        if (piece.StartsWith(kCurveplotEnd, sizeof kCurveplotEnd - 1)) {
            inCurve = false;
            continue;
        }
        double x = 0, y = 0;
        const int numbers = PointOfLine(piece, path, position.number, &x, &y);
        if (numbers != 0) {
            values.Check(numbers, path, position.number);
            Curve *curve = &result[resultCount - 1];
            GrowPoints(curve->points, capacity, curve->pointCount, GrowthStep(capacity));
            curve->points[curve->pointCount++] = {x, y};
            if (pointLines != nullptr) pointLines->back().push_back(position.number);
        }
    }
    if (inCurve) DropLastCurve(result, resultCount, pointLines);
    *curves = result;
    *count = resultCount;
    return 0;
}

int ReadPamview(FILE *file, const char *path, Curve **curves, int32_t *count, CurvePointLines *pointLines) {
    Curve *result = nullptr;
    int32_t resultCount = 0;
    const char *shownPath = Shown(path);

    CurveLineSource lines(file, path);
    CurveLineView view{};
    std::string text;
    CurveLinePosition position;
    // The next whole line as a C string in text; false at the end of the file.
    auto nextLine = [&]() {
        if (!lines.Next(view, position)) return false;
        view.TextTo(text);
        return true;
    };
    while (nextLine()) {
        char *line = text.data();
        if (line[0] == '$' || IsEmptyString(line)) continue;

        // Count line: points in columns 1-5, name in 6-17, header lines in 18-22.
        const std::string pointsField =
            ColumnField(line, kPamviewPointCountColumns.first, kPamviewPointCountColumns.last);
        std::string nameField = ColumnField(line, kPamviewNameColumns.first, kPamviewNameColumns.last);
        const std::string headerField =
            ColumnField(line, kPamviewHeaderCountColumns.first, kPamviewHeaderCountColumns.last);
        int headerLines = 0;
        if (std::sscanf(headerField.c_str(), "%d", &headerLines) != 1)
            FailWithPath("Error: Can't determine the number of header lines in Pamview file %s.", path);
        int pointCount = 0;
        if (std::sscanf(pointsField.c_str(), "%d", &pointCount) != 1 || pointCount <= 0)
            FailWithPath("Error: Can't determine the number of curve values in the Pamview file %s.", path);

        const int32_t curveIndex = resultCount;
        Curve *curve = AppendCurve(result, resultCount);
        curve->pointCount = pointCount;
        curve->points = GetMemoOf<CurvePoint>(pointCount);
        if (pointLines != nullptr) pointLines->emplace_back();

        bool titled = false;
        int otherLines = 0;
        for (int i = 0; i < headerLines; ++i) {
            if (!nextLine())
                VelkPrintError(
                    VelkFormat("Error: Pamview file %s ends while reading the header line %d.", shownPath, i + 1)
                        .c_str());
            line = text.data();
            if (char *at = std::strstr(line, kPamviewTitle)) {
                const char *title = CleanString(at + std::strlen(kPamviewTitle));
                if (*title != '\0') {
                    ReplaceText(curve->name, title);
                    titled = true;
                }
            } else if (char *at = std::strstr(line, kPamviewAbscissaUnit)) {
                const char *unit = CleanString(at + std::strlen(kPamviewAbscissaUnit));
                SetUnit(curve->xUnit, std::strcmp(unit, kPamviewTimeDimension) == 0 ? "" : unit);
            } else if (char *at = std::strstr(line, kPamviewOrdinateUnit)) {
                SetUnit(curve->yUnit, CleanString(at + std::strlen(kPamviewOrdinateUnit)));
            } else {
                const char *text = CleanString(line);
                if (otherLines == 1) {
                    curve->signalType = PamviewQuantityType(text);
                    if (curve->signalType == 0) ReplaceText(curve->yName, text);
                } else if (otherLines == 2) {
                    ReplaceText(curve->xName, text);
                }
                ++otherLines;
            }
        }
        curve->label = CurveLabelFromPath(path);
        if (!titled) curve->name = StrDup(CleanString(nameField.data()));

        for (int i = 0; i < pointCount; ++i) {
            if (!nextLine())
                VelkPrintError(
                    VelkFormat("Error: Unexpected end of Pamview file %s, curve %d, reading value %d of %d",
                                  shownPath, curveIndex + 1, i + 1, pointCount)
                        .c_str());
            line = text.data();
            curve->points[i] = {PamviewValue(line, kPamviewXColumns, path, position.number),
                                PamviewValue(line, kPamviewYColumns, path, position.number)};
            CheckValueEndsAtItsLastColumn(line, kPamviewYColumns, path, position.number);
            if (pointLines != nullptr) pointLines->back().push_back(position.number);
        }
    }
    *curves = result;
    *count = resultCount;
    return 0;
}
