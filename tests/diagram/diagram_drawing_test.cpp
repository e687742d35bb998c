#include "diagram/diagram_layout.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/memory.h"
#include "diagram/axis_range.h"
#include "diagram/bitmap_text.h"
#include "diagram/image_pass.h"
#include "diagram/image_state.h"
#include "image_test_support.h"

namespace {

using diagram_test::PngImage;
using diagram_test::ReadCurrentPicture;
using diagram_test::Rgb;
using diagram_test::kRowRgb;

// Sum of the advances of a text's characters in pixels, from the font tables.
float AdvanceSum(int selector, const std::string &text) {
    float sum = 0;
    for (unsigned char c : text) {
        const BitmapGlyph *glyph = FontGlyph(SelectedFont(selector), c);
        if (glyph != nullptr) sum += glyph->advance;
    }
    return sum;
}

class DiagramDrawing : public testing::Test {
protected:
    diagram_test::Study study;
    Loadcase lc{};
    Signal signal{};

    void SetUp() override {
        OpenImageContext(&study.ws());
        lc = study.MakeLoadcase(kMethodVelk);
        signal.t_min = 0.2;
        signal.t_max = 0.6;
    }
    void TearDown() override {
        ReleasePicture(OS->diagram);
        CloseImageContext();
    }
    DiagramCurve *Add(Curve *curve, int32_t row) {
        DiagramCurve *entry = AppendElement(OS->diagram->curves, OS->diagram->curveCount);
        entry->curve = curve;
        entry->colorIndex = row;
        entry->legend = curve->label;
        entry->lineWidth = 1;
        return entry;
    }
    void Draw(bool big) {
        OsmesaResize(big ? 1000 : 400, big ? 800 : 250);
        ASSERT_EQ(OS->bound, 1);
        OS->fontSelector = big ? 1 : 0;
        OS->fontHeight = big ? 12 : 10;
        OS->diagram->showLegend = big ? 1 : 0;
        OS->diagram->pointSize = big ? 8 : 4;
        OGLDrawDiagram(&study.ws());
    }
    // Pixel column / row (from the top) of an image coordinate.
    int Px(float x) const { return static_cast<int>(std::lround(x * OS->width)); }
    int Py(float y) const { return OS->height - 1 - static_cast<int>(std::lround(y * OS->height)); }
    static bool Near(const PngImage &image, int x, int y, Rgb colour, int reach) {
        for (int dy = -reach; dy <= reach; ++dy) {
            for (int dx = -reach; dx <= reach; ++dx) {
                const int px = x + dx;
                const int py = y + dy;
                if (px < 0 || py < 0 || px >= int(image.width) || py >= int(image.height)) continue;
                if (image.At(px, py) == colour) return true;
            }
        }
        return false;
    }
};

TEST_F(DiagramDrawing, BoxStringWidthIsTheSumOfAdvances) {
    for (bool big : {true, false}) {
        OsmesaResize(big ? 1000 : 400, big ? 800 : 250);
        OS->fontSelector = big ? 1 : 0;
        OS->fontHeight = big ? 12 : 10;
        for (const std::string text : {"Time [s]", "Acceleration [m/s^2]", "0.0185", "W@%", "\xe9t\xe9"}) {
            float x0 = 0, y0 = 0, width = 0, top = 0;
            GetBoxString(text.c_str(), &x0, &y0, &width, &top);
            // Pixel advances over the width: exact in float up to one rounding.
            EXPECT_NEAR(width, AdvanceSum(OS->fontSelector, text) / OS->width, 1e-6) << text;
            EXPECT_FLOAT_EQ(x0, 0.1f);
            EXPECT_FLOAT_EQ(y0, 0.1f - 0.4f * OS->fontHeight / OS->height);
            EXPECT_FLOAT_EQ(top, 0.1f + 0.8f * OS->fontHeight / OS->height);
        }
        float x0 = 0, y0 = 0, width = 1, top = 0;
        GetBoxString(nullptr, &x0, &y0, &width, &top);
        EXPECT_EQ(width, 0.0f);
        // A text stops at its first newline; control codes do not move.
        GetBoxString("12\n345", &x0, &y0, &width, &top);
        EXPECT_NEAR(width, AdvanceSum(OS->fontSelector, "12") / OS->width, 1e-6);
        GetBoxString("1\x01\x7f\x9f" "2", &x0, &y0, &width, &top);
        EXPECT_NEAR(width, AdvanceSum(OS->fontSelector, "12") / OS->width, 1e-6);
    }
}

TEST_F(DiagramDrawing, LayoutFramePixelsCurvesAndLegend) {
    Curve *tests = study.Ramp(1.0, "test");
    Curve *simulation = study.Ramp(2.0, "simulation");
    Curve *single = study.NewCurve({{0.4, 0.5}}, "single");
    Add(tests, diagram_test::kGrey);
    Add(simulation, diagram_test::kRed);
    Add(single, diagram_test::kMagenta);
    SetDiagramAxisRange(OS->diagram, &lc, &signal, tests);
    const DiagramAxis &X = OS->diagram->xAxes[0];
    const DiagramAxis &Y = OS->diagram->yAxes[0];
    // Extent 0.2 … 1.2 inside [0.2, 0.6]: y axis 0.1 … 1.3 would be nice, x 0 … 1.
    ASSERT_EQ(X.min, 0.0);
    ASSERT_EQ(X.max, 1.0);

    for (bool big : {true, false}) {
        SCOPED_TRACE(big ? "big" : "small");
        Draw(big);
        const PngImage image = ReadCurrentPicture();
        const float height = static_cast<float>(OS->height);
        const float width = static_cast<float>(OS->width);
        const float a = 0.8f * OS->fontHeight / height;
        const float d = 0.4f * OS->fontHeight / height;
        float yLabelWidth = 0;
        for (int k = 0; k < Y.labelCount; ++k) {
            yLabelWidth = std::max(yLabelWidth, AdvanceSum(OS->fontSelector, Y.labels[k].text) / width);
        }
        const float rightReserve = AdvanceSum(OS->fontSelector, X.labels[X.labelCount - 1].text) / width;
        const float legendWidth =
            big ? AdvanceSum(1, "simulation") / width + 3 * 0.02f + 0.008f + 0.02f : 0.0f;
        const float xBand = 2 * (a + d) + 0.006f + 0.006f;
        const float x0 = 0.03f + yLabelWidth + 0.008f;
        const float y0 = 0.03f + xBand;
        const float W = 1 - 0.03f - 0.03f - (yLabelWidth + 0.008f) - rightReserve - legendWidth;
        const float H = 1 - 0.05f - 0.03f - xBand - (2 * (a + d) + 0.006f);
        // Float sums in another order: well below a pixel.
        EXPECT_NEAR(OS->diagram->plot[0], x0, 1e-5);
        EXPECT_NEAR(OS->diagram->plot[1], y0, 1e-5);
        EXPECT_NEAR(OS->diagram->plot[4], x0 + W, 1e-5);
        EXPECT_NEAR(OS->diagram->plot[5], y0 + H, 1e-5);
        EXPECT_NEAR(OS->diagram->legendWidth, legendWidth, 1e-5);

        const Rgb black{0, 0, 0};
        const Rgb white{255, 255, 255};
        // Frame: the four corners and the middle of each side, ±1 pixel.
        for (float fx : {0.0f, 0.5f, 1.0f}) {
            for (float fy : {0.0f, 0.5f, 1.0f}) {
                if (fx == 0.5f && fy == 0.5f) continue;
                if (fx != 0.0f && fx != 1.0f && fy != 0.0f && fy != 1.0f) continue;
                EXPECT_TRUE(Near(image, Px(x0 + fx * W), Py(y0 + fy * H), black, 1)) << fx << " " << fy;
            }
        }
        // Background in the image corners.
        EXPECT_EQ(image.At(0, 0), white);
        EXPECT_EQ(image.At(int(image.width) - 1, 0), white);
        EXPECT_EQ(image.At(0, int(image.height) - 1), white);
        EXPECT_EQ(image.At(int(image.width) - 1, int(image.height) - 1), white);
        // The simulation 2t lies on its mapped points inside the plot.
        for (double t = 0.05; t < 0.6; t += 0.05) {
            const float px = x0 + static_cast<float>((t - X.min) / (X.max - X.min)) * W;
            const float py = y0 + static_cast<float>((2 * t - Y.min) / (Y.max - Y.min)) * H;
            if (py > y0 + H) continue;
            EXPECT_TRUE(Near(image, Px(px), Py(py), kRowRgb[diagram_test::kRed], 2)) << t;
        }
        // The one-point curve is a square of pointSize pixels.
        int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1, count = 0;
        const Rgb magenta = kRowRgb[diagram_test::kMagenta];
        // The scissor box, one pixel of rounding either side.
        const int plotLeft = Px(x0) - 1, plotRight = Px(x0 + W) + 1;
        const int plotTop = Py(y0 + H) - 1, plotBottom = Py(y0) + 1;
        bool curveOutside = false;
        bool legendSample = false;
        for (int y = 0; y < int(image.height); ++y) {
            for (int x = 0; x < int(image.width); ++x) {
                const Rgb p = image.At(x, y);
                const bool inside = x >= plotLeft && x <= plotRight && y >= plotTop && y <= plotBottom;
                const bool curveColour = p == kRowRgb[diagram_test::kRed] || p == kRowRgb[diagram_test::kGrey] || p == magenta;
                if (!inside && curveColour) {
                    if (x > plotRight + 2) {
                        legendSample = true;
                    } else {
                        curveOutside = true;
                        ADD_FAILURE() << "curve colour at " << x << ", " << y;
                    }
                }
                if (inside && p == magenta) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                    ++count;
                }
            }
        }
        const int size = big ? 8 : 4;
        EXPECT_EQ(count, size * size);
        EXPECT_EQ(right - left + 1, size);
        EXPECT_EQ(bottom - top + 1, size);
        EXPECT_FALSE(curveOutside);
        EXPECT_EQ(legendSample, big);
        // The legend frame's left edge right of the plot, only on the big image.
        const float legendLeft = x0 + W + 0.008f;
        EXPECT_EQ(Near(image, Px(legendLeft), Py(y0 + H - 0.05f), black, 1), big);
    }
}

