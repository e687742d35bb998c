// A small rated study built by hand for the report tests: the records the
// rating passes leave behind (curves, mean, corridors, shifts, intervals),
// owned by C++ containers so nothing needs the program's free functions.
// The study: load case 1 VELK with two signals and three data files, load
// case 2 made of two subloadcases (VELK, ISO/TS 18571), load case 3 ISO 9790
// with a corridor pair, load case 4 VELK with a corridor file.
#pragma once

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "control/records.h"
#include "temp_dir.h"

namespace study {

struct Point {
    double x;
    double y;
};

class Study {
public:
    Study() {
        workspace_.params = &params_;
        workspace_.config = &config_;
        workspace_.outputUnits = &output_;
        workspace_.nextA4CurveNumber = 1;
        workspace_.htmlFile = Text("result_VELKrate.html");
        params_.EXPORT_CURVES = 1;
        WS = &workspace_;
    }
    ~Study() { WS = nullptr; }
    Study(const Study &) = delete;
    Study &operator=(const Study &) = delete;

    Workspace &workspace() { return workspace_; }
    GlobalParams &params() { return params_; }
    DiagramConfig &config() { return config_; }
    UnitTable &output() { return output_; }

    char *Text(const std::string &text) {
        texts_.push_back(text);
        return texts_.back().data();
    }
    char *TextOrNull(const char *text) { return text != nullptr ? Text(text) : nullptr; }

    void SetFormat(int code) {
        params_.OUTPUT_FORMAT = static_cast<uint8_t>(code);
        const char *extension = code == 2 ? ".dat" : code == 4 ? ".cur" : code == 5 ? ".pv" : nullptr;
        params_.curveExtension = TextOrNull(extension);
    }

    // A curve in time (ms) against acceleration (g) unless told otherwise.
    Curve MakeCurve(const char *label, const std::vector<Point> &points) {
        Curve c{};
        c.label = TextOrNull(label);
        c.name = TextOrNull(label);
        c.xName = Text("Time");
        c.xUnit = Text("ms");
        c.xPamviewUnit = Text("TI");
        c.yName = Text("Acceleration");
        c.yUnit = Text("g");
        c.yPamviewUnit = Text("L/TI/TI");
        c.signalIndex = 0;
        points_.emplace_back();
        for (const Point &p : points) points_.back().push_back({p.x, p.y});
        c.pointCount = static_cast<int32_t>(points.size());
        c.points = points_.back().empty() ? nullptr : points_.back().data();
        return c;
    }

    // An array of curves that the study keeps.
    Curve *Curves(std::vector<Curve> curves) {
        curveArrays_.push_back(std::move(curves));
        return curveArrays_.back().empty() ? nullptr : curveArrays_.back().data();
    }
    Curve *OneCurve(Curve curve) { return Curves({curve}); }

    Loadcase *NewLoadcases(int count) {
        loadcaseArrays_.emplace_back(static_cast<size_t>(count), Loadcase{});
        for (Loadcase &lc : loadcaseArrays_.back()) {
            lc.MinOrd_LC = -kUnset;
            lc.MaxOrd_LC = kUnset;
        }
        return loadcaseArrays_.back().data();
    }

    // Fills a (sub)load case: `files` data files, whose curves of every signal
    // are the given test curves (experiments, then the simulation).
    void Fill(Loadcase &lc, const char *name, int method, int signalCount, const std::vector<std::string> &fileLabels) {
        lc.NAM_LC = Text(name);
        lc.METHOD = method;
        lc.signalCount = signalCount;
        signalArrays_.emplace_back(static_cast<size_t>(signalCount), Signal{});
        lc.signals = signalArrays_.back().data();
        lc.datafileCount = static_cast<int32_t>(fileLabels.size());
        datafileArrays_.emplace_back(fileLabels.size(), Datafile{});
        lc.datafiles = datafileArrays_.back().data();
        for (size_t d = 0; d < fileLabels.size(); ++d) {
            Datafile &df = lc.datafiles[d];
            df.path = Text("data/" + fileLabels[d] + ".dat");
            std::vector<Curve> curves;
            for (int s = 0; s < signalCount; ++s) {
                const double a = 1.0 + static_cast<double>(d) + 10.0 * s;
                curves.push_back(MakeCurve(fileLabels[d].c_str(), {{0.0, 0.0}, {1.0, a}, {2.0, 2 * a}, {3.0, a}}));
            }
            df.curves = Curves(curves);
            df.curveCount = signalCount;
        }
        for (int s = 0; s < signalCount; ++s) {
            Signal &sig = lc.signals[s];
            sig.name = Text("11HEAD000" + std::to_string(s) + "H3ACXP");
            sig.t_min = 0.5;
            sig.t_max = 2.5;
            sig.yMin = -1.0;
            sig.yMax = 4.0 + s;
            sig.t_inter = 0.25;
            sig.m0 = 2;
            sig.meanCurve = OneCurve(MakeCurve(sig.name, {{0.0, 0.0}, {1.0, 1.5}, {2.0, 3.0}, {3.0, 1.5}}));
            sig.caeCurve = &lc.datafiles[lc.datafileCount - 1].curves[s];
            if (method != kMethodIso9790) {
                std::vector<Curve> limits;
                for (const char *label : {"limit_inn_low", "limit_inn_upp", "limit_out_low", "limit_out_upp"})
                    limits.push_back(MakeCurve(label, {{0.0, -1.0}, {3.0, 1.0}}));
                sig.corridorCurves = Curves(limits);
            }
        }
    }

