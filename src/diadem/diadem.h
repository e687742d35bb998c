// DIAdem reader library: reads a DIAdem header file and its data files and
// hands what it finds to callbacks that the caller registers beforehand.
//
// The library never prints: every message goes through the registered
// message callbacks (a null slot drops it). Every call releases everything it
// allocated before it returns, so a callback that wants to keep data copies
// it. Single-threaded and not re-entrant: a callback must not call
// DIAdemScan or DIAdemRead.
#pragma once

#include <cstdint>

#include "diadem/diadem_strg.h"

// One channel of a header. Texts are NUL-terminated and owned by the
// library; a text whose key was absent is null (an empty value gives "").
struct DiademChannel {
    char *name;          // key 200, at most 79 characters
    char *comment;       // key 201, at most 79 characters
    char *display_name;  // "comment [name]", "name" or "Channel <position>"
    char *export_name;   // borrowed: the text under which the channel was selected
    char *unit;          // key 202
    char *channel_type;  // key 210; containing "EXPLICIT": values in a data file
    char *file_name;     // key 211, relative to the header's directory
    char *storage;       // key 213; beginning with "BLOCK": refused
    char *data_type;     // key 214
    char *mask;          // key 215
    int32_t count;       // key 220: number of values
    int32_t first_value; // key 221
    int32_t offset;      // key 222
    int32_t key223;      // key 223
    char *separator;     // key 230
    char *decimal_char;  // key 231
    char *exponent_char; // key 232
    double start_offset; // key 240
    double step_factor;  // key 241
    double minimum;      // key 250
    double maximum;      // key 251
    char *no_value_flag; // key 252
    char *monotony;      // key 253
    double no_value;     // key 254
    char *texts[7];      // key 260, in the order met
    double reals[6];     // keys 270 to 275
    int32_t integers[5]; // keys 280 to 284
    char *extensions[3]; // keys 300 and 301, in the order met
    double *data;        // the count values; null when none were read
    char axis[3];        // "x", "y", or two blanks for a generated time channel
    int32_t step_factor_given;  // 1 when key 241 was given: a binary channel needs its factor
    // Null, or an error message for the caller to send when it uses this
    // channel's values (or, for the time channel, its times): they are read,
    // but are not the measurement. A binary channel without its factor, or
    // with a factor of 0, holds its offset throughout; a time channel made
    // from a start and a step without a step, or with a step of 0, holds its
    // start throughout. The library cannot know which channels its caller
    // rates, so it refuses none of them itself: the other channels of the
    // file are read as they are.
    char *value_fault;
};

// The caller's selection for DIAdemRead.
struct DiademRequest {
    int32_t count;  // -1: every channel (with mode 0); else the number of list entries
    int32_t *ids;   // channel positions from 0, mode 0
    strg **names;   // channel names or display names, mode 1
    int32_t mode;   // 0: by position, 1: by name
};

using DiademMessageProc = int (*)(const char *text);
using DiademCategoryProc = int (*)();
using DiademFunctionProc = int (*)();
using DiademFunItemProc = int (*)(int position, const char *displayName);
// x is the time channel, y the data channel, position y's place in the header.
using DiademCurveProc = int (*)(DiademChannel *x, DiademChannel *y, int position);

// Result codes of DIAdemScan and DIAdemRead.
inline constexpr int kDiademOk = 0;
inline constexpr int kDiademNoMemory = 101;
inline constexpr int kDiademCannotOpen = 102;
inline constexpr int kDiademNoMagic = 106;

// Scans the header and reports its channel list through the category,
// function and function-item callbacks.
int DIAdemScan(const char *path);

// Scans the header, reads every channel's values and hands the requested
// channels, each paired with the time channel, to the curve callback.
int DIAdemRead(const char *path, const DiademRequest *request);

// Registrations stay in force until the slot is registered again; null
// switches a callback off.
void RegisterMessageInfo(DiademMessageProc callback);
void RegisterMessageWarn(DiademMessageProc callback);
void RegisterMessageError(DiademMessageProc callback);
void RegisterCategory(DiademCategoryProc callback);
void RegisterFunction(DiademFunctionProc callback);
void RegisterFunItem(DiademFunItemProc callback);
void RegisterCurve(DiademCurveProc callback);

// Call the registered callback and return its result; 0 without a call when
// the slot is empty.
int ExportMessageInfo(const char *text);
int ExportMessageWarn(const char *text);
int ExportMessageError(const char *text);
int ExportCategory();
int ExportFunction();
int ExportFunItem(int position, const char *displayName);
int ExportCurve(DiademChannel *x, DiademChannel *y, int position);
