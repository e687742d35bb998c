/*
 * Builds and draws the diagram that each image shows, using fixed-function OpenGL in OS's current
 * image with positions given as fractions of the image size. CreateDiagram makes the diagram once.
 * FillPicture then adds one picture's entries: borrowed curves, plus the marker curves that it
 * allocates and ReleasePicture frees again. OGLDrawDiagram first lays everything out from text
 * sizes, measured by drawing the text, and then clears the image and draws the grid, curves,
 * frame, axes and legend in that order. The shared state is the global OS: its diagram, font
 * selector, image size and foreground colour.
 */
#include "diagram/diagram_layout.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>

#include "base/memory.h"
#include "base/message_format.h"
#include "diagram/bitmap_text.h"
#include "diagram/image_pass.h"
#include "diagram/image_state.h"

namespace {

constexpr const char *kMarkerMin = "t min";
constexpr const char *kMarkerMax = "t max";

// A missing workspace, configuration or colour table, or a row outside [0, colorCount), falls back
// to opaque black, so a bad colour index does not read outside the table.
const ColorDef &ColorRow(const Workspace *ws, int32_t row) {
    static const ColorDef kBlack = {nullptr, nullptr, 0.0f, 0.0f, 0.0f, 1.0f};
    const DiagramConfig *config = ws != nullptr ? ws->config : nullptr;
    if (config == nullptr || config->colors == nullptr || row < 0 || row >= config->colorCount) return kBlack;
    return config->colors[row];
}

void Foreground() { glColor4fv(OS->foreground); }

// Ascent and descent of the current font, in fractions of the image height.
void GetFontAscentDescent(float *a, float *d) {
    *a = 0.8f * static_cast<float>(OS->fontHeight) / static_cast<float>(OS->height);
    *d = 0.4f * static_cast<float>(OS->fontHeight) / static_cast<float>(OS->height);
}

// Draws the text (up to its first line feed) with its baseline starting at
// position, in the foreground colour.
void OGLDrawDiaText(const float position[2], const char *text) {
    // The pixel-transfer scales are set before the null check, so they change even when there is
    // no text, and they stay set after the call.
    glPixelTransferf(GL_RED_SCALE, OS->foreground[0]);
    glPixelTransferf(GL_GREEN_SCALE, OS->foreground[1]);
    glPixelTransferf(GL_BLUE_SCALE, OS->foreground[2]);
    glPixelTransferf(GL_ALPHA_SCALE, OS->foreground[3]);
    if (text == nullptr) return;
    // glRasterPos latches the current colour as the raster colour, so the colour must be set
    // before the position.
    Foreground();
    glRasterPos3f(position[0], position[1], 0.0f);
    for (const char *c = text; *c != '\0' && *c != '\n'; ++c) DrawBitmapChar(OS->fontSelector, static_cast<unsigned char>(*c));
}

// The returned entry lets a caller set more fields, such as xShift. When no legend is given, the
// curve's label is used, so `curve` must not be null in that case.
DiagramCurve *AddEntry(Diagram *diagram, Curve *curve, int32_t colorIndex, const char *legend = nullptr) {
    DiagramCurve *entry = AppendElement(diagram->curves, diagram->curveCount);
    entry->colorIndex = colorIndex;
    entry->curve = curve;
    entry->legend = legend != nullptr ? legend : curve->label;
    return entry;
}

// A vertical two-point curve at t from yLow to yHigh. It is allocated here and flagged as owned,
// so ReleasePicture frees its points, label and record, while every other entry is left to its
// owner.
void AddMarker(Diagram *diagram, const char *name, double t, double yLow, double yHigh, int32_t colorIndex) {
    Curve *curve = GetMemoOf<Curve>();
    curve->pointCount = 2;
    curve->points = GetMemoOf<CurvePoint>(2);
    curve->points[0] = {t, yLow};
    curve->points[1] = {t, yHigh};
    curve->label = StrDup(name);
    DiagramCurve *entry = AddEntry(diagram, curve, colorIndex);
    entry->flags = kDiagramCurveOwned;
}

// Adds the signal's corridor curves and the two interval markers.
void AddCorridorCurvesToDiagramm(Workspace *ws, Signal *signal) {
    // The markers span signal->yMin to yMax, which SetDiagramAxisRange stores as the picture's y
    // extent.
    Diagram *diagram = OS->diagram;
    const DiagramConfig &config = *ws->config;
    // Curves read from the corridor file take precedence. Only without them are the four computed
    // corridor curves used.
    if (signal->corridorFileCurveCount > 0 && signal->corridorFileCurves != nullptr) {
        // As many as the file gave: the first two inner, the others outer.
        for (int32_t i = 0; i < signal->corridorFileCurveCount; ++i) {
            AddEntry(diagram, &signal->corridorFileCurves[i], i < 2 ? config.innercolor : config.outercolor);
        }
    } else if (signal->corridorCurves != nullptr) {
        // Exactly four computed curves are read, so corridorCurves must hold at least four.
        for (int32_t i = 0; i < 4; ++i) {
            AddEntry(diagram, &signal->corridorCurves[i], i < 2 ? config.innercolor : config.outercolor);
        }
    }
    AddMarker(diagram, kMarkerMin, signal->t_min, signal->yMin, signal->yMax, config.intervalcolor);
    AddMarker(diagram, kMarkerMax, signal->t_max, signal->yMin, signal->yMax, config.intervalcolor);
}

void DrawLine(float x0, float y0, float x1, float y1) {
    glBegin(GL_LINES);
    glVertex2f(x0, y0);
    glVertex2f(x1, y1);
    glEnd();
}

// Quads drawn in line polygon mode give the rectangle's outline. Fill mode is restored afterwards
// for the drawing that follows.
void DrawFrame(float left, float bottom, float right, float top) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    Foreground();
    glBegin(GL_QUADS);
    glVertex2f(left, bottom);
    glVertex2f(left, top);
    glVertex2f(right, top);
    glVertex2f(right, bottom);
    glEnd();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void SetBox(float box[8], float x, float y, float w, float a, float d) {
    const float corners[8] = {x, y - d, x, y + a, x + w, y + a, x + w, y - d};
    std::memcpy(box, corners, sizeof corners);
}

// Measuring goes through GetBoxString and so draws the text into the image.
float TextWidth(const char *text) {
    float x0 = 0, y0 = 0, w = 0, top = 0;
    GetBoxString(text, &x0, &y0, &w, &top);
    return w;
}

// Rounds a fraction to the nearest pixel: 0.1234 of 640 is 78.976, which plus 0.5 floors to 79.
int LabelPixel(float v, int32_t size) { return static_cast<int>(std::floor(v * static_cast<float>(size) + 0.5f)); }

// The plot rectangle as the layout left it: lower-left and upper-right corner.
struct PlotArea {
    float x0, y0, x1, y1;
};

// plot[0..1] is the lower-left corner and plot[4..5] the upper-right one.
PlotArea PlotOf(const Diagram &diagram) {
    return {diagram.plot[0], diagram.plot[1], diagram.plot[4], diagram.plot[5]};
}

// Dashed lines at the inner X ticks, then at the inner Y ticks.
void DrawGrid(const Diagram &diagram, const PlotArea &plot) {
    const DiagramAxis &X = diagram.xAxes[0];
    const DiagramAxis &Y = diagram.yAxes[0];
    const float W = plot.x1 - plot.x0;
    const float H = plot.y1 - plot.y0;
    Foreground();
    glLineWidth(diagram.gridLineWidth);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(3, 0xAAAA);
    glBegin(GL_LINES);
    // k runs from 1 to intervals - 1, so lines fall only on inner ticks; the frame draws the ends.
    // With 4 intervals and W 0.8, lines fall at x0 + 0.2, 0.4 and 0.6.
    for (int32_t k = 1; k < X.intervals; ++k) {
        const float x = plot.x0 + static_cast<float>(k) * W / static_cast<float>(X.intervals);
        glVertex2f(x, plot.y0);
        glVertex2f(x, plot.y1);
    }
    glEnd();
    glDisable(GL_LINE_STIPPLE);
    glEnable(GL_LINE_STIPPLE);
    glBegin(GL_LINES);
    for (int32_t k = 1; k < Y.intervals; ++k) {
        const float y = plot.y0 + static_cast<float>(k) * H / static_cast<float>(Y.intervals);
        glVertex2f(plot.x0, y);
        glVertex2f(plot.x1, y);
    }
    glEnd();
    glDisable(GL_LINE_STIPPLE);
}

// Every entry in order, cut off at the plot: a curve of one point as a point
// of pointSize pixels, any other as a line strip.
void DrawCurves(const Workspace *ws, const Diagram &diagram, const PlotArea &plot) {
    const DiagramAxis &X = diagram.xAxes[0];
    const DiagramAxis &Y = diagram.yAxes[0];
    // Clips the curves to the plot rectangle in pixels. The vertical origin is shifted by
    // OS->imageY, where the image sits in the framebuffer.
    glEnable(GL_SCISSOR_TEST);
    const int left = LabelPixel(plot.x0, OS->width);
    const int bottom = LabelPixel(plot.y0, OS->height);
    glScissor(left, OS->imageY + bottom, LabelPixel(plot.x1, OS->width) - left,
              LabelPixel(plot.y1, OS->height) - bottom);
    for (int32_t i = 0; i < diagram.curveCount; ++i) {
        const DiagramCurve &entry = diagram.curves[i];
        const Curve *curve = entry.curve;
        // Entries without a curve or points are skipped, and they take no colour or line width.
        if (curve == nullptr || curve->points == nullptr || curve->pointCount <= 0) continue;
        const ColorDef &color = ColorRow(ws, entry.colorIndex);
        glColor4f(color.r, color.g, color.b, color.a);
        if (curve->pointCount == 1) {
            glPointSize(static_cast<float>(diagram.pointSize));
            glBegin(GL_POINTS);
        } else {
            glLineWidth(entry.lineWidth);
            glBegin(GL_LINE_STRIP);
        }
        for (int32_t p = 0; p < curve->pointCount; ++p) {
            // offset is -min, so min maps to x0 and max to x0 + W. With min 0, max 0.2 and W 0.8,
            // scale is 4 and x 0.05 lands at x0 + 0.2. Only x takes the entry's xShift.
            const double x = (curve->points[p].x + entry.xShift + X.offset) * X.scale + plot.x0;
            const double y = (curve->points[p].y + Y.offset) * Y.scale + plot.y0;
            glVertex2d(x, y);
        }
        glEnd();
    }
    glDisable(GL_SCISSOR_TEST);
}

// The labels and the title of one axis; of labels that would overlap only
// every second one (0, 2, 4, ...) is drawn.
void DrawLabels(const DiagramAxis &axis, bool overlap) {
    // With overlap, labels 0, 2, 4 and so on are drawn; the title is always drawn.
    const int every = overlap ? 2 : 1;
    for (int32_t k = 0; k < axis.labelCount; k += every) {
        const float at[2] = {axis.labels[k].x, axis.labels[k].y};
        OGLDrawDiaText(at, axis.labels[k].text);
    }
    const float titleAt[2] = {axis.titleX, axis.titleY};
    OGLDrawDiaText(titleAt, axis.title);
}

// Axis lines, ticks, labels and titles: the X axis first, then the Y axis.
void DrawAxes(const Diagram &diagram, const PlotArea &plot) {
    const DiagramAxis &X = diagram.xAxes[0];
    const DiagramAxis &Y = diagram.yAxes[0];
    float a = 0, d = 0;
    GetFontAscentDescent(&a, &d);
    glLineWidth(diagram.frameLineWidth);

    Foreground();
    // The X axis line lies along the plot bottom, over the width that the layout stored.
    DrawLine(X.x, X.y, X.x + X.width, X.y);
    for (int32_t k = 0; k < X.labelCount; ++k) {
        Foreground();
        // Ticks point up from the plot bottom at each label's x, one per label.
        DrawLine(X.labels[k].x, plot.y0, X.labels[k].x, plot.y0 + diagram.tickLength);
    }
    // Overlap: at least three labels, and the first one's box reaches past the second.
    DrawLabels(X, X.labelCount >= 3 && X.labels[0].box[6] > X.labels[1].x);

    Foreground();
    DrawLine(Y.x, Y.y, Y.x, Y.y + Y.height);
    for (int32_t k = 0; k < Y.labelCount; ++k) {
        Foreground();
        // Y ticks point right and are shorter, 0.66 of tickLength.
        DrawLine(plot.x0, Y.labels[k].y, plot.x0 + 0.66f * diagram.tickLength, Y.labels[k].y);
    }
    // Y labels overlap when the first label's top (baseline plus ascent) rises above the second
    // label's baseline.
    DrawLabels(Y, Y.labelCount >= 3 && Y.labels[0].y + a > Y.labels[1].y);
}

// Right of the plot: per entry its sample line and legend text, then the frame.
void DrawLegend(const Workspace *ws, const Diagram &diagram, const PlotArea &plot) {
    float a = 0, d = 0;
    GetFontAscentDescent(&a, &d);
    const float legendLeft = plot.x1 + diagram.legendGap;
    const float legendTop = plot.y1;
    const float xs = legendLeft + diagram.legendSpacing;
    const float textX = xs + diagram.legendSampleLength + diagram.legendSpacing;
    // Each row takes a + d plus legendLineGap. With top 0.9, gap 0.01 and a + d 0.042, the first
    // row's sample line is at 0.8606, its text baseline at 0.848, and the next row starts at
    // 0.838.
    float y = legendTop - diagram.legendLineGap;
    for (int32_t i = 0; i < diagram.curveCount; ++i) {
        const DiagramCurve &entry = diagram.curves[i];
        const ColorDef &color = ColorRow(ws, entry.colorIndex);
        glColor4f(color.r, color.g, color.b, color.a);
        glLineWidth(entry.lineWidth);
        const float sampleY = y - 0.7f * (a + d);
        DrawLine(xs, sampleY, xs + diagram.legendSampleLength, sampleY);
        // An entry without a legend still gets its sample line and its row.
        if (entry.legend != nullptr) {
            const float at[2] = {textX, y - (a + d)};
            OGLDrawDiaText(at, entry.legend);
        }
        y = y - (a + d) - diagram.legendLineGap;
    }
    glLineWidth(diagram.frameLineWidth);
    // The frame closes at the y left after the last row, so its height follows the entry count.
    DrawFrame(legendLeft, y, legendLeft + diagram.legendWidth - diagram.legendSpacing, legendTop);
}

}  // namespace

