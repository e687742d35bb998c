// Helpers of the curve-reader tests: temporary directories with small files,
// fixtures of tests/pipeline/data, curves read into comparable values and
// exact matches of a fatal run's standard error.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pipeline/curve_file_helpers.h"
#include "control/records.h"
#include "temp_dir.h"

namespace curvetest {

inline std::string Fixture(const std::string &name) { return std::string(VELK_TEST_DATA_DIR) + "/" + name; }

using TempDir = velk_test::TempDir;

// A curve as plain values, for comparisons with EXPECT_EQ.
struct CurveValues {
    std::string name, label, xName, xUnit, yName, yUnit;
    int32_t signalType = 0;
    std::vector<std::pair<double, double>> points;
    bool operator==(const CurveValues &) const = default;
};

inline std::string TextOf(const char *text) { return text != nullptr ? text : "<null>"; }

inline CurveValues ValuesOf(const Curve &curve) {
    CurveValues values{TextOf(curve.name),  TextOf(curve.label), TextOf(curve.xName), TextOf(curve.xUnit),
                       TextOf(curve.yName), TextOf(curve.yUnit), curve.signalType,    {}};
    for (int32_t i = 0; i < curve.pointCount; ++i) values.points.emplace_back(curve.points[i].x, curve.points[i].y);
    return values;
}

inline void PrintTo(const CurveValues &c, std::ostream *out) {
    *out << "{name=" << c.name << " label=" << c.label << " x=" << c.xName << "[" << c.xUnit << "] y=" << c.yName << "["
         << c.yUnit << "] type=" << c.signalType << " points=";
    for (const auto &p : c.points) *out << "(" << p.first << "," << p.second << ")";
    *out << "}";
}

// Reads a file with the given reader into plain values; checks that every
// curve is still unused by a signal and frees the curves.
template <typename Reader>
std::vector<CurveValues> ReadWith(Reader reader, const std::string &path) {
    Curve *curves = nullptr;
    int32_t count = -1;
    EXPECT_EQ(reader(path.c_str(), &curves, &count), 0);
    std::vector<CurveValues> values;
    for (int32_t i = 0; i < count; ++i) {
        EXPECT_EQ(curves[i].signalIndex, kUnmatchedSignal);
        values.push_back(ValuesOf(curves[i]));
    }
    FreeCurves(curves, count);
    return values;
}

// Matches a fatal run's whole standard error.
inline testing::Matcher<const std::string &> StderrIs(const std::string &text) { return testing::Eq(text); }

}  // namespace curvetest
