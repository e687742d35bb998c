// The run's records: one workspace that owns the global parameters, the unit
// tables, the drawing configuration, the mapping rows and the load cases with
// their signals, data files and curves. Plain records with a count beside
// every array, created zero-filled by GetMemo and grown by RealloMemo, so
// every field without a stated default starts as 0, 0.0 or null.
#pragma once

#include <climits>
#include <cstdint>
#include <cstdio>

// ---------------------------------------------------------------------------
// Values that mean "not given" or "automatic". These exact numbers are
// compared against everywhere, so they live here and nowhere else.

inline constexpr double kUnset = 1e41;           // not given / automatic
inline constexpr double kUnsetLimit = 9e40;      // beyond this: unset
inline constexpr double kOpenUpperBound = 9e40;  // range checks without upper limit
inline constexpr double kFromFirstSignal = 8e40; // SIGNALS token y: take the first signal's bound
inline constexpr double kFromFirstSignalLimit = 1e40;
inline constexpr int kNotGiven = -1;             // WF_NORM, colour rows, dimWF, subloadcase METHOD
inline constexpr int kUnmatchedSignal = INT_MAX; // Curve.signalIndex before matching

// A lower bound (T_MIN, t_min, D_min, MinOrd_LC) that was not given.
inline bool IsUnsetLow(double v) { return v < -kUnsetLimit; }
// An upper bound, a weight or a normalisation value that was not given.
inline bool IsUnsetHigh(double v) { return v > kUnsetLimit; }
// A signal interval bound that takes the first signal's value (|v| in (1e40, 9e40]).
inline bool IsFromFirstSignal(double v) {
    double m = v < 0 ? -v : v;
    return m > kFromFirstSignalLimit && m <= kUnsetLimit;
}

inline constexpr int kSignalTypeRows = 41; // signal types 1..40; row 0 unused
inline constexpr int kRatingTypeCount = 6;

// RatingMethod of a (sub)load case.
enum RatingMethod : int32_t { kMethodVelk = 0, kMethodIso9790 = 1, kMethodIso18571 = 2 };

// RatingType of a signal and of the Y_NORM word.
enum RatingType : int32_t {
    kRatingCorridor = 0,
    kRatingPeak = 1,
    kRatingPeakLow5 = 2,
    kRatingPeakLow = 3,
    kRatingPeakHigh5 = 4,
    kRatingPeakHigh = 5,
};
// The rating-type words as messages list them for a user.
inline constexpr char kRatingTypeWords[] = "corridor, peak, peak_low, peak_low_5, peak_high, peak_high_5";

// ---------------------------------------------------------------------------

struct CurvePoint {
    double x;
    double y;
};

struct Curve {
    char *xName;
    char *xUnit;
    char *xPamviewUnit;
    char *yName;
    char *yUnit;
    char *yPamviewUnit;
    char *name;
    char *matchName;
    char *label;
    int32_t a4Number;
    int32_t signalType;
    int32_t pointCount;
    int32_t signalIndex;     // kUnmatchedSignal until matched
    CurvePoint *points;
    double yMin;
    double yMax;
    double resampleStep;     // the step the resampling compares with; overwritten by it
    double peakAbs;
    double largestReadStep;  // largest step of the curve as read; never overwritten by a resampling
    char *valueFile;         // the file that gave the values and their unit when that is not the data
                             // file itself (an ISO-MME channel file): messages about them name it; owned
    // Null, or the error that ends the run when a signal or a corridor takes
    // this curve: its values were read but are not the measurement (a DIAdem
    // channel whose factor or time step is missing or 0). A curve that no one
    // rates is never refused. Not owned: the workspace keeps the text
    // (Workspace.readFaults) for the whole run.
    const char *readFault;
};