TEST_F(DiagramDrawing, OverlappingXLabelsAreThinnedToEverySecond) {
    // 1000.00 … 1000.50 in steps of 0.05: eleven labels of 39 pixels on a
    // small plot of about 30 pixels an interval.
    Curve *curve = study.NewCurve({{1000.0, 0.0}, {1000.5, 1.0}}, "wide");
    Add(curve, diagram_test::kRed);
    signal.t_min = 1000.0;
    signal.t_max = 1000.5;
    SetDiagramAxisRange(OS->diagram, &lc, &signal, curve);
    const DiagramAxis &X = OS->diagram->xAxes[0];
    ASSERT_EQ(X.labelCount, 11);
    ASSERT_STREQ(X.labels[1].text, "1000.05");
    Draw(false);
    const PngImage image = ReadCurrentPicture();
    const float a = 0.8f * OS->fontHeight / OS->height;
    const float d = 0.4f * OS->fontHeight / OS->height;
    for (int k = 1; k < 10; ++k) {
        const AxisNumber &label = X.labels[k];
        // Past the end of the label before it, up to the next tick.
        const int from = Px(X.labels[k - 1].box[6]) + 2;
        const int to = Px(X.labels[k + 1].x) - 2;
        int dark = 0;
        for (int y = Py(label.y + a); y <= Py(label.y - d); ++y) {
            for (int x = from; x <= to; ++x) dark += image.At(x, y) == Rgb{0, 0, 0};
        }
        EXPECT_EQ(dark > 0, k % 2 == 0) << "label " << k;
    }
}

