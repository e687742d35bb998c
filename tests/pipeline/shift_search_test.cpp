// The fast shift search (transform estimates with an exact recheck near the
// best) must choose what the direct search chooses, bit for bit: the same
// curves are rated both ways and every field and curve compared.
#include "pipeline/shift_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "pipeline/cross_correlation.h"
#include "pipeline/iso18571_rating.h"
#include "rating_test_support.h"

namespace {

using namespace rating_test;

// Restores the automatic choice after each case.
struct PathGuard {
    explicit PathGuard(ShiftSearchPath path) { SetShiftSearchPath(path); }
    ~PathGuard() { SetShiftSearchPath(ShiftSearchPath::kAuto); }
};

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void ExpectSameCurve(const Curve *a, const Curve *b, const std::string &what) {
    ASSERT_EQ(a == nullptr, b == nullptr) << what;
    if (a == nullptr) {
        return;
    }
    ASSERT_EQ(a->pointCount, b->pointCount) << what;
    if (a->pointCount > 0) {
        EXPECT_EQ(std::memcmp(a->points, b->points, sizeof(CurvePoint) * static_cast<size_t>(a->pointCount)), 0) << what;
    }
}

struct Rated {
    std::string messages;
    Signal signal;
};

// ---- ISO/TS 18571 ----

struct IsoRun : TestWorkspace {
    TestLoadcase lc{"LC", kMethodIso18571, 2, 1};
    std::string messages;
    IsoRun(const std::vector<double> &test, const std::vector<double> &simulation, double intMin, ShiftSearchPath path) {
        params.INT_MIN_ = intMin;
        Signal &s = lc.signal();
        s.t_min = 0;
        s.t_max = static_cast<double>(test.size()) - 1;
        s.t_inter = 1;
        FillCurve(&lc.reference(), Grid(0, 1, test), "SIGNAL1");
        FillCurve(&lc.simulation(), Grid(0, 1, simulation), "sim");
        PathGuard guard(path);
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadcaseIso18571Correlation(&lc.loadcase), 0);
        messages = testing::internal::GetCapturedStderr();
    }
};

// Rates the curves both ways and compares; returns the fast run's signal fields.
Signal IsoBothWays(const std::vector<double> &test, const std::vector<double> &simulation, const std::string &name,
                   double intMin = 0.8) {
    IsoRun direct(test, simulation, intMin, ShiftSearchPath::kDirect);
    IsoRun fast(test, simulation, intMin, ShiftSearchPath::kFast);
    const Signal &d = direct.lc.signal(), &f = fast.lc.signal();
    EXPECT_EQ(direct.messages, fast.messages) << name;
    EXPECT_TRUE(SameBits(d.K, f.K)) << name << " K " << d.K << " " << f.K;
    EXPECT_EQ(d.m0, f.m0) << name;
    EXPECT_EQ(d.shiftPoints, f.shiftPoints) << name;
    for (double Signal::*field : {&Signal::P, &Signal::G, &Signal::V, &Signal::C2, &Signal::D_max})
        EXPECT_TRUE(SameBits(d.*field, f.*field)) << name;
    ExpectSameCurve(d.testCut, f.testCut, name + " testCut");
    ExpectSameCurve(d.caeShifted, f.caeShifted, name + " caeShifted");
    ExpectSameCurve(d.warpedTest, f.warpedTest, name + " warpedTest");
    ExpectSameCurve(d.warpedCae, f.warpedCae, name + " warpedCae");
    Signal copy = f;
    return copy;
}

std::vector<double> Noise(int n, unsigned seed, double scale = 1, double offset = 0) {
    std::mt19937 random(seed);
    std::normal_distribution<double> value(0, 1);
    return Values(n, [&](int) { return offset + scale * value(random); });
}

// Spikes of zero mean at every 16th point, none in the first and last `pad`
// points: shifts that differ by less than 16 share no products, and every
// window of the search holds all spikes, so near ties can be set exactly.
std::vector<double> Spikes(int n, int pad, unsigned seed) {
    std::vector<double> y(static_cast<size_t>(n), 0.0);
    const std::vector<double> noise = Noise(n, seed);
    double sum = 0;
    int count = 0;
    for (int i = pad; i < n - pad; ++i)
        if (i % 16 == 0) {
            y[static_cast<size_t>(i)] = noise[static_cast<size_t>(i)];
            sum += y[static_cast<size_t>(i)];
            ++count;
        }
    for (int i = pad; i < n - pad; ++i)
        if (i % 16 == 0) y[static_cast<size_t>(i)] -= sum / count;
    return y;
}

