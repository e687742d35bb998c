#include "pipeline/isomme_reader.h"

#include <dirent.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/input_files.h"
#include "base/memory.h"
#include "base/message_format.h"
#include "base/messages.h"
#include "base/number_checks.h"
#include "base/text_helpers.h"
#include "pipeline/curve_file_helpers.h"

namespace {

constexpr int32_t kSampleStep = 4096;

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The channel number of a "Name of channel" line (already cut at its last
// ':') stands from its 16th character on; a shorter line has none.
long ChannelNumber(const char *line) {
    if (std::strlen(line) < 16) return 0;
    return std::strtol(line + 15, nullptr, 10);
}

// The text after the last ':' of a line, trimmed in place; null without ':'.
const char *ValueAfterLastColon(char *line) {
    char *colon = std::strrchr(line, ':');
    return colon != nullptr ? CleanString(colon + 1) : nullptr;
}

// A reference number becomes part of file and directory names, so it must
// not lead out of the test's directory.
bool IsSafeReferenceNumber(const std::string &reference) {
    return reference.find('/') == std::string::npos && reference.find('\\') == std::string::npos &&
           reference.find("..") == std::string::npos;
}

// Opens channel file fileName, appends its curve and gives it name and label.
void ReadChannelFile(const std::string &fileName, const char *name, const char *label, Curve *&curves, int32_t &count) {
    // A channel without its file is passed over; so is a FIFO, a device or a
    // directory in its place, which could block the run or read as nothing.
    FILE *channel = OpenInputFile(fileName.c_str());
    if (channel == nullptr) return;
    Curve *curve = AppendCurve(curves, count);
    Read_ISO_Channel(channel, fileName.c_str(), curve);
    std::fclose(channel);
    curve->name = StrDup(name);
    curve->label = StrDup(label);
    curve->valueFile = StrDup(fileName.c_str());
}

// Reads one .chn list of the channel directory, the file at listPath.
void ReadChannelList(FILE *list, const char *listPath, const std::string &directory, const char *reference,
                     Curve *&curves, int32_t &count) {
    char line[kCurveLineSize];
    CurveLinePosition position;
    while (ReadCurveLine(list, line, listPath, position)) {
        if (IsEmptyString(line) || std::strstr(line, "Name of channel") == nullptr) continue;
        char *colon = std::strrchr(line, ':');
        if (colon == nullptr) continue;
        *colon = '\0';
        const long number = ChannelNumber(line);
        const std::string fileName = VelkFormat("%s%s.%03ld", directory.c_str(), reference, number);
        ReadChannelFile(fileName, CleanString(colon + 1), reference, curves, count);
    }
}

// Keeps the storage of a channel's values at least as large as the number
// announced, but never larger than the file can hold (a value line takes at
// least a digit and a line end): a wrong count cannot make a huge allocation.
void ReserveSamples(Curve *curve, int32_t &capacity, long announced, long long fileSize) {
    long wanted = announced;
    if (fileSize >= 0)
        wanted = std::min<long long>(wanted, (fileSize + 1) / 2);
    else
        wanted = std::min<long>(wanted, 1000000);
    if (wanted <= capacity) return;
    curve->points = static_cast<CurvePoint *>(
        RealloMemo(curve->points, static_cast<int>(sizeof(CurvePoint)), static_cast<int>(wanted), capacity));
    capacity = static_cast<int32_t>(wanted);
}

// Reads the channels listed in the CHANNEL (or channel) subdirectory beside
// the main file at path, for the test reference number, into a new array.
int ReadIsoChannelFromDir(const char *path, const char *referenceNumber, Curve **curves, int32_t *count) {
    std::string directory;
    if (const char *slash = std::strrchr(path, '/')) {
        directory.assign(path, static_cast<size_t>(slash - path) + 1);
        directory += "CHANNEL/";
    } else if (const char *backslash = std::strrchr(path, '\\')) {
        directory.assign(path, static_cast<size_t>(backslash - path) + 1);
        directory += "CHANNEL/";
    } else {
        char cwd[kCurveLineSize];
        if (getcwd(cwd, sizeof cwd) == nullptr) VelkPrintError("Error: Length of current working directory too long");
        directory = VelkFormat("%s/%s/", cwd, "CHANNEL");
    }

    DIR *listing = opendir(directory.c_str());
    if (listing == nullptr) {
        directory.replace(directory.rfind("CHANNEL"), 7, "channel");
        listing = opendir(directory.c_str());
        if (listing == nullptr) VelkPrintError("Error: CHANNEL subdirectory not found !");
    }

    Curve *result = nullptr;
    int32_t resultCount = 0;
    const size_t referenceLength = std::strlen(referenceNumber);
    while (const dirent *entry = readdir(listing)) {
        const char *name = entry->d_name;
        if (std::strncmp(name, referenceNumber, referenceLength) != 0) continue;
        if (std::strstr(name, ".chn") == nullptr && std::strstr(name, ".CHN") == nullptr) continue;
        const std::string listPath = directory + name;
        FILE *list = OpenInputFile(listPath.c_str());
        if (list == nullptr) continue;
        ReadChannelList(list, listPath.c_str(), directory, referenceNumber, result, resultCount);
        std::fclose(list);
    }
    closedir(listing);
    *curves = result;
    *count = resultCount;
    return 0;
}

}  // namespace

int Read_ISOMME(FILE *file, const char *path, Curve **curves, int32_t *count) {
    // Channel files are named after the main file with its extension replaced
    // by the channel number: crash01.mme, crash01.001, ... A main file without
    // an extension is followed by the number directly: data/test, data/test001.
    // Only the base name has an extension: a '.' in a directory name is no
    // part of it.
    std::string stem(path);
    const size_t slash = stem.rfind('/');
    const size_t baseStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = stem.rfind('.');
    if (dot != std::string::npos && dot >= baseStart) stem.resize(dot + 1);

    std::string customerNumber, laboratoryNumber;
    bool haveCustomerNumber = false, haveLaboratoryNumber = false;
    int edition = 0;
    char *fileLabel = CurveLabelFromPath(path);
    Curve *result = nullptr;
    int32_t resultCount = 0;

    static const struct {
        const char *text;
        int edition;
    } kEditions[] = {{"1.5", 15}, {"1.4", 14}, {"1.3", 13}, {"1.2", 12}, {"1.1", 11}, {"1.0", 10}};

    char line[kCurveLineSize];
    CurveLinePosition position;
    while (ReadCurveLine(file, line, path, position)) {
        if (IsEmptyString(line)) continue;
        if (std::strstr(line, "Name of channel") != nullptr) {
            char *colon = std::strrchr(line, ':');
            if (colon == nullptr) continue;
            *colon = '\0';
            const long number = ChannelNumber(line);
            const char *label = haveCustomerNumber     ? customerNumber.c_str()
                                : haveLaboratoryNumber ? laboratoryNumber.c_str()
                                                       : fileLabel;
            ReadChannelFile(VelkFormat("%s%03ld", stem.c_str(), number), CleanString(colon + 1), label, result,
                            resultCount);
        } else if (std::strstr(line, "Customer test ref. number") != nullptr) {
            if (const char *value = ValueAfterLastColon(line)) {
                customerNumber = value;
                haveCustomerNumber = true;
            }
        } else if (std::strstr(line, "Laboratory test ref. number") != nullptr) {
            if (const char *value = ValueAfterLastColon(line)) {
                laboratoryNumber = value;
                haveLaboratoryNumber = true;
            }
        } else if (std::strstr(line, "Data Format edition number") != nullptr) {
            for (const auto &entry : kEditions) {
                if (std::strstr(line, entry.text) != nullptr) {
                    edition = entry.edition;
                    break;
                }
            }
        }
    }
    FreeMemo(fileLabel);

    // Editions from 1.1 on list their channels in the CHANNEL directory; so
    // does a main file that named no readable channel.
    if ((edition > 10 || resultCount == 0) && (haveCustomerNumber || haveLaboratoryNumber)) {
        const std::string &reference = haveCustomerNumber ? customerNumber : laboratoryNumber;
        if (IsSafeReferenceNumber(reference)) {
            Curve *listed = nullptr;
            int32_t listedCount = 0;
            ReadIsoChannelFromDir(path, reference.c_str(), &listed, &listedCount);
            FreeCurves(result, resultCount);
            result = listed;
            resultCount = listedCount;
        } else {
            VelkPrintMessage(VelkFormat("Warning: test reference number %s in file %s is not used as a file name\n",
                                           reference.c_str(), path)
                                 .c_str());
        }
    }
    *curves = result;
    *count = resultCount;
    return 0;
}

int Read_ISO_Channel(FILE *file, const char *channelPath, Curve *curve) {
    FreeMemo(curve->xUnit);
    curve->xUnit = StrDup("s");
    double interval = kUnset;
    double firstTime = kUnset;
    long announced = 0;
    int32_t valuesRead = 0;
    int32_t capacity = 0;
    const long long fileSize = CurveFileSize(file);

    bool countGiven = false;
    long long extraValues = 0;  // value lines after the announced number
    BlockValueCount values;

    // Lines are read whole, however long: a value padded with blanks beyond
    // any buffer is one line, never a value and a blank line after it.
    CurveLineSource source(file, channelPath);
    CurveLineView view;
    std::string text;
    CurveLinePosition position;
    while (source.Next(view, position)) {
        view.TextTo(text);
        char *line = text.data();
        const bool slashKey = line[0] == '/';
        // Key lines hold a ':'. While values are due, a line that begins with
        // a letter but holds none is a value: nan, inf or a word there must
        // not be passed over, or every later value would move one sample
        // earlier.
        const bool valueDue = valuesRead < announced;
        const bool valueLine =
            !slashKey && (!IsAsciiLetter(line[0]) || (valueDue && std::strchr(line, ':') == nullptr));
        if (extraValues > 0) {
            // Past the announced values only the value lines are counted.
            if (valueLine && !IsEmptyString(line)) ++extraValues;
            continue;
        }
        if (valueLine) {
            // Empty lines between the keys and the values are layout; among
            // the values an empty line stands where a value is due, and ends
            // the run as a word there does.
            if (IsEmptyString(line) && !(valueDue && valuesRead > 0)) continue;
            if (!valueDue) {
                // Before the number of values a data line ends the reading;
                // after it, the file holds more values than it announces.
                if (!countGiven) break;
                extraValues = 1;
                continue;
            }
            GrowPoints(curve->points, capacity, valuesRead, kSampleStep);
            const char *after = nullptr;
            curve->points[valuesRead++].y = ReadNumberToken(line, channelPath, position.number, &after);
            // A value line is read up to its first blank, so a value split by
            // one (34 .64 for 34.64) would read as its first part: the lines
            // must hold as many numbers as the first value line.
            values.Check(1 + PointNumbersFrom(line, after, line + text.size(), channelPath, position.number),
                         channelPath, position.number);
            continue;
        }
        const char *key = slashKey ? line + 1 : line;
        auto keyIs = [key](const char *name) { return strncasecmp(key, name, std::strlen(name)) == 0; };
        char *colon = std::strrchr(line, ':');
        if (colon == nullptr) continue;
        const char *value = colon + 1;
        // Every x value stands on the sampling and the time of the first
        // sample: a value there that is no number would silently stretch or
        // move the whole curve, so it ends the run.
        if (slashKey && keyIs("SAMPLING RATE")) {
            // Samples per second.
            const double rate = ReadCurveValue(value, channelPath, position.number);
            if (rate > 0) interval = 1.0 / rate;
        } else if (!slashKey && keyIs("SAMPLING INTERVAL")) {
            interval = ReadCurveValue(value, channelPath, position.number);
        } else if (keyIs("UNIT")) {
            FreeMemo(curve->yUnit);
            curve->yUnit = StrDup(CleanString(colon + 1));
        } else if (keyIs("TIME OF FIRST SAMPLE")) {
            firstTime = ReadCurveValue(value, channelPath, position.number);
        } else if (keyIs("NUMBER OF SAMPLES")) {
            char *end = nullptr;
            const long number = std::strtol(value, &end, 10);
            // A count that is no whole number (3.0, 1e3, a word) would read as its head or as 0.
            if (end == value || !EndsNumberToken(*end))
                FailNotANumber(channelPath, position.number, NumberField(value).c_str());
            if (number < 0 || number > INT32_MAX)
                VelkPrintError(
                    VelkFormat("Error: Invalid number of samples %ld in channel file %s", number, channelPath)
                        .c_str());
            announced = number;
            countGiven = true;
            ReserveSamples(curve, capacity, announced, fileSize);
        }
    }

    if (!(interval < kUnsetLimit) || interval == 0)
        VelkFatal("Error: No sampling interval in channel file %s", channelPath);

    int32_t pointCount = static_cast<int32_t>(std::min<long>(announced, valuesRead));
    if (valuesRead < announced)
        VelkPrintMessage(
            VelkFormat("Warning: channel file %s ends after %d of %ld values\n", channelPath, valuesRead, announced)
                .c_str());
    if (extraValues > 0)
        VelkPrintMessage(VelkFormat("Warning: channel file %s holds %lld values for %ld samples; the values after "
                                    "sample %ld are not read\n",
                                    channelPath, announced + extraValues, announced, announced)
                             .c_str());
    curve->pointCount = pointCount;
    if (pointCount == 0) FreeMemo(curve->points);
    if (firstTime < kUnsetLimit) {
        for (int32_t i = 0; i < pointCount; ++i) curve->points[i].x = firstTime + i * interval;
    }
    if (curve->xName == nullptr) curve->xName = StrDup("Time");
    return 0;
}
