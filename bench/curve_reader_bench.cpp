// Reading long curve files: one curve of n points in each text format, with
// LF, CR LF or CR CR LF line ends; and the heap that wide Colvane tables take.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "allocation_counter.h"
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

// The line ends a curve file is written with.
enum LineEnd { kLf, kCrLf, kCrCrLf };

// Rewrites the file at path with the given line ends in place of its LFs.
void SetLineEnds(const std::string &path, LineEnd lineEnd) {
    if (lineEnd == kLf) return;
    std::string text;
    FILE *file = std::fopen(path.c_str(), "rb");
    char block[1 << 16];
    for (size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) text.append(block, got);
    std::fclose(file);
    const std::string end = lineEnd == kCrLf ? "\r\n" : "\r\r\n";
    std::string out;
    out.reserve(text.size() * 3 / 2);
    for (char c : text) {
        if (c == '\n')
            out += end;
        else
            out += c;
    }
    file = std::fopen(path.c_str(), "wb");
    std::fwrite(out.data(), 1, out.size(), file);
    std::fclose(file);
}

long long CurveFileSizeOf(const std::string &path) {
    FILE *file = std::fopen(path.c_str(), "r");
    const long long size = CurveFileSize(file);
    std::fclose(file);
    return size;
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
    const LineEnd lineEnd = static_cast<LineEnd>(state.range(2));
    SetLineEnds(path, lineEnd);
    if (format == kIsoMme) SetLineEnds(std::string(dir) + "/curve4.001", lineEnd);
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
    ->ArgNames({"format", "points", "line_end"})
    ->ArgsProduct({{kXydata, kCurveplot, kPamview, kColvane, kIsoMme}, {90000}, {kLf, kCrLf, kCrCrLf}})
    ->Unit(benchmark::kMillisecond);

// A Colvane file with a short first table and a second table whose first row
// has `columns` fields, followed by `rows` rows of the given text.
std::string WriteWideColvane(const std::string &dir, int columns, int rows, const std::string &row,
                             const std::string &between) {
    const std::string path = dir + "/wide.txt";
    FILE *file = std::fopen(path.c_str(), "w");
    std::fputs("#$Legtxt \"a\"\n0 1\n1 2\n$$Title wide\n0", file);
    for (int c = 1; c < columns; ++c) std::fputs(" 1", file);
    std::fputs("\n", file);
    std::fputs(between.c_str(), file);
    for (int r = 0; r < rows; ++r) std::fprintf(file, "%d%s\n", r + 1, row.c_str());
    std::fclose(file);
    return path;
}

// The damaged file of a hostile sweep (86 KB): the second table's first row
// has 2000 columns, then come 20,000 rows of one value each. The first short
// row now ends the run; before, every row took storage for 2000 curves (650
// MB). Read in a child process, whose peak resident memory is reported.
void BM_ColvaneWideFirstRowThenShortRows(benchmark::State &state) {
    char dir[] = "/tmp/velk_curve_bench_XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    const std::string path = WriteWideColvane(dir, 2000, 20000, "", "");
    long peakKb = 0;
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            std::freopen("/dev/null", "w", stderr);
            Curve *curves = nullptr;
            int32_t count = 0;
            ReadCurves(path.c_str(), &curves, &count);
            _exit(0);
        }
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        peakKb = usage.ru_maxrss;
    }
    state.counters["child_peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
    state.counters["file_KB"] = static_cast<double>(CurveFileSizeOf(path)) / 1024.0;
    std::remove(path.c_str());
    rmdir(dir);
}
BENCHMARK(BM_ColvaneWideFirstRowThenShortRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same shape made whole: the wide table holds one row, and a third table
// holds the 20,000 rows of one ordinate. The heap peak (curve storage) stays
// with the values that the file holds.
void BM_ColvaneWideTableThenLongTable(benchmark::State &state) {
    char dir[] = "/tmp/velk_curve_bench_XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    const std::string path = WriteWideColvane(dir, 2000, 20000, " 5", "$$Title long\n");
    const size_t baseline = allocation_counter::BytesInUse();
    allocation_counter::ResetPeak();
    for (auto _ : state) {
        Curve *curves = nullptr;
        int32_t count = 0;
        ReadCurves(path.c_str(), &curves, &count);
        benchmark::DoNotOptimize(curves[count - 1].points[0].y);
        FreeCurves(curves, count);
    }
    state.counters["peak_MB"] = static_cast<double>(allocation_counter::PeakBytes() - baseline) / 1e6;
    state.counters["file_KB"] = static_cast<double>(CurveFileSizeOf(path)) / 1024.0;
    std::remove(path.c_str());
    rmdir(dir);
}
BENCHMARK(BM_ColvaneWideTableThenLongTable)->Unit(benchmark::kMillisecond);

}  // namespace
