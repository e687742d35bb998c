// The names of the run's own outputs, in one place: the folders of the
// working directory and their mode, the OUTPUT_FORMAT codes with their curve
// files, and every file name that a writer creates or another output refers
// to (curve files, images, pages, sessions, command files, scripts). A writer
// and everything that reads or links its file take the name from here, so
// they cannot drift apart; no other file spells "lc%d_sig%d" or its kin.
//
// Numbers: generated names count load cases, subloadcases and signals from 1
// ("lc1_sub2_sig3"), while the record walks count from 0 with -1 for "no
// subloadcase". The two place types below take either form only through a
// named constructor (FromIndices or FromNumbers), so a call shows which one it
// passes, and hand out numbers from 1 only.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

// --- Places ----------------------------------------------------------------

// A load case, or a subloadcase of one.
class CasePlace {
public:
    // From the record walks' indices: load case from 0, subloadcase from 0 or
    // -1 for the load case itself.
    static constexpr CasePlace FromIndices(int loadcaseIndex, int subloadcaseIndex = -1) {
        return CasePlace(loadcaseIndex + 1, subloadcaseIndex + 1);
    }
    // From numbers as the names show them: load case from 1, subloadcase from
    // 1 or 0 for the load case itself.
    static constexpr CasePlace FromNumbers(int loadcase, int subloadcase = 0) {
        return CasePlace(loadcase, subloadcase);
    }

    constexpr int LoadcaseNumber() const { return loadcase_; }
    constexpr int SubloadcaseNumber() const { return subloadcase_; }  // 0: the load case itself
    constexpr bool IsSubloadcase() const { return subloadcase_ > 0; }

private:
    constexpr CasePlace(int loadcase, int subloadcase) : loadcase_(loadcase), subloadcase_(subloadcase) {}
    int loadcase_;
    int subloadcase_;
};

// A signal of a load case with signals of its own, or of a subloadcase.
class SignalPlace {
public:
    // Indices from 0; subloadcase -1 for a load case with signals of its own.
    static constexpr SignalPlace FromIndices(int loadcaseIndex, int subloadcaseIndex, int signalIndex) {
        return SignalPlace(CasePlace::FromIndices(loadcaseIndex, subloadcaseIndex), signalIndex + 1);
    }
    // Numbers from 1; subloadcase 0 for a load case with signals of its own.
    static constexpr SignalPlace FromNumbers(int loadcase, int subloadcase, int signal) {
        return SignalPlace(CasePlace::FromNumbers(loadcase, subloadcase), signal);
    }

    constexpr CasePlace Case() const { return case_; }
    constexpr int SignalNumber() const { return signal_; }

private:
    constexpr SignalPlace(CasePlace owner, int signal) : case_(owner), signal_(signal) {}
    CasePlace case_;
    int signal_;
};

// --- Output formats ----------------------------------------------------------

// The OUTPUT_FORMAT codes as GlobalParams.OUTPUT_FORMAT holds them. HyperGraph
// reads XYDATA curve files, LS-PrePost Curveplot, PAM-View its own format (the
// keywords and layouts of all three: pipeline/curve_formats.h). kNone (the
// letter E) has no curve format and no post-processor.
enum class OutputFormat : uint8_t { kNone = 1, kHyperGraph = 2, kLsPrePost = 4, kPamView = 5 };

// The format of a stored code; any code but 2, 4 and 5 is kNone.
OutputFormat OutputFormatOf(int code);
constexpr int OutputFormatCode(OutputFormat format) { return static_cast<int>(format); }

// The curve-file extension, dot included: ".dat", ".cur", ".pv"; null for
// kNone, whose curve files have no extension.
const char *CurveExtension(OutputFormat format);

// The extension of the post-processor's session or command files, without
// the dot: "mvw", "cfile", "cmdf"; null for kNone.
const char *SessionExtension(OutputFormat format);

// The extension of the csh start scripts, without the dot.
inline constexpr char kScriptExtension[] = "sh";

// --- Folders -----------------------------------------------------------------

enum class OutputFolder { kImages, kHtml, kCurves, kHyperGraph, kLsPrePost, kPamView };

