// Reading long curve files: one curve of n points in each text format.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "pipeline/curve_file_helpers.h"
#include "pipeline/curve_reader.h"

namespace {

enum Format { kXydata, kCurveplot, kPamview, kColvane, kIsoMme };

// Writes a file of one curve with n points into dir and returns the path to read.
std::string WriteCurveFile(const std::string &dir, Format format, int n) {
    const std::string path = dir + "/curve" + std::to_string(format);
    FILE *file = std::fopen((path + (format == kIsoMme ? ".mme" : "")).c_str(), "w");
    switch (format) {
        case kXydata:
            std::fputs("XYDATA, c\n", file);
            break;
        case kCurveplot:
            std::fprintf(file, "Curveplot\n\nTime [s]\n\n\nc #pts=%d\n", n);
            break;
        case kPamview:
            std::fprintf(file, "%5d%-12s%5d\nTitle c\nAbs_unit TI\n", n, "c", 2);
            break;
        case kColvane:
            std::fputs("#$Legtxt \"c\"\n", file);
            break;
        case kIsoMme:
            std::fputs("Laboratory test ref. number :R\nName of channel 001 :c\n", file);
            break;
    }
    if (format == kIsoMme) {
        std::fclose(file);
        file = std::fopen((path + ".001").c_str(), "w");
        std::fprintf(file, "Sampling interval :1e-5\nTime of first sample :0\nNumber of samples :%d\n", n);
    }
    for (int i = 0; i < n; ++i) {
        const double x = i * 1e-5, y = 0.001 * (i % 977);
        switch (format) {
            case kXydata:
                std::fprintf(file, "%16e    %16e\n", x, y);
                break;
            case kCurveplot:
            case kPamview:
                std::fprintf(file, "%20e%20e\n", x, y);
                break;
            case kColvane:
                std::fprintf(file, "%e;%e\n", x, y);
                break;
            case kIsoMme:
                std::fprintf(file, "%e\n", y);
                break;
        }
    }
    if (format == kXydata) std::fputs("ENDATA\n", file);
    if (format == kCurveplot) std::fputs("endcurve\n", file);
    std::fclose(file);
    return format == kIsoMme ? path + ".mme" : path;
}

void BM_ReadCurves(benchmark::State &state) {
    const Format format = static_cast<Format>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    char dir[] = "/tmp/velk_curve_bench_XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    const std::string path = WriteCurveFile(dir, format, n);
    for (auto _ : state) {
        Curve *curves = nullptr;
        int32_t count = 0;
        ReadCurves(path.c_str(), &curves, &count);
        benchmark::DoNotOptimize(curves[0].points[n - 1].y);
        FreeCurves(curves, count);
    }
    state.SetItemsProcessed(state.iterations() * n);
    std::remove(path.c_str());
    if (format == kIsoMme) std::remove((std::string(dir) + "/curve4.001").c_str());
    rmdir(dir);
}
BENCHMARK(BM_ReadCurves)
    ->ArgNames({"format", "points"})
    ->ArgsProduct({{kXydata, kCurveplot, kPamview, kColvane, kIsoMme}, {90000}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