double Pulse(double t, double n) { return std::sin(6.0 * t / n) * std::exp(-4.0 * (t / n - 0.4) * (t / n - 0.4)) + 0.2 * t / n; }

TEST(ShiftSearch, Iso18571LongCurvesRatedBothWays) {
    const int n = 6000;
    auto pulse = [&](double delay, double scale) {
        return Values(n, [&](int i) { return scale * (Pulse(i - delay, n) + 0.01 * std::sin(0.37 * (i - delay))); });
    };
    IsoBothWays(pulse(0, 1), pulse(0, 1), "identical");
    Signal late = IsoBothWays(pulse(0, 1), pulse(37, 1.05), "simulation late");
    EXPECT_EQ(late.m0, -37);
    Signal early = IsoBothWays(pulse(0, 1), pulse(-25, 0.9), "simulation early");
    EXPECT_EQ(early.m0, 25);
    IsoBothWays(Noise(n, 1), Noise(n, 2), "independent noise");
    // A large offset with small variations: the estimate must not lose them.
    IsoBothWays(Noise(n, 3, 1e-3, 1e6), Noise(n, 3, 1e-3, 1e6), "offset 1e6");
    // Far apart in size (the warping's squares must stay below its 1e30 outside cost).
    IsoBothWays(Noise(n, 4, 1e-150), Noise(n, 5, 1e-110), "extreme scales");
}

TEST(ShiftSearch, Iso18571NearTies) {
    // y(j) = x(j - 3) + x(j + 3) on noise that is zero at both ends: the
    // shifts +3 (test forward, met first) and -3 correlate equally up to
    // rounding. The forward test shift stays.
    const int n = 3000;
    const std::vector<double> x = Spikes(n, 20, 7);
    auto at = [&](int i) { return i >= 0 && i < n ? x[static_cast<size_t>(i)] : 0.0; };
    const std::vector<double> y = Values(n, [&](int i) { return at(i - 3) + at(i + 3); });
    EXPECT_EQ(std::fabs(IsoBothWays(x, y, "tie +3/-3").m0), 3);
    // Within 1e-6 but a little better at -3: taken by the second pass, since it is larger.
    std::vector<double> yb = Values(n, [&](int i) { return at(i - 3) + (1 - 2e-7) * at(i + 3); });
    EXPECT_EQ(IsoBothWays(x, yb, "-3 a little better").m0, -3);
    // A little worse at -3: the forward shift +3 stays.
    std::vector<double> ye = Values(n, [&](int i) { return (1 - 2e-7) * at(i - 3) + at(i + 3); });
    EXPECT_EQ(IsoBothWays(x, ye, "-3 a little worse").m0, 3);
    // The second pass replaces a forward test shift by a smaller backward one
    // within 1e-6: +5 is best, -2 lies within 1e-6 below it.
    std::vector<double> yc = Values(n, [&](int i) { return at(i + 5) + (1 - 1e-7) * at(i - 2); });
    Signal replaced = IsoBothWays(x, yc, "tie rule replaces +5 by -2");
    EXPECT_EQ(replaced.m0, -2);
    // The same with -2 more than 1e-6 below: +5 stays.
    std::vector<double> yd = Values(n, [&](int i) { return at(i + 5) + (1 - 1e-5) * at(i - 2); });
    Signal kept = IsoBothWays(x, yd, "+5 kept");
    EXPECT_EQ(kept.m0, 5);
}

TEST(ShiftSearch, Iso18571DegenerateAndShortCurves) {
    const int n = 500;
    const std::vector<double> wave = Values(n, [](int i) { return std::sin(0.05 * i); });
    IsoBothWays(std::vector<double>(n, 0.1), std::vector<double>(n, 0.1), "constant 0.1");
    IsoBothWays(std::vector<double>(n, 3.0), wave, "constant test");
    IsoBothWays(wave, std::vector<double>(n, 0.0), "zero simulation");
    IsoBothWays(std::vector<double>(n, 0.0), std::vector<double>(n, 0.0), "zero curves");
    // Constant except one step: only some shifts see it.
    std::vector<double> step(n, 1.0);
    step[n - 3] = 2;
    IsoBothWays(step, std::vector<double>(n, 1.0), "step near the end");
    IsoBothWays(step, wave, "step against a wave");
    for (int points : {2, 3, 4}) {
        IsoBothWays(Values(points, [](int i) { return i * i; }), Values(points, [](int i) { return 1 - i; }),
                    std::to_string(points) + " points");
        IsoBothWays(Values(points, [](int i) { return i; }), Values(points, [](int i) { return i; }),
                    std::to_string(points) + " points, no shift", 0.0);
    }
}

