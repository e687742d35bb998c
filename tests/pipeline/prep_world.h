// A small world for the preparation tests: a workspace with SI internal units
// and crash-engineering output units, global parameters, load cases built by
// hand and curve files written into a temporary directory.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/memory.h"
#include "control/records.h"
#include "control/unit_tables.h"
#include "pipeline/resampling.h"

namespace prepworld {

// A curve title with its points, the input for Xydata and Pamview.
struct NamedCurve {
    std::string name;
    std::vector<CurvePoint> points;
};

// The defaults match those World puts into the global T_MIN, T_MAX and Y_NORM. NewLoadcase copies
// these fields into each Signal.
struct SignalSetup {
    std::string name;
    double t_min = -kUnset;
    double t_max = kUnset;
    double Y_norm = kUnset;
};

// Owns a temporary directory and a workspace whose params and unit tables point at World's own
// members; WS points at that workspace until destruction. Copies are deleted because the
// destructor frees the load cases and name mappings and removes the directory, and a copy's
// workspace would still point into the original.
class World {
public:
    World() {
        // mkdtemp replaces the XXXXXX in place and creates the directory, so the pattern then
        // holds its path.
        char pattern[] = "/tmp/velk_prep_XXXXXX";
        if (mkdtemp(pattern) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        dir_ = pattern;
        workspace_.params = &params_;
        workspace_.internalUnits = &internal_;
        workspace_.outputUnits = &output_;
        params_.a_0 = params_.b_0 = 1.0;
        params_.T_MIN = -kUnset;
        params_.T_MAX = kUnset;
        params_.Y_NORM = kUnset;
        params_.WF_NORM = -1;
        // Writes at most 128 bytes into the name slot of kRatingPeak.
        std::snprintf(params_.ratingTypeNames[kRatingPeak], 128, "%s", "peak");
        WS = &workspace_;
        // Each unit line is "code ; unit". Internal units are SI, and output units are ms, mm, kN,
        // g, K and kg.
        Units(&internal_, "internal_units.txt", "TI ; s\nDS ; m\nFO ; N\nAC ; m/s^2\nTE ; C\nMA ; kg\n");
        Units(&output_, "output_units.txt", "TI ; ms\nDS ; mm\nFO ; kN\nAC ; g\nTE ; K\nMA ; kg\n");
    }
    ~World() {
        // Each name mapping owns its name, each alias and the alias array, so all three are freed.
        for (Loadcase *lc : loadcases_) FreeLoadcase(lc);
        for (NameMapping &row : nameMappings_) {
            FreeMemo(row.name);
            for (int a = 0; a < row.aliasCount; ++a) FreeMemo(row.aliases[a]);
            FreeMemo(row.aliases);
        }
        // WS is cleared before the directory goes. The error_code overload keeps remove_all from
        // throwing inside the destructor.
        WS = nullptr;
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    World(const World &) = delete;
    World &operator=(const World &) = delete;

    GlobalParams &params() { return params_; }
    UnitTable &output() { return output_; }
    Workspace &workspace() { return workspace_; }

    // AppendElement grows row.aliases and row.aliasCount together. The workspace pointer is
    // refreshed after every push_back, since the vector may reallocate and move its rows.
    void AddNameMapping(const char *name, std::vector<const char *> aliases) {
        NameMapping row{};
        row.name = StrDup(name);
        for (const char *alias : aliases) *AppendElement(row.aliases, row.aliasCount) = StrDup(alias);
        nameMappings_.push_back(row);
        workspace_.nameMappings = nameMappings_.data();
        workspace_.nameMappingCount = static_cast<int32_t>(nameMappings_.size());
    }

    // Writes an XYDATA file (no units of its own) and returns its path.
    std::string Xydata(const std::string &file, const std::vector<NamedCurve> &curves) const {
        std::string text;
        char line[128];
        for (const NamedCurve &c : curves) {
            text += "XYDATA, " + c.name + "\n";
            for (const CurvePoint &p : c.points) {
                // %.17g prints enough digits for each double to read back as the same value.
                std::snprintf(line, sizeof line, "%.17g %.17g\n", p.x, p.y);
                text += line;
            }
            text += "ENDATA\n";
        }
        return Write(file, text);
    }

    // Writes a PAM-View file whose curves carry the given unit texts.
    std::string Pamview(const std::string &file, const std::vector<NamedCurve> &curves, const char *xUnit,
                        const char *yUnit) const {
        std::string text;
        char line[128];
        for (const NamedCurve &c : curves) {
            // Point count right-aligned in 5 columns, "curve" left-aligned in 12, then 6 in 5.
            // Three points give "    3curve           6".
            std::snprintf(line, sizeof line, "%5d%-12.12s%5d\n", static_cast<int>(c.points.size()), "curve", 6);
            text += line;
            text += "\n\n\nTitle " + c.name + "\nAbs_unit " + xUnit + "\nOrd_unit " + yUnit + "\n";
            for (const CurvePoint &p : c.points) {
                // Each value is printed in e format with 12 decimals in a 20-character field.
                std::snprintf(line, sizeof line, "%20.12e%20.12e\n", p.x, p.y);
                text += line;
            }
        }
        return Write(file, text);
    }

    // The file is written in binary mode, so the text lands byte for byte. The temporary stream
    // closes at the end of the statement, so the file is complete before its path is returned.
    std::string Write(const std::string &file, const std::string &text) const {
        const std::string path = (dir_ / file).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // A (sub)load case with the given signals and data files (experiments
    // first, the simulation last), without a unit system of its own.
    Loadcase *NewLoadcase(int method, const std::vector<SignalSetup> &signals, const std::vector<std::string> &files) {
        Loadcase *lc = GetMemoOf<Loadcase>();
        lc->NAM_LC = StrDup("LC1");
        lc->METHOD = method;
        for (const SignalSetup &setup : signals) {
            Signal *s = AppendElement(lc->signals, lc->signalCount);
            s->name = StrDup(setup.name.c_str());
            s->t_min = setup.t_min;
            s->t_max = setup.t_max;
            s->Y_norm = setup.Y_norm;
            // Every signal gets g_1 = g_2 = 0.5 and the unset D range.
            s->g_1 = 0.5;
            s->g_2 = 0.5;
            s->D_min = -kUnset;
            s->D_max = kUnset;
        }
        for (const std::string &file : files) {
            Datafile *d = AppendElement(lc->datafiles, lc->datafileCount);
            // Defaults come first, so the path and the unit factors set next override them.
            InitDatafileDefaults(d);
            d->path = StrDup(file.c_str());
            SetUnitSystem(d, 1.0, 1.0, 1.0);
        }
        loadcases_.push_back(lc);
        return lc;
    }

    static void SetUnitSystem(Datafile *d, double length, double mass, double time) {
        // length2Factor takes the same factor as length.
        d->lengthFactor = d->length2Factor = length;
        d->massFactor = mass;
        d->timeFactor = time;
    }

private:
    static void Units(UnitTable *table, const char *name, const std::string &text) {
        // fmemopen reads the unit text from memory. The const_cast is only for its signature,
        // since the mode is read-only.
        FILE *file = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
        ParseUnitsFile(file, table, name);
    }

    // The global ::FreeLoadcase releases the contents, and FreeMemo then releases the block
    // itself. The :: is needed because this member has the same name.
    static void FreeLoadcase(Loadcase *lc) {
        ::FreeLoadcase(lc);
        FreeMemo(lc);
    }

    std::filesystem::path dir_;
    Workspace workspace_{};
    GlobalParams params_{};
    UnitTable internal_{};
    UnitTable output_{};
    std::vector<NameMapping> nameMappings_;
    std::vector<Loadcase *> loadcases_;
};

// n points from x0 on with step dt and values f(x).
template <typename F>
std::vector<CurvePoint> Points(int n, double x0, double dt, F f) {
    std::vector<CurvePoint> points;
    // Each x is computed as x0 + i * dt rather than by adding dt each step, so rounding doesn't
    // build up. Points(3, 0, 0.5, f) gives x = 0, 0.5, 1.
    for (int i = 0; i < n; ++i) points.push_back({x0 + i * dt, f(x0 + i * dt)});
    return points;
}

// The whole standard error of a death test, compared byte for byte.
inline testing::Matcher<const std::string &> StderrIs(const std::string &text) { return testing::Eq(text); }

}  // namespace prepworld
