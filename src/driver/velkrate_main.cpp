// VELKrate: rates how well simulation curves agree with test curves.
// main is the run's order: start-up, configuration and control file, the
// rating phases, the totals, then the outputs.
#include "control/config_file.h"
#include "control/control_file.h"
#include "control/old_results.h"
#include "control/records.h"
#include "control/startup.h"
#include "driver/run_phases.h"
#include "driver/totals.h"
#include "reports/a4_session.h"
#include "reports/html_pass.h"
#include "reports/html_report.h"
#include "reports/result_file.h"

int main(int argc, char *argv[]) {
    StartUp(argc, argv);
    ReadConfiguration();
    ReadControlFile();
    // Nothing the run reads may lie where it clears or writes.
    CheckInputsSurviveTheRun();
    // The post-processor this run starts must be there before anything goes.
    CheckPostProcessorProgram();

    ReadCurveFiles();
    CheckWeights();
    ReadCorridorFiles();
    CorridorPass();
    CrossCorrelationPass();
    ComputeTotals();

    // Every refusal comes before the last run's results are removed.
    if (!WS->noHtml) CheckHtmlMainPageName();
    RemoveOldResults();
    OutputFile();
    if (!WS->noHtml) OutputHtml();
    WriteA4Session();  // only with option -a
    return FinishRun();
}
