// Dynamic time warping of two curves of equal length, as the ISO/TS 18571
// magnitude score uses it: squared differences as costs inside a band around
// the diagonal, the cheapest monotone path from the first to the last pair.
#pragma once

#include <cstdint>
#include <vector>

#include "control/records.h"

struct WarpCell {
    int32_t row;     // point of the test curve
    int32_t column;  // point of the simulation curve
};

// The band half width for n points: ceil(0.1 n) - 1.
int WarpBandWidth(int n);

// The warping path of the n ordinates of test (rows) and simulation
// (columns), from (0, 0) to (n - 1, n - 1). Cells outside the band cost 1e30;
// walking back from the last cell, a neighbour outside the band counts as
// 1e90 and ties prefer left, then up, then diagonal. Only band cells are
// computed, and memory grows with sqrt(n) times the band width: totals are
// kept at checkpoints, and the directions of one block of anti-diagonals at a
// time are recomputed from them while the path walks back. When the totals
// inside the band themselves reach 1e30, cells outside it could take part,
// and the whole matrix decides as the rule says.
std::vector<WarpCell> TimeWarpPath(const CurvePoint *test, const CurvePoint *simulation, int n);

// The cells of one anti-diagonal are computed 2, 4 or 8 at a time, as wide
// as the processor allows (the totals are the same at every width); tests
// may fix the width (0: the widest available).
void SetTimeWarpLanes(int lanes);

// The same path computed over the whole n x n matrix (8 n^2 + n^2 bytes).
std::vector<WarpCell> TimeWarpPathFullMatrix(const CurvePoint *test, const CurvePoint *simulation, int n);
