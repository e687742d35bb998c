// The diagram that every image shows: its axes with ranges and tick labels,
// its curve entries and the layout values. Plain records, zero-filled by
// GetMemo; nothing here needs OpenGL, so the session writers and the A4 pages
// can share the axis computation without a drawing context.
#pragma once

#include <cstdint>

#include "control/records.h"

// One tick label: its text (owned), the start of its baseline and its box
// (lower left, upper left, upper right, lower right as x, y pairs).
struct AxisNumber {
    char *text;
    float x;
    float y;
    float box[8];
};

struct DiagramAxis {
    int32_t intervals;   // labels = intervals + 1 once built
    int32_t direction;   // 0 horizontal, 1 vertical
    float x;
    float y;
    float width;
    float height;
    float scale;
    float offset;
    double min;
    double max;
    float labelGap;
    float titleGap;
    AxisNumber *labels;
    int32_t labelCount;  // the labels this axis owns; released exactly so many
    char *title;         // owned
    float titleX;
    float titleY;
    float titleBox[8];
};

inline constexpr int32_t kDiagramCurveOwned = 1;  // flags bit 0: the entry owns its curve (markers)

struct DiagramCurve {
    int32_t colorIndex;
    int32_t flags;
    float lineWidth;
    double xShift;       // added to every x of the curve
    Curve *curve;        // borrowed unless kDiagramCurveOwned
    const char *legend;  // borrowed: the curve's label when the entry was made
};

struct Diagram {
    int32_t xAxisCount;
    int32_t yAxisCount;
    int32_t curveCount;
    int32_t showLegend;
    int32_t pointSize;
    float plot[8];       // lower left, upper left, upper right, lower right
    float marginLeft;
    float marginRight;
    float marginBottom;
    float marginTop;
    float gridLineWidth;
    float frameLineWidth;
    float tickLength;
    float legendWidth;
    float legendGap;
    float legendSpacing;
    float legendLineGap;
    float legendSampleLength;
    DiagramAxis *xAxes;
    DiagramAxis *yAxes;
    char *title;
    float titlePosition[2];
    float titleBox[8];
    DiagramCurve *curves;
};
