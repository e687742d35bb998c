#include "pipeline/time_warping.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>

#include "rating_test_support.h"

namespace {

using rating_test::Grid;

std::vector<std::pair<int, int>> Cells(const std::vector<WarpCell> &path) {
    std::vector<std::pair<int, int>> cells;
    for (const WarpCell &cell : path) cells.emplace_back(cell.row, cell.column);
    return cells;
}

std::vector<std::pair<int, int>> Diagonal(int n) {
    std::vector<std::pair<int, int>> cells;
    for (int i = 0; i < n; ++i) cells.emplace_back(i, i);
    return cells;
}

TEST(TimeWarping, BandWidth) {
    EXPECT_EQ(WarpBandWidth(1), 0);
    EXPECT_EQ(WarpBandWidth(10), 0);
    EXPECT_EQ(WarpBandWidth(11), 1);
    EXPECT_EQ(WarpBandWidth(20), 1);
    EXPECT_EQ(WarpBandWidth(32768), 3276);
}

TEST(TimeWarping, IdenticalCurvesAndNarrowBandsFollowTheDiagonal) {
    const auto rising = Grid(0, 1, {0, 1, 3, 4, 7, 8, 9, 12, 13, 15, 16, 20, 21, 22, 25});
    EXPECT_EQ(Cells(TimeWarpPath(rising.data(), rising.data(), 15)), Diagonal(15));
    // Ten points: the band is the diagonal alone, whatever the curves.
    const auto a = Grid(0, 1, {0, 5, 0, 5, 0, 5, 0, 5, 0, 5});
    const auto b = Grid(0, 1, {5, 0, 5, 0, 5, 0, 5, 0, 5, 0});
    EXPECT_EQ(Cells(TimeWarpPath(a.data(), b.data(), 10)), Diagonal(10));
    EXPECT_EQ(Cells(TimeWarpPath(a.data(), b.data(), 1)), Diagonal(1));
}

TEST(TimeWarping, TiesPreferLeftThenUpThenDiagonal) {
    // Twelve points (band 1) and a repeated value: walking back, cell (2, 2)
    // sees three totals of 0 and goes left; at (2, 1) the left neighbour lies
    // outside the band, so the path goes up to (1, 1).
    const auto curve = Grid(0, 1, {0, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 1}, {2, 1}};
    for (int i = 2; i < 12; ++i) expected.emplace_back(i, i);
    EXPECT_EQ(Cells(TimeWarpPath(curve.data(), curve.data(), 12)), expected);
}

// The band holds everything that decides the path: on curves full of ties,
// and on curves whose costs reach the outside cost, the path is the one of
// the whole matrix.
TEST(TimeWarping, BandGivesThePathOfTheWholeMatrix) {
    __builtin_cpu_init();
    for (int lanes : {2, 4, 8}) {
        if ((lanes == 4 && !__builtin_cpu_supports("avx2")) || (lanes == 8 && !__builtin_cpu_supports("avx512f")))
            continue;
        SetTimeWarpLanes(lanes);
        std::mt19937 random(5);
        for (int trial = 0; trial < 62; ++trial) {
            // Mostly short curves, and two long ones that span many recomputed blocks.
            const int n = trial >= 60 ? 500 + trial : 1 + static_cast<int>(random() % 120);
            const double scale = trial % 10 == 9 ? 1e20 : 1.0;
            std::uniform_int_distribution<int> level(0, trial % 2 == 0 ? 3 : 1000);
            std::vector<double> a(n), b(n);
            for (int k = 0; k < n; ++k) {
                a[k] = scale * level(random);
                b[k] = scale * level(random);
            }
            const auto test = Grid(0, 1, a), simulation = Grid(0, 1, b);
            EXPECT_EQ(Cells(TimeWarpPath(test.data(), simulation.data(), n)),
                      Cells(TimeWarpPathFullMatrix(test.data(), simulation.data(), n)))
                << "trial " << trial << ", n " << n << ", lanes " << lanes;
        }
    }
    SetTimeWarpLanes(0);
}

}  // namespace
