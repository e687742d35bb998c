#include "control/old_results.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/message_format.h"
#include "control/output_names.h"
#include "control/records.h"
#include "control/startup.h"

void HoldWorkingDirectory() {
    // Close-on-exec: the browser, which outlives the run, and the
    // post-processor scripts must not keep the folder held.
    const int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    // The descriptor stays open, and the lock with it, until the process ends
    // (a fatal error included).
    if (flock(folder, LOCK_EX | LOCK_NB) == 0) return;
    const int error = errno;
    close(folder);
    if (error != EWOULDBLOCK) return;
    std::error_code ignored;
    const std::string shown = std::filesystem::current_path(ignored).string();
    VelkFatal("Error: another VELKrate run is using the folder %s: start this run when it has ended, or in "
              "another folder",
              shown.empty() ? "." : shown.c_str());
}

namespace {

// Where an output goes: the folder resolved, the last name kept.
std::filesystem::path HereOf(const std::filesystem::path &path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return {};
    const std::filesystem::path folder = std::filesystem::weakly_canonical(absolute.parent_path(), error);
    return error ? std::filesystem::path() : folder / absolute.filename();
}

// Where a path leads once every link on the way is followed, a dangling one
// at its end included (opening the log would create its target).
std::filesystem::path DestinationOf(std::filesystem::path path) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)) || error) break;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) break;
        path = target.is_absolute() ? target : HereOf(path).parent_path() / target;
    }
    return HereOf(path);
}

}  // namespace

void CheckControlFileIsNoLog(const char *controlFile) {
    if (controlFile == nullptr || *controlFile == '\0') return;
    const std::filesystem::path named = HereOf(controlFile);
    const std::filesystem::path destination = DestinationOf(controlFile);
    struct stat control {};
    const bool exists = stat(controlFile, &control) == 0;
    const struct {
        const char *name;
        const char *kind;
    } runFiles[] = {{kLogFileName, "log file"}, {kMessageFileName, "message file"}};
    for (const auto &file : runFiles) {
        // The run's file is the one in the working directory: a link standing
        // there is replaced, not followed.
        const std::filesystem::path own = HereOf(file.name);
        struct stat status {};
        const bool sameFile = exists && lstat(file.name, &status) == 0 && S_ISREG(status.st_mode) &&
                              status.st_dev == control.st_dev && status.st_ino == control.st_ino;
        if (sameFile || (!own.empty() && (named == own || destination == own)))
            VelkFatal("Error: control file %s is the %s that the run writes", controlFile, file.kind);
    }
}

void RemoveOldResults() {
    const char *resultFile = WS->resultFile;
    // The default name's link is the run's to replace; a link, FIFO or device
    // that the user named with -o is written through, never removed.
    struct stat status {};
    if (resultFile != nullptr && access(resultFile, W_OK) == 0 && lstat(resultFile, &status) == 0 &&
        (S_ISREG(status.st_mode) || (S_ISLNK(status.st_mode) && !WS->resultFileNamed)))
        unlink(resultFile);

    for (OutputFolder folder : kOutputFolders) {
        const char *name = FolderName(folder);
        if (access(name, W_OK) != 0) continue;
        std::error_code ignored;
        std::filesystem::remove_all(name, ignored);
    }
}

void CheckWorkingDirectoryIsNotInstallation() {
    struct stat work {};
    struct stat install {};
    if (WS->installDir == nullptr || stat(".", &work) != 0 || stat(WS->installDir, &install) != 0) return;
    if (work.st_dev != install.st_dev || work.st_ino != install.st_ino) return;
    std::error_code ignored;
    const std::string shown = std::filesystem::current_path(ignored).string();
    VelkFatal("Error: The working directory %s is the installation directory", shown.c_str());
}

