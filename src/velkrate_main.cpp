// VELKrate: rates how well simulation curves agree with test curves.
// The entry only puts the phases in their order; each phase lives in its
// subsystem. A routine that is still null here ends a run that reaches it
// with "Error: <phase> is not built yet".
#include "control_file.h"
#include "corridor_files.h"
#include "corridor_method.h"
#include "cross_correlation.h"
#include "iso18571_rating.h"
#include "iso9790_rating.h"
#include "loadcase_preparation.h"
#include "old_results.h"
#include "phases.h"
#include "records.h"
#include "reports/html_report.h"
#include "result_file.h"
#include "startup.h"
#include "totals.h"
#include "weight_checks.h"

namespace {

// Page writers of the Animator4 report session.
const A4SessionWriters kA4Writers = {
    .readLoadcaseCurveFiles = nullptr,  // ReadLoadcaseCurveFiles
    .writeMainPage = nullptr,           // WriteVelkA4MainPage
    .writeLoadcasePage = nullptr,       // WriteVelkA4LoadcasePage
    .writeBiofidelityPage = nullptr,    // WriteVelkA4BiofidelityPage
    .writeSignalPage = nullptr,         // WriteVelkA4SignalPage
};

}  // namespace

int main(int argc, char *argv[]) {
    StartUp(argc, argv);
    ReadConfiguration();
    ReadControlFile();

    ReadCurveFiles(ReadLoadcaseDatafiles);
    CheckWeights(CheckLoadcaseData);
    ReadCorridorFiles(ReadLoadcaseCorridorfiles);
    CorridorPass(LoadcaseIsoCorrelation, LoadcaseCorridorCorrelation);
    CrossCorrelationPass(LoadcaseIso18571Correlation, LoadcaseCrossCorrelation);
    ComputeTotals();

    RemoveOldResults();
    WriteResults(OutputFile, OutputHtml);
    WriteA4Session(nullptr, kA4Writers);     // WriteCurveFiles
    return FinishRun();
}