    // Four corridor-file curves (an ISO 9790 pair widened, or a VELK corridor file).
    void GiveCorridorFile(Signal &signal) {
        std::vector<Curve> limits;
        for (const char *label : {"limit_inn_low", "limit_inn_upp", "limit_out_low", "limit_out_upp"})
            limits.push_back(MakeCurve(label, {{0.0, -2.0}, {1.5, 0.0}, {3.0, 2.0}}));
        signal.corridorFileCurves = Curves(limits);
        signal.corridorFileCurveCount = 4;
    }

    // The study described at the top.
    void BuildSmallStudy() {
        Loadcase *lcs = NewLoadcases(4);
        Fill(lcs[0], "Frontal", kMethodVelk, 2, {"test1", "test2", "sim"});
        lcs[1].NAM_LC = Text("Sled");
        lcs[1].subloadcaseCount = 2;
        lcs[1].subloadcases = NewLoadcases(2);
        Fill(lcs[1].subloadcases[0], "Sled A", kMethodVelk, 1, {"sledA_test", "sledA_sim"});
        Fill(lcs[1].subloadcases[1], "Sled B", kMethodIso18571, 1, {"sledB_test", "sledB_sim"});
        Fill(lcs[2], "Pendulum", kMethodIso9790, 1, {"pend1", "pend2"});
        GiveCorridorFile(lcs[2].signals[0]);
        Fill(lcs[3], "Corridor", kMethodVelk, 1, {"cor_test", "cor_sim"});
        GiveCorridorFile(lcs[3].signals[0]);
        workspace_.loadcases = lcs;
        workspace_.loadcaseCount = 4;
    }

    // Colour table of a CURVE_COLORS line "red=1 green=2" and the curve colours in that order.
    void GiveCurveColors() {
        colors_ = {ColorDef{Text("2"), Text("green"), 0, 0, 0, 0}, ColorDef{Text("1"), Text("red"), 0, 0, 0, 0}};
        curveColors_ = {1, 0};
        config_.colors = colors_.data();
        config_.colorCount = 2;
        config_.curveColors = curveColors_.data();
        config_.curveColorCount = 2;
    }

private:
    Workspace workspace_{};
    GlobalParams params_{};
    DiagramConfig config_{};
    UnitTable output_{};
    std::deque<std::string> texts_;
    std::deque<std::vector<CurvePoint>> points_;
    std::deque<std::vector<Curve>> curveArrays_;
    std::deque<std::vector<Signal>> signalArrays_;
    std::deque<std::vector<Datafile>> datafileArrays_;
    std::deque<std::vector<Loadcase>> loadcaseArrays_;
    std::vector<ColorDef> colors_;
    std::vector<int32_t> curveColors_;
};

// Runs a test inside a fresh working directory (optionally a subdirectory of
// a given name) with the output folders made.
class InWorkDir {
public:
    explicit InWorkDir(const std::string &subdirectory = "") : old_(std::filesystem::current_path()) {
        path_ = dir_.path() / subdirectory;
        std::filesystem::create_directories(path_);
        std::filesystem::current_path(path_);
        for (const char *folder : {"curves", "hypergraph", "lspost", "pamview", "images", "html"})
            std::filesystem::create_directory(folder);
    }
    ~InWorkDir() { std::filesystem::current_path(old_); }
    InWorkDir(const InWorkDir &) = delete;
    InWorkDir &operator=(const InWorkDir &) = delete;
    const std::filesystem::path &path() const { return path_; }
    // The temporary directory above the working directory, for stand-in programs.
    const std::filesystem::path &root() const { return dir_.path(); }

private:
    velk_test::TempDir dir_;
    std::filesystem::path old_;
    std::filesystem::path path_;
};

}  // namespace study
