// Pieces shared by the curve-file readers: line reading in 4096-byte pieces,
// fixed-column fields, values that must be numbers, curve labels from file
// names, growing point storage and message texts that carry a file name.
#pragma once

#include <cstdint>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "base/message_format.h"
#include "control/records.h"

// ISO-MME main files and channel lists are read line by line into a buffer
// of this size; a longer line arrives in pieces there. The other curve
// readers and ISO-MME channel files read whole lines through CurveLineSource.
// Both hold every line to the line rule of base/line_ends.h: a null byte or a
// carriage return that ends no line ends the run, naming the file and the line.
// Both hand out a run of carriage returns before a line feed as the one
// carriage return of a CR LF line end: a CR CR LF file reads as its CR LF twin.
inline constexpr int kCurveLineSize = 4096;

// The number of the line that the last piece read belongs to, counted from 1,
// for messages about a value of that line.
struct CurveLinePosition {
    int number = 0;
    bool inLine = false;  // the last piece ended before its line end
};

// Reads the next line (or piece of a line) of the file at path into buffer
// and counts the lines; false at the end of the file. Before the first line
// (position as new), a byte-order mark is skipped.
bool ReadCurveLine(FILE *file, char (&buffer)[kCurveLineSize], const char *path, CurveLinePosition &position);

// One whole line of a CurveLineSource, in the source's buffer: its bytes and
// its line end (none on a last line without one), not terminated.
struct CurveLineView {
    const char *data;
    size_t length;
    bool StartsWith(const char *keyword, size_t keywordLength) const;
    // The line as a text (it holds no null byte: the source refuses one).
    void TextTo(std::string &text) const;
};

// The lines of a file from its current position (at the file's start, a
// byte-order mark is skipped), whole however long they
// are (a value padded with thousands of blanks is one line, never two), each
// held to the line rule (a null byte or a stray carriage return ends the
// run), read a large block at a time: no copy of the line and no stdio call
// per line.
// The buffer grows to the longest line, so memory stays bounded by the file.
class CurveLineSource {
public:
    // path names the file in the messages about a line.
    CurveLineSource(FILE *file, const char *path);
    ~CurveLineSource();
    CurveLineSource(const CurveLineSource &) = delete;
    CurveLineSource &operator=(const CurveLineSource &) = delete;

    // The next line, valid until the next call; false at the end of the file.
    // position.number counts the lines from 1.
    bool Next(CurveLineView &line, CurveLinePosition &position);

private:
    void Fill(int lineNumber);
    FILE *file_;
    const char *path_;
    char *buffer_;
    size_t capacity_;
    size_t begin_ = 0;  // the unread bytes are buffer_[begin_, end_)
    size_t end_ = 0;
    bool atEnd_ = false;
    // Where the next null byte and carriage return stand in the unread bytes
    // (end_ when there is none), found once per block rather than once per
    // line; stale after Fill or once a line has passed them.
    size_t nextNull_ = 0;
    size_t nextCr_ = 0;
    bool bytesScanned_ = false;
    bool atFileStart_;  // a byte-order mark there is skipped
};

// The base name of a path (after its last '/') up to its first '.', as a new text.
char *CurveLabelFromPath(const char *path);

// Appends a zero-filled curve that no signal uses yet and returns it.
Curve *AppendCurve(Curve *&curves, int32_t &count);

// Copies the columns first..last (counted from 1) of a line; whatever lies
// beyond the end of the line is left out, so a short line gives a short or
// empty field.
std::string ColumnField(const char *line, int first, int last);

// A value that must stand at a fixed place, read with strtod rules (ISO-MME
// lines) as a whole token: no number, or other characters glued to it
// (1.2.3, -2.8D+01, a decimal comma 0,27), ends the run with "Error: line %d
// of file %s: value '%s' is not a number", nan, inf and overflows with
// "... is not a finite number", naming the file and the line.
double ReadCurveValue(const char *text, const char *path, int lineNumber);
// The same for a field that holds one value and nothing else (PAM-View
// columns, Colvane fields), with the clean numbers read in place; the values
// are those of sscanf "%lE". A text that is empty or blank holds no value:
// false then, and *value stays.
bool ScanCurveValue(const char *text, const char *path, int lineNumber, double *value);

// Makes room for at least one more point: when count has reached capacity the
// storage grows by step points, the new ones zeroed.
void GrowPoints(CurvePoint *&points, int32_t &capacity, int32_t count, int32_t step);


// The numbers of a point line from `from` on, as textrules::CountNumbersFrom
// counts them (what counts as a number is the rule of every reader of point
// lines, textrules/point_numbers.h): `from` is the line's start or stands
// right behind a value that the reader has read and counts itself. A value
// split before its exponent (3.791 E+01 for 3.791E+01) ends the run naming
// the file and the line, wherever it stands.
int PointNumbersFrom(const char *line, const char *from, const char *end, const char *path, int lineNumber);

// "Error: line %d of file %s: value '%s' is split before its exponent ..."
// for the value text [begin, end) of the line.
[[noreturn]] void FailSplitExponent(const char *path, int lineNumber, const char *begin, const char *end);

// Every value line of a block holds as many numbers as its first one: a line
// that holds one more or one less is what a value split by a blank looks like
// (50 38 .62 for 50 38.62), which read up to the blank would move a point
// without a word. The first value line of a block sets the count; a later
// line with another count ends the run naming both lines.
class BlockValueCount {
public:
    // A new block: the next value line sets the count.
    void Restart() { count_ = 0; }
    // The count of numbers on line lineNumber of the file at path.
    void Check(int count, const char *path, int lineNumber) {
        if (count == count_) return;
        if (count_ == 0) {
            count_ = count;
            firstLine_ = lineNumber;
            return;
        }
        Fail(count, path, lineNumber);
    }

private:
    [[noreturn]] void Fail(int count, const char *path, int lineNumber) const;
    int count_ = 0;
    int firstLine_ = 0;
};

// "Error: line %d of file %s holds %d numbers, but line %d of the file, the
// block's first point line, holds %d: a value split by a blank?"
[[noreturn]] void FailValueCount(const char *path, int lineNumber, int count, int firstLine, int firstCount);

// The line of the file that gave each point: (*lines)[c][k] is the line of
// point k of curve c. A reader that is handed one fills it as it reads;
// layouts whose values stand in other files (ISO-MME) or in no lines
// (DIAdem) leave it empty.
using CurvePointLines = std::vector<std::vector<int>>;

// Size of the open file in bytes, or -1 when it cannot be told (a pipe).
long long CurveFileSize(FILE *file);