struct Signal {
    char *name;
    char *corridorFile;
    char *abscissaCode;
    double WF;
    double Y_norm;
    double t_min;
    double t_max;
    int32_t tMinMode;        // 1 automatic, -1 from the first signal, 0 given
    int32_t tMaxMode;
    double g_V;
    double g_G;
    double g_P;
    double g_1;
    double g_2;
    double a_0;
    double b_0;
    double a_sigma;
    double b_sigma;
    double D_min;
    double D_max;
    double t_inter;
    Curve *meanCurve;        // owned
    Curve *caeCurve;         // not owned: points into the last data file's curves
    Curve *sigmaCurve;       // owned, freed by the corridor method
    Curve *corridorFileCurves;
    Curve *corridorCurves;   // four curves once made: inner low/upper, outer low/upper
    Curve *testCut;
    Curve *caeShifted;
    Curve *warpedTest;
    Curve *warpedCae;
    Curve *testSlope;
    Curve *caeSlope;
    int32_t corridorFileCurveCount;
    int32_t ratingType;
    int32_t timeWindow;
    double yMin;
    double yMax;
    double C1;
    double C2;
    double C3;
    double K;                // best normalised cross-correlation
    double V;
    double G;
    double P;
    double energyRatio;
    double m0;
    int32_t shiftPoints;
    int32_t smallSignalOf;
    double auxWidth;
    int32_t cfcClass;
    // Where the SIGNALS line stood, for checks that can judge it only once
    // the method or the curves are known: its control-file line, and the
    // ISO 9790 rating-type word of column 3 (a literal; null for a number,
    // x or extremum).
    int32_t controlLine;
    const char *ratingWord;
    // The control-file lines that the interval bounds were written on: the
    // SIGNALS line for a number in its own column, the T_MIN/T_MAX line for
    // x; 0 for a bound answered at a prompt.
    int32_t tMinLine;
    int32_t tMaxLine;
};

struct Datafile {
    double timeShift;
    char *path;
    char *unitSystem;
    int32_t gUnits;
    int32_t curveCount;
    Curve *curves;
    Curve *resampledCurves;
    double voltageFactor;    // 1.0: no input sets them, and 0 would wipe out such curves
    double currentFactor;
    double lengthFactor;
    double massFactor;
    double timeFactor;
    double length2Factor;
};

// Sets the fields of a data file record that do not start at zero.
void InitDatafileDefaults(Datafile *datafile);

struct Loadcase {
    char *NAM_LC;
    char *DES_LC;
    int32_t METHOD;
    int32_t datafileCount;
    int32_t signalCount;
    int32_t subloadcaseCount;
    Datafile *datafiles;
    Signal *signals;
    Loadcase *subloadcases;
    double WF_LC;
    double rating;
    double PreT_LC;
    double PostT_LC;
    double MinOrd_LC;
    double MaxOrd_LC;
    int32_t weightLine;      // control-file line of WF_LC / WF_SLC; 0 when the weight was asked for
    int32_t endLine;         // control-file line that ended the block: its END line, or the file's last
};

struct UnitTable {
    char unitText[kSignalTypeRows][256];
    double scale[kSignalTypeRows];
    int32_t dimWeightsGiven[kSignalTypeRows];
    double dimG_V[kSignalTypeRows];
    double dimG_G[kSignalTypeRows];
    double dimG_P[kSignalTypeRows];
    double dimG_1[kSignalTypeRows];
    double dimG_2[kSignalTypeRows];
    double dimWF[kSignalTypeRows];
};

struct GlobalParams {
    int32_t K;
    double D_MIN;
    double D_MAX;
    int32_t K_V;
    int32_t K_G;
    int32_t K_P;
    double G_V;
    double G_G;
    double G_P;
    double G_1;
    double G_2;
    double INT_MIN_;         // the INT_MIN keyword; the C library owns the plain name
    double A_THRES;
    double B_THRES;
    double A_EVAL;
    double MIN_NORM;
    uint8_t OUTPUT_FORMAT;
    double a_0;
    double b_0;
    double a_sigma;
    double b_sigma;
    double B_DELTA_END;
    double T_MIN;
    double T_MAX;
    int32_t timesLine;       // control-file line of T_MIN/T_MAX; 0 when the bounds were asked for
    double PreT_LC;
    double PostT_LC;
    double Y_NORM;
    char *DES_MOD;
    char *DES_GLO;
    char *curveExtension;
    int32_t maskIsoChars1to2;
    int32_t maskIsoChars11to12;
    int32_t EXPORT_CURVES;
    int32_t WF_NORM;
    int32_t yNormType;
    char ratingTypeNames[kRatingTypeCount][128];
    double totalResult;
    char FONT_SMALL[128];
    char FONT_LARGE[128];
    int32_t envelopeTests;
};