// The plot corners follow the order lower left, upper left, upper right, lower right.
// AutoSizeDiagram overwrites them at each draw.
Diagram *CreateDiagram(const float origin[2], const float size[2]) {
    Diagram *diagram = GetMemoOf<Diagram>();
    diagram->plot[0] = origin[0];
    diagram->plot[1] = origin[1];
    diagram->plot[2] = origin[0];
    diagram->plot[3] = origin[1] + size[1];
    diagram->plot[4] = origin[0] + size[0];
    diagram->plot[5] = origin[1] + size[1];
    diagram->plot[6] = origin[0] + size[0];
    diagram->plot[7] = origin[1];
    diagram->marginLeft = 0.03f;
    diagram->marginRight = 0.03f;
    diagram->marginBottom = 0.03f;
    diagram->marginTop = 0.05f;
    diagram->gridLineWidth = 0.2f;
    diagram->frameLineWidth = 1.0f;
    // No rule gives the tick length; 0.01 of the height points up from the X
    // axis, and 0.66 of it right from the Y axis.
    diagram->tickLength = 0.01f;
    diagram->legendGap = 0.008f;
    diagram->legendSpacing = 0.02f;
    diagram->legendLineGap = 0.01f;
    diagram->legendSampleLength = 0.02f;
    // Exactly one X and one Y axis are created, and only these first axes are laid out and drawn.
    DiagramAxis *x = AppendElement(diagram->xAxes, diagram->xAxisCount);
    DiagramAxis *y = AppendElement(diagram->yAxes, diagram->yAxisCount);
    x->direction = 0;
    y->direction = 1;
    for (DiagramAxis *axis : {x, y}) {
        // The starting range -0.5 to 0.5 holds until the axis range is set for a picture.
        axis->min = -0.5;
        axis->max = 0.5;
        axis->titleGap = 0.006f;
    }
    x->labelGap = 0.006f;
    y->labelGap = 0.008f;
    // The titles are owned copies, which SetAxisTitles frees before replacing them.
    x->title = StrDup("Time");
    y->title = StrDup("Value");
    return diagram;
}

