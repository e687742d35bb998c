// A small study for the image tests: a workspace with a colour table, curves
// held by the fixture, an off-screen context, PNG files read back.
#pragma once

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "control/records.h"
#include "png_reading.h"
#include "diagram/image_pass.h"
#include "diagram/image_state.h"

namespace diagram_test {

using ::PngImage;
using ::ReadPng;
using ::Rgb;

// Colour rows of the test configuration.
enum Row { kWhite, kBlack, kBlue, kRed, kGreen, kYellow, kMagenta, kCyan, kGrey, kOrange, kRowCount };
// Indexed by Row; the Study constructor scales each entry into a colour of the configuration, and
// the tests compare read-back pixels against these bytes.
inline const Rgb kRowRgb[kRowCount] = {{255, 255, 255}, {0, 0, 0},     {0, 0, 255},     {255, 0, 0},  {0, 255, 0},
                                       {255, 255, 0},   {255, 0, 255}, {0, 255, 255},   {128, 128, 128},
                                       {255, 128, 0}};

// Owns every record of a study; WS points at its workspace while it lives.
class Study {
public:
    // Points the workspace at its own configuration and colour table and installs the workspace as
    // WS until the destructor.
    Study() {
        ws_.config = &config_;
        ws_.nextA4CurveNumber = 1;
        for (int i = 0; i < kRowCount; ++i) {
            // Each channel is scaled from 0 … 255 to 0 … 1, with alpha 1.
            colors_[i] = {nullptr, nullptr, kRowRgb[i].r / 255.0f, kRowRgb[i].g / 255.0f, kRowRgb[i].b / 255.0f, 1.0f};
        }
        config_.colors = colors_;
        config_.colorCount = kRowCount;
        config_.backgroundcolor = kWhite;
        config_.foregroundcolor = kBlack;
        config_.experimentcolor = kBlue;
        config_.simulationcolor = kRed;
        config_.innercolor = kGreen;
        config_.outercolor = kYellow;
        config_.intervalcolor = kMagenta;
        config_.referencecolor = kCyan;
        curveColors_[0] = kGrey;
        curveColors_[1] = kOrange;
        config_.curveColors = curveColors_;
        config_.curveColorCount = 2;
        config_.linewidth_small = 1;
        config_.linewidth_large = 2;
        config_.pointsize_small = 4;
        config_.pointsize_large = 8;
        // AddLoadcase returns pointers into this vector; they stay valid only while no more than
        // 16 load cases are added.
        loadcases_.reserve(16);
        // The previous WS is restored in the destructor, so nested studies unwind in reverse
        // order; copying is deleted so that no second object restores it.
        previous_ = WS;
        WS = &ws_;
    }
    ~Study() { WS = previous_; }
    Study(const Study &) = delete;

    Workspace &ws() { return ws_; }
    DiagramConfig &config() { return config_; }

    // The points are moved into a deque whose elements never move, so curve.points stays valid
    // while the Study lives; an empty list gives null points and a count of 0.
    Curve *NewCurve(std::vector<CurvePoint> points, const char *label = "curve") {
        auto &stored = points_.emplace_back(std::move(points));
        Curve &curve = curves_.emplace_back();
        curve = Curve{};
        curve.pointCount = static_cast<int32_t>(stored.size());
        curve.points = stored.empty() ? nullptr : stored.data();
        curve.label = Text(label);
        curve.xName = Text("Time");
        curve.xUnit = Text("s");
        curve.yName = Text("Acceleration");
        curve.yUnit = Text("m/s^2");
        return &curve;
    }
    // n points of y = slope · x on [0, 1].
    Curve *Ramp(double slope, const char *label, int n = 101) {
        std::vector<CurvePoint> p;
        for (int i = 0; i < n; ++i) p.push_back({i / double(n - 1), slope * i / double(n - 1)});
        return NewCurve(p, label);
    }
    // Copies the text into a deque, so the returned pointer stays valid for the life of the Study.
    char *Text(const std::string &text) { return texts_.emplace_back(text).data(); }

