// Signal preparation on long curves: CFC filter, spline resampling, the mean
// of experiment curves and interpolation look-ups.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/memory.h"
#include "control/records.h"
#include "control/unit_tables.h"
#include "pipeline/cfc_filter.h"
#include "pipeline/corridor_method.h"
#include "pipeline/cross_correlation.h"
#include "pipeline/curve_reader.h"
#include "pipeline/loadcase_preparation.h"
#include "pipeline/resampling.h"

namespace {

// Builds n points at step dt: a slow sine shifted by phase plus a smaller fast sine. Both step
// fields are set to dt.
Curve MakeCurve(int n, double dt, double phase) {
    Curve c{};
    c.pointCount = n;
    c.points = GetMemoOf<CurvePoint>(n);
    for (int i = 0; i < n; ++i) {
        const double t = i * dt;
        c.points[i] = {t, std::sin(400 * t + phase) + 0.2 * std::sin(9000 * t)};
    }
    c.largestReadStep = dt;
    c.resampleStep = dt;
    return c;
}

// CFC class 180 at a 1e-5 step. The coefficients and the padding length are computed once, before
// the loop, so only the filtering itself is timed.
void BM_CfcFilter(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    Curve c = MakeCurve(n, 1e-5, 0);
    CfcCoefficients k{};
    ComputeCfcCoefficients(180, 1e-5, &k);
    const int m = CfcPaddingLength(180, 1e-5, n);
    for (auto _ : state) {
        // No fresh copy of the points is made between iterations, so each iteration works on
        // whatever the previous one left in c.points.
        CfcFilterOrdinates(c.points, n, m, k);
        benchmark::DoNotOptimize(c.points[n / 2].y);
    }
    state.SetItemsProcessed(state.iterations() * n);
    FreeMemo(c.points);
}
BENCHMARK(BM_CfcFilter)->Arg(10000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

void BM_CreateSplineCurve(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    Curve source = MakeCurve(n, 1e-5, 0);
    for (auto _ : state) {
        Curve target{};
        CreateSplineCurve(&source, &target, kMethodVelk, 3.3e-6, 2.5e-5);
        benchmark::DoNotOptimize(target.points);
        // The spline curve is released outside the timed region, so only its creation is measured
        // and memory does not grow across iterations.
        state.PauseTiming();
        EmptyCurveRecord(&target);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    FreeMemo(source.points);
}
BENCHMARK(BM_CreateSplineCurve)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// One signal with four datafiles, each holding a single resampled curve. Curve j has its slow sine
// shifted by 0.1*j, so the four differ.
void BM_MeanExperimentCurve(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    Loadcase lc{};
    lc.signalCount = 1;
    lc.signals = GetMemoOf<Signal>();
    lc.signals[0].name = StrDup("11HEAD0000ACXA");
    lc.signals[0].t_inter = 1e-5;
    lc.datafileCount = 4;
    lc.datafiles = GetMemoOf<Datafile>(4);
    for (int j = 0; j < 4; ++j) {
        lc.datafiles[j].resampledCurves = GetMemoOf<Curve>();
        lc.datafiles[j].resampledCurves[0] = MakeCurve(n, 1e-5, 0.1 * j);
    }
    for (auto _ : state) {
        MeanExperimentCurve(&lc, 0, 1);
        benchmark::DoNotOptimize(lc.signals[0].meanCurve->points);
        state.PauseTiming();
        // The mean and sigma curves built by the call are emptied and freed untimed, so each
        // iteration builds them from nothing.
        EmptyCurveRecord(lc.signals[0].meanCurve);
        EmptyCurveRecord(lc.signals[0].sigmaCurve);
        FreeMemo(lc.signals[0].meanCurve);
        FreeMemo(lc.signals[0].sigmaCurve);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MeanExperimentCurve)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_GetVelkYValue(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    Curve c = MakeCurve(n, 1e-5, 0);
    const double span = (n - 1) * 1e-5;
    double x = 0;
    for (auto _ : state) {
        double y;
        // x advances by the golden-ratio fraction of the span and wraps, so look-ups jump across
        // the curve instead of walking it in order. For n = 1,000,000 the span is 9.99999: x
        // becomes about 6.18, then 12.36, which wraps to 2.36.
        x += 0.618033988749895 * span;
        if (x > span) x -= span;
        benchmark::DoNotOptimize(GetVelkYValue(&c, x, &y));
        benchmark::DoNotOptimize(y);
    }
    FreeMemo(c.points);
}
BENCHMARK(BM_GetVelkYValue)->Arg(1000000);

// A whole load case on long curves: three XYDATA files (two tests and the
// simulation) of two signals each, sampled at 100 kHz with a little jitter of
// their lengths, read, filtered (CFC 180), converted, resampled and averaged,
// with automatic evaluation intervals.
class LongLoadcase {
public:
    explicit LongLoadcase(int n, int signals = 2) {
        char pattern[] = "/tmp/velk_prep_bench_XXXXXX";
        dir_ = mkdtemp(pattern);
        // WS now points into this object, so the object must outlive every call that reads WS. The
        // destructor sets WS back to null.
        WS = &workspace_;
        workspace_.params = &params_;
        workspace_.internalUnits = &internal_;
        workspace_.outputUnits = &output_;
        params_.A_THRES = 0.05;
        params_.B_THRES = 0.1;
        params_.A_EVAL = 0.1;
        params_.MIN_NORM = 0.05;
        Units(&internal_, "TI ; s\nAC ; m/s^2\nFO ; N\n");
        Units(&output_, "TI ; ms\nAC ; g\nFO ; kN\n");
        for (int k = 0; k < signals; ++k) {
            char name[32];
            // The first two names are fixed. Later ones carry k in two digits, e.g. k = 5 gives
            // "11HEAD0005H3ACXA". For k < 2 the format has no conversion, so k is ignored.
            std::snprintf(name, sizeof name, k < 2 ? (k == 0 ? "11HEAD0000H3ACXA" : "11FEMRLE00H3FOZA") : "11HEAD00%02dH3ACXA", k);
            names_.push_back(name);
        }
        for (int f = 0; f < 3; ++f) {
            const std::string path = dir_ + "/run" + std::to_string(f) + ".dat";
            FILE *file = std::fopen(path.c_str(), "w");
            for (const std::string &name : names_) {
                std::fprintf(file, "XYDATA, %s\n", name.c_str());
                // The lengths differ between files. For n = 20000, run0, run1 and run2 hold 20000,
                // 20037 and 20074 points.
                const int points = n + 37 * f;
                for (int i = 0; i < points; ++i) {
                    const double t = i * 1e-5;
                    // Half a sine over the first n samples, 5% larger in each later file, plus a
                    // small fast ripple, all scaled by 500.
                    const double pulse = std::sin(3.14159 * t / (n * 1e-5)) * (1 + 0.05 * f) + 0.02 * std::sin(9000 * t);
                    std::fprintf(file, "%.8g %.8g\n", t, 500 * pulse);
                }
                std::fprintf(file, "ENDATA\n");
            }
            std::fclose(file);
            paths_.push_back(path);
        }
    }
    ~LongLoadcase() {
        WS = nullptr;
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // Each call allocates a fresh load case, which must be released with Free. Names and paths are
    // copied with StrDup, so the load case owns its strings and the LongLoadcase can make any
    // number of them.
    Loadcase *Make() {
        Loadcase *lc = GetMemoOf<Loadcase>();
        lc->NAM_LC = StrDup("long");
        for (const std::string &name : names_) {
            Signal *s = AppendElement(lc->signals, lc->signalCount);
            s->name = StrDup(name.c_str());
            s->t_min = -kUnset;
            s->t_max = kUnset;
            s->Y_norm = kUnset;
            s->cfcClass = 180;
        }
        for (const std::string &path : paths_) {
            Datafile *d = AppendElement(lc->datafiles, lc->datafileCount);
            InitDatafileDefaults(d);
            d->path = StrDup(path.c_str());
            d->lengthFactor = d->length2Factor = d->massFactor = d->timeFactor = 1.0;
        }
        return lc;
    }

    // Releases children before their owners. Resampled curves are indexed by signal, so
    // signalCount bounds them; read curves are bounded by curveCount.
    static void Free(Loadcase *lc) {
        for (int d = 0; d < lc->datafileCount; ++d) {
            Datafile &f = lc->datafiles[d];
            for (int i = 0; i < f.curveCount; ++i) EmptyCurveRecord(&f.curves[i]);
            // Checked first because a datafile may have no resampled curves.
            if (f.resampledCurves != nullptr)
                for (int i = 0; i < lc->signalCount; ++i) EmptyCurveRecord(&f.resampledCurves[i]);
            FreeMemo(f.curves);
            FreeMemo(f.resampledCurves);
            FreeMemo(f.path);
        }
        for (int i = 0; i < lc->signalCount; ++i) {
            Signal &s = lc->signals[i];
            // Mean and sigma are separately allocated records: their contents are emptied, then
            // the record itself is freed.
            for (Curve **c : {&s.meanCurve, &s.sigmaCurve}) {
                if (*c != nullptr) EmptyCurveRecord(*c);
                FreeMemo(*c);
            }
            if (s.corridorCurves != nullptr)
                for (int k = 0; k < 4; ++k) EmptyCurveRecord(&s.corridorCurves[k]);
            FreeMemo(s.corridorCurves);
            FreeMemo(s.name);
        }
        FreeMemo(lc->signals);
        FreeMemo(lc->datafiles);
        FreeMemo(lc->NAM_LC);
        FreeMemo(lc);
    }

    const std::vector<std::string> &paths() const { return paths_; }

private:
    // Parses the unit text from memory through fmemopen, so no units file is needed on disk.
    static void Units(UnitTable *table, const std::string &text) {
        FILE *file = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
        ParseUnitsFile(file, table, "units");
    }

    std::string dir_;
    std::vector<std::string> names_;
    std::vector<std::string> paths_;
    Workspace workspace_{};
    GlobalParams params_{};
    UnitTable internal_{};
    UnitTable output_{};
};

// Reading plus preparation of two signals in three files. A new load case is made and freed around
// each timed call.
void BM_ReadLoadcaseDatafiles(benchmark::State &state) {
    LongLoadcase world(static_cast<int>(state.range(0)));
    std::FILE *saved = stderr;
    // stderr is swapped for /dev/null so the progress dots stay out of the benchmark table. It is
    // closed and restored after the loop.
    stderr = std::fopen("/dev/null", "w");  // progress dots
    for (auto _ : state) {
        Loadcase *lc = world.Make();
        ReadLoadcaseDatafiles(lc);
        benchmark::DoNotOptimize(lc->signals[0].meanCurve);
        state.PauseTiming();
        LongLoadcase::Free(lc);
        state.ResumeTiming();
    }
    std::fclose(stderr);
    stderr = saved;
    // Six curves per iteration (2 signals × 3 files). Items count n points each, although run1 and
    // run2 are 37 and 74 points longer.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 6);
}
BENCHMARK(BM_ReadLoadcaseDatafiles)->Arg(20000)->Arg(500000)->Unit(benchmark::kMillisecond);

// A VELK load case as the driver runs it: the preparation, the corridor and
// the cross-correlation method, for 20 signals in three files.
void BM_VelkLoadcase(benchmark::State &state) {
    LongLoadcase world(static_cast<int>(state.range(0)), 20);
    // Reached through WS, which the LongLoadcase constructor has just pointed at its own params_.
    GlobalParams &params = *WS->params;
    params.K = 2;
    params.K_V = 2;
    params.K_G = params.K_P = 1;
    params.D_MIN = 0.01;
    params.D_MAX = 0.1;
    params.INT_MIN_ = 0.8;
    params.envelopeTests = 1;
    std::FILE *saved = stderr;
    stderr = std::fopen("/dev/null", "w");  // progress dots
    for (auto _ : state) {
        Loadcase *lc = world.Make();
        // The corridor and cross-correlation settings are applied after Make, which sets only the
        // preparation fields.
        for (int i = 0; i < lc->signalCount; ++i) {
            Signal &s = lc->signals[i];
            s.a_0 = 0.05;
            s.b_0 = 0.5;
            s.a_sigma = 0.5;
            s.b_sigma = 1.0;
            s.D_min = -kUnset;
            s.D_max = kUnset;
            s.g_V = s.g_G = s.g_P = 1.0 / 3;
        }
        ReadLoadcaseDatafiles(lc);
        LoadcaseCorridorCorrelation(lc);
        LoadcaseCrossCorrelation(lc);
        benchmark::DoNotOptimize(lc->signals[0].C2);
        state.PauseTiming();
        LongLoadcase::Free(lc);
        state.ResumeTiming();
    }
    std::fclose(stderr);
    stderr = saved;
    // 60 curves per iteration: 20 signals × 3 files.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 60);
}
BENCHMARK(BM_VelkLoadcase)->Arg(20001)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of BM_VelkLoadcase: the same three files read line by line with
// fgets and their numbers converted with strtod, nothing kept. The load case
// is measured against this.
void BM_BareReadOfTheVelkLoadcase(benchmark::State &state) {
    LongLoadcase world(static_cast<int>(state.range(0)), 20);
    for (auto _ : state) {
        double sum = 0;
        for (const std::string &path : world.paths()) {
            FILE *file = std::fopen(path.c_str(), "r");
            char line[4096];
            while (std::fgets(line, sizeof line, file) != nullptr) {
                char *end = nullptr;
                const double x = std::strtod(line, &end);
                // Lines that do not start with a number, such as the XYDATA and ENDATA lines, are
                // skipped.
                if (end == line) continue;
                // The second number is parsed from where the first one ended.
                sum += x + std::strtod(end, nullptr);
            }
            std::fclose(file);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 60);
}
BENCHMARK(BM_BareReadOfTheVelkLoadcase)->Arg(20001)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reading alone, for comparison: what the preparation adds is the difference.
void BM_ReadCurvesOfTheLoadcase(benchmark::State &state) {
    LongLoadcase world(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const std::string &path : world.paths()) {
            Curve *curves = nullptr;
            int32_t count = 0;
            ReadCurves(path.c_str(), &curves, &count);
            // The curves are freed outside the timing, so only the reading of the three files is
            // measured.
            state.PauseTiming();
            for (int i = 0; i < count; ++i) EmptyCurveRecord(&curves[i]);
            FreeMemo(curves);
            state.ResumeTiming();
        }
    }
    // Six curves per iteration, matching BM_ReadLoadcaseDatafiles, so the two can be compared
    // directly.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 6);
}
BENCHMARK(BM_ReadCurvesOfTheLoadcase)->Arg(20000)->Arg(500000)->Unit(benchmark::kMillisecond);

}  // namespace
