// Time and heap peak of writing the HTML report's pages alone (main,
// load-case and signal pages and the print page, no images) for a study of
// n signals in one VELK load case with three data files.
//
//   cmake --preset bench
//   cmake --build --preset bench -j4 && build/bench/bench/report_bench
//
// The whole run with images of a generated 100-signal study is timed as a
// process instead (see src/reports/README.md).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "allocation_counter.h"
#include "base/memory.h"
#include "control/records.h"
#include "control/signal_types.h"
#include "reports/html_report.h"

namespace {

namespace fs = std::filesystem;

// The pass leaves progress dots on stderr; keep the table readable.
const bool kQuietProgress = std::freopen("/dev/null", "w", stderr) != nullptr;

void BuildStudy(int signals) {
    CreateWorkspace();
    WS->params = GetMemoOf<GlobalParams>();
    WS->outputUnits = GetMemoOf<UnitTable>();
    WS->outputUnits->scale[kTypeTime] = 0.001;
    WS->config = GetMemoOf<DiagramConfig>();
    WS->installDir = StrDup(fs::path(__FILE__).parent_path().parent_path().c_str());
    WS->htmlFile = StrDup("result_VELKrate.html");
    GlobalParams &p = *WS->params;
    p.DES_MOD = StrDup("Generated model");
    p.DES_GLO = StrDup("Generated study");
    std::snprintf(p.FONT_SMALL, sizeof p.FONT_SMALL, "12px");
    std::snprintf(p.FONT_LARGE, sizeof p.FONT_LARGE, "16px");
    DiagramConfig &c = *WS->config;
    for (float v : {0.0f, 0.5f, 1.0f}) {
        ColorDef *def = AppendElement(c.colors, c.colorCount);
        def->r = v, def->g = 1.0f - v, def->b = v;
    }
    for (int i = 0; i < 3; ++i) *AppendElement(c.curveColors, c.curveColorCount) = i;
    Loadcase *lc = AppendElement(WS->loadcases, WS->loadcaseCount);
    lc->NAM_LC = StrDup("Generated");
    lc->DES_LC = StrDup("Generated load case");
    lc->WF_LC = 1, lc->rating = 0.75;
    for (int s = 0; s < signals; ++s) {
        Signal *sig = AppendElement(lc->signals, lc->signalCount);
        char name[32];
        std::snprintf(name, sizeof name, "11HEAD%04dH3ACX", s);
        sig->name = StrDup(name);
        sig->WF = 1.0 / signals, sig->t_min = 1, sig->t_max = 120, sig->C1 = 0.8, sig->C2 = 0.7, sig->C3 = 0.75;
    }
    for (const char *label : {"T1", "T2", "sim"}) {
        Datafile *file = AppendElement(lc->datafiles, lc->datafileCount);
        for (int s = 0; s < signals; ++s) AppendElement(file->curves, file->curveCount)->label = StrDup(label);
    }
    for (int s = 0; s < signals; ++s) lc->signals[s].caeCurve = &lc->datafiles[2].curves[s];
}

void BM_HtmlPages(benchmark::State &state) {
    const int signals = static_cast<int>(state.range(0));
    BuildStudy(signals);
    std::string pattern = (fs::temp_directory_path() / "velk_bench_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const fs::path old = fs::current_path();
    fs::current_path(pattern);
    allocation_counter::ResetPeak();
    for (auto _ : state) WriteHtmlPages();
    state.counters["peak_MB"] = static_cast<double>(allocation_counter::PeakBytes()) / 1e6;
    state.counters["pages"] = signals + 3;
    fs::current_path(old);
    fs::remove_all(pattern);
}
BENCHMARK(BM_HtmlPages)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
