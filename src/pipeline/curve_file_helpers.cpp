#include "pipeline/curve_file_helpers.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/line_ends.h"
#include "base/memory.h"
#include "base/messages.h"
#include "base/number_checks.h"
#include "base/text_helpers.h"
#include "pipeline/clean_numbers.h"
#include "textrules/byte_order_mark.h"
#include "textrules/point_numbers.h"

bool ReadCurveLine(FILE *file, char (&buffer)[kCurveLineSize], const char *path, CurveLinePosition &position) {
    // fgets cannot tell a null byte from the end of the piece, so the piece is
    // read a byte at a time; these files are a few kilobytes.
    size_t length = 0;
    int c = 0;
    if (position.number == 0 && !position.inLine) textrules::SkipByteOrderMark(file);
    while (length < kCurveLineSize - 1 && (c = getc_unlocked(file)) != EOF) {
        if (c == '\r') {
            // A run of carriage returns before a line feed is the line's end,
            // kept as the one carriage return of a CR LF line end, so that a
            // file converted to CR LF twice reads as once, wherever the run
            // meets the piece's end. A single one as the file's last byte ends
            // the last line; any other ends the run here.
            int run = 1;
            int next = 0;
            while ((next = getc_unlocked(file)) == '\r') ++run;
            if (next != EOF) ungetc(next, file);
            if (next != '\n' && !(next == EOF && run == 1)) {
                // A null byte before it in the piece is named first, as the
                // whole-line rule does.
                const int number = position.number + (position.inLine ? 0 : 1);
                if (std::memchr(buffer, '\0', length) != nullptr) FailLineFault(LineFault::kNullByte, number, path);
                FailLineFault(LineFault::kStrayCarriageReturn, number, path);
            }
        }
        buffer[length++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buffer[length] = '\0';
    if (length == 0) return false;
    if (!position.inLine) ++position.number;
    position.inLine = buffer[length - 1] != '\n';
    // Every carriage return was judged above; only a null byte is left to find.
    if (std::memchr(buffer, '\0', length) != nullptr) FailLineFault(LineFault::kNullByte, position.number, path);
    return true;
}

namespace {

// Large enough that the per-read cost vanishes.
constexpr size_t kSourceBlock = 1 << 18;
// A line longer than this is not read (RealloMemo counts in int).
constexpr size_t kLongestLineBuffer = size_t{1} << 30;

}  // namespace

bool CurveLineView::StartsWith(const char *keyword, size_t keywordLength) const {
    return length >= keywordLength && std::memcmp(data, keyword, keywordLength) == 0;
}

void CurveLineView::TextTo(std::string &text) const { text.assign(data, length); }

CurveLineSource::CurveLineSource(FILE *file, const char *path)
    : file_(file),
      path_(path),
      buffer_(static_cast<char *>(GetMemoForOverwrite(1, static_cast<int>(kSourceBlock)))),
      capacity_(kSourceBlock),
      atFileStart_(std::ftell(file) == 0) {}

CurveLineSource::~CurveLineSource() { FreeMemo(buffer_); }

// Moves the unread rest to the front, doubles the buffer when the rest fills
// it (a line longer than the buffer), and reads on to its end.
void CurveLineSource::Fill(int lineNumber) {
    const size_t rest = end_ - begin_;
    bytesScanned_ = false;
    if (begin_ > 0) {
        std::memmove(buffer_, buffer_ + begin_, rest);
        begin_ = 0;
        end_ = rest;
    }
    if (end_ == capacity_) {
        if (capacity_ >= kLongestLineBuffer)
            VelkFatal("Error: line %d of file %s is longer than %zu characters", lineNumber, Shown(path_),
                      kLongestLineBuffer);
        buffer_ = static_cast<char *>(
            RealloMemo(buffer_, 1, static_cast<int>(2 * capacity_), static_cast<int>(capacity_)));
        capacity_ *= 2;
    }
    // A read error ends the lines, as it ends fgets.
    while (!atEnd_ && end_ < capacity_) {
        const size_t got = std::fread(buffer_ + end_, 1, capacity_ - end_, file_);
        end_ += got;
        if (got == 0) atEnd_ = true;
    }
    // The first fill holds the file's first bytes, the mark's place.
    if (atFileStart_) {
        atFileStart_ = false;
        begin_ += textrules::ByteOrderMarkLength(buffer_ + begin_, end_ - begin_);
    }
}

bool CurveLineSource::Next(CurveLineView &line, CurveLinePosition &position) {
    size_t scanned = 0;  // bytes of the unread rest that hold no line end
    size_t length = 0;
    for (;;) {
        const char *data = buffer_ + begin_;
        const size_t available = end_ - begin_;
        const void *newline = std::memchr(data + scanned, '\n', available - scanned);
        if (newline != nullptr) {
            length = static_cast<size_t>(static_cast<const char *>(newline) - data) + 1;
            break;
        }
        if (atEnd_) {
            if (available == 0) return false;
            length = available;
            break;
        }
        scanned = available;
        Fill(position.number + 1);
    }
    line = {buffer_ + begin_, length};
    ++position.number;
    // The line rule, at the cost of two compares for a line that holds
    // neither byte; a line that holds one (a CR LF line end, or a fault) is
    // judged whole.
    const size_t lineEnd = begin_ + length;
    auto next = [this](char c, size_t from) {
        const void *found = std::memchr(buffer_ + from, c, end_ - from);
        return found != nullptr ? static_cast<size_t>(static_cast<const char *>(found) - buffer_) : end_;
    };
    if (!bytesScanned_ || nextNull_ < begin_) nextNull_ = next('\0', begin_);
    if (!bytesScanned_ || nextCr_ < begin_) nextCr_ = next('\r', begin_);
    bytesScanned_ = true;
    if (nextNull_ < lineEnd || nextCr_ < lineEnd) {
        CheckLineBytes(line.data, line.length, position.number, path_);
        // A run of carriage returns before the line feed (a file converted
        // to CR LF twice) is handed out as the one carriage return of a CR
        // LF line end, so that such a file reads as its CR LF twin.
        if (length >= 3 && buffer_[lineEnd - 1] == '\n' && buffer_[lineEnd - 2] == '\r' &&
            buffer_[lineEnd - 3] == '\r') {
            size_t run = lineEnd - 2;  // back to the first carriage return of the run
            while (run > begin_ && buffer_[run - 1] == '\r') --run;
            buffer_[run + 1] = '\n';
            line.length = run + 2 - begin_;
        }
    }
    begin_ = lineEnd;
    position.inLine = false;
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

double ReadCurveValue(const char *text, const char *path, int lineNumber) {
    return ReadNumberToken(text, path, lineNumber);
}

bool ScanCurveValue(const char *text, const char *path, int lineNumber, double *value) {
    // A clean number is finite and a whole token.
    double read = 0;
    const char *cursor = text;
    const char *end = text + std::strlen(text);
    if (clean_numbers::CleanNumber(cursor, end, &read)) {
        *value = read;
        return true;
    }
    if (IsEmptyString(text)) return false;
    // strtod gives the value that sscanf "%lE" gives for every whole token,
    // and tells truly where the token ends (sscanf takes "1e" as 1).
    *value = ReadNumberToken(text, path, lineNumber);
    return true;
}

void GrowPoints(CurvePoint *&points, int32_t &capacity, int32_t count, int32_t step) {
    if (count < capacity) return;
    if (capacity > INT32_MAX - step) VelkPrintError("Error: Too many points in one curve");
    points =
        static_cast<CurvePoint *>(RealloMemo(points, static_cast<int>(sizeof(CurvePoint)), capacity + step, capacity));
    capacity += step;
}

int PointNumbersFrom(const char *line, const char *from, const char *end, const char *path, int lineNumber) {
    const textrules::LeadingNumbers numbers = textrules::CountNumbersFrom(line, from, end);
    if (numbers.splitBegin != nullptr) FailSplitExponent(path, lineNumber, numbers.splitBegin, numbers.splitEnd);
    return numbers.count;
}

void FailSplitExponent(const char *path, int lineNumber, const char *begin, const char *end) {
    const std::string value(begin, end);
    VelkFatal(textrules::kSplitExponentFormat, static_cast<long long>(lineNumber), Shown(path), value.c_str());
}

void FailValueCount(const char *path, int lineNumber, int count, int firstLine, int firstCount) {
    VelkFatal(textrules::kValueCountFormat, static_cast<long long>(lineNumber), Shown(path), count,
              static_cast<long long>(firstLine), firstCount);
}

void BlockValueCount::Fail(int count, const char *path, int lineNumber) const {
    FailValueCount(path, lineNumber, count, firstLine_, count_);
}

long long CurveFileSize(FILE *file) {
    struct stat status {};
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
    return static_cast<long long>(status.st_size);
}
