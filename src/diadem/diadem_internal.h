// The DIAdem reader's inner steps behind DIAdemScan and DIAdemRead: the
// header being worked on, the header parser, the channel data reader and the
// channel export. Only the library and its tests include this.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "diadem/diadem.h"

// The one header being worked on; exists from the start of a scan until the
// entry point releases it.
struct DiademHeader {
    char *directory;  // the header file's directory with its separator, or "./"
    char *origin;     // key 1
    char *version;    // key 2: the part after "{@V:"
    char *title;      // key 101
    int32_t comment_count;
    char **comments;  // key 102, one per line
    int32_t designation_count;
    char **designations;  // key 106, one per line
    char *name;       // key 103
    char *date;       // key 104
    char *time;       // key 105
    char *format;     // key 110
    double no_value;  // key 111
    char *byte_order; // key 112
    int32_t channel_count;   // channel sections that reached their end tag
    DiademChannel *channels; // an open section's record sits at channel_count
    int32_t time_channel;    // position of the time channel, -1 when none
};

// The header being worked on (diadem_header.cpp).
extern DiademHeader *pHdr;

// --- Header parser and line reading (diadem_header.cpp) --------------------

// Longest line that pcReadLine keeps; its buffers hold one more byte.
inline constexpr size_t kDiademLineLength = 1024;

// Parses the header at path into a new pHdr: kDiademOk, or kDiademCannotOpen,
// kDiademNoMemory or kDiademNoMagic (the first line lacks the magic keys),
// each with an error message.
int siScanDiadem(const char *path);
// Opens the path, else with the last component upper-cased, else
// lower-cased; sends "File %s does not exist !!" and gives null on failure.
// Only a regular file (or a link to one) is opened: a FIFO, a device or a
// directory counts as a file that cannot be opened, so that a FIFO can
// never block the read.
FILE *openfile(const char *path);
// Reads the next line (printable ASCII only) into a buffer of
// kDiademLineLength + 1 bytes, under the line rule of DiademCheckLineByte;
// null at the end of the file.
char *pcReadLine(FILE *file, char *buffer);

// The number of the file line that the last piece read by
// pcReadCountedLine belongs to, counted from 1, for messages: a line that
// pcReadLine splits into pieces is still one line.
struct DiademLinePosition {
    long long number = 0;
    bool inLine = false;          // the last piece ended before its line end
    const char *path = nullptr;   // the file, for messages about its lines
    bool faultReported = false;   // a line fault of this file was sent
};
// raw, when given, receives the piece's bytes as the file holds them: all
// but the line end, NUL bytes and carriage returns, which the line rule
// judges.
char *pcReadCountedLine(FILE *file, char *buffer, DiademLinePosition *position, std::string *raw = nullptr);

// The line rule of every text file, for a byte c just read from file that
// is not printable: a NUL byte, and a carriage return that is not followed
// by a line feed behind its run of carriage returns (nor a single one that
// is the file's last byte), are sent as errors naming the line and the file
// ("holds a null byte", "holds a carriage return that ends no line"), the
// first such fault of a file only. CR LF and CR CR LF line ends pass. The
// caller drops the byte as before; the rest of a run of carriage returns is
// read and dropped here, and only the byte looked at behind it is pushed
// back.
void DiademCheckLineByte(FILE *file, int c, DiademLinePosition *position);

// --- Channel data reader (diadem_data.cpp) ---------------------------------

// Scans the header at path (siScanDiadem's result when that fails), then
// fills every channel with its values: the data-file channels first, whose
// counts bound the implicit ones. kDiademOk.
int siReadDiadem(const char *path);

// --- Channel export and release (diadem_export.cpp) ------------------------

// Reports the scanned header: a warning without a time channel, the category
// and function callbacks, one function item per channel but the time channel
// and those in "BLOCK" storage.
void vSendScan();
// Hands the requested channels (all, by position or by name), each with the
// time channel, to the curve callback; a header without a time channel gets
// one of the value positions 0, 1, 2, ... An unknown position or name is an
// error message.
void vSendRead(const DiademRequest *request);
// The number of reasons a pair cannot be handed over: 1 for "BLOCK" storage of
// either channel, else one for each channel without data (with an error
// message); 0 when it can.
int nCheckCurve(const char *timeStorage, const double *timeData, const DiademChannel *channel);
// Releases pHdr with every channel record and leaves it null (nothing
// without one).
void vFreeVariables();
// Releases every text and the values of one channel record.
void DiademFreeChannel(DiademChannel *channel);

// The once-per-process "BLOCK" warning flags of the scan and of the read.
extern int diademScanBlockWarned;
extern int diademReadBlockWarned;

// --- Messages (diadem_interface.cpp) ---------------------------------------

// Number texts of header keys and data lines are whole tokens: after is
// where strtod or strtol stopped, and the number must end there with a
// blank or the end of the text. Anything glued to it (1.2.3, a Fortran
// exponent -2.8D+01, a decimal comma 0,27) would make the C library read
// only its head, so such a text is no number.
bool DiademNumberEnds(const char *after);
// Sends "Error: line %lld of file %s: value '%s' is not a number" (or "is not
// a finite number") with the first blank-separated field of text.
void SendNotANumber(const char *path, long long line, const char *text);
void SendNotFinite(const char *path, long long line, const char *text);
// Sends "Error: line %lld of file %s: value '%s' is not a whole number": a
// count or a first value written with a fraction.
void SendNotWhole(const char *path, long long line, const char *text);

// Sends "Error: Invalid number of values %s in DIAdem file %s": a count that
// is negative, beyond the record's range or larger than the file can justify.
void SendInvalidCount(const char *count, const char *path);

// Sends a formatted message through an Export operation. Outside texts are
// passed as arguments, never as the format.
void DiademSendMessage(int (*exporter)(const char *), const char *format, ...) __attribute__((format(printf, 2, 3)));
// A text for a message: "(null)" for an absent one.
const char *DiademShown(const char *text);
