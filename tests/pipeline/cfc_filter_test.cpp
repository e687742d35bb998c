#include "pipeline/cfc_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/memory.h"
#include "curve_fixtures.h"

namespace {

using fixtures::Sampled;
using fixtures::SetPoints;

constexpr double kPi = 3.141592653589793;

TEST(CfcFilter, CoefficientsAtTenKilohertz) {
    // Reference values from the J211 equations evaluated in 40-digit arithmetic.
    struct Case {
        int cfc;
        double a0, b1, b2;
    } cases[] = {
        {60, 0.0014523674735534123101, 1.8893432242215736287, -0.8951526941157872779},
        {180, 0.011796271099778453023, 1.6701174632678274015, -0.7173025476669412136},
        {600, 0.097184625279366824862, 0.94557400906178951625, -0.3343125101792568157},
        {1000, 0.21923141721900179671, 0.31189654499598494663, -0.18882221387199213349},
    };
    for (const auto &k : cases) {
        CfcCoefficients c{};
        ASSERT_EQ(ComputeCfcCoefficients(k.cfc, 1e-4, &c), 1);
        // Relative 1e-12: the double evaluation of sin, cos and the quotients.
        EXPECT_NEAR(c.a0, k.a0, 1e-12 * k.a0) << "CFC " << k.cfc;
        EXPECT_EQ(c.a1, 2 * c.a0);
        EXPECT_EQ(c.a2, c.a0);
        EXPECT_NEAR(c.b1, k.b1, 1e-12) << "CFC " << k.cfc;
        EXPECT_NEAR(c.b2, k.b2, 1e-12) << "CFC " << k.cfc;
    }
}

TEST(CfcFilter, RefusesSamplingTooCoarseForTheClass) {
    CfcCoefficients c{};
    // wd*dt/2 = pi * 2.0775 * 1000 * dt reaches pi/2 at dt = 0.2407 ms.
    EXPECT_EQ(ComputeCfcCoefficients(1000, 2.4e-4, &c), 1);
    EXPECT_EQ(ComputeCfcCoefficients(1000, 3e-4, &c), 0);
    EXPECT_EQ(ComputeCfcCoefficients(1000, 0.0, &c), 0);
    EXPECT_EQ(ComputeCfcCoefficients(1000, -1e-4, &c), 0);
    EXPECT_EQ(ComputeCfcCoefficients(1000, NAN, &c), 0);
    EXPECT_EQ(ComputeCfcCoefficients(600, 0.1, &c), 0);
}

TEST(CfcFilter, PaddingLength) {
    EXPECT_EQ(CfcPaddingLength(1000, 1e-4, 10001), 100);  // 0.01 s at 10 kHz
    EXPECT_EQ(CfcPaddingLength(60, 1e-4, 10001), 100);
    EXPECT_EQ(CfcPaddingLength(1000, 1e-4, 50), 48);      // capped at n - 2
    EXPECT_EQ(CfcPaddingLength(1000, 1e-4, 3), 1);
    EXPECT_EQ(CfcPaddingLength(60, 1.0, 100), 1);         // at least one sample
    EXPECT_EQ(CfcPaddingLength(60, 1e-30, 100), 98);      // no int overflow on tiny steps
}

// Amplitude and phase of a sine of frequency f in the middle of a filtered
// record, by least squares against sin and cos.
struct Fit {
    double amplitude, phase;
};

Fit FilterSine(int cfc, double f, double dt, int n) {
    fixtures::OwnedCurve curve;
    SetPoints(&curve, Sampled(n, 0.0, dt, [f](double t) { return std::sin(2 * kPi * f * t); }));
    CfcCoefficients c{};
    EXPECT_EQ(ComputeCfcCoefficients(cfc, dt, &c), 1);
    CfcFilterOrdinates(curve.points, n, CfcPaddingLength(cfc, dt, n), c);
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    for (int i = n / 4; i < 3 * n / 4; ++i) {
        const double t = curve.points[i].x;
        const double s = std::sin(2 * kPi * f * t), co = std::cos(2 * kPi * f * t), y = curve.points[i].y;
        ss += s * s;
        cc += co * co;
        sc += s * co;
        ys += y * s;
        yc += y * co;
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det;
    const double b = (yc * ss - ys * sc) / det;
    return {std::hypot(a, b), std::atan2(b, a)};
}

TEST(CfcFilter, MidRecordGainFollowsTheClosedForm) {
    const double dt = 1e-4;
    for (int cfc : {60, 180, 600, 1000}) {
        const double wa = std::tan(kPi * 2.0775 * cfc * dt);
        for (double ratio : {0.25, 1.0, 2.0775, 4.0}) {
            const double f = ratio * cfc;
            const double expected = 1 / (1 + std::pow(std::tan(kPi * f * dt) / wa, 4));
            const Fit fit = FilterSine(cfc, f, dt, 20001);
            // The end transients have died out long before the middle half of a
            // 2 s record; what remains is rounding.
            EXPECT_NEAR(fit.amplitude, expected, 1e-6) << "CFC " << cfc << " f " << f;
            EXPECT_NEAR(fit.phase, 0.0, 1e-6) << "CFC " << cfc << " f " << f;  // phaseless
        }
    }
    EXPECT_NEAR(FilterSine(180, 2.0775 * 180, dt, 20001).amplitude, 0.5, 1e-6);
}

TEST(CfcFilter, ConstantStaysConstant) {
    for (int n : {3, 4, 50, 5000}) {
        fixtures::OwnedCurve curve;
        SetPoints(&curve, Sampled(n, 0.0, 1e-4, [](double) { return 7.25; }));
        CfcCoefficients c{};
        ASSERT_EQ(ComputeCfcCoefficients(600, 1e-4, &c), 1);
        CfcFilterOrdinates(curve.points, n, CfcPaddingLength(600, 1e-4, n), c);
        // The coefficients sum to 1 only up to rounding.
        for (double y : fixtures::Ordinates(curve)) EXPECT_NEAR(y, 7.25, 1e-12) << "n " << n;
    }
}

// One curve of a data file run through VelkCFCFilter, with what it wrote on stderr.
struct FilterRun {
    std::vector<double> y;
    std::string messages;
};

FilterRun RunFilter(const std::vector<CurvePoint> &points, int cfc, double timeFactor, const char *xUnit) {
    Datafile datafile{};
    datafile.path = const_cast<char *>("crash.dat");
    datafile.timeFactor = timeFactor;
    Signal signal{};
    signal.name = const_cast<char *>("11HEAD0000ACXA");
    signal.cfcClass = cfc;
    fixtures::OwnedCurve curve;
    SetPoints(&curve, points);
    if (xUnit != nullptr) curve.xUnit = StrDup(xUnit);
    testing::internal::CaptureStderr();
    EXPECT_EQ(VelkCFCFilter(&datafile, &signal, &curve), 1);
    return {fixtures::Ordinates(curve), testing::internal::GetCapturedStderr()};
}

double Pulse(double t) { return std::exp(-std::pow((t - 0.05) / 0.002, 2)) + 0.3 * std::sin(2 * kPi * 3000 * t); }

const char kIrregular[] = "Warning: signal 11HEAD0000ACXA from file crash.dat doesn't have constant time step !\n";
const char kCoarse[] = "Warning: signal 11HEAD0000ACXA sampling rate < CFC filter cutoff frequency in file crash.dat\n";
const char kNoUnit[] =
    "Warning: signal 11HEAD0000ACXA from file crash.dat has no time unit, seconds assumed for CFC 600\n";

TEST(VelkCFCFilter, StepInSecondsFromTheFileOrTheCurvesUnit) {
    const auto seconds = Sampled(1001, 0.0, 1e-4, Pulse);
    std::vector<CurvePoint> millis = seconds;
    for (auto &p : millis) p.x *= 1000;

    const FilterRun reference = RunFilter(seconds, 180, 1.0, nullptr);
    EXPECT_EQ(reference.messages, "");
    const FilterRun byFile = RunFilter(millis, 180, 0.001, nullptr);
    const FilterRun byUnit = RunFilter(millis, 180, 0.0, "ms");
    EXPECT_EQ(byFile.messages, "");
    EXPECT_EQ(byUnit.messages, "");
    // The step (x1000 - x0) / 1000 in ms is not bit-equal to the one in s;
    // coefficients of that precision give results equal to 1e-9.
    for (size_t i = 0; i < reference.y.size(); ++i) {
        ASSERT_NEAR(byFile.y[i], reference.y[i], 1e-9) << i;
        ASSERT_NEAR(byUnit.y[i], reference.y[i], 1e-9) << i;
    }
    // Filtering did something: the 3 kHz ripple is gone at CFC 180.
    EXPECT_LT(std::fabs(reference.y[100]), 0.01);

    // A curve's own time unit wins over its line's, as in the conversion of
    // its times: an ISO-MME channel (in seconds) on a millisecond line, a
    // PAM-View curve in ms on a second line. Neither is filtered 1000 times
    // too fast or too slow, nor warned about.
    const FilterRun ownSeconds = RunFilter(seconds, 180, 0.001, "s");
    const FilterRun ownMillis = RunFilter(millis, 180, 1.0, "ms");
    EXPECT_EQ(ownSeconds.messages, "");
    EXPECT_EQ(ownMillis.messages, "");
    EXPECT_EQ(ownSeconds.y, reference.y);
    EXPECT_EQ(ownMillis.y, byUnit.y);

    // Without any time unit the millisecond values are taken as seconds: far
    // too coarse for CFC 600 (tan(wd*dt/2) < 0), so the curve stays as it is.
    const FilterRun asSeconds = RunFilter(millis, 600, 0.0, nullptr);
    EXPECT_EQ(asSeconds.messages,
              std::string(kNoUnit) + kCoarse +
                  "Warning: signal 11HEAD0000ACXA from file crash.dat can't be filtered with CFC 600 (time step 0.1 s)\n");
    for (size_t i = 0; i < millis.size(); ++i) ASSERT_EQ(asSeconds.y[i], millis[i].y) << i;
}

TEST(VelkCFCFilter, Warnings) {
    // 1 ms steps with CFC 1000: design frequency above 77.5 % of Nyquist, still filtered.
    const FilterRun coarse = RunFilter(Sampled(200, 0.0, 1e-3, Pulse), 1000, 1.0, nullptr);
    EXPECT_EQ(coarse.messages, kCoarse);
    EXPECT_NE(coarse.y[50], Pulse(0.05));

    // A first step that differs from the rest is not checked; one irregular later step warns once.
    auto firstOff = Sampled(100, 0.0, 1e-4, Pulse);
    firstOff[0].x = -0.5e-4;
    EXPECT_EQ(RunFilter(firstOff, 60, 1.0, nullptr).messages, "");
    auto laterOff = Sampled(100, 0.0, 1e-4, Pulse);
    laterOff[40].x += 0.3e-4;
    laterOff[70].x += 0.3e-4;
    EXPECT_EQ(RunFilter(laterOff, 60, 1.0, nullptr).messages, kIrregular);

    // Two points can't be padded: left unfiltered.
    const FilterRun two = RunFilter({{0, 1}, {1e-4, 5}}, 60, 1.0, nullptr);
    EXPECT_EQ(two.messages,
              "Warning: signal 11HEAD0000ACXA from file crash.dat can't be filtered with CFC 60 (time step 0.0001 s)\n");
    EXPECT_EQ(two.y, (std::vector<double>{1, 5}));
}

}  // namespace