    Loadcase *AddLoadcase(int32_t method) { return &loadcases_.emplace_back(MakeLoadcase(method)); }
    Loadcase MakeLoadcase(int32_t method) {
        Loadcase lc{};
        lc.METHOD = method;
        lc.PreT_LC = -1;
        lc.PostT_LC = -1;
        lc.MinOrd_LC = -kUnset;
        lc.MaxOrd_LC = kUnset;
        return lc;
    }
    // Gives the signals arrays to a load case (the fixture keeps them).
    Signal *Signals(Loadcase *lc, int count) {
        auto &store = signals_.emplace_back(static_cast<size_t>(count), Signal{});
        lc->signals = store.data();
        lc->signalCount = count;
        return store.data();
    }
    Datafile *Datafiles(Loadcase *lc, int count) {
        auto &store = datafiles_.emplace_back(static_cast<size_t>(count), Datafile{});
        lc->datafiles = store.data();
        lc->datafileCount = count;
        return store.data();
    }
    // Every subloadcase starts as a copy with the same method; change one afterwards, as
    // SmallStudy does.
    Loadcase *Subloadcases(Loadcase *lc, int count, int32_t method) {
        auto &store = subloadcases_.emplace_back(static_cast<size_t>(count), MakeLoadcase(method));
        lc->subloadcases = store.data();
        lc->subloadcaseCount = count;
        return store.data();
    }
    Curve *CurveArray(int count) {
        auto &store = curveArrays_.emplace_back(static_cast<size_t>(count), Curve{});
        return store.data();
    }
    // Must follow the last AddLoadcase, since the workspace takes its pointer and count from the
    // vector at this moment.
    void Publish() {
        ws_.loadcases = loadcases_.empty() ? nullptr : &loadcases_[0];
        ws_.loadcaseCount = static_cast<int32_t>(loadcases_.size());
    }

private:
    Workspace ws_{};
    DiagramConfig config_{};
    ColorDef colors_[kRowCount]{};
    int32_t curveColors_[2]{};
    Workspace *previous_ = nullptr;
    std::deque<std::vector<CurvePoint>> points_;
    std::deque<Curve> curves_;
    std::deque<std::string> texts_;
    std::vector<Loadcase> loadcases_;
    std::deque<std::vector<Signal>> signals_;
    std::deque<std::vector<Datafile>> datafiles_;
    std::deque<std::vector<Loadcase>> subloadcases_;
    std::deque<std::vector<Curve>> curveArrays_;
};

// The current picture of OS read back, rows top first.
inline PngImage ReadCurrentPicture() {
    PngImage image;
    image.width = static_cast<png_uint_32>(OS->width);
    image.height = static_cast<png_uint_32>(OS->height);
    std::vector<unsigned char> rgb(static_cast<size_t>(OS->width) * OS->height * 3);
    ReadBack(OS->width, OS->height, rgb.data());
    const size_t rowBytes = static_cast<size_t>(OS->width) * 3;
    // The read-back buffer has its bottom row first, so the loop starts at its last row to make
    // image row 0 the top.
    for (int y = OS->height - 1; y >= 0; --y) {
        image.rows.emplace_back(rgb.begin() + static_cast<long>(y * rowBytes),
                                rgb.begin() + static_cast<long>((y + 1) * rowBytes));
    }
    image.ok = true;
    return image;
}

// Runs the test body in a directory and returns to the old one after.
class ScopedCwd {
public:
    explicit ScopedCwd(const std::string &dir) {
        char buffer[4096];
        // If getcwd fails, the directory to return to is "/".
        old_ = getcwd(buffer, sizeof buffer) != nullptr ? buffer : "/";
        // A failed chdir is only reported, and the body then runs in the old directory.
        if (chdir(dir.c_str()) != 0) std::perror("chdir");
    }
    ~ScopedCwd() {
        if (chdir(old_.c_str()) != 0) std::perror("chdir");
    }

private:
    std::string old_;
};

}  // namespace diagram_test
