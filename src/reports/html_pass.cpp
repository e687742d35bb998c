/*
 * Runs the report in a fixed order: curve files are written only when something reads them, and
 * their folder must exist before WriteCurveFiles. The post-processor output is prepared first and
 * its result reaches the handoff, which in post-processor mode takes the place of the image pass.
 */
#include "reports/html_pass.h"

#include "base/message_format.h"
#include "base/messages.h"
#include "control/output_names.h"
#include "control/records.h"
#include "diagram/image_pass.h"
#include "reports/curve_export.h"
#include "reports/html_report.h"
#include "reports/postprocessor_handoff.h"

void OutputHtml() {
    WriteToLogFile("HTML-Output\n");
    CheckHtmlMainPageName();
    // Curve files also for the sessions and the A4 report that read them.
    const bool curves = CurveFilesWanted();
    if (curves) MakeOutputFolder(OutputFolder::kCurves);
    MakeHtmlDirectories();
    CopyHtmlSortScript();
    const bool createdPvCustom = PreparePostprocessorOutput();
    if (curves) {
        WriteToLogFile("Writing curve files\n");
        WriteCurveFiles();
    } else {
        WriteToLogFile("Supressed writing curve files\n");
    }
    WriteHtmlPageSet();
    if (WS->postProcessorMode) {
        RunPostprocessorHandoff(createdPvCustom);
        return;
    }
    WriteToLogFile("Creating images\n");
    VelkMesaImages();
}