TEST_F(DiagramDrawing, AxisTitlesFromTheCurve) {
    Curve curve{};
    curve.xName = study.Text("Time");
    curve.xUnit = study.Text("");
    curve.yName = study.Text("Force");
    curve.yUnit = study.Text("");
    SetAxisTitles(&curve);
    EXPECT_STREQ(OS->diagram->xAxes[0].title, "Time []");
    EXPECT_STREQ(OS->diagram->yAxes[0].title, "Force");
    curve.xUnit = study.Text("s");
    curve.yUnit = study.Text("kN");
    SetAxisTitles(&curve);
    EXPECT_STREQ(OS->diagram->xAxes[0].title, "Time [s]");
    EXPECT_STREQ(OS->diagram->yAxes[0].title, "Force [kN]");
    curve.xUnit = nullptr;
    curve.yName = nullptr;
    SetAxisTitles(&curve);
    EXPECT_STREQ(OS->diagram->xAxes[0].title, "Time");
    EXPECT_STREQ(OS->diagram->yAxes[0].title, "Force [kN]");
    SetAxisTitles(nullptr);
    EXPECT_STREQ(OS->diagram->xAxes[0].title, "Time");
}

// A small image is drawn into the upper-left corner of the pass's 1000 × 800
// target instead of rebinding the context at its own size. Pinned against a
// target of exactly 400 × 250 for every Y interval count (the only thing that
// moves the text rows of a small image), with curves that leave the plot on
// every side and a one-point curve: the same bytes.
TEST_F(DiagramDrawing, SmallImageInTheCornerEqualsATargetOfItsOwnSize) {
    // Long, nearly level lines across the plot at many heights: a vertex
    // whose height rounds to another sub-pixel step moves pixels all along
    // its line.
    std::vector<CurvePoint> zigzag;
    for (int j = 0; j < 80; ++j) {
        zigzag.push_back({j % 2 == 0 ? 0.02 : 0.98, -0.05 + 0.9 * j / 80.0 + 0.0013 * std::sin(7.3 * j)});
    }
    Add(study.NewCurve(zigzag, "zigzag"), diagram_test::kRed);
    std::vector<CurvePoint> wave;
    for (int i = 0; i <= 1000; ++i) {
        const double t = -0.2 + 1.4 * i / 1000.0;
        wave.push_back({t, 0.6 * std::sin(23.0 * t) + 0.37 * t});
    }
    Add(study.NewCurve(wave, "wave"), diagram_test::kGrey);
    Add(study.Ramp(7.0, "steep"), diagram_test::kGrey);
    Add(study.NewCurve({{0.33, 0.41}}, "single"), diagram_test::kMagenta);
    DiagramAxis &X = OS->diagram->xAxes[0];
    DiagramAxis &Y = OS->diagram->yAxes[0];
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        X.intervals = 13 - n;
        X.min = 0.0;
        X.max = 1.0;
        CreateAxisNumbers(&X);
        Y.intervals = n;
        Y.min = -0.1 * n;
        Y.max = 0.9;
        CreateAxisNumbers(&Y);
        OsmesaResize(1000, 800);
        Draw(false);
        ASSERT_EQ(OS->imageY, 550);
        const PngImage corner = ReadCurrentPicture();
        // Forget the target: the next bind is at the image's own size.
        OS->targetWidth = 0;
        OS->targetHeight = 0;
        Draw(false);
        ASSERT_EQ(OS->targetHeight, 250);
        ASSERT_EQ(OS->imageY, 0);
        const PngImage own = ReadCurrentPicture();
        EXPECT_TRUE(corner.rows == own.rows);
    }
}

}  // namespace