void SetAxisTitles(const Curve *curve) {
    if (curve == nullptr || OS == nullptr || OS->diagram == nullptr) return;
    DiagramAxis &x = OS->diagram->xAxes[0];
    DiagramAxis &y = OS->diagram->yAxes[0];
    // A title is replaced only when the curve names its quantity. For example, yName "Force" with
    // yUnit "kN" gives "Force [kN]", while an empty y unit gives the name alone.
    if (curve->xName != nullptr) {
        FreeMemo(x.title);
        x.title = curve->xUnit != nullptr ? StrDup(VelkFormat("%s [%s]", curve->xName, curve->xUnit).c_str())
                                          : StrDup(curve->xName);
    }
    if (curve->yName != nullptr) {
        FreeMemo(y.title);
        y.title = curve->yUnit != nullptr && curve->yUnit[0] != '\0'
                      ? StrDup(VelkFormat("%s [%s]", curve->yName, curve->yUnit).c_str())
                      : StrDup(curve->yName);
    }
}

void FillPicture(Workspace *ws, Loadcase *lc, int32_t signalIndex, Picture picture) {
    Diagram *diagram = OS->diagram;
    const DiagramConfig &config = *ws->config;
    Signal *signal = &lc->signals[signalIndex];
    Curve *mean = signal->meanCurve;
    // Decides below whether the mean curve also appears in the experiment colour.
    const bool twoFiles = lc->datafileCount >= 2;
    switch (lc->METHOD) {
        case kMethodIso9790:
            // The ISO 9790 method draws only the exp picture. The other picture keeps no entries
            // and no new titles.
            if (picture != Picture::kExp) return;
            if (mean != nullptr) AddEntry(diagram, mean, config.experimentcolor);
            if (signal->corridorFileCurves != nullptr) {
                // At most four corridor-file curves: the first two in the inner colour and the
                // rest in the outer colour.
                const int32_t count = signal->corridorFileCurveCount < 4 ? signal->corridorFileCurveCount : 4;
                for (int32_t i = 0; i < count; ++i) {
                    AddEntry(diagram, &signal->corridorFileCurves[i], i < 2 ? config.innercolor : config.outercolor);
                }
            }
            // The titles come from the mean curve; a null mean leaves them as they were.
            SetAxisTitles(mean);
            return;
        case kMethodIso18571:
            // ISO 18571: the exp picture shows the test, the simulation, the shifted simulation,
            // the corridors and the markers, and the other picture shows only the warped test and
            // simulation.
            if (picture == Picture::kExp) {
                if (mean != nullptr) AddEntry(diagram, mean, config.experimentcolor, "experiment");
                if (signal->caeCurve != nullptr) AddEntry(diagram, signal->caeCurve, config.simulationcolor);
                if (signal->caeShifted != nullptr) AddEntry(diagram, signal->caeShifted, config.referencecolor);
                AddCorridorCurvesToDiagramm(ws, signal);
            } else {
                if (signal->warpedTest != nullptr) AddEntry(diagram, signal->warpedTest, config.experimentcolor);
                if (signal->warpedCae != nullptr) AddEntry(diagram, signal->warpedCae, config.simulationcolor);
            }
            return;
        default:  // VELK
            if (picture == Picture::kExp) {
                // d + 1 < datafileCount leaves out the last data file. A file whose curve list
                // lacks this signal is skipped.
                for (int32_t d = 0; d + 1 < lc->datafileCount; ++d) {
                    Datafile &file = lc->datafiles[d];
                    if (file.curves == nullptr || signalIndex >= file.curveCount) continue;
                    // Colours cycle by file index: with 3 curve colours, file 4 takes
                    // curveColors[1].
                    const int32_t color =
                        config.curveColorCount > 0 ? config.curveColors[d % config.curveColorCount] : config.foregroundcolor;
                    AddEntry(diagram, &file.curves[signalIndex], color);
                }
            }
            if (mean != nullptr) {
                if (twoFiles) AddEntry(diagram, mean, config.experimentcolor);
                // The mean is always added again as the reference, shifted by -m0 * t_inter: m0 3
                // and t_inter 0.001 give an xShift of -0.003.
                AddEntry(diagram, mean, config.referencecolor, "cc_reference")->xShift = -signal->m0 * signal->t_inter;
            }
            // The simulation curve appears only in the res picture.
            if (picture == Picture::kRes && signal->caeCurve != nullptr) {
                AddEntry(diagram, signal->caeCurve, config.simulationcolor);
            }
            AddCorridorCurvesToDiagramm(ws, signal);
            return;
    }
}

