/*
 * Writes the csh start scripts of a post-processor: one master script for all load cases and one
 * script per load case. Each script starts the program on its session file and appends the
 * program's output to VELKrate.log. It then turns the printed diagrams into report images and, if
 * asked, opens the browser on the report. The image lines follow OUTPUT_FORMAT: LS-PrePost images
 * are shrunk in place, while HyperGraph's PostScript pages are split by Ghostscript and converted
 * in page order. Program and browser texts are checked before any file is created, and every
 * script is closed through CloseStartScript so that it ends up executable.
 */
#include "reports/start_scripts.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "base/message_format.h"
#include "base/messages.h"
#include "base/output_files.h"
#include "control/output_names.h"
#include "control/records.h"
#include "reports/text_escapes.h"

namespace {

// A null and an empty text count alike, so either one stops WriteStartScripts with the
// undefined-postprocessor error.
bool Missing(const char *text) { return text == nullptr || *text == '\0'; }

void Put(FILE *file, const std::string &text) { std::fputs(text.c_str(), file); }

// "<program> <option><directory>/<session>[ <extra>] >>& VELKrate.log"
std::string ProgramLine(const char *program, const char *option, const char *directory, const std::string &session,
                        const char *extra) {
    // Only the program path goes through CshQuote; option, directory and session name are fixed
    // texts written as they stand, with no blank between option and directory.
    std::string line = CshQuote(program) + " " + OrEmpty(option) + OrEmpty(directory) + "/" + session;
    // A null extra leaves out the separating blank as well.
    if (extra != nullptr) line += std::string(" ") + extra;
    return line + " >>& VELKrate.log\n";
}

std::string ConvertLine(const SignalPlace &place, Picture picture) {
    // The small image is both read and written by convert, so it is replaced in place by its
    // resized version.
    const std::string image = InFolder(OutputFolder::kImages, ImageFileName(place, picture, ImageSize::kSmall));
    return "convert " + image + " -resize 390x254 " + image + "\n";
}

// LS-PrePost prints every diagram large; the scripts make the small images.
void WriteLsPrePostConverts(FILE *file, const Loadcase &lc, int L, bool resOfIso9790) {
    auto signalLines = [&](const Loadcase &owner, int k) {
        // The res image is converted for every signal unless its owner uses the ISO 9790 method
        // and resOfIso9790 is false; the master script passes false, the load-case scripts pass
        // true.
        const bool res = resOfIso9790 || owner.METHOD != kMethodIso9790;
        for (int s = 1; s <= owner.signalCount; ++s) {
            const SignalPlace place = SignalPlace::FromNumbers(L, k, s);
            Put(file, ConvertLine(place, Picture::kExp));
            if (res) Put(file, ConvertLine(place, Picture::kRes));
        }
    };
    // A load case with its own signals is written as subloadcase 0 and its subloadcases are not
    // visited; otherwise the subloadcases are numbered from 1.
    if (lc.signalCount > 0) {
        signalLines(lc, 0);
        return;
    }
    for (int k = 0; k < lc.subloadcaseCount; ++k) signalLines(lc.subloadcases[k], k + 1);
}

// HyperGraph prints four pages per signal into one PostScript file; the
// pages become the small and big exp and res images in turn.
void WriteHyperGraphConverts(FILE *file, const Loadcase &lc, int L, int &c) {
    // Each signal takes four consecutive page numbers from c, in the order exp small, exp big, res
    // small, res big. Because c is passed by reference, numbering continues across load cases.
    for (int s = 1; s <= lc.signalCount; ++s) {
        const SignalPlace place = SignalPlace::FromNumbers(L, 0, s);
        for (Picture picture : {Picture::kExp, Picture::kRes}) {
            for (ImageSize size : {ImageSize::kSmall, ImageSize::kBig}) {
                Put(file, std::string(size == ImageSize::kSmall ? "convert -rotate 90 -resize 400x300 "
                                                                : "convert -rotate 90 ") +
                              InFolder(OutputFolder::kImages, HyperGraphPageImageName(c++)) + " " +
                              InFolder(OutputFolder::kImages, ImageFileName(place, picture, size)) + "\n");
            }
        }
    }
}

// Adds the execute bits that the umask allows, as "chmod +x" does (0755 for a
// new file under the usual umask).
void MakeExecutable(const std::string &path) {
    struct stat status{};
    if (stat(path.c_str(), &status) != 0) return;
    // The umask can only be read by setting it, so the second call restores it. For example, umask
    // 022 gives 0111 & ~022 = 0111, which turns a 0644 file into 0755.
    const mode_t mask = umask(0);
    umask(mask);
    chmod(path.c_str(), (status.st_mode & 07777) | (0111 & ~mask));
}

// The page URL of the report: 'file://' + E(working directory) + '/html/' +
// E(main page), E the percent-encoding, as one single-quoted word.
std::string ReportUrlWord() {
    std::error_code error;
    std::string directory = std::filesystem::current_path(error).string();
    // If the working directory cannot be read, "." is used instead, so the URL becomes relative
    // rather than the run stopping.
    if (error) directory = ".";
    const char *page = WS->htmlFile != nullptr ? WS->htmlFile : kDefaultHtmlPage;
    return "'file://" + PercentEncode(directory) + "/" + InFolder(OutputFolder::kHtml, PercentEncode(page)) + "'";
}

// Ghostscript splits HyperGraph's PostScript pages into numbered images.
std::string GhostscriptLine(const char *resolution) {
    // The resolution is glued straight onto the file path, so a non-empty value must carry its own
    // trailing blank, as "-r100 " does.
    return "gs -dNOPAUSE -sDEVICE=png256 -sOutputFile='" + InFolder(OutputFolder::kImages, kHyperGraphPagePattern) +
           "' -q -dBATCH " + resolution + InFolder(OutputFolder::kImages, kHyperGraphPrintFile) + "\n";
}

}  // namespace