TEST(ShiftSearch, Iso18571BestShiftAtTheWindowsEdges) {
    // INT_MIN 0.8 on 1001 points: shifts up to 200. The best shift sits at
    // the edge (200) and just beyond it (201: only 200 can be chosen), both ways.
    const int n = 1001;
    for (int delay : {200, 201, -200, -201, 199}) {
        const std::vector<double> base = Noise(n + 500, 11);
        const std::vector<double> test(base.begin() + 250, base.begin() + 250 + n);
        const std::vector<double> sim(base.begin() + 250 - delay, base.begin() + 250 - delay + n);
        Signal s = IsoBothWays(test, sim, "delay " + std::to_string(delay));
        if (std::abs(delay) <= 200) {
            EXPECT_EQ(s.m0, -delay);
        }
    }
}

// ---- cross-correlation method ----

struct VelkRun : TestWorkspace {
    TestLoadcase lc{"LC", kMethodVelk, 2, 1};
    std::string messages;
    // The reference has `before` points before t_min and the rest after.
    VelkRun(const std::vector<double> &reference, int before, const std::vector<double> &simulation, int steps,
            double intMin, ShiftSearchPath path) {
        params.INT_MIN_ = intMin;
        params.K_V = 2;
        params.K_G = params.K_P = 1;
        params.D_MIN = 0.01;
        params.D_MAX = 0.1;
        Signal &s = lc.signal();
        s.t_min = 0;
        s.t_max = steps;
        s.t_inter = 1;
        FillCurve(&lc.reference(), Grid(-before, 1, reference), "SIGNAL1");
        FillCurve(&lc.simulation(), Grid(0, 1, simulation), "sim");
        PathGuard guard(path);
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadcaseCrossCorrelation(&lc.loadcase), 0);
        messages = testing::internal::GetCapturedStderr();
    }
};

Signal VelkBothWays(const std::vector<double> &reference, int before, const std::vector<double> &simulation, int steps,
                    const std::string &name, double intMin = 0.8) {
    VelkRun direct(reference, before, simulation, steps, intMin, ShiftSearchPath::kDirect);
    VelkRun fast(reference, before, simulation, steps, intMin, ShiftSearchPath::kFast);
    const Signal &d = direct.lc.signal(), &f = fast.lc.signal();
    EXPECT_EQ(direct.messages, fast.messages) << name;
    EXPECT_TRUE(SameBits(d.K, f.K)) << name << " K " << d.K << " " << f.K;
    EXPECT_EQ(d.m0, f.m0) << name;
    EXPECT_EQ(d.shiftPoints, f.shiftPoints) << name;
    for (double Signal::*field : {&Signal::energyRatio, &Signal::V, &Signal::G, &Signal::P, &Signal::C2,
                                  &Signal::D_min, &Signal::D_max})
        EXPECT_TRUE(SameBits(d.*field, f.*field)) << name;
    Signal copy = f;
    return copy;
}

TEST(ShiftSearch, CrossCorrelationLongCurvesRatedBothWays) {
    const int steps = 8000, pad = 2000;
    const int total = steps + 1 + 2 * pad;
    auto pulse = [&](double delay, double scale, int count, int from) {
        return Values(count, [&](int i) {
            const double t = i + from - delay;
            return scale * (Pulse(t, steps) + 0.01 * std::sin(0.37 * t));
        });
    };
    const std::vector<double> ref = pulse(0, 1, total, -pad);
    Signal same = VelkBothWays(ref, pad, pulse(0, 1, steps + 1, 0), steps, "identical");
    EXPECT_EQ(same.m0, 0);
    Signal late = VelkBothWays(ref, pad, pulse(40, 1.1, steps + 1, 0), steps, "simulation late");
    EXPECT_EQ(late.m0, -40);
    VelkBothWays(Noise(total, 21), pad, Noise(steps + 1, 22), steps, "independent noise");
    VelkBothWays(Noise(total, 23, 1e-3, 1e6), pad, Noise(steps + 1, 23, 1e-3, 1e6), steps, "offset 1e6");
    // Few reference points before and after the window narrow the range (with warnings).
    VelkBothWays(std::vector<double>(ref.begin() + pad - 30, ref.end() - pad + 50), 30, pulse(10, 1, steps + 1, 0),
                 steps, "narrowed range");
}