namespace {

namespace fs = std::filesystem;

std::string RealPath(const std::string &path) {
    char *resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return "";
    std::string text(resolved);
    std::free(resolved);
    return text;
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Where a path leads, three ways: as written (made absolute and normalised
// without looking at the disk); with its folder resolved and its last name
// kept, which is where an output goes (a link standing there is replaced, not
// followed); and wholly resolved, which is what an input reads. Parts that do
// not exist fall back to the form before.
struct Place {
    std::string written;
    std::string here;
    std::string target;
};

Place PlaceOf(const std::string &path, const fs::path &workDir) {
    const fs::path given(path);
    Place place;
    place.written = WithoutTrailingSlash((given.is_absolute() ? given : workDir / given).lexically_normal().string());
    const fs::path name = given.filename();
    std::string folder;
    if (!name.empty() && name != "." && name != "..")
        folder = RealPath(given.has_parent_path() ? given.parent_path().string() : ".");
    place.here = folder.empty() ? place.written : (fs::path(folder) / name).string();
    place.target = RealPath(path);
    if (place.target.empty()) place.target = place.here;
    return place;
}

bool Within(const std::string &path, const std::string &folder) {
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == '/');
}

struct Named {
    const char *kind;  // "curve file", "result file", ...
    std::string path;  // as the user gave it
    Place place;
};

class RunFiles {
public:
    RunFiles() : workDir_(WorkDir()) {
        for (OutputFolder folder : kOutputFolders) folders_.push_back(FolderName(folder));
        result_ = Make("result file", WS->resultFile);
        // A result file named with -o is written where its link leads.
        if (WS->resultFileNamed) result_.place.here = result_.place.target;
        if (WS->paramsFromEncryptedFile) outputs_.push_back(Make("enciphered result file", kEncryptedResultFile));
        outputs_.push_back(Make("log file", kLogFileName));
        outputs_.push_back(Make("message file", kMessageFileName));
        if (WS->a4Session) outputs_.push_back(Make("Animator4 session file", kA4SessionFile));
    }

    // The result file lies outside the cleared folders and is none of the other outputs.
    void CheckResultFile() const {
        CheckOutsideFolders(result_, WS->resultFileNamed != 0);
        for (const Named &output : outputs_)
            if (result_.place.here == output.place.here || result_.place.written == output.place.written)
                Refuse(result_, output);
    }

    // An input lies outside the cleared folders and is none of the outputs.
    void CheckInput(const char *kind, const char *path) const {
        if (path == nullptr || *path == '\0') return;
        const Named input = Make(kind, path);
        CheckOutsideFolders(input, true);
        CheckIsNot(input, result_);
        for (const Named &output : outputs_) CheckIsNot(input, output);
    }

private:
    static fs::path WorkDir() {
        std::error_code ignored;
        return fs::current_path(ignored);  // getcwd: already resolved
    }

    Named Make(const char *kind, const char *path) const { return {kind, path, PlaceOf(path, workDir_)}; }

    void CheckOutsideFolders(const Named &file, bool followLink) const {
        for (const std::string &folder : folders_) {
            const std::string cleared = (workDir_ / folder).string();
            if (Within(file.place.written, cleared) || Within(file.place.here, cleared) ||
                (followLink && Within(file.place.target, cleared)))
                VelkFatal("Error: %s %s lies in the folder %s that the run clears", file.kind, file.path.c_str(),
                          folder.c_str());
        }
    }

    // An input read through a link is also lost when the output replaces its target.
    static void CheckIsNot(const Named &input, const Named &output) {
        if (input.place.written == output.place.written || input.place.here == output.place.here ||
            input.place.target == output.place.here)
            Refuse(input, output);
    }

    [[noreturn]] static void Refuse(const Named &file, const Named &output) {
        VelkFatal("Error: %s %s is the %s that the run writes", file.kind, file.path.c_str(), output.kind);
    }

    fs::path workDir_;
    std::vector<std::string> folders_;
    Named result_;
    std::vector<Named> outputs_;
};

// ISO-MME keeps its channel files beside the main file or in a CHANNEL (or
// channel) folder there; a link named so may lead into a cleared folder.
void CheckChannelFolders(const RunFiles &files, const char *dataFile) {
    const fs::path beside = fs::path(dataFile).parent_path();
    for (const char *name : {"CHANNEL", "channel"}) {
        const fs::path folder = beside / name;
        std::error_code ignored;
        if (fs::is_directory(folder, ignored)) files.CheckInput("channel folder", folder.c_str());
    }
}

void CheckCase(const RunFiles &files, const Loadcase &rated) {
    for (int i = 0; i < rated.datafileCount; ++i) {
        files.CheckInput("curve file", rated.datafiles[i].path);
        if (rated.datafiles[i].path != nullptr) CheckChannelFolders(files, rated.datafiles[i].path);
    }
    for (int i = 0; i < rated.signalCount; ++i) files.CheckInput("corridor file", rated.signals[i].corridorFile);
}

}  // namespace

void CheckInputsSurviveTheRun() {
    const RunFiles files;
    files.CheckResultFile();
    files.CheckInput("control file", WS->controlFile);
    files.CheckInput("parameter file", WS->paramFileName);
    // The working directory's copies take the place of the installation's.
    const struct {
        const char *kind;
        const char *name;
    } workingCopies[] = {{"unit file", "internal_units.txt"},
                         {"unit mapping file", "map_units.txt"},
                         {"name mapping file", "name_mapping.txt"}};
    for (const auto &copy : workingCopies)
        if (access(copy.name, R_OK) == 0) files.CheckInput(copy.kind, copy.name);
    for (int i = 0; i < WS->loadcaseCount; ++i) {
        const Loadcase &loadcase = WS->loadcases[i];
        CheckCase(files, loadcase);
        for (int k = 0; k < loadcase.subloadcaseCount; ++k) CheckCase(files, loadcase.subloadcases[k]);
    }
}