void CloseStartScript(FILE *file, const std::string &path) {
    // The execute bits are added only after the file is fully written and closed.
    CloseOutputFile(file, path);
    MakeExecutable(path);
}

void CheckStartScriptTexts(const char *program) {
    RequireCshQuotable(program);
    if (WS->startBrowser) RequireCshQuotable(WS->browser);
}

FILE *CreateSessionFile(const std::string &path) {
    FILE *file = CreateOutputFile(path);
    if (file == nullptr) {
        VelkPrintMessage("Error: Can't create file ");
        VelkPrintError(path.c_str());
    }
    return file;
}

void WriteBrowserLines(FILE *file) {
    if (!WS->startBrowser) return;
    if (WS->browser == nullptr) {
        // Clearing startBrowser makes every later script skip the browser lines, so this message
        // appears only once.
        std::fputs("Error: Environement variable BROWSER not set!", stderr);
        WS->startBrowser = 0;
        return;
    }
    Put(file, "#\n" + CshQuote(WS->browser) + " " + ReportUrlWord() + " &\n#\n");
}

std::string TestCurveColor(int i) {
    const DiagramConfig *config = WS->config;
    // A missing configuration, an empty colour list or a colour row out of range falls back to
    // "1". For example, with 3 curve colours, i = 4 uses curveColors[1].
    if (config == nullptr || config->curveColorCount <= 0 || config->curveColors == nullptr) return "1";
    const int row = config->curveColors[i % config->curveColorCount];
    if (row < 0 || row >= config->colorCount) return "1";
    const ColorDef &color = config->colors[row];
    if (color.postName != nullptr) return SessionName(color.postName);
    if (color.name != nullptr) return SessionName(color.name);
    return "1";
}

void WriteStartScripts(const char *program, const char *directory, const char *extension, const char *option,
                       const char *extra) {
    if (Missing(program)) VelkPrintError("Error: Postprocessor not defined !");
    CheckStartScriptTexts(program);
    const OutputFormat format = OutputFormatOf(WS->params->OUTPUT_FORMAT);
    const std::string dir = OrEmpty(directory);

    const std::string masterPath = dir + "/" + MasterSessionName(kScriptExtension);
    FILE *master = CreateSessionFile(masterPath);
    Put(master, "#!/bin/csh -f\n#\n");
    Put(master, ProgramLine(program, option, directory, MasterSessionName(extension), extra));
    Put(master, "#\n");
    if (format == OutputFormat::kLsPrePost) {
        // The master passes false, so signals of ISO 9790 load cases get no res convert lines
        // here.
        for (int i = 0; i < WS->loadcaseCount; ++i) WriteLsPrePostConverts(master, WS->loadcases[i], i + 1, false);
    } else if (format == OutputFormat::kHyperGraph) {
        // The master polls every 2 seconds until HyperGraph's print file is readable, then splits
        // it at 100 dpi.
        Put(master, "while ( ! -r '" + InFolder(OutputFolder::kImages, kHyperGraphPrintFile) + "' )\nsleep 2\nend\n");
        Put(master, GhostscriptLine("-r100 "));
        // Numbering starts at 1 and runs through every load case, following the numbered pages of
        // the one print file.
        int c = 1;
        for (int i = 0; i < WS->loadcaseCount; ++i) WriteHyperGraphConverts(master, WS->loadcases[i], i + 1, c);
    }
    WriteBrowserLines(master);
    CloseStartScript(master, masterPath);

    for (int i = 0; i < WS->loadcaseCount; ++i) {
        const Loadcase &lc = WS->loadcases[i];
        const int L = i + 1;
        const CasePlace place = CasePlace::FromIndices(i);
        const std::string path = dir + "/" + LoadcaseSessionName(place, kScriptExtension);
        FILE *script = CreateSessionFile(path);
        Put(script, "#!/bin/csh -f\n#\n");
        Put(script, ProgramLine(program, option, directory, LoadcaseSessionName(place, extension), extra));
        Put(script, "#\n");
        if (format == OutputFormat::kLsPrePost) {
            WriteLsPrePostConverts(script, lc, L, true);
        } else if (format == OutputFormat::kHyperGraph) {
            Put(script, GhostscriptLine(""));
            // Each load-case script starts its page numbering again at 1.
            int c = 1;
            WriteHyperGraphConverts(script, lc, L, c);
        }
        WriteBrowserLines(script);
        CloseStartScript(script, path);
    }
}
