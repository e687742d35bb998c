// Hand-built records and a session file for the tests of the Animator4
// report pages.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "base/memory.h"
#include "control/records.h"
#include "read_all.h"
#include "temp_dir.h"

namespace a4_test {

// The expected session text in a short notation: every line is a
// presentation command ("p[VelkRpt]:pre " is put in front), except lines that
// begin with "> ", which are plain lines written as they stand, and empty lines.
inline std::string Session(const std::string &compact) {
    std::istringstream in(compact);
    std::string line, text;
    while (std::getline(in, line)) {
        if (line.empty())
            text += "\n";
        else if (line.rfind("> ", 0) == 0)
            text += line.substr(2) + "\n";
        else
            text += "p[VelkRpt]:pre " + line + "\n";
    }
    return text;
}

// A fresh workspace with parameters, output units (the given time factor),
// and a drawing configuration of two colours, and an open session file.
class SessionWriter {
public:
    explicit SessionWriter(double outputTimeFactor = 0.001) {
        // Earlier workspaces stay reachable: the records live as long as the process.
        // (A vector that is never destroyed, so they are still reachable at the leak check.)
        static auto *earlier = new std::vector<Workspace *>;
        if (WS != nullptr) earlier->push_back(WS);
        CreateWorkspace();
        WS->params = GetMemoOf<GlobalParams>();
        WS->outputUnits = GetMemoOf<UnitTable>();
        WS->outputUnits->scale[33] = outputTimeFactor;
        WS->config = GetMemoOf<DiagramConfig>();
        DiagramConfig *config = WS->config;
        config->colors = GetMemoOf<ColorDef>(2);
        config->colorCount = 2;
        config->colors[0] = {StrDup("red"), nullptr, 1.0f, 0.0f, 0.0f, 1.0f};
        config->colors[1] = {StrDup("blue"), nullptr, 0.0f, 0.0f, 1.0f, 0.5f};
        config->curveColors = GetMemoOf<int32_t>(2);
        config->curveColorCount = 2;
        config->curveColors[0] = 1;  // the first test curve is blue
        config->curveColors[1] = 0;
        path_ = dir_.Path("VELKrate_a4.ses");
        WS->a4SessionFile = std::fopen(path_.c_str(), "w");
    }
    ~SessionWriter() {
        if (WS->a4SessionFile != nullptr) std::fclose(WS->a4SessionFile);
        WS->a4SessionFile = nullptr;
    }
    // Closes the file and returns what was written since the last call.
    std::string Take() {
        std::fclose(WS->a4SessionFile);
        WS->a4SessionFile = nullptr;
        std::FILE *in = std::fopen(path_.c_str(), "rb");
        const std::string text = velk_test::ReadAll(in);
        std::fclose(in);
        WS->a4SessionFile = std::fopen(path_.c_str(), "w");
        return text;
    }

private:
    velk_test::TempDir dir_;
    std::string path_;
};

// Records a test builds stay reachable until the process ends, as the run's
// own records do: a zero-filled record that is never freed.
inline std::vector<void *> &KeptRecords() {
    static auto *kept = new std::vector<void *>;
    return *kept;
}

template <class T>
T &Kept() {
    T *record = GetMemoOf<T>();
    KeptRecords().push_back(record);
    return *record;
}

// Takes an array out of a record; it stays reachable.
template <class T>
void Detach(T *&array) {
    KeptRecords().push_back(array);
    array = nullptr;
}

// Replaces a text of a record (the old one is released).
inline void SetText(char *&field, const char *text) {
    FreeMemo(field);
    field = StrDup(text);
}

inline Curve MakeCurve(const char *label, int number, std::vector<CurvePoint> points = {}) {
    Curve curve{};
    curve.label = StrDup(label);
    curve.a4Number = number;
    curve.signalIndex = 0;
    if (!points.empty()) {
        curve.points = GetMemoOf<CurvePoint>(static_cast<int>(points.size()));
        for (size_t k = 0; k < points.size(); ++k) curve.points[k] = points[k];
        curve.pointCount = static_cast<int32_t>(points.size());
    }
    return curve;
}

inline Curve *NewCurves(int count) { return GetMemoOf<Curve>(count); }

}  // namespace a4_test