// Every output folder, in the order in which the last run's are removed.
inline constexpr OutputFolder kOutputFolders[] = {OutputFolder::kImages,     OutputFolder::kHtml,
                                                  OutputFolder::kCurves,     OutputFolder::kHyperGraph,
                                                  OutputFolder::kLsPrePost, OutputFolder::kPamView};

// The mode of every output folder.
inline constexpr mode_t kOutputFolderMode = 0750;

// "images", "html", "curves", "hypergraph", "lspost", "pamview".
const char *FolderName(OutputFolder folder);

// Creates the folder in the working directory with kOutputFolderMode; an
// existing folder is no error and the result is not examined. A symbolic link
// of that name is removed first (the link, not its target), so nothing is
// created outside the working directory.
void MakeOutputFolder(OutputFolder folder);

// "<folder>/<name>", as seen from the working directory.
std::string InFolder(OutputFolder folder, const std::string &name);
// "../<folder>/<name>", as seen from another output folder (pages link
// images, HyperGraph sessions their curve files).
std::string FromSiblingFolder(OutputFolder folder, const std::string &name);

// --- Names of a signal's files -------------------------------------------------

// The two pictures of a signal, each with its curve file, its two images and,
// for PAM-View, its command file: "exp" (tests, their mean, the corridors)
// and "res" (the simulation against them).
enum class Picture { kExp, kRes };
enum class ImageSize { kSmall, kBig };

// "lc1_sig2_exp.dat", "lc1_sub2_sig3_res.cur" (in curves/): the extension as
// GlobalParams.curveExtension holds it, dot included; null adds none.
std::string CurveFileName(const SignalPlace &place, Picture picture, const char *extension);

// "lc1_sig2_exp.png", "big_lc1_sub2_sig3_res.png" (in images/).
std::string ImageFileName(const SignalPlace &place, Picture picture, ImageSize size);

// "lc1_sig2.html", "lc1_sub2_sig3.html" (in html/).
std::string SignalPageName(const SignalPlace &place);

// A post-processor's file of one signal, extension without the dot:
// "lc1_sig2.mvw" (HyperGraph), "lc1_sub2_sig3.cfile" (LS-PrePost).
std::string SignalSessionName(const SignalPlace &place, const char *extension);

// A post-processor's file of one picture: "lc1_sig2_exp.cmdf" (PAM-View).
std::string PictureSessionName(const SignalPlace &place, Picture picture, const char *extension);

// --- Names of a (sub)load case's and of the whole report's files ---------------

// "loadcase1.html" for a load case, "lc1_sub2.html" for a subloadcase (in html/).
std::string CasePageName(const CasePlace &place);

// A post-processor's script or session of one load case: "loadcase_1.sh",
// "loadcase_1.mvw"; only the load-case number counts.
std::string LoadcaseSessionName(const CasePlace &place, const char *extension);

// The script or session of the whole report: "master.sh", "master.cfile".
std::string MasterSessionName(const char *extension);

// HyperGraph prints every page into one PostScript file, which Ghostscript
// splits into numbered images (all in images/): kHyperGraphPagePattern is
// Ghostscript's name pattern, HyperGraphPageImageName the name it gives page n.
inline constexpr char kHyperGraphPrintFile[] = "curves.ps";
inline constexpr char kHyperGraphPagePattern[] = "curve_%000d.png";
std::string HyperGraphPageImageName(int page);

// --- Fixed names -------------------------------------------------------------

inline constexpr char kDefaultResultFile[] = "result_VELKrate.txt";
inline constexpr char kEncryptedResultFile[] = "result_VELKrate.enc";
inline constexpr char kDefaultHtmlPage[] = "result_VELKrate.html";  // in html/
inline constexpr char kPrintPageName[] = "all_pages.html";         // in html/
inline constexpr char kSortScriptName[] = "sorttable.js";          // in html/
inline constexpr char kA4SessionFile[] = "VELKrate_a4.ses";
// PAM-View's resource file: made in the working directory, moved into pamview/.
inline constexpr char kPamViewResourceFile[] = "PV.custom";
