// The header parser: turns a DIAdem header file into a DiademHeader with its
// channel records. Table-driven: a line belongs to the first row whose key
// text it begins with, and the row's handler stores the value, which is the
// line from its fifth character on, unchanged.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "diadem/diadem_internal.h"
#include "diadem/diadem_memory.h"
#include "diadem/diadem_strg.h"
#include "textrules/byte_order_mark.h"
#include "textrules/outside_ascii.h"

DiademHeader *pHdr = nullptr;

namespace {

FILE *in = nullptr;
// The header file being scanned and the line reached, for messages about its values.
const char *scanPath = nullptr;
DiademLinePosition scanLine;
// The section line being handled as the file holds it, bytes outside 32-126
// included, for the keys whose numbers the reading uses. The text belongs to
// the section reader's frame, so that nothing of it outlives a read that an
// error ends.
const std::string *scanRaw = nullptr;

const char KEY1[] = "DIAEXTENDED";
const char KEY2[] = "{@:ENGLISH";

// Characters of a line read before it is cut without a line feed.
constexpr size_t kLineReadLimit = 3072;
// Longest name or comment kept.
constexpr size_t kNameLength = 79;

using Handler = int (*)(char *line);

struct Row {
    const char *key;
    Handler handler;
};

bool BeginsWith(const char *line, const char *key) { return std::strncmp(line, key, std::strlen(key)) == 0; }

// The first row that the line belongs to, or null.
const Row *Dispatch(const Row *table, const char *line) {
    for (const Row *row = table; row->key != nullptr; ++row) {
        if (BeginsWith(line, row->key)) return row;
    }
    return nullptr;
}

char *Value(char *line) { return line + 4; }

DiademChannel *OpenChannel() { return &pHdr->channels[pHdr->channel_count]; }

void StoreText(char **slot, const char *value) {
    FreeMemory_Base(slot, nullptr, 0);
    *slot = StringDuplicate_Base(value, nullptr, 0);
}

void AppendText(char ***list, int32_t *count, const char *value) {
    *list = static_cast<char **>(ReallocateMemory_Base(*list, sizeof(char *), static_cast<size_t>(*count) + 1,
                                                       static_cast<size_t>(*count), nullptr, 0));
    (*list)[(*count)++] = StringDuplicate_Base(value, nullptr, 0);
}

// The first empty slot, or the last one, which takes every further value.
void StoreInSlot(char **slots, size_t slotCount, const char *value) {
    size_t slot = 0;
    while (slot + 1 < slotCount && slots[slot] != nullptr) ++slot;
    StoreText(&slots[slot], value);
}

// Number keys. Those whose values the reading uses (the count 220, the
// first value 221, the start or offset 240 and the step or factor 241) must
// hold a number and nothing else: a word, an empty value or a number with
// anything glued to it would silently become 0 or its head (a start key 240
// of "abc" would move a whole time axis to 0). Such a value is an error
// naming the header and the line. Every other number key is only stored for
// the callbacks and read as the C library reads it (strtod or strtol, no
// number giving 0): a header that leaves its minimum empty or writes n/a
// there is not damaged where it counts.
bool IsNumber(const char *value, const char *end) {
    if (end != value && DiademNumberEnds(end)) return true;
    SendNotANumber(scanPath, scanLine.number, value);
    return false;
}

// Key number from the line's first three characters.
int KeyNumber(const char *line) {
    char digits[4] = {line[0], line[1], line[2], '\0'};
    return static_cast<int>(std::strtol(digits, nullptr, 10));
}

// The value of a key whose number the reading uses (220, 221, 240, 241),
// taken from the line as the file holds it: tabs, vertical tabs and form
// feeds read as blanks, and a byte outside 32-126 behind the number, after
// a blank, is dropped as in every other key. Before the end of the number
// or glued to it, dropped it would change the number without a word
// (240,−0.01 with a typographic minus would read +0.01, 241,−1 would turn
// every value of a binary channel): an error naming the header, the line
// and the key, and false.
bool UsedValue(const char *line, std::string *value) {
    // The value begins behind the key's four printable characters.
    const char *raw = scanRaw->data();
    const char *end = raw + scanRaw->size();
    for (int key = 0; raw < end && key < 4; ++raw)
        if (*raw >= 32 && *raw <= 126) ++key;
    const char *outside = textrules::ByteAmongNumbers(raw, end, 1);
    if (outside != nullptr) {
        DiademSendMessage(ExportMessageError,
                          "Error: line %lld of file %s holds the byte 0x%02X in the value of key %d, which is no "
                          "printable ASCII character: the number of a key is written in ASCII",
                          scanLine.number, DiademShown(scanPath),
                          static_cast<unsigned>(static_cast<unsigned char>(*outside)), KeyNumber(line));
        return false;
    }
    value->clear();
    for (const char *p = raw; p < end; ++p) {
        if (textrules::IsLineBlank(*p)) *value += ' ';
        else if (!textrules::IsOutsideAscii(*p)) *value += *p;
    }
    return true;
}

// strtod rules, for the keys that are only stored.
double StoredNumber(const char *value) { return std::strtod(value, nullptr); }

// strtol rules held to the 32-bit range, for the keys that are only stored.
int32_t StoredInteger(const char *value) {
    const long long number = std::strtoll(value, nullptr, 10);
    if (number > INT32_MAX) return INT32_MAX;
    if (number < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(number);
}

// The start and step that generate an implicit channel's values and scale a
// binary channel's: nan or inf would make every value of the channel one
// that is no number.
double ShapingNumber(const char *value) {
    char *end = nullptr;
    const double number = std::strtod(value, &end);
    if (IsNumber(value, end) && !std::isfinite(number)) SendNotFinite(scanPath, scanLine.number, value);
    return number;
}

// A decimal real as written: digits, sign, point and exponent only (strtod
// would also take hexadecimal numbers, inf and nan).
bool IsDecimalReal(const char *text, const char *end) {
    return std::strspn(text, " ") + std::strspn(text + std::strspn(text, " "), "0123456789+-.eE") ==
           static_cast<size_t>(end - text);
}

// A used integer key: an integer, or a real without a fraction (1001.0 is
// 1001). A fraction (1001.5) is an error of its own; false after any error,
// with 0 in *number.
bool WholeNumber(const char *value, long long *number) {
    char *end = nullptr;
    *number = std::strtoll(value, &end, 10);
    if (end != value && DiademNumberEnds(end)) return true;
    *number = 0;
    const double real = std::strtod(value, &end);
    if (end == value || !DiademNumberEnds(end) || !IsDecimalReal(value, end)) {
        SendNotANumber(scanPath, scanLine.number, value);
        return false;
    }
    if (!std::isfinite(real) || real != std::floor(real)) {
        SendNotWhole(scanPath, scanLine.number, value);
        return false;
    }
    // Beyond every count and position; the callers hold it to their range.
    constexpr double kBeyond = 9.2e18;
    *number = real >= kBeyond ? LLONG_MAX : real <= -kBeyond ? LLONG_MIN : static_cast<long long>(real);
    return true;
}

// Key 221, held to the 32-bit range.
int32_t FirstValue(const char *value) {
    long long number = 0;
    WholeNumber(value, &number);
    if (number > INT32_MAX) return INT32_MAX;
    if (number < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(number);
}

// Key 220. A negative count, or one beyond the record's range, would size
// the value array wildly: an error naming the count as written, and the
// channel gets no values.
int32_t Count(const char *value) {
    long long number = 0;
    if (!WholeNumber(value, &number)) return 0;
    if (number < 0 || number > INT32_MAX) {
        const char *start = value + std::strspn(value, " ");
        SendInvalidCount(std::string(start, std::strcspn(start, " ")).c_str(), scanPath);
        return 0;
    }
    return static_cast<int32_t>(number);
}

// The number of a key that the reading uses, read by `read` from its value
// (UsedValue); 0 when the value holds a byte that ends the run.
template <class Number>
Number UsedNumber(const char *line, Number (*read)(const char *)) {
    std::string value;
    return UsedValue(line, &value) ? read(value.c_str()) : Number{};
}

bool OneOf(const char *text, const char *const *candidates) {
    for (const char *const *candidate = candidates; *candidate != nullptr; ++candidate) {
        if (std::strcmp(text, *candidate) == 0) return true;
    }
    return false;
}

const char *const kTimeNames[] = {"00000000000TI00", "000000000000TI00", "100000000000TI00", "10TIRS000000TI0X",
                                  "D0TIRS000000TI0X", "Time", "Zeit", nullptr};
const char *const kTimeComments[] = {"Time", "Zeit", "C_Time", "Zeit Kanal", "Time Channel", nullptr};

// Keys 200 and 201: at most 79 characters, then the time-channel test.
int StoreNameOrComment(char **slot, const char *value, const char *const *timeTexts) {
    FreeMemory_Base(slot, nullptr, 0);
    *slot = static_cast<char *>(GetMemory_Base(1, kNameLength + 1, nullptr, 0));
    std::strncpy(*slot, value, kNameLength);
    if (pHdr->time_channel == -1 && OneOf(*slot, timeTexts)) pHdr->time_channel = pHdr->channel_count;
    return 0;
}

// Global section.
int uiSavHeaOrg(char *line) { StoreText(&pHdr->origin, Value(line)); return 0; }
int uiSavHeaVer(char *line) {
    char *value = Value(line);
    char *format = std::strstr(value, "{@F:");
    if (format != nullptr) *format = '\0';
    const char *version = std::strstr(value, "{@V:");
    if (version != nullptr) StoreText(&pHdr->version, version + 4);
    return 0;
}
int uiSavHeaTit(char *line) { StoreText(&pHdr->title, Value(line)); return 0; }
int uiSavHeaCom(char *line) { AppendText(&pHdr->comments, &pHdr->comment_count, Value(line)); return 0; }
int uiSavHeaBez(char *line) { AppendText(&pHdr->designations, &pHdr->designation_count, Value(line)); return 0; }
int uiSavHeaNam(char *line) { StoreText(&pHdr->name, Value(line)); return 0; }
int uiSavHeaDat(char *line) { StoreText(&pHdr->date, Value(line)); return 0; }
int uiSavHeaTim(char *line) { StoreText(&pHdr->time, Value(line)); return 0; }
int uiSavHeaFmt(char *line) { StoreText(&pHdr->format, Value(line)); return 0; }
int uiSavHeaNoV(char *line) { pHdr->no_value = StoredNumber(Value(line)); return 0; }
int uiSavHeaHLo(char *line) { StoreText(&pHdr->byte_order, Value(line)); return 0; }
int uiEndHea(char *) { return 1; }

// Channel section.
int uiSavChnNam(char *line) { return StoreNameOrComment(&OpenChannel()->name, Value(line), kTimeNames); }
int uiSavChnCom(char *line) { return StoreNameOrComment(&OpenChannel()->comment, Value(line), kTimeComments); }
int uiSavChnUni(char *line) { StoreText(&OpenChannel()->unit, Value(line)); return 0; }
int uiSavChnSpc(char *line) { StoreText(&OpenChannel()->channel_type, Value(line)); return 0; }
int uiSavChnFna(char *line) { StoreText(&OpenChannel()->file_name, Value(line)); return 0; }
int uiSavChnCoB(char *line) { StoreText(&OpenChannel()->storage, Value(line)); return 0; }
int uiSavChnTyp(char *line) { StoreText(&OpenChannel()->data_type, Value(line)); return 0; }
int uiSavChnMsk(char *line) { StoreText(&OpenChannel()->mask, Value(line)); return 0; }
int uiSavChnCnt(char *line) { OpenChannel()->count = UsedNumber(line, Count); return 0; }
int uiSavChnPtr(char *line) { OpenChannel()->first_value = UsedNumber(line, FirstValue); return 0; }
int uiSavChnOff(char *line) { OpenChannel()->offset = StoredInteger(Value(line)); return 0; }
int uiSavChnPtL(char *line) { OpenChannel()->key223 = StoredInteger(Value(line)); return 0; }
int uiSavChnSep(char *line) { StoreText(&OpenChannel()->separator, Value(line)); return 0; }
int uiSavChnDec(char *line) { StoreText(&OpenChannel()->decimal_char, Value(line)); return 0; }
int uiSavChnExp(char *line) { StoreText(&OpenChannel()->exponent_char, Value(line)); return 0; }
int uiSavChnBeg(char *line) { OpenChannel()->start_offset = UsedNumber(line, ShapingNumber); return 0; }
int uiSavChnStp(char *line) {
    OpenChannel()->step_factor = UsedNumber(line, ShapingNumber);
    OpenChannel()->step_factor_given = 1;
    return 0;
}
int uiSavChnMin(char *line) { OpenChannel()->minimum = StoredNumber(Value(line)); return 0; }
int uiSavChnMax(char *line) { OpenChannel()->maximum = StoredNumber(Value(line)); return 0; }
int uiSavChnNaN(char *line) { StoreText(&OpenChannel()->no_value_flag, Value(line)); return 0; }
int uiSavChnMon(char *line) { StoreText(&OpenChannel()->monotony, Value(line)); return 0; }
int uiSavChnNoV(char *line) { OpenChannel()->no_value = StoredNumber(Value(line)); return 0; }
int uiSavChnTxt(char *line) { StoreInSlot(OpenChannel()->texts, 7, Value(line)); return 0; }
int uiSavChnFlt(char *line) {
    OpenChannel()->reals[KeyNumber(line) - 270] = StoredNumber(Value(line));
    return 0;
}
int uiSavChnInt(char *line) {
    OpenChannel()->integers[KeyNumber(line) - 280] = StoredInteger(Value(line));
    return 0;
}
int uiSavChnExt(char *line) { StoreInSlot(OpenChannel()->extensions, 3, Value(line)); return 0; }
int uiEndChn(char *) {
    std::strcpy(OpenChannel()->axis, pHdr->channel_count == 0 ? "x" : "y");
    pHdr->channel_count += 1;
    return 1;
}

const Row KEYHEAD[] = {
    {"  1,", uiSavHeaOrg}, {"  2,", uiSavHeaVer}, {"101,", uiSavHeaTit}, {"102,", uiSavHeaCom},
    {"106,", uiSavHeaBez}, {"103,", uiSavHeaNam}, {"104,", uiSavHeaDat}, {"105,", uiSavHeaTim},
    {"110,", uiSavHeaFmt}, {"111,", uiSavHeaNoV}, {"112,", uiSavHeaHLo}, {"#ENDGLOBALHEADER", uiEndHea},
    {nullptr, nullptr},
};

const Row KEYCHN[] = {
    {"200,", uiSavChnNam}, {"201,", uiSavChnCom}, {"202,", uiSavChnUni}, {"210,", uiSavChnSpc},
    {"211,", uiSavChnFna}, {"213,", uiSavChnCoB}, {"214,", uiSavChnTyp}, {"215,", uiSavChnMsk},
    {"220,", uiSavChnCnt}, {"221,", uiSavChnPtr}, {"222,", uiSavChnOff}, {"223,", uiSavChnPtL},
    {"230,", uiSavChnSep}, {"231,", uiSavChnDec}, {"232,", uiSavChnExp}, {"240,", uiSavChnBeg},
    {"241,", uiSavChnStp}, {"250,", uiSavChnMin}, {"251,", uiSavChnMax}, {"252,", uiSavChnNaN},
    {"253,", uiSavChnMon}, {"254,", uiSavChnNoV}, {"260,", uiSavChnTxt}, {"270,", uiSavChnFlt},
    {"271,", uiSavChnFlt}, {"272,", uiSavChnFlt}, {"273,", uiSavChnFlt}, {"274,", uiSavChnFlt},
    {"275,", uiSavChnFlt}, {"280,", uiSavChnInt}, {"281,", uiSavChnInt}, {"282,", uiSavChnInt},
    {"283,", uiSavChnInt}, {"284,", uiSavChnInt}, {"300,", uiSavChnExt}, {"301,", uiSavChnExt},
    {"#ENDCHANNELHEADER", uiEndChn}, {nullptr, nullptr},
};

// Reads the lines of a section and hands each to its row's handler; 1 when
// the end tag was met, 0 at the end of the file.
int ReadSection(const Row *table, char *line) {
    std::string raw;
    scanRaw = &raw;
    while (pcReadCountedLine(in, line, &scanLine, &raw) != nullptr) {
        const Row *row = Dispatch(table, line);
        if (row == nullptr) continue;
        const int result = row->handler(line);
        if (result != 0) return result;
    }
    return 0;
}

int uiBegHea(char *line) { return ReadSection(KEYHEAD, line); }

int uiBegChn(char *line) {
    const size_t open = static_cast<size_t>(pHdr->channel_count);
    pHdr->channels = static_cast<DiademChannel *>(
        ReallocateMemory_Base(pHdr->channels, sizeof(DiademChannel), open + 1, open, nullptr, 0));
    std::strcpy(OpenChannel()->axis, "  ");
    const int result = ReadSection(KEYCHN, line);
    if (result == 0) {
        // Cut off by the end of the file: the section is dropped, and with it
        // a time channel that it may have become.
        DiademFreeChannel(OpenChannel());
        if (pHdr->time_channel == pHdr->channel_count) pHdr->time_channel = -1;
        pHdr->channels = static_cast<DiademChannel *>(
            ReallocateMemory_Base(pHdr->channels, sizeof(DiademChannel), open, open, nullptr, 0));
    }
    return result;
}

const Row TAG[] = {
    {"#BEGINGLOBALHEADER", uiBegHea},
    {"#BEGINCHANNELHEADER", uiBegChn},
    {nullptr, nullptr},
};

// The path with its last component (after the last '/' or '\') mapped by convert.
char *WithLastComponent(const char *path, int (*convert)(int)) {
    char *copy = StringDuplicate_Base(path, nullptr, 0);
    for (size_t i = std::strlen(copy); i > 0 && copy[i - 1] != '/' && copy[i - 1] != '\\'; --i) {
        copy[i - 1] = static_cast<char>(convert(static_cast<unsigned char>(copy[i - 1])));
    }
    return copy;
}

int UpperC(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
int LowerC(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

void NameChannels() {
    for (int32_t i = 0; i < pHdr->channel_count; ++i) {
        DiademChannel *channel = &pHdr->channels[i];
        strg *display = nullptr;
        if (channel->name != nullptr && channel->comment != nullptr) {
            display = strg_new_printf("%s [%s]", channel->comment, channel->name);
        } else if (channel->name != nullptr) {
            display = strg_news_Base(channel->name, nullptr, 0);
        } else {
            display = strg_new_printf("Channel %d", i);
        }
        channel->display_name = strg2new_cstring_Base(display, nullptr, 0);
        strg_free(&display);
    }
}

}  // namespace

namespace {

// fopen(path, "r") of a regular file only. The open does not wait for the
// writer of a FIFO (O_NONBLOCK), and the file is judged on what was opened,
// not on a second look at the name.
FILE *OpenRegularFile(const char *path) {
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat status {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    FILE *file = ::fdopen(fd, "r");
    if (file == nullptr) ::close(fd);
    return file;
}

}  // namespace

FILE *openfile(const char *path) {
    if (path != nullptr) {
        FILE *file = OpenRegularFile(path);
        for (int (*convert)(int) : {UpperC, LowerC}) {
            if (file != nullptr) break;
            char *variant = WithLastComponent(path, convert);
            file = OpenRegularFile(variant);
            FreeMemory_Base(&variant, nullptr, 0);
        }
        if (file != nullptr) return file;
    }
    DiademSendMessage(ExportMessageError, "File %s does not exist !!", DiademShown(path));
    return nullptr;
}

namespace {

// pcReadLine that also tells whether the piece ended its line, and gives
// the piece's bytes as read in raw when asked: every byte but the line end
// and those that the line rule judges (NUL bytes, carriage returns).
char *ReadLinePiece(FILE *file, char *buffer, bool *lineEnded, DiademLinePosition *position,
                    std::string *raw = nullptr) {
    size_t kept = 0;
    size_t read = 0;
    *lineEnded = false;
    if (raw != nullptr) raw->clear();
    while (kept < kDiademLineLength && read < kLineReadLimit) {
        const int c = std::getc(file);
        if (c == EOF) {
            if (kept == 0) return nullptr;
            *lineEnded = true;
            break;
        }
        ++read;
        if (c == '\n') {
            *lineEnded = true;
            break;
        }
        if (raw != nullptr && c != '\0' && c != '\r') *raw += static_cast<char>(c);
        if (c >= 32 && c <= 126) {
            buffer[kept++] = static_cast<char>(c);
        } else {
            DiademCheckLineByte(file, c, position);
        }
    }
    buffer[kept] = '\0';
    return buffer;
}

}  // namespace

void DiademCheckLineByte(FILE *file, int c, DiademLinePosition *position) {
    if (c != '\0' && c != '\r') return;
    if (c == '\r') {
        // The rest of a run of carriage returns is read here: before a line
        // feed the run is the line end (a file converted to CR LF twice), so
        // it reads as the one carriage return of a CR LF line end.
        int run = 1;
        int next = 0;
        while ((next = std::getc(file)) == '\r') ++run;
        if (next == EOF && run == 1) return;
        if (next != EOF) std::ungetc(next, file);
        if (next == '\n') return;
    }
    if (position->faultReported) return;
    position->faultReported = true;
    // The line the byte stands in: a piece that began a line has not been counted yet.
    const long long line = position->number + (position->inLine ? 0 : 1);
    if (c == '\0') {
        DiademSendMessage(ExportMessageError, "Error: line %lld of file %s holds a null byte", line,
                          DiademShown(position->path));
    } else {
        // Lone CR line ends would make the whole file one line.
        DiademSendMessage(ExportMessageError,
                          "Error: line %lld of file %s holds a carriage return that ends no line: save it with LF or "
                          "CR LF line ends",
                          line, DiademShown(position->path));
    }
}

char *pcReadLine(FILE *file, char *buffer) {
    bool lineEnded = false;
    DiademLinePosition position;
    return ReadLinePiece(file, buffer, &lineEnded, &position);
}

char *pcReadCountedLine(FILE *file, char *buffer, DiademLinePosition *position, std::string *raw) {
    bool lineEnded = false;
    char *piece = ReadLinePiece(file, buffer, &lineEnded, position, raw);
    if (piece == nullptr) return nullptr;
    if (!position->inLine) ++position->number;
    position->inLine = !lineEnded;
    return piece;
}

int siScanDiadem(const char *path) {
    in = openfile(path);
    if (in == nullptr) {
        DiademSendMessage(ExportMessageError, "DIAdem: cannot open file: %s\n", DiademShown(path));
        return kDiademCannotOpen;
    }
    textrules::SkipByteOrderMark(in);
    scanPath = path;
    scanLine = DiademLinePosition{};
    scanLine.path = path;
    char *line = static_cast<char *>(GetMemory_Base(1, kDiademLineLength + 1, nullptr, 0));
    if (line == nullptr) {
        DiademSendMessage(ExportMessageError, "DIAdem: insufficient memory\n");
        std::fclose(in);
        in = nullptr;
        return kDiademNoMemory;
    }
    if (pcReadCountedLine(in, line, &scanLine) == nullptr || std::strstr(line, KEY1) == nullptr ||
        std::strstr(line, KEY2) == nullptr) {
        DiademSendMessage(ExportMessageError, "DIAdem: %s\n", "magic string missing");
        std::fclose(in);
        in = nullptr;
        FreeMemory_Base(&line, nullptr, 0);
        return kDiademNoMagic;
    }

    pHdr = static_cast<DiademHeader *>(GetMemory_Base(sizeof(DiademHeader), 1, nullptr, 0));
    pHdr->time_channel = -1;
    const char *slash = std::strrchr(path, '/');
    const char *backslash = std::strrchr(path, '\\');
    const char *separator = slash == nullptr || (backslash != nullptr && backslash > slash) ? backslash : slash;
    if (separator == nullptr) {
        pHdr->directory = StringDuplicate_Base("./", nullptr, 0);
    } else {
        strg *directory = strg_newb_Base(path, static_cast<size_t>(separator - path) + 1, nullptr, 0);
        pHdr->directory = strg2new_cstring_Base(directory, nullptr, 0);
        strg_free(&directory);
    }

    while (pcReadCountedLine(in, line, &scanLine) != nullptr) {
        const Row *row = Dispatch(TAG, line);
        if (row != nullptr) row->handler(line);
    }
    std::fclose(in);
    in = nullptr;
    scanPath = nullptr;
    FreeMemory_Base(&line, nullptr, 0);
    NameChannels();
    return kDiademOk;
}
