#include "control/browser.h"

#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "base/message_format.h"
#include "base/messages.h"
#include "base/process_starter.h"
#include "control/config_file.h"
#include "control/output_names.h"
#include "control/records.h"

void StartBrowser() {
    // Without the HTML pass (option -p, or an OUTPUT_FORMAT that names no
    // post-processor) there is no page to show.
    if (!WS->startBrowser || WS->noHtml) return;
    if (WS->browser == nullptr) {
        // The run is done; only the page is not shown. Say how to name a browser.
        VelkPrintMessage(VelkFormat("Warning: option -b, but no browser is known: add a line BROWSER "
                                    "/path/to/browser to %s or set the environment variable BROWSER\n",
                                    ConfigFilePath().c_str())
                             .c_str());
        return;
    }
    std::vector<char> cwd(PATH_MAX + 1);
    if (getcwd(cwd.data(), cwd.size()) == nullptr) cwd[0] = '\0';
    const char *page = WS->htmlFile != nullptr ? WS->htmlFile : kDefaultHtmlPage;
    if (access(WS->browser, X_OK) != 0) VelkPrintError("Can't start browser, check VELKrate.cfg");

    // Started directly with an argument vector, so neither name reaches a shell.
    // Not waited for: the browser outlives the run.
    if (StartProcess({WS->browser, std::string(cwd.data()) + "/" + InFolder(OutputFolder::kHtml, page)}) < 0)
        VelkPrintError("Can't start browser, check VELKrate.cfg");
}