void ReleasePicture(Diagram *diagram) {
    // Only entries flagged as owned (the markers) have their points, label and record freed;
    // borrowed curves stay with their owner.
    for (int32_t i = 0; i < diagram->curveCount; ++i) {
        DiagramCurve &entry = diagram->curves[i];
        if ((entry.flags & kDiagramCurveOwned) == 0 || entry.curve == nullptr) continue;
        FreeMemo(entry.curve->points);
        FreeMemo(entry.curve->label);
        FreeMemo(entry.curve);
    }
    // Afterwards the curve list is empty, so the next FillPicture starts without the previous
    // picture's entries.
    FreeMemo(diagram->curves);
    diagram->curveCount = 0;
}

void GetBoxString(const char *text, float *x0, float *y0, float *width, float *top) {
    float a = 0, d = 0;
    GetFontAscentDescent(&a, &d);
    *x0 = 0.1f;
    *y0 = 0.1f - d;
    *top = 0.1f + a;
    *width = 0.0f;
    // The box is filled before this check, so null text still yields the font's ascent and descent
    // at 0.1 with width 0.
    if (text == nullptr) return;
    Foreground();
    glRasterPos2f(0.1f, 0.1f);
    for (const char *c = text; *c != '\0' && *c != '\n'; ++c) DrawBitmapChar(OS->fontSelector, static_cast<unsigned char>(*c));
    GLfloat position[4] = {0, 0, 0, 0};
    // The raster position is in window pixels after the glyph advances. For example, an end at x
    // 128 of a 640-wide image gives 0.2 - 0.1 = 0.1.
    glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
    *width = position[0] / static_cast<float>(OS->width) - 0.1f;
}

