#include "cfc_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "curve_fixtures.h"
#include "memory.h"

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

}  // namespace
