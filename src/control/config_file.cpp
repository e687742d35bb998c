#include "control/config_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/csh_quote.h"
#include "base/input_files.h"
#include "base/line_reading.h"
#include "base/memory.h"
#include "base/message_format.h"
#include "base/messages.h"
#include "base/process_starter.h"
#include "base/text_helpers.h"
#include "control/records.h"
#include "textrules/byte_order_mark.h"

namespace {

// Colour names are single words of at most 255 characters.
constexpr size_t kMaxNameLength = 255;

float Clamp01(float value) {
    if (value < 0.0f) return 0.0f;
    if (value > 1.0f) return 1.0f;
    return value;
}

// The first word of value, when there is one of an acceptable length.
bool ReadName(const char *value, std::string *name) {
    std::vector<char> word(std::strlen(value) + 1);
    if (std::sscanf(value, "%s", word.data()) != 1) return false;
    if (std::strlen(word.data()) > kMaxNameLength) return false;
    *name = word.data();
    return true;
}

void AddColor(DiagramConfig *config, const char *value) {
    std::vector<char> word(std::strlen(value) + 1);
    float r = 0, g = 0, b = 0, a = 0;
    if (std::sscanf(value, "%s %f %f %f %f", word.data(), &r, &g, &b, &a) != 5) return;
    // A longer word is outside the format: the line is skipped like any other that does not parse.
    if (std::strlen(word.data()) > kMaxNameLength) return;
    ColorDef *row = AppendElement(config->colors, config->colorCount);
    row->name = StrDup(word.data());
    row->r = Clamp01(r);
    row->g = Clamp01(g);
    row->b = Clamp01(b);
    row->a = Clamp01(a);
}

void SetColorRow(int32_t *field, const char *value) {
    std::string name;
    if (!ReadName(value, &name)) return;
    const int row = FindColor(name.c_str());
    if (row >= 0) *field = row;
}

void SetNumber(int32_t *field, const char *value) {
    int number = 0;
    if (std::sscanf(value, "%d", &number) == 1) *field = number;
}

// Replaces an owned text with a trimmed copy of the value behind a key.
void SetTrimmedCopy(char **field, const char *value) {
    std::string copy(value);
    FreeMemo(*field);
    *field = StrDup(CleanString(copy.data()));
}

void FreeColorTable(DiagramConfig *config) {
    for (int i = 0; i < config->colorCount; ++i) {
        FreeMemo(config->colors[i].name);
        FreeMemo(config->colors[i].postName);
    }
    FreeMemo(config->colors);
    FreeMemo(config->curveColors);
}

void ReadCurveColors(DiagramConfig *config, const char *value) {
    WriteToLogFile("Extracting CURVE_COLORS\n");
    std::string text(value);
    char *rest = CleanString(text.data());
    // Tokens are taken from the end of the value, cut at blanks only.
    std::vector<std::string> tokens;
    for (;;) {
        char *blank = std::strrchr(rest, ' ');
        if (blank == nullptr) {
            if (*rest != '\0') tokens.emplace_back(rest);
            break;
        }
        tokens.emplace_back(blank + 1);
        *blank = '\0';
        rest = CleanString(rest);
    }
    if (tokens.empty()) VelkPrintError("Error: Wrong format of environement variable CURVE_COLORS");

    const int n = static_cast<int>(tokens.size());
    ColorDef *colors = static_cast<ColorDef *>(GetMemo(static_cast<int>(sizeof(ColorDef)), n));
    int32_t *curveColors = static_cast<int32_t *>(GetMemo(static_cast<int>(sizeof(int32_t)), n));
    for (int i = 0; i < n; ++i) {
        const std::string &token = tokens[static_cast<size_t>(i)];
        const size_t equals = token.find('=');
        if (equals == std::string::npos)
            VelkFatal("Error: Wrong color definition in the environement variable CURVE_COLORS. "
                                      "Color %d = %s\n",
                                      i + 1, token.c_str());
        colors[i].postName = StrDup(token.substr(0, equals).c_str());
        colors[i].name = StrDup(token.substr(equals + 1).c_str());
        // The curves take the colours in the order in which they stand in the line.
        curveColors[n - 1 - i] = i;
    }
    FreeColorTable(config);
    config->colors = colors;
    config->colorCount = n;
    config->curveColors = curveColors;
    config->curveColorCount = n;
    // A colour chosen before this line that no longer names a row of the new table is not given.
    int32_t *rows[] = {&config->backgroundcolor, &config->foregroundcolor, &config->experimentcolor,
                       &config->simulationcolor,  &config->innercolor,      &config->outercolor,
                       &config->intervalcolor,    &config->referencecolor};
    for (int32_t *row : rows)
        if (*row >= n) *row = kNotGiven;
    WS->postProcessorMode = 1;
}

void DispatchLine(DiagramConfig *config, const char *line) {
    struct ColorKey {
        const char *key;
        int32_t *field;
    };
    const ColorKey colorKeys[] = {
        {"backgroundcolor", &config->backgroundcolor}, {"foregroundcolor", &config->foregroundcolor},
        {"innercolor", &config->innercolor},           {"outercolor", &config->outercolor},
        {"experimentcolor", &config->experimentcolor}, {"referencecolor", &config->referencecolor},
        {"simulationcolor", &config->simulationcolor}, {"intervalcolor", &config->intervalcolor},
    };
    const ColorKey sizeKeys[] = {
        {"linewidth_small", &config->linewidth_small},
        {"linewidth_large", &config->linewidth_large},
        {"pointsize_small", &config->pointsize_small},
        {"pointsize_large", &config->pointsize_large},
    };
    struct ProgramKey {
        const char *key;
        char **field;
    };
    const ProgramKey programKeys[] = {
        {"HYPERGRAPH", &WS->hyperGraphProgram},
        {"LSPOST", &WS->lsPrePostProgram},
        {"PAMVIEW", &WS->pamViewProgram},
    };

    // BROWSER counts anywhere in the line; every other key only at its start.
    if (const char *browser = std::strstr(line, "BROWSER")) {
        SetTrimmedCopy(&WS->browser, browser + std::strlen("BROWSER"));
        return;
    }
    if (StartsWith(line, "color")) {
        AddColor(config, line + std::strlen("color"));
        return;
    }
    if (StartsWith(line, "curvecolor")) {
        std::string name;
        if (!ReadName(line + std::strlen("curvecolor"), &name)) return;
        const int row = FindColor(name.c_str());
        if (row >= 0) *AppendElement(config->curveColors, config->curveColorCount) = row;
        return;
    }
    for (const ColorKey &key : colorKeys) {
        if (StartsWith(line, key.key)) {
            SetColorRow(key.field, line + std::strlen(key.key));
            return;
        }
    }
    for (const ColorKey &key : sizeKeys) {
        if (StartsWith(line, key.key)) {
            SetNumber(key.field, line + std::strlen(key.key));
            return;
        }
    }
    if (StartsWith(line, "CURVE_COLORS")) {
        ReadCurveColors(config, line + std::strlen("CURVE_COLORS"));
        return;
    }
    for (const ProgramKey &key : programKeys) {
        if (StartsWith(line, key.key)) {
            SetTrimmedCopy(key.field, line + std::strlen(key.key));
            WS->postProcessorMode = 1;
            return;
        }
    }
}

}  // namespace