namespace {

// Lays the diagram out for the current image: axis, label and title boxes from
// the measured text sizes, the legend width and the plot area.
void AutoSizeDiagram(Diagram *diagram) {
    DiagramAxis &X = diagram->xAxes[0];
    DiagramAxis &Y = diagram->yAxes[0];
    float a = 0, d = 0;
    GetFontAscentDescent(&a, &d);

    // X.height holds two text rows, labels and title, plus both gaps: a 0.028 and d 0.014 give
    // 0.084 + 0.006 + 0.006 = 0.096.
    X.height = 2 * (a + d) + X.labelGap + X.titleGap;
    // The last X label starts at the plot's right edge and runs to its right, so its width is kept
    // free beside the plot.
    const float rightReserve =
        X.intervals > 0 && X.labelCount > 0 ? TextWidth(X.labels[X.labelCount - 1].text) : 0.0f;

    float yLabelWidth = 0;
    for (int32_t k = 0; k < Y.labelCount; ++k) {
        const float w = TextWidth(Y.labels[k].text);
        // The boxes are stored at the origin only to keep each width; the label placement below
        // reads the width back as box[4] - box[0].
        SetBox(Y.labels[k].box, 0, 0, w, a, d);
        if (w > yLabelWidth) yLabelWidth = w;
    }
    Y.width = yLabelWidth + Y.labelGap;
    const float yTitleHeight = 2 * (a + d) + Y.titleGap;

    diagram->legendWidth = 0;
    if (diagram->showLegend) {
        float widest = 0;
        for (int32_t i = 0; i < diagram->curveCount; ++i) {
            const float w = TextWidth(diagram->curves[i].legend);
            if (w > widest) widest = w;
        }
        diagram->legendWidth =
            widest + 3 * diagram->legendSpacing + diagram->legendGap + diagram->legendSampleLength;
    }

    // W and H are what remains after the margins, the axis bands, the reserve and the legend. Both
    // are held at 0.1 at least, so a crowded image still has a plot, even though it can then run
    // past the margins.
    float W = 1 - diagram->marginRight - diagram->marginLeft - Y.width - rightReserve - diagram->legendWidth;
    float H = 1 - diagram->marginTop - diagram->marginBottom - X.height - yTitleHeight;
    if (W <= 0.1f) W = 0.1f;
    if (H <= 0.1f) H = 0.1f;
    const float x0 = diagram->marginLeft + Y.width;
    const float y0 = diagram->marginBottom + X.height;
    const float corners[8] = {x0, y0, x0, y0 + H, x0 + W, y0 + H, x0 + W, y0};
    std::memcpy(diagram->plot, corners, sizeof corners);
    const float y1 = y0 + H;

    for (DiagramAxis *axis : {&X, &Y}) {
        const float length = axis->direction == 0 ? W : H;
        // Equal ends give scale length / min, or 1 when both are 0. For example, min = max = 2
        // with length 0.8 gives 0.4, and 0 to 0.2 over 0.8 gives 4.
        axis->offset = static_cast<float>(-axis->min);
        if (axis->max == axis->min) {
            axis->scale = axis->min == 0 ? 1.0f : length / static_cast<float>(axis->min);
        } else {
            axis->scale = length / static_cast<float>(axis->max - axis->min);
        }
    }

    X.x = x0;
    X.y = y0;
    X.width = W;
    for (int32_t k = 0; k < X.labelCount; ++k) {
        AxisNumber &label = X.labels[k];
        // Labels sit at equal steps, intervals + 1 of them from x0 to x0 + W; without intervals
        // they all start at x0.
        label.x = X.intervals > 0 ? x0 + static_cast<float>(k) * W / static_cast<float>(X.intervals) : x0;
        // The baseline lies a + labelGap below the plot, so each label's top keeps labelGap from
        // the plot's bottom edge.
        label.y = y0 - a - X.labelGap;
        SetBox(label.box, label.x, label.y, TextWidth(label.text), a, d);
    }
    const float xTitleWidth = TextWidth(X.title);
    // The title sits on the bottom of the X band, raised by the descent so that its descenders
    // stay inside.
    X.titleY = y0 - X.height + d;
    // The title is centred under the plot when it fits, and otherwise starts at x0.
    X.titleX = xTitleWidth < W ? x0 + (W - xTitleWidth) / 2 : x0;
    SetBox(X.titleBox, X.titleX, X.titleY, xTitleWidth, a, d);

    Y.x = x0;
    Y.y = y0;
    Y.height = H;
    float smallestX = x0;
    for (int32_t k = 0; k < Y.labelCount; ++k) {
        AxisNumber &label = Y.labels[k];
        const float w = label.box[4] - label.box[0];
        label.y = Y.intervals > 0 ? y0 + static_cast<float>(k) * H / static_cast<float>(Y.intervals) : y0;
        // Labels are right-aligned, ending labelGap to the left of the plot.
        label.x = x0 - w - Y.labelGap;
        SetBox(label.box, label.x, label.y, w, a, d);
        // The leftmost label start is kept so that the Y title aligns with it.
        if (k == 0 || label.x < smallestX) smallestX = label.x;
    }
    if (Y.title != nullptr) {
        Y.titleX = smallestX;
        // The Y title sits above the plot, its baseline one text row plus titleGap above the top
        // edge.
        Y.titleY = y1 + a + d + Y.titleGap;
        SetBox(Y.titleBox, Y.titleX, Y.titleY, TextWidth(Y.title), a, d);
    }
}

}  // namespace

void OGLDrawDiagram(Workspace *ws) {
    Diagram *diagram = OS->diagram;
    // Measuring text draws into the image, so the layout comes before the clear.
    AutoSizeDiagram(diagram);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const PlotArea plot = PlotOf(*diagram);
    DrawGrid(*diagram, plot);
    DrawCurves(ws, *diagram, plot);
    // DrawCurves leaves the last entry's line width set, so the frame width is set again here.
    glLineWidth(diagram->frameLineWidth);
    DrawFrame(plot.x0, plot.y0, plot.x1, plot.y1);
    DrawAxes(*diagram, plot);
    // Without a legend, AutoSizeDiagram reserved no legend width.
    if (diagram->showLegend) DrawLegend(ws, *diagram, plot);
}
