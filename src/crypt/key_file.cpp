#include "crypt/key_file.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "textrules/byte_order_mark.h"
#include "textrules/line_ends.h"
#include "textrules/text_format.h"

namespace {

// Far more than two key lines with their line ends and any blanks an editor
// leaves; a longer file is no key file.
constexpr size_t kLongestKeyFile = 4096;
constexpr size_t kKeyLength = 8;

const char *const kKeyNames[] = {"INPUT_KEY", "RESULT_KEY"};

using textrules::Format;

// The fault of key line `number` (its line end and trailing blanks removed),
// or an empty text when it gives a key: its name, one blank and exactly 8
// characters from 0x21 to 0x7E. keys[k] and seen[k] belong to kKeyNames[k].
std::string ReadKeyLine(const std::string &line, int number, char *const keys[2], bool seen[2]) {
    for (int k = 0; k < 2; k++) {
        const size_t nameLength = std::strlen(kKeyNames[k]);
        // The name alone is a key line whose key is empty (its blank went
        // with the trailing ones).
        if (line.compare(0, nameLength, kKeyNames[k]) != 0 || (line.size() > nameLength && line[nameLength] != ' '))
            continue;
        if (seen[k]) return Format("line %d gives %s a second time", number, kKeyNames[k]);
        const std::string key = line.size() > nameLength ? line.substr(nameLength + 1) : "";
        for (size_t i = 0; i < key.size(); i++) {
            const unsigned char c = static_cast<unsigned char>(key[i]);
            if (c < 0x21 || c > 0x7E)
                return Format("line %d: character %zu of the key, byte 0x%02X, is not a printable ASCII character "
                            "(0x21 to 0x7E)",
                            number, i + 1, c);
        }
        if (key.size() != kKeyLength)
            return Format("line %d: the key is too %s: %zu characters, where a key has exactly 8", number,
                        key.size() < kKeyLength ? "short" : "long", key.size());
        std::memcpy(keys[k], key.data(), kKeyLength);
        keys[k][kKeyLength] = 0;
        seen[k] = true;
        return "";
    }
    return Format("line %d is no key line: a key line is INPUT_KEY or RESULT_KEY, one blank and the key's 8 "
                "characters",
                number);
}

// The lines of text, each without its line end and its trailing blanks and
// tabs, or the fault of the first line that breaks the line rule: a null
// byte, or a carriage return that ends no line (only a run of them before a
// line feed, or a single one as the file's last byte, is a line end).
std::string SplitLines(const std::string &text, std::vector<std::string> *lines) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        const bool last = end == std::string::npos;
        if (last) end = text.size();
        const int number = static_cast<int>(lines->size()) + 1;
        // The line with its line feed, as the line rule judges it.
        const textrules::LineFault fault = textrules::FindLineFault(text.data() + pos, end - pos + (last ? 0 : 1));
        if (fault != textrules::LineFault::kNone)
            return Format("line %d %s", number, textrules::LineFaultText(fault));
        std::string line = text.substr(pos, end - pos);
        while (!line.empty() && line.back() == '\r') line.pop_back();  // the line end's carriage returns
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
        lines->push_back(line);
        pos = end + 1;
    }
    return "";
}

std::string ReadKeys(FILE *file, VelkKeys *parsed) {
    char buffer[kLongestKeyFile + 1];
    const size_t size = std::fread(buffer, 1, sizeof buffer, file);
    const bool readFailed = std::ferror(file) != 0;
    std::fclose(file);
    if (readFailed) return "it cannot be read";
    if (size > kLongestKeyFile) return "it is longer than 4096 bytes, far more than its two key lines";

    const size_t mark = textrules::ByteOrderMarkLength(buffer, size);
    std::vector<std::string> lines;
    const std::string fault = SplitLines(std::string(buffer + mark, size - mark), &lines);
    if (!fault.empty()) return fault;
    // Blank lines at the end are no lines of the file's text.
    while (!lines.empty() && lines.back().empty()) lines.pop_back();

    char *const keys[2] = {parsed->inputKey, parsed->resultKey};
    bool seen[2] = {false, false};
    for (size_t i = 0; i < lines.size(); i++) {
        const int number = static_cast<int>(i) + 1;
        if (i >= 2 && lines[i].empty()) continue;
        if (i >= 2) return Format("line %d follows the two key lines: only blank lines may follow them", number);
        const std::string lineFault = ReadKeyLine(lines[i], number, keys, seen);
        if (!lineFault.empty()) return lineFault;
    }
    if (lines.empty()) return "line 1 is missing: the file holds two key lines, INPUT_KEY and RESULT_KEY";
    if (lines.size() == 1)
        return Format("line 2 is missing: it gives %s", seen[0] ? kKeyNames[1] : kKeyNames[0]);
    // DES ignores the lowest bit of every key byte.
    bool same = true;
    for (size_t i = 0; i < kKeyLength; i++)
        same = same && (parsed->inputKey[i] | 1) == (parsed->resultKey[i] | 1);
    if (same)
        return "the two keys differ at most in the lowest bit of each character, which DES ignores: give two "
               "different keys";
    return "";
}

}  // namespace

std::string VelkKeyFilePath(const char *installDir) {
    return std::string(installDir != nullptr ? installDir : "") + "/config/VELKrate.keys";
}

int VelkReadKeyFile(FILE *file, VelkKeys *keys, std::string *fault) {
    std::memset(keys, 0, sizeof *keys);
    if (fault != nullptr) fault->clear();
    if (file == nullptr) return -1;
    VelkKeys parsed{};
    const std::string found = ReadKeys(file, &parsed);
    if (!found.empty()) {
        if (fault != nullptr) *fault = found;
        return -1;
    }
    *keys = parsed;
    return 0;
}

std::string VelkKeyFileMessage(const std::string &path, const std::string &fault) {
    return "Error: Can't read key file " + path + (fault.empty() ? "" : ": " + fault);
}
