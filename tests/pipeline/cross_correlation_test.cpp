/*
 * Checks the cross-correlation rating of a loadcase. The reference, sampled beyond the interval,
 * is slid against the simulation over shifts bounded by INT_MIN_ and by how far the reference
 * reaches. The shift with the highest uncentred correlation K is kept as m0. From that shift come
 * the energy ratio (smaller energy over larger), G from that ratio, V = (1 + K) / 2 and the phase
 * rating P from |m0| against D_min and D_max. These are weighted by g_V, g_G and g_P into C2. Each
 * test fills a CrossCase through Curves, then calls Rate, which runs LoadcaseCrossCorrelation and
 * returns the captured stderr.
 */
#include "pipeline/cross_correlation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "rating_test_support.h"

namespace {

using namespace rating_test;

// Gives the sine a period of 20 steps, so 100 steps hold whole periods.
const double kPi = std::acos(-1.0);

// A curve with one distinct hump, so that only the true shift correlates fully.
double Hump(double t) { return std::sin(0.2 * t) * std::exp(-((t - 50) / 20) * ((t - 50) / 20)) + 0.01 * t; }

// One signal, two data files, interval [0, steps] on step 1; the reference
// runs `pad` points beyond both ends of the interval.
struct CrossCase : TestWorkspace {
    // Two data files and one signal; with one data file the rating only sets defaults, as a test
    // below shows.
    TestLoadcase lc{"LC", kMethodVelk, 2, 1};
    int pad;
    CrossCase(int steps, int pad_, double intMin) : pad(pad_) {
        // The shift limit J is the whole part of (1 - INT_MIN_) x N in floating point: for N = 100
        // and 0.8 the product falls just below 20, so J = 19.
        params.INT_MIN_ = intMin;
        // With exponents of 1, V, G and P enter C2 unchanged unless a test raises one.
        params.K_V = params.K_G = params.K_P = 1;
        // These fractions of the interval length give D_min and D_max where the signal leaves them
        // 0; for 100 steps that is 1 and 10.
        params.D_MIN = 0.01;
        params.D_MAX = 0.1;
        Signal &s = lc.signal();
        s.t_min = 0;
        s.t_max = steps;
        s.t_inter = 1;
        // The weights sum to 1, so identical curves give C2 = 1.
        s.g_V = 0.5;
        s.g_G = 0.3;
        s.g_P = 0.2;
    }
    void Curves(const std::function<double(double)> &reference, const std::function<double(double)> &simulation) {
        const int steps = static_cast<int>(lc.signal().t_max);
        // Reference index i stands at time i - pad, so it spans [-pad, steps + pad].
        FillCurve(&lc.reference(), Grid(-pad, 1, Values(steps + 1 + 2 * pad, [&](int i) { return reference(i - pad); })));
        FillCurve(&lc.simulation(), Grid(0, 1, Values(steps + 1, [&](int i) { return simulation(i); })));
    }
    std::string Rate() {
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadcaseCrossCorrelation(&lc.loadcase), 0);
        return testing::internal::GetCapturedStderr();
    }
};

TEST(CrossCorrelation, IdenticalCurvesRateOne) {
    CrossCase c(100, 30, 0.8);
    c.Curves(Hump, Hump);
    EXPECT_EQ(c.Rate(), "...");  // the progress dots of the log line, no warning
    const Signal &s = c.lc.signal();
    EXPECT_EQ(s.m0, 0);
    // For equal energies q = r, K = q / sqrt(q x q).
    EXPECT_NEAR(s.K, 1.0, 1e-15);  // one rounding of a square root
    EXPECT_EQ(s.energyRatio, 1.0);
    // The sums run over steps points, here 100 of the 101.
    EXPECT_EQ(s.shiftPoints, 100);
    EXPECT_NEAR(s.V, 1.0, 1e-15);
    EXPECT_EQ(s.G, 1.0);
    EXPECT_EQ(s.P, 1.0);
    EXPECT_NEAR(s.C2, 1.0, 1e-15);
    EXPECT_EQ(s.D_min, 1.0);  // 0.01 and 0.1 of the interval length 100
    EXPECT_EQ(s.D_max, 10.0);
}

