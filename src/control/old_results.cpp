#include "control/old_results.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "base/message_format.h"
#include "control/output_names.h"
#include "control/records.h"

void RemoveOldResults() {
    const char *resultFile = WS->resultFile;
    struct stat status {};
    if (resultFile != nullptr && access(resultFile, W_OK) == 0 && lstat(resultFile, &status) == 0 &&
        (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode)))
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