struct ColorDef {
    char *name;
    char *postName;
    float r;
    float g;
    float b;
    float a;
};

struct DiagramConfig {
    int32_t colorCount;
    int32_t curveColorCount;
    int32_t *curveColors;
    int32_t backgroundcolor;
    int32_t foregroundcolor;
    int32_t experimentcolor;
    int32_t simulationcolor;
    int32_t innercolor;
    int32_t outercolor;
    int32_t intervalcolor;
    int32_t referencecolor;
    ColorDef *colors;
    int32_t linewidth_small;
    int32_t linewidth_large;
    int32_t pointsize_small;
    int32_t pointsize_large;
};

struct UnitMapping {
    char *unitText;
    char *definition;
    int32_t signalType;
};

struct NameMapping {
    char *name;
    char **aliases;
    int32_t aliasCount;
};

struct Workspace {
    const char *currentFile;  // the control file while it is parsed, else null
    char *browser;
    const char *controlFile;  // the command-line argument itself
    char *htmlFile;
    char *installDir;
    char *hyperGraphProgram;
    char *lsPrePostProgram;
    char *pamViewProgram;
    int32_t postProcessorMode;
    char *resultFile;
    uint8_t resultFileNamed;  // 1: option -o named the result file, which is then written where the name leads
    char dateText[512];
    uint8_t noHtml;
    uint8_t startBrowser;
    uint8_t a4Session;
    UnitTable *internalUnits;
    UnitTable *outputUnits;
    DiagramConfig *config;
    GlobalParams *params;
    Loadcase *loadcases;
    int32_t loadcaseCount;
    NameMapping *nameMappings;
    int32_t nameMappingCount;
    UnitMapping *unitMappings;
    int32_t unitMappingCount;
    FILE *logFile;
    FILE *messageFile;
    FILE *a4SessionFile;
    char *paramText;          // growable (VelkCatString)
    int32_t paramTextUsed;
    int32_t paramTextCapacity;
    char *paramPassword;
    FILE *paramFile;          // the encrypted parameter file while the GLOBAL_PARAMETERS block is read; null once closed
    char *paramFileName;      // the PARAM_FILE path as the block names it; null without one
    int32_t paramsFromEncryptedFile; // 1: the global parameters came from an encrypted parameter file
    int32_t diademCurveCount;
    Curve *diademCurves;
    char **readFaults;        // the texts that Curve.readFault points at, each once
    int32_t readFaultCount;
    int32_t nextA4CurveNumber;
};

// The one workspace of the run. The messages of base/messages.h go to its
// messageFile and logFile and name its currentFile (the sink is installed
// with WS, before main).
extern Workspace *WS;

// Makes the zero-filled workspace (the A4 curve counter starts at 1) and
// stores it in WS.
Workspace *CreateWorkspace();

// ---------------------------------------------------------------------------
// Lifetimes. A record owns every text, array and curve it points to, except:
// Signal.caeCurve (points into the last data file's curves), the workspace's
// currentFile and controlFile (not copies), and Workspace.diademCurves (after
// a DIAdem read the array belongs to the caller of ReadCurves; the workspace
// only keeps pointing at it).

// Frees the texts and points of a curve and zeroes the record.
void ClearCurve(Curve *curve);
// Frees an array of count curves with everything they own; both are zeroed.
void FreeCurves(Curve *&curves, int32_t &count);
// Frees everything a load case owns (data files, signals, subloadcases) and
// zeroes the record; the record itself stays where it is.
void FreeLoadcase(Loadcase *loadcase);
// Frees the workspace in WS with everything it owns, closes the files it
// holds open and sets WS to null. Nothing happens when WS is null.
void FreeWorkspace();
