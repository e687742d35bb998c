#include "diagram/image_pass.h"

#include <GL/gl.h>
#include <GL/osmesa.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/memory.h"
#include "base/message_format.h"
#include "base/output_files.h"
#include "control/output_names.h"
#include "diagram/axis_range.h"
#include "diagram/diagram_layout.h"
#include "diagram/image_state.h"
#include "diagram/offscreen_gl.h"
#include "diagram/png_encoder.h"

OsMesaState *OS = nullptr;

namespace {

constexpr int32_t kBigWidth = 1000;
constexpr int32_t kBigHeight = 800;
constexpr int32_t kSmallWidth = 400;
constexpr int32_t kSmallHeight = 250;

int g_imagesAttempted = 0;  // WritePNG calls of the current pass

// Grows a buffer to at least `bytes`; the contents need not survive.
void EnsureCapacity(uint8_t **buffer, size_t *capacity, size_t bytes) {
    if (bytes <= *capacity) return;
    std::free(*buffer);
    *buffer = nullptr;
    *capacity = 0;
    if (bytes > static_cast<size_t>(INT32_MAX)) VelkFatal("Error in GetMemo: Can't allocate memory: %d !", -1);
    *buffer = static_cast<uint8_t *>(GetMemo(1, static_cast<int>(bytes)));
    *capacity = bytes;
}

void SetOpenGlState(const Workspace *ws) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (GLenum off : {GL_DEPTH_TEST, GL_ALPHA_TEST, GL_DITHER, GL_COLOR_MATERIAL, GL_CULL_FACE, GL_FOG,
                       GL_COLOR_LOGIC_OP, GL_STENCIL_TEST, GL_TEXTURE_2D}) {
        glDisable(off);
    }
    glAlphaFunc(GL_EQUAL, 1.0f);
    glDrawBuffer(GL_FRONT);
    glPixelTransferi(GL_MAP_COLOR, 0);
    for (GLenum scale : {GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE, GL_ALPHA_SCALE}) glPixelTransferf(scale, 1.0f);
    for (GLenum bias : {GL_RED_BIAS, GL_GREEN_BIAS, GL_BLUE_BIAS, GL_ALPHA_BIAS}) glPixelTransferf(bias, 0.0f);
    const DiagramConfig *config = ws->config;
    const int32_t row = config->backgroundcolor;
    if (config->colors != nullptr && row >= 0 && row < config->colorCount) {
        const ColorDef &c = config->colors[row];
        glClearColor(c.r, c.g, c.b, c.a);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

// One image of the current picture: size, font, legend, line widths, drawing
// and the file.
void DrawAndWrite(Workspace *ws, bool big, const char *path) {
    Diagram *diagram = OS->diagram;
    const DiagramConfig &config = *ws->config;
    const int32_t lineWidth = big ? config.linewidth_large : config.linewidth_small;
    for (int32_t i = 0; i < diagram->curveCount; ++i) diagram->curves[i].lineWidth = static_cast<float>(lineWidth);
    diagram->pointSize = big ? config.pointsize_large : config.pointsize_small;
    OsmesaResize(big ? kBigWidth : kSmallWidth, big ? kBigHeight : kSmallHeight);
    OS->fontSelector = big ? 1 : 0;
    OS->fontHeight = big ? 12 : 10;
    diagram->showLegend = big ? 1 : 0;
    if (!OS->bound) return;  // the resize or bind has said why
    OGLDrawDiagram(ws);
    WritePNG(path, OS->width, OS->height);
}

std::string ImagePath(const SignalPlace &place, Picture picture, ImageSize size) {
    return InFolder(OutputFolder::kImages, ImageFileName(place, picture, size));
}

}  // namespace

void ReadBack(int32_t width, int32_t height, uint8_t *rgb) {
    glReadBuffer(GL_FRONT);
    glPixelTransferf(GL_RED_SCALE, 1.0f);
    glPixelTransferf(GL_GREEN_SCALE, 1.0f);
    glPixelTransferf(GL_BLUE_SCALE, 1.0f);
    glPixelTransferf(GL_ALPHA_SCALE, 1.0f);
    glFlush();
    glReadPixels(0, OS->imageY, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
}

void OsmesaResize(int32_t width, int32_t height) {
    OS->width = width;
    OS->height = height;
    OS->bound = 0;
    GLint maxWidth = 0;
    GLint maxHeight = 0;
    OSMesaGetIntegerv(OSMESA_MAX_WIDTH, &maxWidth);
    OSMesaGetIntegerv(OSMESA_MAX_HEIGHT, &maxHeight);
    if (OS->width > maxWidth) {
        std::fprintf(stderr, "Error: Requested width (%d) exeeds max. width (%d), set to max.\n", OS->width, maxWidth);
        OS->width = maxWidth;
    }
    if (OS->height > maxHeight) {
        std::fprintf(stderr, "Error: Requested height (%d) exeeds max. height (%d), set to max.\n", OS->height,
                     maxHeight);
        OS->height = maxHeight;
    }
    if (OS->width <= 0 || OS->height <= 0) {
        std::fprintf(stderr, "Realloc image buffer failed!\n");
        return;
    }
    // The target keeps the size of the largest image asked for, and a smaller
    // image is drawn into its top rows through the viewport. Mesa makes new
    // render buffers whenever the bound size changes (zero-filled, and all
    // kept until the context is destroyed), which made the resizes the slowest
    // part of the pass and its memory grow with every image; binding the same
    // size again costs nothing. Mesa flips y against the target's height, so
    // only the top rows see every vertex through the same arithmetic as a
    // target of the image's own size (the files stay byte for byte the same;
    // the bottom rows move some line ends by a sub-pixel step). The buffer is
    // never freed while it may still be bound: a failed OSMesaMakeCurrent
    // keeps the old binding.
    const int32_t targetWidth = OS->width > OS->targetWidth ? OS->width : OS->targetWidth;
    const int32_t targetHeight = OS->height > OS->targetHeight ? OS->height : OS->targetHeight;
    const size_t pixels = static_cast<size_t>(OS->width) * static_cast<size_t>(OS->height);
    EnsureCapacity(&OS->readBuffer, &OS->readCapacity, pixels * 3);
    uint8_t *target = OS->imageBuffer;
    const size_t targetBytes = static_cast<size_t>(targetWidth) * static_cast<size_t>(targetHeight) * 4;
    if (target == nullptr || targetBytes > OS->imageCapacity) {
        target = nullptr;
        size_t capacity = 0;
        EnsureCapacity(&target, &capacity, targetBytes);
    }
    if (!OSMesaMakeCurrent(OS->context, target, GL_UNSIGNED_BYTE, targetWidth, targetHeight)) {
        if (target != OS->imageBuffer) FreeMemo(target);
        std::fprintf(stderr, "OSMesaMakeCurrent failed!\n");
        return;
    }
    if (target != OS->imageBuffer) {
        FreeMemo(OS->imageBuffer);
        OS->imageBuffer = target;
        OS->imageCapacity = targetBytes;
    }
    OS->targetWidth = targetWidth;
    OS->targetHeight = targetHeight;
    OS->imageY = targetHeight - OS->height;
    OS->bound = 1;
    glViewport(0, OS->imageY, OS->width, OS->height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 1.0, 0.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
}

int WritePNG(const char *path, int32_t width, int32_t height) {
    ++g_imagesAttempted;
    FILE *file = CreateOutputFile(path);
    if (file == nullptr) {
        std::fprintf(stderr, "Can't open file %s !\n", path);
        NoteFailedPng();
        return 14000;
    }
    PngJob job;
    job.file = file;
    job.path = path;
    job.width = width;
    job.height = height;
    fstat(fileno(file), &job.opened);
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
    if (PngEncodersRunning()) {
        // The workers compress while the next picture is drawn; their result
        // is not waited for (a failure is counted for the end of the pass).
        job.rgb = TakePngBuffer(bytes);
        job.pixels = job.rgb.bytes.get();
        ReadBack(width, height, job.rgb.bytes.get());
        SubmitPngJob(std::move(job));
        return 0;
    }
    EnsureCapacity(&OS->readBuffer, &OS->readCapacity, bytes);
    ReadBack(width, height, OS->readBuffer);
    job.pixels = OS->readBuffer;
    return EncodePngJob(job);
}

bool ComposePicture(Workspace *ws, Loadcase *lc, int32_t signalIndex, Picture picture) {
    if (picture == Picture::kRes && lc->METHOD == kMethodIso9790) return false;
    Signal *signal = &lc->signals[signalIndex];
    Diagram *diagram = OS->diagram;
    FillPicture(ws, lc, signalIndex, picture);
    if (picture == Picture::kExp) {
        // The tests' mean bounds the time axis, so their pre-trigger part is
        // shown even where the simulation starts later.
        SetDiagramAxisRange(diagram, lc, signal, signal->meanCurve);
        SetAxisTitles(signal->caeCurve);
        return true;
    }
    if (lc->METHOD != kMethodIso18571) {
        SetDiagramAxisRange(diagram, lc, signal, signal->meanCurve);  // the titles stay those of "exp"
        return true;
    }
    // The warped curves are drawn over their point numbers: the interval is
    // 1 … the warped test's point count while the ranges are computed.
    FreeMemo(diagram->xAxes[0].title);
    FreeMemo(diagram->yAxes[0].title);
    diagram->xAxes[0].title = StrDup("");
    diagram->yAxes[0].title = StrDup("Warpage");
    const double tMin = signal->t_min;
    const double tMax = signal->t_max;
    signal->t_min = 1.0;
    // A warped curve of no points keeps t_max and, as a missing bounding
    // curve, the ranges of the "exp" picture.
    if (signal->warpedTest != nullptr && signal->warpedTest->pointCount > 0) {
        signal->t_max = signal->warpedTest->pointCount;
    }
    SetDiagramAxisRange(diagram, lc, signal, signal->warpedTest);
    signal->t_min = tMin;
    signal->t_max = tMax;
    return true;
}

void CreateLoadcaseMesaImages(Workspace *ws, Loadcase *lc, int32_t lcIndex, int32_t subIndex, int32_t signalIndex) {
    const SignalPlace place = SignalPlace::FromIndices(lcIndex, subIndex, signalIndex);
    for (Picture picture : {Picture::kExp, Picture::kRes}) {
        if (!ComposePicture(ws, lc, signalIndex, picture)) return;
        DrawAndWrite(ws, true, ImagePath(place, picture, ImageSize::kBig).c_str());
        DrawAndWrite(ws, false, ImagePath(place, picture, ImageSize::kSmall).c_str());
        ReleasePicture(OS->diagram);
    }
}

void OpenImageContext(Workspace *ws) {
    // A second pass in one process reuses the state of the first.
    if (OS == nullptr) OS = GetMemoOf<OsMesaState>();
    const DiagramConfig *config = ws->config;
    const int32_t fg = config->foregroundcolor;
    if (config->colors != nullptr && fg >= 0 && fg < config->colorCount) {
        const ColorDef &c = config->colors[fg];
        const float foreground[4] = {c.r, c.g, c.b, c.a};
        std::memcpy(OS->foreground, foreground, sizeof foreground);
    }
    EnsureCapacity(&OS->readBuffer, &OS->readCapacity, static_cast<size_t>(kBigWidth) * kBigHeight * 3);
    EnsureCapacity(&OS->imageBuffer, &OS->imageCapacity, static_cast<size_t>(kBigWidth) * kBigHeight * 4);
    // Mesa is loaded by the first pass that draws. Without it no context is
    // created, and every image says so as a failed bind.
    std::string why;
    if (!LoadOffscreenGl(&why)) {
        std::fputs(("Error: can't load the off-screen renderer: " + why + "\n").c_str(), stderr);
    }
    OS->context = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
    OsmesaResize(kBigWidth, kBigHeight);
    SetOpenGlState(ws);
    if (OS->diagram == nullptr) {
        const float origin[2] = {0.2f, 0.2f};
        const float size[2] = {0.7f, 0.7f};
        OS->diagram = CreateDiagram(origin, size);
    }
}

void CloseImageContext() {
    // The context goes before the buffer it draws into.
    if (OS->context != nullptr) {
        if (OS->bound) glFinish();
        OSMesaDestroyContext(OS->context);
    }
    OS->context = nullptr;
    OS->bound = 0;
    FreeMemo(OS->readBuffer);
    FreeMemo(OS->imageBuffer);
    OS->readCapacity = 0;
    OS->imageCapacity = 0;
    OS->targetWidth = 0;
    OS->targetHeight = 0;
}

void VelkMesaImages() {
    Workspace *ws = WS;
    g_imagesAttempted = 0;
    TakeFailedPngCount();
    OpenImageContext(ws);
    if (PngEncoderThreads() > 0) StartPngEncoders();
    for (int32_t l = 0; l < ws->loadcaseCount; ++l) {
        Loadcase *lc = &ws->loadcases[l];
        if (lc->signalCount > 0) {
            for (int32_t s = 0; s < lc->signalCount; ++s) {
                std::fputs(".", stderr);
                CreateLoadcaseMesaImages(ws, lc, l, -1, s);
            }
            continue;
        }
        for (int32_t u = 0; u < lc->subloadcaseCount; ++u) {
            Loadcase *sub = &lc->subloadcases[u];
            for (int32_t s = 0; s < sub->signalCount; ++s) {
                std::fputs(".", stderr);
                CreateLoadcaseMesaImages(ws, sub, l, u, s);
            }
        }
    }
    FinishPngEncoders();
    CloseImageContext();
    // Each image that was not written has said so; the pass draws the rest,
    // then the run ends, so no report with missing images counts as done.
    const int failed = TakeFailedPngCount();
    if (failed > 0) VelkFatal("Error: %d of %d image files could not be written", failed, g_imagesAttempted);
}