TEST(ShiftSearch, CrossCorrelationNearTiesAndDegenerateCurves) {
    const int steps = 3000, pad = 700;
    const int total = steps + 1 + 2 * pad;
    const std::vector<double> x = Spikes(total, pad + 20, 31);
    auto at = [&](int i) { return i >= 0 && i < total ? x[static_cast<size_t>(i)] : 0.0; };
    auto sim = [&](double a, int ka, double b, int kb) {
        return Values(steps + 1, [&](int i) { return a * at(i + pad + ka) + b * at(i + pad + kb); });
    };
    // -3 and +3 equal up to rounding; -3 a little better; +3 a little better
    // but within 1e-6 and no smaller: the one met first, -3, stays.
    EXPECT_EQ(std::fabs(VelkBothWays(x, pad, sim(1, -3, 1, 3), steps, "tie -3/+3").m0), 3);
    EXPECT_EQ(VelkBothWays(x, pad, sim(1, -3, 1 - 2e-7, 3), steps, "-3 a little better").m0, -3);
    // -5 best, +2 within 1e-6 below and smaller: the tie rule takes +2.
    EXPECT_EQ(VelkBothWays(x, pad, sim(1, -5, 1 - 1e-7, 2), steps, "tie rule takes +2").m0, 2);
    EXPECT_EQ(VelkBothWays(x, pad, sim(1, -5, 1 - 1e-5, 2), steps, "-5 kept").m0, -5);
    // A chain of near ties down to the smallest shift, each within 1e-6 of
    // the one before, the last more than 1e-6 below the best.
    EXPECT_EQ(VelkBothWays(x, pad,
                           Values(steps + 1,
                                  [&](int i) {
                                      return at(i + pad - 8) + (1 - 8e-7) * at(i + pad - 6) +
                                             (1 - 1.6e-6) * at(i + pad - 4) + (1 - 2.4e-6) * at(i + pad - 2);
                                  }),
                           steps, "chain of ties")
                  .m0,
              -2);
    VelkBothWays(x, pad, std::vector<double>(steps + 1, 0.0), steps, "zero simulation");
    VelkBothWays(std::vector<double>(total, 0.0), pad, sim(1, 0, 0, 0), steps, "zero reference");
    VelkBothWays(std::vector<double>(total, 2.0), pad, std::vector<double>(steps + 1, 2.0), steps, "constant curves");
    for (int points : {2, 3})
        VelkBothWays(Values(points + 2, [](int i) { return 1.0 + i * i; }), 1, Values(points, [](int i) { return 2.0 - i; }),
                     points - 1, std::to_string(points) + " points", 0.0);
}

// The estimates bracket the directly summed coefficients, and narrowly enough
// that only near ties need a direct sum.
TEST(ShiftSearch, EstimatesBracketTheDirectCoefficients) {
    const int n = 4096, maxShift = 800;
    const std::vector<double> x = Noise(n, 41, 2, 5), y = Noise(n, 42, 0.5, -1);
    std::vector<ShiftEstimate> estimates;
    ASSERT_TRUE(PearsonShiftEstimates(x.data(), y.data(), n, maxShift, estimates));
    ASSERT_EQ(estimates.size(), 2u * (maxShift + 1));
    for (int s = 0; s < 2 * (maxShift + 1); ++s) {
        const bool forward = s <= maxShift;
        const int o = forward ? s : s - maxShift - 1;
        std::vector<CurvePoint> p = Grid(0, 1, forward ? x : y), q = Grid(0, 1, forward ? y : x);
        double rho = 0;
        ASSERT_EQ(CurveIsoCrossCorrelation(p.data(), q.data(), 0, 0, o, n - o, &rho), 1);
        const ShiftEstimate &e = estimates[static_cast<size_t>(s)];
        ASSERT_EQ(e.state, ShiftEstimate::kValid) << s;
        EXPECT_LE(e.lo, rho) << s;
        EXPECT_GE(e.hi, rho) << s;
        EXPECT_LT(e.hi - e.lo, 1e-9) << s;
    }
    // Non-finite ordinates leave the search to the direct path.
    std::vector<double> bad = x;
    bad[10] = NAN;
    EXPECT_FALSE(PearsonShiftEstimates(bad.data(), y.data(), n, maxShift, estimates));
    EXPECT_FALSE(CosineShiftEstimates(bad.data(), n, y.data(), 100, 0, -50, 50, 1, estimates));
}

}  // namespace
