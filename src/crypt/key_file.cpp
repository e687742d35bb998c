#include "crypt/key_file.h"

#include <cstdio>
#include <cstring>

namespace {

// Parses one line "<name> <8 characters>" (its line end already removed).
bool ParseKeyLine(const std::string &line, const char *name, char *key, bool *seen) {
    const size_t nameLength = std::strlen(name);
    if (line.size() != nameLength + 1 + 8 || line.compare(0, nameLength, name) != 0 ||
        line[nameLength] != ' ')
        return false;
    if (*seen) return false;
    for (size_t i = 0; i < 8; i++) {
        const unsigned char c = static_cast<unsigned char>(line[nameLength + 1 + i]);
        if (c < 0x21 || c > 0x7E) return false;
        key[i] = static_cast<char>(c);
    }
    key[8] = 0;
    *seen = true;
    return true;
}

bool SameDesKey(const char *a, const char *b) {
    for (int i = 0; i < 8; i++)
        if ((a[i] | 1) != (b[i] | 1)) return false;
    return true;
}

}  // namespace

std::string VelkKeyFilePath(const char *installDir) {
    return std::string(installDir != nullptr ? installDir : "") + "/config/VELKrate.keys";
}

int VelkReadKeyFile(FILE *file, VelkKeys *keys) {
    std::memset(keys, 0, sizeof *keys);
    if (file == nullptr) return -1;

    // The file is tiny; anything much longer than two key lines is not a key file.
    char buffer[128];
    const size_t size = std::fread(buffer, 1, sizeof buffer, file);
    const bool tooLong = size == sizeof buffer;
    const bool readFailed = std::ferror(file) != 0;
    std::fclose(file);
    if (tooLong || readFailed) return -1;

    std::string text(buffer, size);
    // A carriage return as the file's last byte is its last line's line end.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    bool inputSeen = false, resultSeen = false;
    VelkKeys parsed{};
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        // Every text input's rule: the run of carriage returns before a line
        // feed (CR LF, or CR CR LF after a second conversion) is the line end.
        if (end < text.size())
            while (!line.empty() && line.back() == '\r') line.pop_back();
        if (!ParseKeyLine(line, "INPUT_KEY", parsed.inputKey, &inputSeen) &&
            !ParseKeyLine(line, "RESULT_KEY", parsed.resultKey, &resultSeen))
            return -1;
        pos = end + 1;
    }
    if (!inputSeen || !resultSeen || SameDesKey(parsed.inputKey, parsed.resultKey)) return -1;
    *keys = parsed;
    return 0;
}
