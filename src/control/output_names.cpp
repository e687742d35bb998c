/*
 * Builds the name of every output of a run: folder names, post-processor extensions, and the file
 * names of signals, pictures, pages and sessions. Each signal name grows from one stem,
 * "lc%d_sig%d" or "lc%d_sub%d_sig%d", with "_exp" or "_res" added for each picture. kFormatRows
 * maps an output-format code to the curve and session extensions of HyperGraph, LS-PrePost and
 * PamView; any other code has no extensions.
 */
#include "control/output_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include "base/message_format.h"

namespace {

// The formats with a post-processor, and the files each of them reads.
struct FormatRow {
    OutputFormat format;
    const char *curveExtension;    // dot included
    const char *sessionExtension;  // without the dot
};
constexpr FormatRow kFormatRows[] = {
    {OutputFormat::kHyperGraph, ".dat", "mvw"},
    {OutputFormat::kLsPrePost, ".cur", "cfile"},
    {OutputFormat::kPamView, ".pv", "cmdf"},
};

// Matches a raw format code against each row's OutputFormatCode; an unknown code gives nullptr,
// which the public lookups turn into kNone or a null extension.
const FormatRow *RowOf(int code) {
    for (const FormatRow &row : kFormatRows)
        if (OutputFormatCode(row.format) == code) return &row;
    return nullptr;
}

// Every picture other than kExp is named "res".
const char *PictureWord(Picture picture) { return picture == Picture::kExp ? "exp" : "res"; }

// The stem of every name of a signal: "lc%d_sig%d", or "lc%d_sub%d_sig%d"
// for a signal of a subloadcase.
std::string SignalStem(const SignalPlace &place) {
    const CasePlace owner = place.Case();
    if (owner.IsSubloadcase())
        return VelkFormat("lc%d_sub%d_sig%d", owner.LoadcaseNumber(), owner.SubloadcaseNumber(), place.SignalNumber());
    return VelkFormat("lc%d_sig%d", owner.LoadcaseNumber(), place.SignalNumber());
}

std::string PictureStem(const SignalPlace &place, Picture picture) {
    return SignalStem(place) + "_" + PictureWord(picture);
}

std::string WithExtension(const std::string &name, const char *extension) {
    // A null extension still leaves the dot: "master" with nullptr gives "master.".
    return name + "." + (extension != nullptr ? extension : "");
}

}  // namespace

OutputFormat OutputFormatOf(int code) {
    const FormatRow *row = RowOf(code);
    return row != nullptr ? row->format : OutputFormat::kNone;
}

const char *CurveExtension(OutputFormat format) {
    const FormatRow *row = RowOf(OutputFormatCode(format));
    return row != nullptr ? row->curveExtension : nullptr;
}

const char *SessionExtension(OutputFormat format) {
    const FormatRow *row = RowOf(OutputFormatCode(format));
    return row != nullptr ? row->sessionExtension : nullptr;
}

const char *FolderName(OutputFolder folder) {
    switch (folder) {
        case OutputFolder::kImages: return "images";
        case OutputFolder::kHtml: return "html";
        case OutputFolder::kCurves: return "curves";
        case OutputFolder::kHyperGraph: return "hypergraph";
        case OutputFolder::kLsPrePost: return "lspost";
        case OutputFolder::kPamView: return "pamview";
    }
    // Reached only for a value outside the listed enumerators, which then names no folder.
    return "";
}

void MakeOutputFolder(OutputFolder folder) {
    const char *name = FolderName(folder);
    // A link where the folder goes (dangling, or one the removal of old
    // results left) is removed, never followed: the folder is made here.
    struct stat status {};
    if (lstat(name, &status) == 0 && S_ISLNK(status.st_mode)) unlink(name);
    // If the folder already exists, mkdir fails and the folder is left as it was.
    mkdir(name, kOutputFolderMode);
}

std::string InFolder(OutputFolder folder, const std::string &name) {
    return std::string(FolderName(folder)) + "/" + name;
}

// Used when a page in one output folder names a file in another: kImages and "x.png" give
// "../images/x.png".
std::string FromSiblingFolder(OutputFolder folder, const std::string &name) { return "../" + InFolder(folder, name); }

std::string CurveFileName(const SignalPlace &place, Picture picture, const char *extension) {
    // Here the extension carries its own dot, as CurveExtension returns it (".dat"), unlike the
    // session names, which add one.
    return PictureStem(place, picture) + (extension != nullptr ? extension : "");
}

std::string ImageFileName(const SignalPlace &place, Picture picture, ImageSize size) {
    // With LoadcaseNumber 1, SignalNumber 2 and picture kExp, kBig gives "big_lc1_sig2_exp.png".
    return (size == ImageSize::kBig ? "big_" : "") + PictureStem(place, picture) + ".png";
}

std::string SignalPageName(const SignalPlace &place) { return SignalStem(place) + ".html"; }

std::string SignalSessionName(const SignalPlace &place, const char *extension) {
    return WithExtension(SignalStem(place), extension);
}

std::string PictureSessionName(const SignalPlace &place, Picture picture, const char *extension) {
    return WithExtension(PictureStem(place, picture), extension);
}

std::string CasePageName(const CasePlace &place) {
    if (place.IsSubloadcase())
        return VelkFormat("lc%d_sub%d.html", place.LoadcaseNumber(), place.SubloadcaseNumber());
    // Load-case pages use the long word, as in "loadcase3.html", while subloadcase pages take the
    // signal stem's form, as in "lc3_sub1.html".
    return VelkFormat("loadcase%d.html", place.LoadcaseNumber());
}

std::string LoadcaseSessionName(const CasePlace &place, const char *extension) {
    // Only the load-case number is used, so a subloadcase place gets its parent's session name.
    return WithExtension(VelkFormat("loadcase_%d", place.LoadcaseNumber()), extension);
}

std::string MasterSessionName(const char *extension) { return WithExtension("master", extension); }

// Page numbers are used as given: page 0 gives "curve_0.png".
std::string HyperGraphPageImageName(int page) { return VelkFormat("curve_%d.png", page); }