int FindColor(const char *name) {
    const DiagramConfig *config = WS->config;
    if (config == nullptr || name == nullptr) return -1;
    for (int i = 0; i < config->colorCount; ++i)
        if (config->colors[i].name != nullptr && std::strcmp(config->colors[i].name, name) == 0) return i;
    return -1;
}

std::string ConfigFilePath() {
    std::error_code error;
    const std::filesystem::path path =
        std::filesystem::path(WS->installDir != nullptr ? WS->installDir : "") / "config" / "VELKrate.cfg";
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return (error ? path : absolute).lexically_normal().string();
}

int ReadConfigFile() {
    DiagramConfig *config = GetMemoOf<DiagramConfig>();
    WS->config = config;
    config->backgroundcolor = config->foregroundcolor = config->experimentcolor = config->simulationcolor =
        kNotGiven;
    config->innercolor = config->outercolor = config->intervalcolor = config->referencecolor = kNotGiven;
    config->linewidth_small = 1;
    config->linewidth_large = 2;
    config->pointsize_small = 4;
    config->pointsize_large = 8;

    const std::string path = VelkFormat("%s/config/%s", WS->installDir, "VELKrate.cfg");
    FILE *file = OpenInputFile(path.c_str());
    if (file == nullptr)
        VelkFatal("Error: Can't open velk config file 'VELKrate.cfg' !\n"
                  "Tried %s; INST_PATH (or option -i) names the installation directory, which holds config/.",
                  ConfigFilePath().c_str());
    WriteToLogFile("Parsing config file\n");
    textrules::SkipByteOrderMark(file);

    char line[kLineBufferSize];
    int lineNumber = 0;
    while (ReadTextLine(file, line, ++lineNumber, "VELKrate.cfg")) {
        if (line[0] == '#') continue;
        DispatchLine(config, line);
    }
    std::fclose(file);

    if (config->curveColorCount == 0) VelkPrintError("Error: No curve colors defined!");
    if (!WS->postProcessorMode) {
        struct Required {
            int32_t row;
            const char *message;
        };
        const Required required[] = {
            {config->backgroundcolor, "Error: No background color (backgroundcolor) defined!"},
            {config->foregroundcolor, "Error: No foreground color (foregroundcolor) defined!"},
            {config->experimentcolor, "Error: No experiment color (experimentcolor) defined!"},
            {config->simulationcolor, "Error: No simulation color (simulationcolor) defined!"},
            {config->innercolor, "Error: No color for inner corridor (innercolor) defined!"},
            {config->outercolor, "Error: No color for outer corridor (outercolor) defined!"},
            {config->intervalcolor, "Error: No color for interval endpoints (intervalcolor) defined!"},
            {config->referencecolor, "Error: No color for cross correlation reference curve (referencecolor) defined!"},
        };
        for (const Required &r : required)
            if (r.row < 0) VelkPrintError(r.message);
    }
    if (WS->browser == nullptr) {
        if (const char *browser = std::getenv("BROWSER")) WS->browser = StrDup(browser);
    }
    // The post-processors are started only by csh scripts, and so is the
    // browser of option -b when a post-processor draws. A path the scripts
    // cannot carry ends the run here, while the last run's results still stand.
    for (const char *program : {WS->hyperGraphProgram, WS->lsPrePostProgram, WS->pamViewProgram})
        RequireCshQuotable(program);
    if (WS->postProcessorMode && WS->startBrowser) RequireCshQuotable(WS->browser);
    return 0;
}

