// The channel data reader: fills every channel of a scanned header with its
// values, generated from start and step (implicit channels) or read from a
// data file next to the header, as text lines or fixed-size binary values.
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "diadem/diadem_internal.h"
#include "diadem/diadem_memory.h"
#include "diadem/diadem_strg.h"
#include "textrules/byte_order_mark.h"
#include "textrules/outside_ascii.h"
#include "textrules/point_numbers.h"

namespace {

enum class Binary { Word8, Word16, Word32, Int16, Int32, Real32, Real48, Real64 };

struct BinaryType {
    const char *word;
    Binary type;
    size_t size;
};

// Searched in this order; the first word that the type text contains wins.
const BinaryType kBinaryTypes[] = {
    {"WORD8", Binary::Word8, 1},   {"WORD16", Binary::Word16, 2}, {"WORD32", Binary::Word32, 4},
    {"INT16", Binary::Int16, 2},   {"INT32", Binary::Int32, 4},   {"REAL32", Binary::Real32, 4},
    {"REAL48", Binary::Real48, 6}, {"REAL64", Binary::Real64, 8},
};

const BinaryType *FindBinaryType(const char *dataType) {
    if (dataType == nullptr) return nullptr;
    for (const BinaryType &candidate : kBinaryTypes) {
        if (std::strstr(dataType, candidate.word) != nullptr) return &candidate;
    }
    return nullptr;
}

// The header parser lets no negative count through.
double *NewValues(int32_t count) {
    return static_cast<double *>(GetMemory_Base(sizeof(double), static_cast<size_t>(count), nullptr, 0));
}

uint64_t LittleEndian(const unsigned char *bytes, size_t size) {
    uint64_t value = 0;
    for (size_t i = size; i > 0; --i) value = (value << 8) | bytes[i - 1];
    return value;
}

// Six-byte real: exponent byte (bias 129), then 39 mantissa bits from the
// last byte's low seven bits down to the second byte; the sign is the last
// byte's top bit.
double Real48(const unsigned char *b) {
    const int exponent = b[0];
    if (exponent == 0) return 0.0;
    const uint64_t mantissa = (static_cast<uint64_t>(b[5] & 0x7F) << 32) | (static_cast<uint64_t>(b[4]) << 24) |
                              (static_cast<uint64_t>(b[3]) << 16) | (static_cast<uint64_t>(b[2]) << 8) | b[1];
    const double magnitude = std::ldexp(1.0 + std::ldexp(static_cast<double>(mantissa), -39), exponent - 129);
    return (b[5] & 0x80) != 0 ? -magnitude : magnitude;
}

double RawValue(const unsigned char *bytes, Binary type) {
    switch (type) {
        case Binary::Word8: return bytes[0];
        case Binary::Word16: return static_cast<double>(LittleEndian(bytes, 2));
        case Binary::Word32: return static_cast<double>(LittleEndian(bytes, 4));
        case Binary::Int16: return static_cast<int16_t>(LittleEndian(bytes, 2));
        case Binary::Int32: return static_cast<int32_t>(LittleEndian(bytes, 4));
        case Binary::Real32: {
            const uint32_t bits = static_cast<uint32_t>(LittleEndian(bytes, 4));
            float value;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
        case Binary::Real48: return Real48(bytes);
        case Binary::Real64: {
            const uint64_t bits = LittleEndian(bytes, 8);
            double value;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
    }
    return 0.0;
}

// An implicit channel's values cost nothing in the file, so its count alone
// would decide how much memory it takes. Its values are the abscissas (or
// ordinates) of the channels read from data files, so it needs no more of
// them than the longest such channel holds; a header without one has no
// measured values to go by, and there a count above this is refused.
constexpr int32_t kImplicitOnlyLimit = 1000000;

void ReadImplicit(DiademChannel *channel, int32_t longestRead, const char *path) {
    if (longestRead >= 0) {
        if (channel->count > longestRead) channel->count = longestRead;
    } else if (channel->count > kImplicitOnlyLimit) {
        SendInvalidCount(std::to_string(channel->count).c_str(), path);
        channel->count = 0;
    }
    if (channel->count == 0) return;
    channel->data = NewValues(channel->count);
    double value = channel->start_offset;
    for (int32_t k = 0; k < channel->count; ++k) {
        channel->data[k] = value;
        value += channel->step_factor;
    }
}

// Drops every value of a channel whose data cannot be trusted.
void DropValues(DiademChannel *channel) {
    FreeMemory_Base(&channel->data, nullptr, 0);
    channel->count = 0;
}

// Marks a channel whose key 241 makes every value the same: kind is
// "binary" or "time", lack what key 241 gives ("no factor", "a step of 0").
void SetValueFault(DiademChannel *channel, const char *kind, const char *lack, const char *headerPath) {
    strg *text = strg_new_printf("Error: %s channel \"%s\" of DIAdem file %s has %s (key 241)", kind,
                                 DiademShown(channel->name), DiademShown(headerPath), lack);
    FreeMemory_Base(&channel->value_fault, nullptr, 0);
    channel->value_fault = StringDuplicate_Base(strg2cstring(text), nullptr, 0);
    strg_free(&text);
}

// Longest text of a data line; beyond it only blanks may follow.
constexpr size_t kDataLineLength = 4095;

enum class DataLine { Read, End, TooLong, Fault };

// How a line of an ASCII data file is read.
// - Skipped: a line before the first value. It keeps the header's rule:
//   printable characters only, the others dropped, a NUL byte or a carriage
//   return that ends no line an error.
// - Value, LastValue: a line that holds a value. Tabs, vertical tabs and
//   form feeds separate as a blank does (tab-separated columns, a note
//   behind a tab); the line end (LF, CR LF, a run of CRs before LF) is no
//   part of it; a NUL byte or a carriage return that ends no line is the
//   error of every text file. Any other byte outside 32-126 (a typographic
//   minus, a middle dot, a no-break space) is an error naming the line where
//   it stands among the line's numbers or glued to one, or where the value
//   should be in a line that holds no number (µs alone): dropped, it would
//   join or change the value around it (3·98 read as 398). Behind the
//   numbers, after a blank (10.16 µs, 10.16 # 5°), it is part of a note and
//   dropped. On the last counted line, NUL bytes behind the value up to the
//   line's end are a file padded to a block size without a line feed before
//   its padding: they end the value; a NUL byte with anything else behind
//   it (3\0.5) is a damaged value. DOS end-of-file marks (Ctrl-Z) that
//   nothing but more of them follows end the file where they stand; on the
//   last counted line NUL bytes may mix with them, the padding of a file
//   that an editor closed with the mark before it was padded.
// - Unjudged: a line after the last value that the header counts. What a
//   file holds there is no value of the channel, and passes the line rule by.
enum class LineRule { Skipped, Value, LastValue, Unjudged };

void SendByteOutsideAscii(int c, const DiademLinePosition *position) {
    DiademSendMessage(ExportMessageError,
                      "Error: line %lld of file %s holds the byte 0x%02X, which is no printable ASCII character: a "
                      "value line holds numbers written in ASCII, separated by blanks or tabs",
                      position->number, DiademShown(position->path), static_cast<unsigned>(c));
}

// The DOS end-of-file mark, which editors of that lineage write at the end of
// a text file, once or padding it to a block size.
constexpr int kEndOfFileMark = 0x1A;

// Behind an end-of-file mark just read: whether the file holds nothing but
// more of them up to its end, and NUL bytes where `nulPadding` allows them.
// When it holds anything else, the file is left where it was.
bool OnlyEndOfFileMarksFollow(FILE *file, bool nulPadding) {
    const off_t at = ftello(file);
    int c = 0;
    while ((c = std::getc(file)) == kEndOfFileMark || (nulPadding && c == '\0')) {
    }
    if (c == EOF) return true;
    if (at < 0 || fseeko(file, at, SEEK_SET) != 0) std::ungetc(c, file);
    return false;
}

// Reads the next line of an ASCII data file whole, never in pieces: a long
// line read in pieces would turn its tail into the next value and move every
// later one. Blanks before the value, and blanks beyond kDataLineLength
// characters, are padding and read as the line without them; any other
// character there makes the line too long. End at the end of the file when
// nothing was read.
DataLine ReadDataLine(FILE *file, char *buffer, DiademLinePosition *position, LineRule rule) {
    const bool value = rule == LineRule::Value || rule == LineRule::LastValue;
    size_t kept = 0;
    bool any = false;
    bool tooLong = false;
    bool padding = false;
    int c = 0;
    while ((c = std::getc(file)) != EOF && c != '\n') {
        if (value && c == kEndOfFileMark && OnlyEndOfFileMarksFollow(file, rule == LineRule::LastValue)) {
            c = EOF;
            break;
        }
        if (rule == LineRule::LastValue && c == '\0' && kept > 0) {
            padding = true;
            continue;
        }
        if (padding) {
            DiademCheckLineByte(file, '\0', position);
            padding = false;
        }
        if (value && c != '\r' && textrules::IsLineBlank(static_cast<char>(c))) c = ' ';
        // A value line keeps its other bytes outside 32-126 until the line
        // is judged as a whole.
        if (c == '\0' || c == '\r' || (!value && (c < 32 || c > 126))) {
            if (rule != LineRule::Unjudged) DiademCheckLineByte(file, c, position);
            continue;
        }
        any = true;
        if (c == ' ' && (kept == 0 || kept == kDataLineLength)) continue;
        if (kept == kDataLineLength) {
            tooLong = true;
            continue;
        }
        buffer[kept++] = static_cast<char>(c);
    }
    if (c == EOF && !any) return DataLine::End;
    buffer[kept] = '\0';
    ++position->number;
    if (tooLong) return DataLine::TooLong;
    if (value) {
        const char *outside = textrules::ByteAmongNumbers(buffer, buffer + kept, INT_MAX);
        if (outside != nullptr) {
            SendByteOutsideAscii(static_cast<unsigned char>(*outside), position);
            return DataLine::Fault;
        }
        *std::remove_if(buffer, buffer + kept, textrules::IsOutsideAscii) = '\0';
    }
    return DataLine::Read;
}

// The file lines after the last value a header asks for in this data file
// (several ASCII channels may share one file, each from its own line on);
// only the channel whose values reach furthest looks beyond them.
bool ReadsFurthestInFile(const DiademChannel *channel) {
    auto end = [](const DiademChannel *c) {
        return static_cast<long long>(c->first_value > 0 ? c->first_value : 0) + c->count;
    };
    for (int32_t i = 0; i < pHdr->channel_count; ++i) {
        const DiademChannel *other = &pHdr->channels[i];
        if (other == channel || other->file_name == nullptr || std::strcmp(other->file_name, channel->file_name) != 0)
            continue;
        if (end(other) > end(channel) || (end(other) == end(channel) && other < channel)) return false;
    }
    return true;
}

void ReadAscii(FILE *file, const char *path, long long fileSize, DiademChannel *channel) {
    if (channel->count == 0) return;
    // Every value takes a line of at least one byte: a file smaller than the
    // count ends early, and the channel gets no values, without asking for
    // storage that a damaged count would make huge.
    if (channel->count > fileSize) {
        channel->count = 0;
        return;
    }
    channel->data = NewValues(channel->count);
    char *line = static_cast<char *>(GetMemory_Base(1, kDataLineLength + 1, nullptr, 0));
    DiademLinePosition position;
    position.path = path;
    DataLine read = DataLine::Read;
    for (int32_t skipped = 0; read != DataLine::End && skipped < channel->first_value; ++skipped) {
        read = ReadDataLine(file, line, &position, LineRule::Skipped);
    }
    bool complete = read != DataLine::End;
    // Every value line of a channel holds as many numbers as its first one
    // (one value per line, or as many columns in each): a line that holds
    // one more is most likely a value split by a blank (40 .37 for 40.37),
    // which would read as its head without a word.
    long long firstLine = 0;
    int firstNumbers = 0;
    for (int32_t k = 0; complete && k < channel->count; ++k) {
        read = ReadDataLine(file, line, &position, k + 1 == channel->count ? LineRule::LastValue : LineRule::Value);
        if (read == DataLine::End || read == DataLine::Fault) {
            complete = false;
            break;
        }
        if (read == DataLine::TooLong) {
            DiademSendMessage(ExportMessageError, "Error: line %lld of file %s is longer than 4095 characters",
                              position.number, path);
            complete = false;
            break;
        }
        char *end = nullptr;
        const double value = std::strtod(line, &end);
        if (end == line) {
            // A word or an empty line among the values; the second line
            // says where it stands.
            DiademSendMessage(ExportMessageError,
                              "Reading value %d of curve \"%s\" failed\nError: line %lld of file %s holds no number",
                              k, DiademShown(channel->name), position.number, path);
            channel->data[k] = 0.0;
        } else if (!DiademNumberEnds(end)) {
            // 1.2.3 would read as 1.2, 0,27 as 0.
            SendNotANumber(path, position.number, line);
            complete = false;
        } else if (!std::isfinite(value)) {
            // nan, inf or an overflow such as 1e999: no value to rate with.
            SendNotFinite(path, position.number, line);
            complete = false;
        } else {
            channel->data[k] = value;
            const char *lineEnd = line + std::strlen(line);
            const textrules::LeadingNumbers counted = textrules::CountNumbersFrom(line, line, lineEnd);
            const int numbers = counted.count;
            if (counted.splitBegin != nullptr) {
                const std::string split(counted.splitBegin, counted.splitEnd);
                DiademSendMessage(ExportMessageError, textrules::kSplitExponentFormat, position.number, path,
                                  split.c_str());
                complete = false;
            } else if (firstLine == 0) {
                firstLine = position.number;
                firstNumbers = numbers;
            } else if (numbers != firstNumbers) {
                DiademSendMessage(ExportMessageError, textrules::kValueCountFormat, position.number, path, numbers,
                                  firstLine, firstNumbers);
                complete = false;
            }
        }
    }
    if (complete && ReadsFurthestInFile(channel)) {
        // A value line written twice makes the file hold more values than
        // the count; the extra ones are not read, but not without a word.
        // Only lines that begin with a number count: what else follows the
        // counted values (a file padded with NUL bytes to a block size, text
        // a writer left behind) is no value and is passed over unjudged.
        long long extra = 0;
        while ((read = ReadDataLine(file, line, &position, LineRule::Unjudged)) != DataLine::End) {
            const char *field = line;
            const char *fieldEnd = field + std::strcspn(field, " ");
            if (textrules::BeginsWithNumber(field, fieldEnd)) ++extra;
        }
        if (extra > 0)
            DiademSendMessage(ExportMessageWarn,
                              "Warning: channel file %s holds %lld values for curve \"%s\" of %d values; the values "
                              "after value %d are not read\n",
                              path, channel->count + extra, DiademShown(channel->name), channel->count,
                              channel->count);
    }
    FreeMemory_Base(&line, nullptr, 0);
    // A file that ends early gives no values at all.
    if (!complete) DropValues(channel);
}

void ReadBinary(FILE *file, const char *path, const char *headerPath, long long fileSize, DiademChannel *channel) {
    const bool reverse = pHdr->byte_order != nullptr && std::strcmp(pHdr->byte_order, "Low -> High") == 0;
    if (channel->count == 0) return;
    const BinaryType *type = FindBinaryType(channel->data_type);
    if (type == nullptr) {
        DiademSendMessage(ExportMessageError, "unsupported format %s", DiademShown(channel->data_type));
        // Zeros in place of the values; a value takes at least a byte of the
        // file, so a damaged count cannot make the zeros huge.
        if (channel->count > fileSize) channel->count = static_cast<int32_t>(fileSize);
        channel->data = NewValues(channel->count);
        return;
    }
    // Without its factor, or with a factor of 0 (written 0, -0, or too
    // small to be anything but 0), every raw value is multiplied by 0 and
    // the channel is its offset throughout: a flat line that would rate like
    // a measurement. No factor is guessed; the channel holds its offset and
    // carries the error for a caller that uses it. Its raw values are then
    // never looked at.
    const bool flat = channel->step_factor == 0.0;
    if (flat) SetValueFault(channel, "binary", channel->step_factor_given ? "a factor of 0" : "no factor", headerPath);
    // Value positions count from 1; a position of 0 or below starts at the first byte.
    const long long start = channel->first_value <= 0
                                ? 0
                                : (static_cast<long long>(channel->first_value) - 1) * static_cast<long long>(type->size);
    // The count is held against what the file holds before any storage is
    // taken: a file that ends early gives the values it has, and says so.
    const long long held = fileSize > start ? (fileSize - start) / static_cast<long long>(type->size) : 0;
    if (held < channel->count) {
        DiademSendMessage(ExportMessageWarn, "Warning: channel file %s ends after %d of %ld values\n", path,
                          static_cast<int>(held), static_cast<long>(channel->count));
        channel->count = static_cast<int32_t>(held);
        if (channel->count == 0) return;
    }
    channel->data = NewValues(channel->count);
    if (flat) {
        for (int32_t k = 0; k < channel->count; ++k) channel->data[k] = channel->start_offset;
        return;
    }
    const size_t count = static_cast<size_t>(channel->count);
    unsigned char *raw = static_cast<unsigned char *>(GetMemory_Base(type->size, count, nullptr, 0));
    if (fseeko(file, static_cast<off_t>(start), SEEK_SET) == 0) {
        (void)std::fread(raw, 1, type->size * count, file);
    }
    for (size_t k = 0; k < count; ++k) {
        unsigned char *bytes = raw + k * type->size;
        if (reverse) {
            for (size_t lo = 0, hi = type->size - 1; lo < hi; ++lo, --hi) {
                const unsigned char swap = bytes[lo];
                bytes[lo] = bytes[hi];
                bytes[hi] = swap;
            }
        }
        const double value = RawValue(bytes, type->type) * channel->step_factor + channel->start_offset;
        if (!std::isfinite(value)) {
            // A NaN or infinite real, or a factor that overflows the value.
            DiademSendMessage(ExportMessageError, "Error: value %lld of file %s is not a finite number",
                              start / static_cast<long long>(type->size) + static_cast<long long>(k) + 1, path);
            DropValues(channel);
            break;
        }
        channel->data[k] = value;
    }
    FreeMemory_Base(&raw, nullptr, 0);
}

// A channel without a channel type is taken as implicit.
bool IsImplicit(const DiademChannel *channel) {
    return channel->channel_type == nullptr || std::strstr(channel->channel_type, "EXPLICIT") == nullptr;
}

void ReadExplicit(DiademChannel *channel, const char *headerPath) {
    if (channel->file_name == nullptr) {
        // No data file named: the directory alone is what would be opened.
        DiademSendMessage(ExportMessageError, "File %s does not exist !!", DiademShown(pHdr->directory));
        return;
    }
    strg *path = strg_news_Base(pHdr->directory, nullptr, 0);
    strg_cats_Base(path, channel->file_name, nullptr, 0);
    FILE *file = openfile(strg2cstring(path));
    if (file != nullptr) {
        struct stat status {};
        if (fstat(fileno(file), &status) != 0) status.st_size = 0;
        if (status.st_size == 0 && channel->count != 0) {
            DiademSendMessage(ExportMessageError, "Error: Data file %s of curve \"%s\" is empty", strg2cstring(path),
                              DiademShown(channel->name));
        } else if (channel->data_type != nullptr && std::strstr(channel->data_type, "ASCII") != nullptr) {
            // A text file: a byte-order mark is no part of its first line.
            // Binary data is read as it stands.
            textrules::SkipByteOrderMark(file);
            ReadAscii(file, strg2cstring(path), static_cast<long long>(status.st_size), channel);
        } else {
            ReadBinary(file, strg2cstring(path), headerPath, static_cast<long long>(status.st_size), channel);
        }
        std::fclose(file);
    }
    strg_free(&path);
}

}  // namespace

int siReadDiadem(const char *path) {
    const int result = siScanDiadem(path);
    if (result != kDiademOk) return result;
    // The channels read from data files first: their counts, held against
    // their files, bound the implicit channels. -1 while none holds values.
    int32_t longestRead = -1;
    for (int32_t i = 0; i < pHdr->channel_count; ++i) {
        DiademChannel *channel = &pHdr->channels[i];
        if (IsImplicit(channel)) continue;
        ReadExplicit(channel, path);
        if (channel->data != nullptr && channel->count > longestRead) longestRead = channel->count;
    }
    for (int32_t i = 0; i < pHdr->channel_count; ++i) {
        DiademChannel *channel = &pHdr->channels[i];
        if (!IsImplicit(channel)) continue;
        ReadImplicit(channel, longestRead, path);
        // A time axis whose every time is its start: the curves over it
        // would rate as if all their values were measured at one instant.
        if (i == pHdr->time_channel && channel->count > 1 && channel->step_factor == 0.0)
            SetValueFault(channel, "time", channel->step_factor_given ? "a step of 0" : "no step", path);
    }
    return kDiademOk;
}
