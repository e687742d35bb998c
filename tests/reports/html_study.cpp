/*
 * Builds a fixed in-memory study for the HTML report tests and offers small I/O helpers for
 * comparing output. NewWorkspace must run first: it makes the workspace WS and gives it params, a
 * unit table and a diagram config. BuildStudy then fills the params and colours through WS and
 * adds load cases, subloadcases, signals and data files with the Add helpers. Those helpers grow
 * arrays with AppendElement and copy every text with StrDup. ReadAll and Capture return file
 * contents and FILE output as strings, and FixedTime gives a repeatable timestamp.
 */
#include "html_study.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "base/memory.h"
#include "control/signal_types.h"

namespace html_test {

// Takes three parent_path steps up from the data directory that the build passes in as
// VELK_TEST_DATA_DIR.
std::filesystem::path SourceRoot() { return std::filesystem::path(VELK_TEST_DATA_DIR).parent_path().parent_path().parent_path(); }

void SetText(char *&field, const char *text) {
    // Frees the old text before storing a fresh copy, so repeated calls don't keep earlier copies.
    // The field must hold text that FreeMemo accepts.
    FreeMemo(field);
    field = StrDup(text);
}

void NewWorkspace() {
    // Each replaced workspace pointer is kept in this function-local static and is never freed
    // here, so earlier workspaces stay reachable until the process ends.
    static std::vector<Workspace *> earlier;
    if (WS != nullptr) earlier.push_back(WS);
    CreateWorkspace();
    // The lines from here on use WS as the newly created workspace and fill in its parts before
    // any builder runs.
    WS->params = GetMemoOf<GlobalParams>();
    WS->outputUnits = GetMemoOf<UnitTable>();
    WS->config = GetMemoOf<DiagramConfig>();
    WS->installDir = StrDup(SourceRoot().c_str());
    WS->htmlFile = StrDup("result_VELKrate.html");
    // Every new workspace starts with a time scale of 0.001.
    SetTimeScale(0.001);
}

// Only the time entry of the unit table changes. It needs NewWorkspace first, because outputUnits
// is set there.
void SetTimeScale(double scale) { WS->outputUnits->scale[kTypeTime] = scale; }

void SetDrawingConfig() {
    struct Row {
        const char *name;
        float r, g, b;
    };
    // If the colour table starts empty, the indices follow this order: white 0, black 1, red 2,
    // green 3, blue 4, magenta 5, lightgreen 6, lightred 7. The index fields below refer to these
    // positions.
    const Row rows[] = {{"white", 1, 1, 1},   {"black", 0, 0, 0},     {"red", 1, 0, 0},
                        {"green", 0, 0.6f, 0}, {"blue", 0, 0, 1},      {"magenta", 0.8f, 0, 0.8f},
                        {"lightgreen", 0.75f, 1, 0.75f}, {"lightred", 1, 0.8f, 0.8f}};
    DiagramConfig &c = *WS->config;
    for (const Row &row : rows) {
        // AppendElement grows the array and its count together and returns the new element.
        ColorDef *def = AppendElement(c.colors, c.colorCount);
        def->name = StrDup(row.name);
        def->r = row.r, def->g = row.g, def->b = row.b, def->a = 1;
    }
    // Indices 4, 3 and 5 are blue, green and magenta, in that order of use.
    for (int color : {4, 3, 5}) *AppendElement(c.curveColors, c.curveColorCount) = color;
    c.backgroundcolor = 0, c.foregroundcolor = 1;
    c.experimentcolor = 4, c.simulationcolor = 2, c.referencecolor = 3;
    c.innercolor = 6, c.outercolor = 7, c.intervalcolor = 1;
}

// Works on any array and count pair, so it serves both WS->loadcases and a load case's
// subloadcases.
Loadcase *AddLoadcase(Loadcase *&array, int32_t &count, const char *name, const char *description, double weight,
                      int method) {
    Loadcase *lc = AppendElement(array, count);
    lc->NAM_LC = StrDup(name);
    lc->DES_LC = StrDup(description);
    lc->WF_LC = weight;
    lc->METHOD = method;
    return lc;
}

Signal *AddSignal(Loadcase &loadcase, const char *name) {
    Signal *s = AppendElement(loadcase.signals, loadcase.signalCount);
    s->name = StrDup(name);
    return s;
}

// Signals must be added before this call: each file gets one curve per signal that already exists.
// For example, label "S101" becomes "S101.dat".
void AddDatafiles(Loadcase &loadcase, std::initializer_list<const char *> labels) {
    for (const char *label : labels) {
        Datafile *file = AppendElement(loadcase.datafiles, loadcase.datafileCount);
        file->path = StrDup((std::string(label) + ".dat").c_str());
        for (int s = 0; s < loadcase.signalCount; ++s) {
            Curve *curve = AppendElement(file->curves, file->curveCount);
            curve->label = StrDup(label);
        }
    }
    // Needs at least one label, since the last file is read here. That file's curve s becomes
    // signal s's caeCurve.
    Datafile &last = loadcase.datafiles[loadcase.datafileCount - 1];
    for (int s = 0; s < loadcase.signalCount; ++s) loadcase.signals[s].caeCurve = &last.curves[s];
}

namespace {

// Gives every signal one shared parameter set; only the weight and C1, C2 vary. C3 is their mean,
// so c1 0.8 and c2 0.9 give 0.85.
void Velk(Signal &s, double wf, double c1, double c2) {
    s.WF = wf, s.Y_norm = 52.5, s.t_min = 0.0000001, s.t_max = 120.0;
    s.g_V = 1, s.g_G = 1, s.g_P = 1, s.g_1 = 0.5, s.g_2 = 0.5, s.a_0 = 0.05, s.b_0 = 0.5;
    s.D_min = 1.2, s.D_max = 12.0, s.t_inter = 0.1;
    s.C1 = c1, s.C2 = c2, s.C3 = 0.5 * c1 + 0.5 * c2;
    s.K = 0.93, s.V = 0.87, s.G = 0.9, s.P = 0.95, s.energyRatio = 0.81, s.m0 = -3;
}

}  // namespace

// Needs NewWorkspace first. The ratings are preset rather than computed; the sled's 0.7675 equals
// 0.5·0.725 + 0.5·0.81.
void BuildStudy() {
    GlobalParams &p = *WS->params;
    p.DES_MOD = StrDup("Compact sedan FE model, release 3.2");
    p.DES_GLO = StrDup("Frontal, sled and pendulum tests");
    p.K = 2, p.K_V = 2, p.K_G = 1, p.K_P = 1;
    // snprintf keeps the copy within the fixed font arrays.
    std::snprintf(p.FONT_SMALL, sizeof p.FONT_SMALL, "12px");
    std::snprintf(p.FONT_LARGE, sizeof p.FONT_LARGE, "16px");
    p.totalResult = 0.7123;
    SetDrawingConfig();

    Loadcase *frontal = AddLoadcase(WS->loadcases, WS->loadcaseCount, "Frontal_FW56", "Full-width barrier 56 km/h",
                                    0.4, kMethodVelk);
    Velk(*AddSignal(*frontal, "11HEAD0000H3ACX"), 0.6, 0.8, 0.9);
    Velk(*AddSignal(*frontal, "11CHST0000H3ACX"), 0.4, 0.55, 0.61);
    AddDatafiles(*frontal, {"T2301", "T2302", "fw56_sim"});
    frontal->rating = 0.7;

    Loadcase *sled = AddLoadcase(WS->loadcases, WS->loadcaseCount, "Sled_40", "Sled tests of the restraints", 0.3,
                                 kMethodVelk);
    Loadcase *head = AddLoadcase(sled->subloadcases, sled->subloadcaseCount, "Head", "Head of the driver", 0.5,
                                 kMethodVelk);
    Velk(*AddSignal(*head, "11HEAD0000H3ACR"), 1.0, 0.7, 0.75);
    AddDatafiles(*head, {"S101", "sled_sim"});
    head->rating = 0.725;
    Loadcase *femur = AddLoadcase(sled->subloadcases, sled->subloadcaseCount, "Femur", "Femur forces", 0.5,
                                  kMethodIso18571);
    Signal *force = AddSignal(*femur, "11FEMRLE00H3FOZ");
    Velk(*force, 1.0, 0.96, 0.62);
    // Overrides the Velk defaults after the call; C3 becomes 0.81 instead of the mean 0.79.
    force->C3 = 0.81, force->P = 0.94, force->G = 0.58, force->V = 0.5;
    AddDatafiles(*femur, {"S101", "sled_sim"});
    femur->rating = 0.81;
    sled->rating = 0.7675;

    Loadcase *pendulum = AddLoadcase(WS->loadcases, WS->loadcaseCount, "Pendulum_thorax", "Thorax impactor",
                                     0.2, kMethodIso9790);
    Signal *thorax = AddSignal(*pendulum, "11THSP0000H3FOX");
    Velk(*thorax, 1.0, 10.0, 0.0);
    // The override makes C3 10 rather than the mean 5 of 10 and 0.
    thorax->g_1 = 1, thorax->g_2 = 0, thorax->C3 = 10.0;
    thorax->corridorFile = StrDup("corridors/thorax_force.txt");
    thorax->corridorFileCurveCount = 2;
    thorax->ratingType = kRatingPeakHigh5;
    AddDatafiles(*pendulum, {"P11", "P12", "pend_sim"});
    pendulum->rating = 10.0;

    Loadcase *oblique = AddLoadcase(WS->loadcases, WS->loadcaseCount, "Oblique_ISO", "Oblique pole", 0.1,
                                    kMethodIso18571);
    Velk(*AddSignal(*oblique, "11PELV0000H3ACY"), 1.0, 0.5, 0.4);
    AddDatafiles(*oblique, {"O7", "obl_sim"});
    oblique->rating = 0.45;
}

std::time_t FixedTime() {
    std::tm day{};
    // tm_year counts from 1900 and tm_mon from zero. tm_isdst -1 lets mktime decide daylight
    // saving, so the result is local time.
    day.tm_year = 2026 - 1900, day.tm_mon = 11, day.tm_mday = 5, day.tm_hour = 12, day.tm_isdst = -1;
    return std::mktime(&day);
}

std::string ReadAll(const std::filesystem::path &path) {
    // Binary mode keeps bytes unchanged, with no newline conversion.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// open_memstream grows a malloc'd buffer and updates buffer_ and size_ on flush or close.
Capture::Capture() { file_ = open_memstream(&buffer_, &size_); }
Capture::~Capture() {
    // The stream is closed before the buffer is freed, since the stream uses the buffer until it
    // is closed.
    if (file_ != nullptr) std::fclose(file_);
    std::free(buffer_);
}
std::string Capture::text() {
    // Flushes first, so that buffer_ and size_ cover everything written so far.
    std::fflush(file_);
    return std::string(buffer_, size_);
}

}  // namespace html_test