const char *PostProcessorProgram(OutputFormat format) {
    switch (format) {
        case OutputFormat::kHyperGraph: return WS->hyperGraphProgram;
        case OutputFormat::kLsPrePost: return WS->lsPrePostProgram;
        case OutputFormat::kPamView: return WS->pamViewProgram;
        case OutputFormat::kNone: break;
    }
    return nullptr;
}

void CheckPostProcessorProgram() {
    // Only the program this run starts counts: the one OUTPUT_FORMAT names,
    // when the HTML pass runs in post-processor mode.
    if (!WS->postProcessorMode || WS->noHtml || WS->params == nullptr) return;
    const char *program = PostProcessorProgram(OutputFormatOf(WS->params->OUTPUT_FORMAT));
    // An empty path is left to the session writers' "Postprocessor not defined" message.
    if (program == nullptr || *program == '\0') return;
    // The start script finds it as csh does. A program that is not there
    // would only be met by the script, long after the last results are gone
    // (HyperGraph's script then waits for its output until the time bound).
    if (!FindProgram(program).empty()) return;
    if (std::strchr(program, '/') != nullptr)
        VelkFatal("Error: Can't use program path %s: it is not an executable file", program);
    VelkFatal("Error: Can't use program %s: it was not found on PATH", program);
}