TEST(CrossCorrelation, ScaledOffsetAndDelayedCurves) {
    {  // 1.1 times the reference: full correlation, energy ratio 1/1.21
        CrossCase c(100, 30, 0.8);
        c.params.K_G = 2;
        // The energy grows by 1.21, so the ratio is 1/1.21; with K_G 2, G is its square.
        c.Curves(Hump, [](double t) { return 1.1 * Hump(t); });
        c.Rate();
        EXPECT_EQ(c.lc.signal().m0, 0);
        EXPECT_NEAR(c.lc.signal().K, 1.0, 1e-14);
        EXPECT_NEAR(c.lc.signal().energyRatio, 0.8264462809917356, 1e-14);  // 1 / 1.21
        EXPECT_NEAR(c.lc.signal().G, 0.6830134553650707, 1e-14);            // (1 / 1.21)^2
    }
    {  // a sine plus half its amplitude: the uncentred correlation is sqrt(2/3)
        CrossCase c(100, 30, 0.8);
        auto sine = [](double t) { return std::sin(2 * kPi * t / 20); };
        // Over whole periods, sum sin² = N/2, sum (sin + 0.5)² = 3N/4 and the cross sum is N/2, so
        // K = (N/2) / sqrt(N/2 x 3N/4) = sqrt(2/3).
        c.Curves(sine, [&](double t) { return sine(t) + 0.5; });
        c.Rate();
        EXPECT_EQ(c.lc.signal().m0, 0);
        EXPECT_NEAR(c.lc.signal().K, 0.816496580927726, 1e-12);  // sums of sines over whole periods
        EXPECT_NEAR(c.lc.signal().V, 0.908248290463863, 1e-12);  // (1 + K) / 2
    }
    {  // the simulation is the reference delayed by 3 steps
        CrossCase c(100, 30, 0.8);
        c.Curves(Hump, [](double t) { return Hump(t - 3); });
        c.Rate();
        const Signal &s = c.lc.signal();
        // The simulation at i matches reference point i - 3, hence the negative shift.
        EXPECT_EQ(s.m0, -3);
        EXPECT_NEAR(s.K, 1.0, 1e-14);
        EXPECT_EQ(s.V, 1.0);
        EXPECT_EQ(s.G, 1.0);
        EXPECT_NEAR(s.P, 0.7777777777777778, 1e-15);   // (10 - 3) / (10 - 1): D_min 1, D_max 10, shift 3
        EXPECT_NEAR(s.C2, 0.9555555555555556, 1e-15);  // 0.5 x 1 + 0.3 x 1 + 0.2 x 7/9
    }
}

TEST(CrossCorrelation, PhaseRatingAtTheLimits) {
    const struct {
        double dMin, dMax, p;
    } cases[] = {{0, 3, 0}, {3, 5, 1}, {3, 3, 0}, {4, 4, 1}, {1, 5, 0.5}};
    for (const auto &e : cases) {
        CrossCase c(100, 30, 0.8);
        // These presets are used as given instead of the computed 1 and 10.
        c.lc.signal().D_min = e.dMin;
        c.lc.signal().D_max = e.dMax;
        c.Curves(Hump, [](double t) { return Hump(t - 3); });
        c.Rate();
        EXPECT_EQ(c.lc.signal().P, e.p) << e.dMin << " " << e.dMax;
    }
}

TEST(CrossCorrelation, ShiftRangeNarrowedByTheReferenceWithWarnings) {
    {  // N = 100, INT_MIN 0.8: (1 - 0.8) * 100 is just below 20, so J = 19
        // pad 5 holds the shift to 5 at both ends, with one warning per end.
        CrossCase c(100, 5, 0.8);
        c.Curves(Hump, Hump);
        EXPECT_EQ(c.Rate(),
                  "...Warning: Number of supporting points before t_min reduces time shift from       19 to        5 "
                  "for signal: SIGNAL1loadcase: LC !\n"
                  "Warning: Number of supporting points after t_max reduces time shift from       19 to        5 "
                  "for signal: SIGNAL1loadcase: LC !\n");
    }
    {  // N = 101 gives J = 20
        // pad 25 covers J = 20, so no warning is written.
        CrossCase c(101, 25, 0.8);
        c.Curves(Hump, Hump);
        EXPECT_EQ(c.Rate(), "...");
        CrossCase d(101, 5, 0.8);
        d.Curves(Hump, Hump);
        EXPECT_NE(d.Rate().find("from       20 to        5 "), std::string::npos);
    }
    {  // INT_MIN 1: only the zero shift is tried, even for a delayed curve
        CrossCase c(100, 30, 1.0);
        c.Curves(Hump, [](double t) { return Hump(t - 3); });
        c.Rate();
        EXPECT_EQ(c.lc.signal().m0, 0);
        // J = 0, so the true shift -3 is out of reach and K stays below 1.
        EXPECT_LT(c.lc.signal().K, 0.999);
    }
}

TEST(CrossCorrelation, EquallyGoodShiftsKeepTheSmallestAndTheNegative) {
    // A pattern of period 4: the shifts -6, -2, 2 and 6 all correlate fully.
    const double pattern[] = {1, 2, -1, -2};
    auto periodic = [&](double t) { return pattern[((static_cast<int>(t) % 4) + 4) % 4]; };
    // Here J = 6 and pad 10, so shifts -6 to 6 are tried.
    CrossCase c(100, 10, 0.94);  // J = 6
    c.Curves(periodic, [&](double t) { return periodic(t - 2); });
    c.Rate();
    // Shifts are tried from negative to positive, and a tie replaces the best only for a strictly
    // smaller |shift|. So -2 replaces -6, and 2 and 6 do not replace -2.
    EXPECT_EQ(c.lc.signal().m0, -2);
    EXPECT_EQ(c.lc.signal().K, 1.0);
}

