// The DIAdem reader's inner steps behind DIAdemScan and DIAdemRead: the
// header being worked on, the header parser, the channel data reader and the
// channel export. Only the library and its tests include this.
#pragma once

#include <cstdint>
#include <cstdio>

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

extern DiademHeader *pHdr;

// Longest line that pcReadLine keeps; its buffers hold one more byte.
inline constexpr size_t kDiademLineLength = 1024;

// Header parser.
int siScanDiadem(const char *path);
// Opens the path, else with the last component upper-cased, else
// lower-cased; sends "File %s does not exist !!" and gives null on failure.
FILE *openfile(const char *path);
// Reads the next line (printable ASCII only) into a buffer of
// kDiademLineLength + 1 bytes; null at the end of the file.
char *pcReadLine(FILE *file, char *buffer);

// The number of the file line that the last piece read by
// pcReadCountedLine belongs to, counted from 1, for messages: a line that
// pcReadLine splits into pieces is still one line.
struct DiademLinePosition {
    long long number = 0;
    bool inLine = false;  // the last piece ended before its line end
};
char *pcReadCountedLine(FILE *file, char *buffer, DiademLinePosition *position);

// Number texts of header keys and data lines: a number followed directly by
// ',' and a digit is written with a decimal comma, which strtod would read
// as its integer part (0,27 as 0).
bool IsDiademDecimalComma(const char *after);
// Sends "Error: line %lld of file %s: value '%s' is not a number" (or "is not
// a finite number") with the first blank-separated field of text.
void SendNotANumber(const char *path, long long line, const char *text);
void SendNotFinite(const char *path, long long line, const char *text);

// Sends "Error: Invalid number of values %s in DIAdem file %s": a count that
// is negative, beyond the record's range or larger than the file can justify.
void SendInvalidCount(const char *count, const char *path);

// Channel data reader.
int siReadDiadem(const char *path);

// Channel export and release.
void vSendScan();
void vSendRead(const DiademRequest *request);
int nCheckCurve(const char *timeStorage, const double *timeData, const DiademChannel *channel);
void vFreeVariables();
// Releases every text and the values of one channel record.
void DiademFreeChannel(DiademChannel *channel);

// The once-per-process "BLOCK" warning flags of the scan and of the read.
extern int diademScanBlockWarned;
extern int diademReadBlockWarned;

// Sends a formatted message through an Export operation. Outside texts are
// passed as arguments, never as the format.
void DiademSendMessage(int (*exporter)(const char *), const char *format, ...) __attribute__((format(printf, 2, 3)));
// A text for a message: "(null)" for an absent one.
const char *DiademShown(const char *text);