TEST(CrossCorrelation, NoValidShiftScoresZeroWithAWarning) {
    CrossCase c(100, 30, 0.8);
    // Stale values that the rating must overwrite.
    c.lc.signal().m0 = 7;
    c.lc.signal().energyRatio = 0.5;
    // A zero simulation has zero energy, so each correlation is 0/0, and NaN wins no comparison.
    c.Curves(Hump, [](double) { return 0.0; });
    EXPECT_EQ(c.Rate(), "...Warning: no valid time shift for signal SIGNAL1, loadcase LC\n");
    const Signal &s = c.lc.signal();
    // -2 is the search's start value, below any real correlation.
    EXPECT_EQ(s.K, -2.0);
    EXPECT_EQ(s.m0, 0);
    EXPECT_EQ(s.energyRatio, 0);
    EXPECT_EQ(s.V, 0);
    EXPECT_EQ(s.G, 0);
    EXPECT_EQ(s.P, 0);
    EXPECT_EQ(s.C2, 0);
}

TEST(CrossCorrelation, OneDataFileOnlySetsTheDefaults) {
    TestWorkspace ws;
    TestLoadcase lc("LC", kMethodVelk, 1, 2);
    lc.signal(1).D_min = 0.5;
    lc.signal(1).D_max = 2;
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadcaseCrossCorrelation(&lc.loadcase), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Nothing is computed: signal 0's limits stay 0 and signal 1's presets survive.
    EXPECT_EQ(lc.signal(0).D_min, 0);
    EXPECT_EQ(lc.signal(0).D_max, 0);
    EXPECT_EQ(lc.signal(1).D_min, 0.5);
    EXPECT_EQ(lc.signal(1).D_max, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(lc.signal(i).g_1, 1.0);
        EXPECT_EQ(lc.signal(i).g_2, 0.0);
        EXPECT_EQ(lc.signal(i).K, 0.0);
    }
}

// The search rates several shifts at once; its choice must be the one of the
// plain rule, bit for bit.
TEST(CrossCorrelation, BlockedSearchMatchesThePlainRule) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> value(-1, 1);
    for (int trial = 0; trial < 20; ++trial) {
        CrossCase c(200, 25 + trial, 0.8);
        // 201 + 2 x pad reference points against 201 simulation points.
        std::vector<double> ref(251 + 2 * trial), sim(201);
        for (double &v : ref) v = value(random);
        for (double &v : sim) v = value(random);
        c.Curves([&](double t) { return ref[static_cast<size_t>(t + c.pad)]; },
                 [&](double t) { return sim[static_cast<size_t>(t)]; });
        c.Rate();

        // (1 - 0.8) x 200 falls just below 40.
        const int p = c.pad, J = 39;
        double bestK = -2, bestRatio = 0;
        int bestM0 = 0;
        // The last index p + k + 199 must stay within the reference, which gives k ≤ p, so both
        // ends are min(p, J).
        for (int k = -std::min(p, J); k <= std::min(J, static_cast<int>(ref.size()) - 1 - 200 - p); ++k) {
            double q = 0, r = 0, s = 0;
            for (int i = 0; i < 200; ++i) {
                const double a = ref[p + k + i], b = sim[i];
                q += a * a;
                r += b * b;
                s += a * b;
            }
            const double rho = s / std::sqrt(q * r);
            // Within 1e-6 of the best, a smaller |k| wins.
            if (rho > bestK || (std::fabs(rho - bestK) < 1e-6 && std::abs(k) < std::abs(bestM0))) {
                bestK = rho;
                bestM0 = k;
                bestRatio = r > q ? q / r : r / q;
            }
        }
        // Exact comparisons: summing in another order inside the search could change the last bit.
        EXPECT_EQ(c.lc.signal().K, bestK) << trial;
        EXPECT_EQ(c.lc.signal().m0, bestM0) << trial;
        EXPECT_EQ(c.lc.signal().energyRatio, bestRatio) << trial;
        EXPECT_EQ(c.lc.signal().shiftPoints, 200) << trial;
    }
}

TEST(CrossCorrelationDeathTest, ComputedPhaseLimitsMustKeepTheirOrder) {
    {
        CrossCase c(100, 30, 0.8);
        // 0.5 x 100 gives D_min 50 against the preset D_max 10, so the process exits with code 1.
        c.params.D_MIN = 0.5;
        c.lc.signal().D_max = 10;
        c.Curves(Hump, Hump);
        EXPECT_EXIT(LoadcaseCrossCorrelation(&c.lc.loadcase), testing::ExitedWithCode(1),
                    "Error: Calculated D_min= 50.000000 > D_max= 10.000000, signal SIGNAL1, loadcase LC\n");
    }
    {
        CrossCase c(100, 30, 0.8);
        // The computed D_max is 0.1 x 100 = 10, below the preset 20.
        c.lc.signal().D_min = 20;
        c.Curves(Hump, Hump);
        EXPECT_EXIT(LoadcaseCrossCorrelation(&c.lc.loadcase), testing::ExitedWithCode(1),
                    "Error: Calculated D_max= 10.000000 < D_min= 20.000000, signal SIGNAL1, loadcase LC\n");
    }
}

}  // namespace
