// The worked example of the guide's ratings page, done again from the sample
// files by the rules that page states (the first grid, the thresholds, the
// second grid with the natural cubic spline, the corridor, the shift search),
// and held against both sides: every number the page quotes is the one this
// arithmetic gives, and this arithmetic gives what the program writes into
// the result file and the curve files of the same study. A page that tells a
// rule the program does not follow fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e_support.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

const fs::path kDocs = SourceDir() / "docs";
const char *const kSignal = "11HEAD0000H3ACXA";

struct Point {
    double x, y;
};
using Curve = std::vector<Point>;

// The blocks of a curve file by their names: a block begins at a line that
// name gives a name for and ends at a line that begins with end; its point
// lines hold two numbers.
std::map<std::string, Curve> Blocks(const fs::path &file,
                                    const std::function<std::optional<std::string>(const std::string &)> &name,
                                    const char *end) {
    std::map<std::string, Curve> blocks;
    std::istringstream in(ReadFile(file));
    Curve *current = nullptr;
    for (std::string line; std::getline(in, line);) {
        if (const std::optional<std::string> named = name(line)) {
            current = &blocks[*named];
        } else if (line.rfind(end, 0) == 0) {
            current = nullptr;
        } else if (current != nullptr) {
            Point p{};
            if (std::sscanf(line.c_str(), "%lf %lf", &p.x, &p.y) == 2) current->push_back(p);
        }
    }
    return blocks;
}

// The XYDATA blocks of a file by their names: "XYDATA, name", the points, "ENDATA".
std::map<std::string, Curve> XydataBlocks(const fs::path &file) {
    return Blocks(
        file,
        [](const std::string &line) {
            return line.rfind("XYDATA, ", 0) == 0 ? std::optional(line.substr(8)) : std::nullopt;
        },
        "ENDATA");
}

// The Curveplot blocks of a file by their names: "name #pts=N", the points, "endcurve".
std::map<std::string, Curve> CurveplotBlocks(const fs::path &file) {
    return Blocks(
        file,
        [](const std::string &line) {
            const size_t count = line.find(" #pts=");
            return count != std::string::npos ? std::optional(line.substr(0, count)) : std::nullopt;
        },
        "endcurve");
}

// The labels of a file's XYDATA blocks in file order.
std::vector<std::string> XydataLabels(const fs::path &file) {
    std::vector<std::string> labels;
    std::istringstream in(ReadFile(file));
    for (std::string line; std::getline(in, line);)
        if (line.rfind("XYDATA, ", 0) == 0) labels.push_back(line.substr(8));
    return labels;
}

// The step rule: the ratio's fraction is dropped unless the ratio lies within
// 2^-23 below a whole number.
double GridStep(double length, double largestStep) {
    const double r = length / largestStep;
    const double n = std::ceil(r) - r < 1.1920929e-7 ? std::ceil(r) : std::floor(r);
    return length / n;
}

// The natural cubic spline through the points, at the lattice b + k c within
// the curve's own first and last time.
Curve Spline(const Curve &p, double b, double c) {
    const size_t n = p.size();
    std::vector<double> h(n - 1), d(n - 1), m(n, 0.0), sub(n, 0.0), rhs(n, 0.0);
    for (size_t i = 0; i + 1 < n; ++i) {
        h[i] = p[i + 1].x - p[i].x;
        d[i] = (p[i + 1].y - p[i].y) / h[i];
    }
    // Second derivatives: 0 at both ends; a tridiagonal system inside.
    for (size_t i = 1; i + 1 < n; ++i) {
        const double span = h[i - 1] + h[i];
        const double lambda = h[i - 1] / span, mu = h[i] / span;
        const double den = 2 - lambda * sub[i - 1];
        sub[i] = mu / den;
        rhs[i] = (6 / span * (d[i] - d[i - 1]) - lambda * rhs[i - 1]) / den;
    }
    for (size_t i = n - 1; i-- > 1;) m[i] = rhs[i] - sub[i] * m[i + 1];
    Curve out;
    const double first = b - c * std::trunc((b - p[0].x) / c);
    size_t i = 0;
    for (int k = 0;; ++k) {
        const double x = first + k * c;
        if (x > p[n - 1].x + 1e-9 * c) break;
        while (i + 2 < n && x > p[i + 1].x) ++i;
        const double t = x - p[i].x;
        const double B = d[i] - h[i] * (2 * m[i] + m[i + 1]) / 6;
        out.push_back({x, p[i].y + B * t + m[i] / 2 * t * t + (m[i + 1] - m[i]) / (6 * h[i]) * t * t * t});
    }
    return out;
}

// A curve as read, joined linearly, at time x; false outside it.
bool Linear(const Curve &curve, double x, double *y) {
    for (size_t i = 0; i + 1 < curve.size(); ++i) {
        if (curve[i].x <= x && x <= curve[i + 1].x) {
            *y = curve[i].y + (x - curve[i].x) * (curve[i + 1].y - curve[i].y) / (curve[i + 1].x - curve[i].x);
            return true;
        }
    }
    return false;
}

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The page's running text writes a minus as −, its tables as -.
std::string Minus(const std::string &number) { return number[0] == '-' ? "−" + number.substr(1) : number; }

// Blanks and line ends count as one blank: the page wraps its lines.
std::string OneBlank(const std::string &text) {
    std::string out;
    for (char ch : text) {
        const bool blank = ch == ' ' || ch == '\n' || ch == '\t';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : ch;
    }
    return out;
}

// The curves of one signal brought onto the second grid by the page's steps
// (A_THRES 0.05, B_THRES 0.1, A_EVAL 0.1, B_DELTA_END 0, automatic bounds).
struct Prepared {
    std::vector<Curve> tests;  // as read
    Curve sim;                 // as read
    double firstStep = 0, yNorm = 0, ta = 0, tb = 0, tMin = 0, tMax = 0, step = 0;
    std::vector<Curve> resampled;  // the tests on the second grid
    Curve ref, dev, sim2;          // on the second grid
    size_t first = 0;              // the grid point at t_min: of the reference
    size_t simFirst = 0;           // and of the simulation, which may start later
};

Prepared Prepare(const std::vector<Curve> &tests, const Curve &sim) {
    Prepared e;
    e.tests = tests;
    e.sim = sim;
    std::vector<const Curve *> curves;
    for (const Curve &test : e.tests) curves.push_back(&test);
    curves.push_back(&e.sim);
    const double n = static_cast<double>(tests.size());
    auto mean = [&](double b, double c, std::vector<Curve> *resampled, Curve *dev) {
        std::vector<Curve> each;
        for (const Curve &test : e.tests) each.push_back(Spline(test, b, c));
        Curve m;
        for (size_t i = 0; i < each[0].size(); ++i) {
            double sum = 0, squares = 0;
            for (const Curve &r : each) sum += r[i].y;
            for (const Curve &r : each) squares += (r[i].y - sum / n) * (r[i].y - sum / n);
            m.push_back({each[0][i].x, sum / n});
            if (dev != nullptr) dev->push_back({each[0][i].x, std::sqrt(squares / n)});
        }
        if (resampled != nullptr) *resampled = each;
        return m;
    };

    // 1. The first grid over the shared span, with the largest step.
    double start = -1e300, end = 1e300, largest = 0;
    for (const Curve *c : curves) {
        start = std::max(start, c->front().x);
        end = std::min(end, c->back().x);
        for (size_t i = 0; i + 1 < c->size(); ++i) largest = std::max(largest, (*c)[i + 1].x - (*c)[i].x);
    }
    e.firstStep = GridStep(end - start, largest);
    const Curve ref1 = mean(start, e.firstStep, nullptr, nullptr);

    // 2. Y_norm inside the span; the thresholds over the whole reference.
    for (const Point &q : ref1)
        if (q.x >= start && q.x <= end) e.yNorm = std::max(e.yNorm, std::fabs(q.y));
    size_t k = 0;
    while (std::fabs(ref1[k].y) < 0.05 * e.yNorm) ++k;
    e.ta = ref1[k].x;
    k = ref1.size() - 1;
    while (k > 1 && std::fabs(ref1[k].y) < 0.1 * e.yNorm) --k;
    e.tb = ref1[k].x;
    e.tMin = std::max({e.ta - 0.1 * (e.tb - e.ta), ref1.front().x, e.sim.front().x});
    e.tMax = e.tb;
    if (ref1.back().x > e.tMax + 0.1 * (e.tb - e.ta)) e.tMax += 0.1 * (e.tb - e.ta);
    e.tMax = std::min(e.tMax, e.sim.back().x);

    // 3. The second grid.
    e.step = GridStep(e.tMax - e.tMin, e.firstStep);
    e.ref = mean(e.tMin, e.step, &e.resampled, &e.dev);
    e.sim2 = Spline(e.sim, e.tMin, e.step);
    while (std::fabs(e.ref[e.first].x - e.tMin) > 0.1 * e.step) ++e.first;
    while (std::fabs(e.sim2[e.simFirst].x - e.tMin) > 0.1 * e.step) ++e.simFirst;
    return e;
}

// The VELK example done again; the fields hold what the page's steps give.
struct Example : Prepared {
    double c1 = 0;
    int rated = 0, window = 0, maxShift = 0, best = 0;
    struct Shift {
        int k;
        double q, r, s, rho, ratio;
    };
    std::vector<Shift> shifts;
    double v = 0, g = 0, p = 0, c2 = 0, c3 = 0, dMin = 0, dMax = 0;
    explicit Example(Prepared prepared) : Prepared(std::move(prepared)) {}
    const Curve &t1() const { return resampled[0]; }  // the two tests on the second grid
    const Curve &t2() const { return resampled[1]; }
};

// A curve moved in time, as a data file's time shift moves it.
Curve Moved(Curve curve, double shift) {
    for (Point &p : curve) p.x += shift;
    return curve;
}

// The head of the study in the folder, its tests and its simulation moved by
// their data files' time shifts (ms).
Example Recompute(const fs::path &study, double testShift = 0, double simShift = 0) {
    Example e(Prepare({Moved(XydataBlocks(study / "test1.dat")[kSignal], testShift),
                       Moved(XydataBlocks(study / "test2.dat")[kSignal], testShift)},
                      Moved(XydataBlocks(study / "sim.dat")[kSignal], simShift)));
    const Curve &test1 = e.tests[0], &test2 = e.tests[1];
    const size_t first = e.first, simFirst = e.simFirst;

    // 4. Corridor rating, a_0 0.05, b_0 0.5, K 2, no deviation widening.
    double sum = 0;
    for (size_t i = first; i < e.ref.size() && e.ref[i].x < e.tMax + 0.1 * e.step; ++i) {
        const double y = e.ref[i].y, s = e.sim2[simFirst + i - first].y;
        const double il = y - 0.05 * e.yNorm, iu = y + 0.05 * e.yNorm;
        double ol = y - 0.5 * e.yNorm, ou = y + 0.5 * e.yNorm;
        for (const Curve *test : {&test1, &test2}) {
            double v = 0;
            if (!Linear(*test, e.ref[i].x, &v)) continue;
            if (v < ol)
                ol = v;
            else if (v > ou)
                ou = v;
        }
        double score = 0;
        if (il <= s && s <= iu)
            score = 1;
        else if (iu < s && s < ou)
            score = std::pow((ou - s) / (ou - iu), 2);
        else if (ol < s && s < il)
            score = std::pow((s - ol) / (il - ol), 2);
        sum += score;
        ++e.rated;
    }
    e.c1 = sum / e.rated;

    // 5. Shifts of the reference against the window, INT_MIN 0.8, within
    // the reference points before t_min and after the window.
    e.window = static_cast<int>((e.tMax + 0.1 * e.step - e.tMin) / e.step);
    e.maxShift = static_cast<int>((1.0 - 0.8) * e.window);
    const int before = static_cast<int>(first), after = static_cast<int>(e.ref.size() - 1 - first) - e.window;
    double bestRho = -2;
    for (int shift = -std::min(e.maxShift, before); shift <= std::min(e.maxShift, after); ++shift) {
        Example::Shift s{shift, 0, 0, 0, 0, 0};
        for (int i = 0; i < e.window; ++i) {
            const double ra = e.ref[first + shift + i].y, sb = e.sim2[simFirst + i].y;
            s.q += ra * ra;
            s.r += sb * sb;
            s.s += ra * sb;
        }
        s.rho = s.s / std::sqrt(s.q * s.r);
        s.ratio = std::min(s.q, s.r) / std::max(s.q, s.r);
        if (s.rho > bestRho) {
            bestRho = s.rho;
            e.best = static_cast<int>(e.shifts.size());
        }
        e.shifts.push_back(s);
    }
    const Example::Shift &won = e.shifts[e.best];
    e.v = std::pow((1 + won.rho) / 2, 2);
    e.g = won.ratio;
    e.dMin = 0.01 * (e.tMax - e.tMin);
    e.dMax = 0.1 * (e.tMax - e.tMin);
    const double delta = std::fabs(won.k * e.step);
    e.p = delta <= e.dMin ? 1 : delta >= e.dMax ? 0 : (e.dMax - delta) / (e.dMax - e.dMin);
    e.c2 = (e.v + e.g + e.p) / 3;
    e.c3 = 0.5 * e.c1 + 0.5 * e.c2;
    return e;
}

// A copy of docs/samples in root whose study (a folder name) is changed by
// change, when given, and rated there with args; the study's folder.
fs::path RateSample(const TempDir &root, const std::string &study, const std::vector<std::string> &args,
                    RunResult *run, const std::function<void(const fs::path &)> &change = nullptr) {
    fs::copy(kDocs / "samples", root / "samples", fs::copy_options::recursive);
    const fs::path dir = root / "samples" / study;
    if (change) change(dir);
    *run = RunWithInstallation(VELKRATE_BIN, dir, args);
    return dir;
}

TEST(WorkedExample, EveryQuotedNumberIsTheArithmeticOfTheRulesAndOfTheProgram) {
    TempDir root;
    RunResult run;
    const fs::path dir = RateSample(root, "first-study", {"study.ctl"}, &run);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Example e = Recompute(dir);
    ASSERT_EQ(e.shifts.size(), 3u);

    // The page quotes what the rules give.
    const std::string page = OneBlank(ReadFile(kDocs / "ratings.md"));
    std::vector<std::string> quotes = {
        "r = 150 / 10 = 15 and the step is 10 ms",
        "Y_norm is the largest value, " + Fixed(e.yNorm, 3) + " at 50 ms",
        "first reached at t_a = " + Fixed(e.ta, 0) + " ms",
        "last reached at t_b = " + Fixed(e.tb, 0) + " ms",
        "t_min = " + Fixed(e.tMin, 0) + " ms and t_max = " + Fixed(e.tMax, 0) + " ms",
        "`t_inter` = 72 / 7 = " + Fixed(e.step, 4) + " ms",
        "from " + Fixed(e.ref.front().x, 4) + " ms (the first grid time after 0) to " + Fixed(e.ref.back().x, 4) +
            " ms",
        "The " + std::to_string(e.rated) + " simulation points from 14 to 86 ms",
        "C1 = " + std::to_string(e.rated) + " / " + std::to_string(e.rated) + " = " + Fixed(e.c1, 1),
        "N = " + std::to_string(e.window) + " steps",
        "0.2 × 7 = " + std::to_string(e.maxShift) + ": the shifts −1, 0 and 1",
        "`K` = ρ = " + Fixed(e.shifts[e.best].rho, 5) + ", `m0` 0",
        "V = ((1 + 0.99992) / 2)² = " + Fixed(e.v, 4) + " and G = " + Fixed(e.g, 4),
        "D_min = 0.01 × 72 = " + Fixed(e.dMin, 3) + " ms and D_max = 0.1 × 72 = " + Fixed(e.dMax, 2) + " ms",
        "C2 = (0.9999 + 0.9717 + 1) / 3 = " + Fixed(e.c2, 4),
        "C3 = 0.5 × 1.0 + 0.5 × 0.9905 = " + Fixed(e.c3, 4),
        "With the two tests " + Fixed(e.t1()[2].y, 4) + " and " + Fixed(e.t2()[2].y, 4) + " the mean is " +
            Fixed(e.ref[2].y, 4) + " and the standard deviation " + Fixed(e.dev[2].y, 4),
    };
    const Curve &test1 = e.tests[0], &test2 = e.tests[1];
    for (size_t i = 0; i < test1.size() && test1[i].x <= 100; ++i)
        quotes.push_back("| " + Fixed(test1[i].x, 0) + " | " + Fixed(test1[i].y, 2) + " | " + Fixed(test2[i].y, 2) +
                         " | " + Fixed((test1[i].y + test2[i].y) / 2, 3) + " |");
    for (size_t i = 0; i < e.ref.size() && e.ref[i].x <= e.tMax + 0.1 * e.step; ++i)
        quotes.push_back("| " + Fixed(e.ref[i].x, 4) + " | " + Fixed(e.t1()[i].y, 4) + " | " + Fixed(e.t2()[i].y, 4) +
                         " | " + Fixed(e.ref[i].y, 4) + " | " + Fixed(e.dev[i].y, 4) + " | " + Fixed(e.sim2[i].y, 4) +
                         " | " + Fixed(e.sim2[i].y - e.ref[i].y, 4) + " |");
    for (const Example::Shift &s : e.shifts)
        quotes.push_back("| " + std::to_string(s.k) + " | " + Fixed(s.q, 1) + " | " + Fixed(s.r, 1) + " | " +
                         Fixed(s.s, 1) + " | " + Fixed(s.rho, 4) + " | " + Fixed(s.ratio, 4) + " |");
    for (const std::string &quote : quotes)
        EXPECT_NE(page.find(OneBlank(quote)), std::string::npos) << "ratings.md does not quote: " << quote;

    // The program's result file: four decimals are printed, so the hand
    // result may lie half a unit of the fourth decimal away.
    const std::string result = ReadFile(dir / "result_VELKrate.txt");
    const std::vector<std::string> rows = ResultRows(result, kSignal);
    ASSERT_EQ(rows.size(), 2u);
    const std::vector<std::string> parameters = Fields(rows[0]), ratings = Fields(rows[1]);
    ASSERT_EQ(parameters.size(), 17u);
    ASSERT_EQ(ratings.size(), 11u);
    const struct {
        const char *name;
        const std::string &printed;
        double computed;
    } fields[] = {
        {"Y_norm", parameters[2], e.yNorm}, {"t_min", parameters[3], e.tMin}, {"t_max", parameters[4], e.tMax},
        {"D_min", parameters[15], e.dMin},  {"D_max", parameters[16], e.dMax}, {"C1", ratings[1], e.c1},
        {"C2", ratings[2], e.c2},           {"C3", ratings[3], e.c3},          {"K", ratings[4], e.shifts[e.best].rho},
        {"m0", ratings[5], 0.0},            {"V", ratings[7], e.v},            {"G", ratings[8], e.g},
        {"P", ratings[9], e.p},             {"t_inter", ratings[10], e.step},
    };
    for (const auto &field : fields)
        EXPECT_NEAR(std::stod(field.printed), field.computed, 0.50001e-4) << field.name;
    const size_t at = result.find("Loadcase Rating:");
    ASSERT_NE(at, std::string::npos);
    const double chest = std::stod(Fields(ResultRows(result, "11CHST0000H3DSXB")[1])[3]);
    const double loadcase = (0.6 * e.c3 + 0.4 * chest) / (0.6 + 0.4);
    // The chest's C3 is taken as printed, rounded to 4 decimals: 0.4 of half a unit more.
    EXPECT_NEAR(std::stod(result.substr(at + 16)), loadcase, 0.50001e-4 + 0.2e-4);
    EXPECT_NE(page.find("0.7778) / (0.6 + 0.4) = " + Fixed(loadcase, 4)), std::string::npos);

    // The program's curve files: the reference (the signal's block) and the
    // simulation (labelled by its file, sim.dat) on the second grid, written
    // with 7 significant digits.
    const Curve reference = XydataBlocks(dir / "curves" / "lc1_sig1_exp.dat")[kSignal];
    const Curve simulation = XydataBlocks(dir / "curves" / "lc1_sig1_res.dat")["sim"];
    ASSERT_EQ(reference.size(), e.ref.size());
    ASSERT_EQ(simulation.size(), e.sim2.size());
    for (size_t i = 0; i < e.ref.size(); ++i) {
        SCOPED_TRACE(e.ref[i].x);
        EXPECT_NEAR(reference[i].x, e.ref[i].x, 1e-5 * std::fabs(e.ref[i].x));
        EXPECT_NEAR(reference[i].y, e.ref[i].y, 1e-6 * std::max(1.0, std::fabs(e.ref[i].y)));
        EXPECT_NEAR(simulation[i].y, e.sim2[i].y, 1e-6 * std::max(1.0, std::fabs(e.sim2[i].y)));
    }
}

// The ISO/TS 18571 steps of the page, done again on the two-methods sample
// (the first test alone against the simulation, INT_MIN 0.8): the shift
// search by Pearson correlation, Ep, the cut curves, the warping with its
// band (w = 0 for the head's 8 points, 1 for the chest's 11) and Em, the
// slopes smoothed over up to 9 values and Es, and the corridor score Z.
struct IsoScores {
    double z = 0, rho = -2, ep = 0, em = 0, es = 0, r = 0;
    int m0 = 0;
};

double Pearson(const Curve &a, size_t from, const Curve &b, size_t bFrom, size_t count, bool *valid) {
    double ma = 0, mb = 0;
    for (size_t j = 0; j < count; ++j) {
        ma += a[from + j].y;
        mb += b[bFrom + j].y;
    }
    ma /= static_cast<double>(count);
    mb /= static_cast<double>(count);
    double m = 0, t = 0, o = 0;
    for (size_t j = 0; j < count; ++j) {
        const double da = a[from + j].y - ma, db = b[bFrom + j].y - mb;
        m += da * da;
        t += db * db;
        o += da * db;
    }
    *valid = std::sqrt(m * t) > 1e-20;
    return *valid ? o / std::sqrt(m * t) : 0;
}

std::vector<double> SmoothedSlopes(const Curve &c) {
    const int n = static_cast<int>(c.size());
    std::vector<double> d(n), out(n);
    for (int i = 0; i < n; ++i) {
        const int lo = i == 0 ? 0 : (i == n - 1 ? n - 2 : i - 1), hi = i == 0 ? 1 : (i == n - 1 ? n - 1 : i + 1);
        d[i] = (c[hi].y - c[lo].y) / (c[hi].x - c[lo].x);
    }
    for (int i = 0; i < n; ++i) {
        const int h = std::min({4, i, n - 1 - i});
        double sum = 0;
        for (int k = i - h; k <= i + h; ++k) sum += d[k];
        out[i] = sum / (2 * h + 1);
    }
    return out;
}

IsoScores RateIso(const Prepared &e) {
    IsoScores out;
    const Curve &test = e.ref, &sim = e.sim2;
    const size_t at = e.first;
    // Z: inner 0.05, outer 0.5 of Y_norm, exponent 2, over t_min .. t_max.
    double sum = 0;
    int rated = 0;
    for (size_t i = at; i < test.size() && test[i].x < e.tMax + 0.1 * e.step; ++i, ++rated) {
        const double d = std::fabs(sim[i].y - test[i].y), inner = 0.05 * e.yNorm, outer = 0.5 * e.yNorm;
        sum += d <= inner ? 1 : d < outer ? std::pow((outer - d) / (outer - inner), 2) : 0;
    }
    out.z = sum / rated;

    const int v = static_cast<int>((e.tMax + 0.1 * e.step - e.tMin) / e.step);
    const int points = v + 1;
    const int maxShift = static_cast<int>((1 - 0.8) * v + 0.001);
    for (int i = 0; i <= maxShift; ++i) {  // the test shifted forward
        bool valid = false;
        const double r = Pearson(test, at + i, sim, at, points - i, &valid);
        if (valid && r > out.rho) out.rho = r, out.m0 = i;
    }
    for (int k = 0; k <= maxShift; ++k) {  // the simulation shifted forward
        bool valid = false;
        const double r = Pearson(sim, at + k, test, at, points - k, &valid);
        if (valid && (r > out.rho || (std::fabs(r - out.rho) < 1e-6 && k < std::abs(out.m0)))) out.rho = r, out.m0 = -k;
    }
    const double s = std::abs(out.m0), a = (1 - 0.8) * v, b = (1 - 0.8) * (v + 1);
    out.ep = out.m0 == 0 ? 1 : s >= a ? 0 : (b - s) / b;

    // The cut curves, paired point by point on the test's times.
    const int n = points - std::abs(out.m0);
    Curve cutTest, cutSim;
    for (int j = 0; j < n; ++j) {
        cutTest.push_back(test[at + std::max(out.m0, 0) + j]);
        cutSim.push_back({cutTest.back().x, sim[at + std::max(-out.m0, 0) + j].y});
    }

    // Warping: costs in the band, totals, the path back with its tie order.
    const int w = static_cast<int>(std::ceil(0.1 * n)) - 1;
    const double outside = 1e30;
    std::vector<std::vector<double>> total(n, std::vector<double>(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            total[i][j] = std::abs(i - j) <= w ? std::pow(cutSim[j].y - cutTest[i].y, 2) : outside;
    for (int j = 1; j < n; ++j) total[0][j] += total[0][j - 1];
    for (int i = 1; i < n; ++i) total[i][0] += total[i - 1][0];
    for (int j = 1; j < n; ++j)
        for (int i = 1; i < n; ++i) total[i][j] += std::min({total[i - 1][j], total[i][j - 1], total[i - 1][j - 1]});
    auto cell = [&](int i, int j) { return std::abs(i - j) <= w ? total[i][j] : 1e90; };
    double difference = 0, reference = 0;
    for (int i = n - 1, j = n - 1;;) {
        difference += std::fabs(cutSim[j].y - cutTest[i].y);
        reference += std::fabs(cutTest[i].y);
        if (i == 0 && j == 0) break;
        if (i == 0) {
            --j;
        } else if (j == 0) {
            --i;
        } else {
            const double left = cell(i, j - 1), up = cell(i - 1, j), diagonal = cell(i - 1, j - 1);
            if (left <= up && left <= diagonal)
                --j;
            else if (up <= diagonal)
                --i;
            else
                --i, --j;
        }
    }
    const double em = difference / reference;
    out.em = em <= 0.5 ? 1 - em / 0.5 : 0;

    const std::vector<double> slopeTest = SmoothedSlopes(cutTest), slopeSim = SmoothedSlopes(cutSim);
    double slopeDifference = 0, slopeReference = 0;
    for (int j = 0; j < n; ++j) {
        slopeDifference += std::fabs(slopeSim[j] - slopeTest[j]);
        slopeReference += std::fabs(slopeTest[j]);
    }
    const double es = slopeDifference / slopeReference;
    out.es = es <= 2 ? 1 - es / 2 : 0;
    out.r = 0.4 * out.z + 0.2 * out.ep + 0.2 * out.em + 0.2 * out.es;
    return out;
}

TEST(WorkedExample, IsoScoresFollowTheStepsThePageGives) {
    TempDir root;
    RunResult run;
    const fs::path dir = RateSample(root, "two-methods", {"study.ctl"}, &run);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string result = ReadFile(dir / "result_VELKrate.txt");
    const fs::path curves = dir.parent_path() / "first-study";
    for (const char *signal : {"11HEAD0000H3ACXA", "11CHST0000H3DSXB"}) {
        SCOPED_TRACE(signal);
        const Prepared e =
            Prepare({XydataBlocks(curves / "test1.dat")[signal]}, XydataBlocks(curves / "sim.dat")[signal]);
        const IsoScores scores = RateIso(e);
        const std::vector<std::string> rows = ResultRows(result, signal);
        ASSERT_EQ(rows.size(), 4u);  // the VELK subloadcase's two rows, then the ISO/TS 18571 ones
        const std::vector<std::string> iso = Fields(rows[3]);
        ASSERT_EQ(iso.size(), 11u);
        EXPECT_EQ(std::stoi(iso[5]), scores.m0);
        // Four decimals are printed: half a unit of the fourth decimal apart.
        const struct {
            const char *name;
            const std::string &printed;
            double computed;
        } fields[] = {{"Z", iso[3], scores.z},   {"rho", iso[4], scores.rho}, {"Ep", iso[6], scores.ep},
                      {"Em", iso[7], scores.em}, {"Es", iso[8], scores.es},   {"R", iso[9], scores.r}};
        for (const auto &field : fields)
            EXPECT_NEAR(std::stod(field.printed), field.computed, 0.50001e-4) << field.name;
    }
}

// The guide's list of exported curves for the head of the first study: each
// file's curves in order, the tests as read, the reference and the
// generated limits on the second grid, cc_reference moved by -m0 x t_inter,
// and the interval marks; the page's rows are built from the same arithmetic.
TEST(WorkedExample, ExportedCurvesAreTheOnesThePageLists) {
    TempDir root;
    RunResult run;
    const fs::path dir = RateSample(root, "first-study", {"study.ctl"}, &run);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Example e = Recompute(dir);
    const int m0 = e.shifts[e.best].k;  // the reference's shift: negative for a late simulation
    const std::vector<std::string> limits = {"limit_inn_low", "limit_inn_upp", "limit_out_low", "limit_out_upp"};
    std::vector<std::string> exp = {"test1", "test2", kSignal, "cc_reference"}, res = {kSignal, "sim", "cc_reference"};
    for (const std::string &limit : limits) exp.push_back(limit), res.push_back(limit);
    for (const char *mark : {"t_min", "t_max"}) exp.push_back(mark), res.push_back(mark);
    const fs::path expFile = dir / "curves" / "lc1_sig1_exp.dat", resFile = dir / "curves" / "lc1_sig1_res.dat";
    EXPECT_EQ(XydataLabels(expFile), exp);
    EXPECT_EQ(XydataLabels(resFile), res);

    // Times to 7 significant digits; values by the worked example's own tolerance.
    std::map<std::string, Curve> blocks = XydataBlocks(expFile);
    const auto near = [](double written, double computed) {
        return std::fabs(written - computed) <= 1e-6 * std::max(1.0, std::fabs(computed));
    };
    for (size_t t = 0; t < 2; ++t) {
        const Curve &written = blocks[exp[t]];
        ASSERT_EQ(written.size(), e.tests[t].size()) << exp[t];
        for (size_t i = 0; i < written.size(); ++i) EXPECT_TRUE(near(written[i].y, e.tests[t][i].y)) << exp[t] << i;
    }
    const Curve &cc = blocks["cc_reference"], &inner = blocks["limit_inn_low"], &upper = blocks["limit_inn_upp"];
    ASSERT_EQ(cc.size(), e.ref.size());
    ASSERT_EQ(inner.size(), e.ref.size());
    ASSERT_EQ(upper.size(), e.ref.size());
    for (size_t i = 0; i < e.ref.size(); ++i) {
        SCOPED_TRACE(e.ref[i].x);
        EXPECT_TRUE(near(cc[i].x, e.ref[i].x - m0 * e.step));
        EXPECT_TRUE(near(cc[i].y, e.ref[i].y));
        EXPECT_TRUE(near(inner[i].y, e.ref[i].y - 0.05 * e.yNorm));
        EXPECT_TRUE(near(upper[i].y, e.ref[i].y + 0.05 * e.yNorm));
    }
    for (const auto &[mark, t] : {std::pair<const char *, double>{"t_min", e.tMin}, {"t_max", e.tMax}}) {
        const Curve &written = blocks[mark];
        ASSERT_EQ(written.size(), 2u) << mark;
        EXPECT_TRUE(near(written[0].x, t) && near(written[1].x, t * 1.0001)) << mark;
    }

    const std::string page = OneBlank(ReadFile(kDocs / "ratings.md"));
    const std::string grid = " | " + std::to_string(e.ref.size()) + " | " + Fixed(e.ref.front().x, 4) + " | " +
                             Fixed(e.ref.back().x, 4) + " | ";
    std::vector<std::string> quotes = {
        "| `" + std::string(kSignal) + "`" + grid + "the reference on the grid " + Fixed(e.tMin, 0) + " + k × " +
            Fixed(e.step, 4) + " ms |",
        "| `cc_reference`" + grid + "the reference, unmoved: `m0` is " + std::to_string(m0) + " |",
        "| `limit_inn_low`, `limit_inn_upp`" + grid + "the reference ∓ " + Fixed(0.05 * e.yNorm, 4) + " g |",
        "| `limit_out_low`, `limit_out_upp`" + grid + "the reference ∓ " + Fixed(0.5 * e.yNorm, 3) +
            " g, widened to hold the tests |",
        "| `t_min` | 2 | " + Fixed(e.tMin, 0) + " | " + Fixed(e.tMin * 1.0001, 4) + " | the interval's start |",
        "| `t_max` | 2 | " + Fixed(e.tMax, 0) + " | " + Fixed(e.tMax * 1.0001, 4) + " | the interval's end |",
        "`sim` (the simulation, " + std::to_string(e.sim2.size()) + " points on the same grid)",
        "at " + Fixed(e.ref[2].x, 4) + " ms the reference is " + Fixed(e.ref[2].y, 4) + " g and the simulation " +
            Fixed(e.sim2[2].y, 4) + " g",
    };
    for (size_t t = 0; t < 2; ++t)
        quotes.push_back("| `" + exp[t] + "` | " + std::to_string(e.tests[t].size()) + " | " +
                         Fixed(e.tests[t].front().x, 0) + " | " + Fixed(e.tests[t].back().x, 0) + " | " + exp[t] +
                         ".dat as read |");
    for (const std::string &quote : quotes)
        EXPECT_NE(page.find(OneBlank(quote)), std::string::npos) << "ratings.md does not quote: " << quote;
}

// cc_reference in an XYDATA file: the reference's points are picked from
// time 0 on (and up to 200) before they are moved by -m0 x t_inter. The first
// study with its tests 20 ms earlier (the simulation late: m0 -1, and the
// reference reaches before time 0) and with its simulation 20 ms earlier (m0
// 1: the block starts before time 0), done again by the page's rules.
TEST(WorkedExample, CcReferenceIsTheReferenceFromTimeZeroMovedByTheShift) {
    const std::string page = OneBlank(ReadFile(kDocs / "ratings.md"));
    const struct {
        const char *what;
        const char *file;  // the data file whose time shift becomes -0.02 s
        const char *also;  // a second one, or null
        double testShift, simShift;
    } rows[] = {
        {"tests 20 ms earlier", "test1.dat", "test2.dat", -20, 0},
        {"simulation 20 ms earlier", "sim.dat", nullptr, 0, -20},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        TempDir root;
        RunResult run;
        const fs::path dir = RateSample(root, "first-study", {"study.ctl"}, &run, [&row](const fs::path &at) {
            std::string text = ReadFile(at / "study.ctl");
            for (const char *file : {row.file, row.also}) {
                if (file == nullptr) continue;
                const std::string line = std::string("\n") + file + " 0 ";
                const size_t found = text.find(line);
                ASSERT_NE(found, std::string::npos);
                text.replace(found, line.size(), std::string("\n") + file + " -0.02 ");
            }
            WriteFile(at / "study.ctl", text);
        });
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const Example e = Recompute(dir, row.testShift, row.simShift);
        const int m0 = e.shifts[e.best].k;
        const std::vector<std::string> ratings = Fields(ResultRows(ReadFile(dir / "result_VELKrate.txt"), kSignal)[1]);
        ASSERT_EQ(ratings.size(), 11u);
        EXPECT_EQ(ratings[5], Fixed(m0, 1));
        // Four decimals are printed.
        EXPECT_NEAR(std::stod(ratings[10]), e.step, 0.50001e-4);

        // The reference's points from time 0 on, moved; and what moving first would keep.
        Curve picked, movedFirst;
        for (const Point &p : e.ref) {
            if (p.x > -1e-7 && p.x <= 200) picked.push_back({p.x - m0 * e.step, p.y});
            if (p.x - m0 * e.step > -1e-7 && p.x <= 200) movedFirst.push_back({p.x - m0 * e.step, p.y});
        }
        for (const char *file : {"lc1_sig1_exp.dat", "lc1_sig1_res.dat"}) {
            const Curve written = XydataBlocks(dir / "curves" / file)["cc_reference"];
            ASSERT_EQ(written.size(), picked.size()) << file;
            // 7 significant digits are written.
            for (size_t i = 0; i < picked.size(); ++i) {
                EXPECT_NEAR(written[i].x, picked[i].x, 1e-6 * std::max(1.0, std::fabs(picked[i].x))) << file << i;
                EXPECT_NEAR(written[i].y, picked[i].y, 1e-6 * std::max(1.0, std::fabs(picked[i].y))) << file << i;
            }
        }
        std::string quote;
        if (m0 < 0) {
            ASSERT_NE(movedFirst.size(), picked.size());  // the example shows the difference
            quote = "has `m0` `" + ratings[5] + "` and `t_inter` `" + ratings[10] + "`: its reference has " +
                    std::to_string(e.ref.size()) + " points from " + Minus(Fixed(e.ref.front().x, 0)) + " to " +
                    Fixed(e.ref.back().x, 0) + " ms, and `cc_reference` holds the " + std::to_string(picked.size()) +
                    " from " + Fixed(picked.front().x + m0 * e.step, 0) + " ms, moved to " +
                    Fixed(picked.front().x, 0) + " … " + Fixed(picked.back().x, 0) + " ms (moved first, it would hold " +
                    std::to_string(movedFirst.size()) + " from " + Fixed(movedFirst.front().x, 0) + " ms)";
        } else {
            ASSERT_LT(picked.front().x, 0);
            quote = "`m0` is `" + ratings[5] + "` and `cc_reference` starts at " +
                    Fixed(picked.front().x + m0 * e.step, 4) + " − " + Fixed(m0 * e.step, 4) + " = " +
                    Minus(Fixed(picked.front().x, 4)) + " ms, before time 0";
        }
        EXPECT_NE(page.find(OneBlank(quote)), std::string::npos) << "ratings.md does not quote: " << quote;
    }
}

// The ISO 9790 numbers of the page, done again from the biofidelity sample by
// the rules it states (the peak among the curve's own points in the interval,
// the widest distance W between the corridor's limits, the curve compared at
// its own points inside the limits' span), and held against runs of the
// sample changed as the page says.
double PeakPoints(const Curve &curve, double tMin, double tMax, const std::string &type, double low, double high,
                  double *peak, double *peakTime) {
    *peak = -1e30;
    for (const Point &p : curve)
        if (p.x >= tMin && p.x <= tMax && p.y >= *peak) *peak = p.y, *peakTime = p.x;
    if (type == "peak_high_5") return *peak <= low ? 10 : *peak <= 2 * low ? 5 : 0;
    const double width = high - low;  // peak in a value window [low, high]
    if (*peak >= low && *peak <= high) return 10;
    return *peak > high + width || *peak < low - width ? 0 : 5;
}

double CorridorPoints(const Curve &curve, const Curve &lower, const Curve &upper, double width, int *compared) {
    const double start = std::min(lower.front().x, upper.front().x), end = std::max(lower.back().x, upper.back().x);
    double points = 10;
    *compared = 0;
    for (const Point &p : curve) {
        if (p.x < start || p.x > end) continue;
        ++*compared;
        double lo = -1e41, hi = 1e41;
        Linear(lower, p.x, &lo);
        Linear(upper, p.x, &hi);
        if (p.y < lo - width || p.y > hi + width) return 0;
        if (p.y < lo || p.y > hi) points = 5;
    }
    return points;
}

TEST(WorkedExample, Iso9790IntervalsDistancesAndRowsFollowThePage) {
    const fs::path sample = kDocs / "samples" / "biofidelity";
    std::map<std::string, Curve> curves = XydataBlocks(sample / "pendulum.dat");
    std::map<std::string, Curve> corridor = XydataBlocks(sample / "pendulum_force.dat");
    const Curve &lower = corridor["lower limit"], &upper = corridor["upper limit"];
    double width = 0;
    std::string apart, at;
    for (const auto &[from, to] : {std::pair{&lower, &upper}, std::pair{&upper, &lower}})
        for (const Point &p : *from) {
            double y = 0;
            if (Linear(*to, p.x, &y)) width = std::max(width, std::fabs(p.y - y));
        }
    for (const Point &p : lower) {
        double y = 0;
        ASSERT_TRUE(Linear(upper, p.x, &y));
        apart += (apart.empty() ? "" : ", ") + Fixed(y - p.y, 1);
        at += (at.empty() ? "" : ", ") + Fixed(p.x, 0);
    }
    double largestStep = 0;
    const Curve &force = curves["D0PEND0000WSFOYA"];
    for (size_t i = 0; i + 1 < force.size(); ++i) largestStep = std::max(largestStep, force[i + 1].x - force[i].x);
    double atLow = 0, atHigh = 0, forceAt = 0;
    ASSERT_TRUE(Linear(lower, 25, &atLow) && Linear(upper, 25, &atHigh) && Linear(force, 25, &forceAt));
    int compared = 0;
    ASSERT_EQ(CorridorPoints(force, lower, upper, width, &compared), 10);

    const std::string page = OneBlank(ReadFile(kDocs / "ratings.md"));
    std::vector<std::string> quotes = {
        "limits lie " + apart.substr(0, apart.rfind(", ")) + " and" + apart.substr(apart.rfind(",") + 1) +
            " kN apart at " + at.substr(0, at.rfind(", ")) + " and" + at.substr(at.rfind(",") + 1) +
            " ms, so W = " + Fixed(width, 1) + " kN",
        "(" + std::to_string(force.size()) + " points every 5 ms) is compared at its " + std::to_string(compared) +
            " points from 0 to 40 ms: at 25 ms it reads " + Fixed(forceAt, 2) + " kN, between the limits " +
            Fixed(atLow, 2) + " and " + Fixed(atHigh, 2) + " kN there",
        "(the file's own step: " + Fixed(largestStep, 0) + " ms in the sample)",
        "the pendulum force with t_min 10 and t_max 30 still shows `0.0` and `40.0`",
    };

    // Runs of the sample changed as the page says: the printed interval and
    // points against the rules' points.
    const struct {
        const char *file, *from, *to, *signal, *tMin, *tMax;
        const char *said = "";  // the page's words between the distance and the points
    } rows[] = {
        {"study.ctl", "11THSP0100WSACYA 0.3 peak_high_5 x     x ", "11THSP0100WSACYA 0.3 peak_high_5 22    x ",
         "11THSP0100WSACYA", "22.0", "50.0"},
        {"study.ctl", "11TRRI0200WSDSYA 0.3 peak        x     x ", "11TRRI0200WSDSYA 0.3 peak        x     15",
         "11TRRI0200WSDSYA", "0.0", "15.0"},
        {"study.ctl", "D0PEND0000WSFOYA 0.4 corridor    x     x ", "D0PEND0000WSFOYA 0.4 corridor    10    30",
         "D0PEND0000WSFOYA", "0.0", "40.0"},
        {"pendulum.dat", "25.0   4.17\n", "25.0   5.70\n", "D0PEND0000WSFOYA", "0.0", "40.0",
         " the upper limit, the signal would get "},
        {"pendulum.dat", "25.0   4.17\n", "25.0   6.50\n", "D0PEND0000WSFOYA", "0.0", "40.0", ", "},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.to);
        TempDir root;
        RunResult run;
        const fs::path dir = RateSample(root, "biofidelity", {"-p", "study.ctl"}, &run, [&row](const fs::path &at) {
            std::string text = ReadFile(at / row.file);
            const size_t found = text.find(row.from);
            ASSERT_NE(found, std::string::npos);
            WriteFile(at / row.file, text.replace(found, std::strlen(row.from), row.to));
        });
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> printed = ResultRows(ReadFile(dir / "result_VELKrate.txt"), row.signal);
        ASSERT_EQ(printed.size(), 2u);
        const std::vector<std::string> parameters = Fields(printed[0]), results = Fields(printed[1]);
        ASSERT_EQ(parameters.size(), 17u);
        EXPECT_EQ(parameters[3], row.tMin);
        EXPECT_EQ(parameters[4], row.tMax);

        const Curve curve = XydataBlocks(dir / "pendulum.dat")[row.signal];
        double points = 0, peak = 0, peakTime = 0;
        if (std::string(row.signal) == "D0PEND0000WSFOYA") {
            points = CorridorPoints(curve, lower, upper, width, &compared);
            double y = 0;
            ASSERT_TRUE(Linear(curve, 25, &y));
            if (y != forceAt)
                quotes.push_back(Fixed(y, 2) + " kN, " + Fixed(y - atHigh, 2) + " kN above" + row.said +
                                 Fixed(points, 0) + " points");
        } else if (std::string(row.signal) == "11THSP0100WSACYA") {
            const double limit = XydataBlocks(dir / "t1_acceleration.dat")["highest peak"].back().y;
            points = PeakPoints(curve, 22, 50, "peak_high_5", limit, 0, &peak, &peakTime);
            quotes.push_back("with t_min 22 has its peak of " + Fixed(peak, 2) + " g at " + Fixed(peakTime, 0) +
                             " ms, below the limit of " + Fixed(limit, 0) + " g: " + Fixed(points, 0) +
                             " points instead of 5");
        } else {
            std::map<std::string, Curve> window = XydataBlocks(dir / "rib_deflection.dat");
            const double low = window["lowest peak"].front().y, high = window["highest peak"].front().y;
            points = PeakPoints(curve, 0, 15, "peak", low, high, &peak, &peakTime);
            quotes.push_back("with t_max 15 has its peak of " + Fixed(peak, 2) + " mm at " + Fixed(peakTime, 0) +
                             " ms, below the window of " + Fixed(low, 0) + " to " + Fixed(high, 0) +
                             " mm but within " + Fixed(high - low, 0) + " mm of it: " + Fixed(points, 0) + " points");
        }
        EXPECT_EQ(std::stod(results[1]), points);
    }
    for (const std::string &quote : quotes)
        EXPECT_NE(page.find(OneBlank(quote)), std::string::npos) << "ratings.md does not quote: " << quote;
}

// The limit lines of the biofidelity sample in its exported curves. A level
// line runs from the earlier of the limit file's first time and t_min to the
// later of its last time and t_max; XYDATA writes no point at a negative
// time, Curveplot every point. Runs of the sample changed as the page says.
TEST(WorkedExample, Iso9790LimitLinesRunFromTheLimitFileOrTheInterval) {
    const fs::path sample = kDocs / "samples" / "biofidelity";
    std::map<std::string, Curve> t1 = XydataBlocks(sample / "t1_acceleration.dat");
    std::map<std::string, Curve> rib = XydataBlocks(sample / "rib_deflection.dat");
    const Curve &level = t1["highest peak"], &low = rib["lowest peak"], &high = rib["highest peak"];
    const double width = high.front().y - low.front().y;  // the window's width widens it outwards
    const struct Line {
        const char *label;
        const Curve *file;
        double y;
    } ribLines[] = {{"limit_inn_low", &low, low.front().y},
                    {"limit_inn_upp", &high, high.front().y},
                    {"limit_out_low", &low, low.front().y - width},
                    {"limit_out_upp", &high, high.front().y + width}};
    const Line t1Line = {"t1_acceleration", &level, level.front().y};
    // The extremes of a signal's curve in the data file; its limit levels widen them.
    std::map<std::string, Curve> curves = XydataBlocks(sample / "pendulum.dat");
    auto extremes = [&curves](const char *signal, double lowest, double highest) {
        for (const Point &p : curves[signal]) lowest = std::min(lowest, p.y), highest = std::max(highest, p.y);
        return std::pair<double, double>{lowest, highest};
    };
    const auto ribRange = extremes("11TRRI0200WSDSYA", low.front().y - width, high.front().y + width);
    const auto t1Range = extremes("11THSP0100WSACYA", level.front().y, level.front().y);

    using Edits = std::vector<std::pair<std::string, std::string>>;
    const Edits earlier = {{"pendulum.dat 0 ", "pendulum.dat -5 "}};
    const struct {
        const char *what;
        Edits edits;
        bool curveplot;
        double ribMin, ribMax, t1Min, t1Max;  // the intervals the rules give
        std::string says;                     // which sentence of the page the row runs
    } rows[] = {
        {"T1 from 22 ms",
         {{"11THSP0100WSACYA 0.3 peak_high_5 x     x ", "11THSP0100WSACYA 0.3 peak_high_5 22    x "}},
         false, 0, 50, 22, 50, "level line"},
        {"rib to 15 ms",
         {{"11TRRI0200WSDSYA 0.3 peak        x     x ", "11TRRI0200WSDSYA 0.3 peak        x     15"}},
         false, 0, 15, 0, 50, "window lines"},
        {"curves 5 ms earlier", earlier, false, -5, 45, -5, 45, "negative t_min"},
        {"curves 5 ms earlier, Curveplot", {earlier[0], {"OUTPUT_FORMAT hypergraph", "OUTPUT_FORMAT lsprepost"}},
         true, -5, 45, -5, 45, ""},
    };
    std::vector<std::string> quotes;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        TempDir root;
        RunResult run;
        const fs::path dir = RateSample(root, "biofidelity", {"-p", "-a", "study.ctl"}, &run, [&row](const fs::path &at) {
            std::string text = ReadFile(at / "study.ctl");
            for (const auto &[from, to] : row.edits) {
                const size_t found = text.find(from);
                ASSERT_NE(found, std::string::npos) << from;
                text.replace(found, from.size(), to);
            }
            WriteFile(at / "study.ctl", text);
        });
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string ext = row.curveplot ? ".cur" : ".dat";
        // The written points of a full line or mark: all, or those from time 0 on.
        auto written = [&row](const Curve &whole) {
            Curve kept;
            for (const Point &p : whole)
                if (row.curveplot || p.x > -1e-7) kept.push_back(p);
            return kept;
        };
        const struct {
            int signal;
            std::vector<Line> lines;
            double tMin, tMax, yMin, yMax;
        } signals[] = {
            {2, {ribLines, ribLines + 4}, row.ribMin, row.ribMax, ribRange.first, ribRange.second},
            {3, {t1Line}, row.t1Min, row.t1Max, t1Range.first, t1Range.second},
        };
        for (const auto &signal : signals) {
            const fs::path file = dir / "curves" / ("lc1_sig" + std::to_string(signal.signal) + "_exp" + ext);
            std::map<std::string, Curve> blocks = row.curveplot ? CurveplotBlocks(file) : XydataBlocks(file);
            std::vector<std::pair<std::string, Curve>> expected;
            for (const Line &line : signal.lines) {
                const double from = std::min(line.file->front().x, signal.tMin);
                const double to = std::max(line.file->back().x, signal.tMax);
                expected.push_back({line.label, written({{from, line.y}, {to, line.y}})});
            }
            expected.push_back({"t_min", written({{signal.tMin, signal.yMin}, {signal.tMin * 1.0001, signal.yMax}})});
            for (const auto &[label, points] : expected) {
                ASSERT_TRUE(blocks.count(label)) << file << " " << label;
                const Curve &got = blocks[label];
                ASSERT_EQ(got.size(), points.size()) << file << " " << label;
                // 7 significant digits are written.
                for (size_t i = 0; i < points.size(); ++i)
                    EXPECT_TRUE(std::fabs(got[i].x - points[i].x) <= 1e-6 * std::max(1.0, std::fabs(points[i].x)) &&
                                std::fabs(got[i].y - points[i].y) <= 1e-6 * std::max(1.0, std::fabs(points[i].y)))
                        << file << " " << label << " " << i;
            }
            const std::vector<std::string> printed = ResultRows(ReadFile(dir / "result_VELKrate.txt"),
                                                                signal.signal == 2 ? "11TRRI0200WSDSYA" : "11THSP0100WSACYA");
            ASSERT_EQ(printed.size(), 2u);
            EXPECT_EQ(std::stod(Fields(printed[0])[3]), signal.tMin);
        }
        if (row.says == "level line")
            quotes.push_back("the T1 acceleration with t_min 22 has its level line of " + Fixed(t1Line.y, 0) +
                             " g from " + Fixed(std::min(level.front().x, row.t1Min), 1) + " to " +
                             Fixed(std::max(level.back().x, row.t1Max), 1) + " ms");
        if (row.says == "window lines")
            quotes.push_back("the rib deflection with t_max 15 its window lines from " +
                             Fixed(std::min(low.front().x, row.ribMin), 1) + " to " +
                             Fixed(std::max(low.back().x, row.ribMax), 1) + " ms");
        if (row.says == "negative t_min")
            quotes.push_back("t_min `" + Fixed(row.ribMin, 1) + "` for the rib deflection and the T1 acceleration) " +
                             "the lines start at " + Minus(Fixed(row.ribMin, 0)) + " ms; XYDATA leaves that point out, " +
                             "so the level line and each window line keep one point, at " +
                             Fixed(std::max(low.back().x, row.ribMax), 1) + " ms, and the `t_min` mark has none");
    }
    const std::string page = OneBlank(ReadFile(kDocs / "ratings.md"));
    for (const std::string &quote : quotes)
        EXPECT_NE(page.find(OneBlank(quote)), std::string::npos) << "ratings.md does not quote: " << quote;
}

// The CFC 60 filter by the page's rules (coefficients, odd mirror of m
// samples, start state, forward then backward) over values dt seconds apart.
struct Cfc60 {
    double wa = 0, a0 = 0, b1 = 0, b2 = 0, start = 0;  // start: Y1 = Y2 of the forward pass
    int m = 0, h = 0;
    std::vector<double> forward, filtered;
};

Cfc60 FilterCfc60(const std::vector<double> &values, double dt) {
    Cfc60 f;
    f.wa = std::tan(2 * M_PI * 60 * 2.0775 * dt / 2);
    const double wa = f.wa, den = 1 + std::sqrt(2.0) * wa + wa * wa;
    f.a0 = wa * wa / den, f.b1 = -2 * (wa * wa - 1) / den, f.b2 = (-1 + std::sqrt(2.0) * wa - wa * wa) / den;
    f.m = static_cast<int>(std::floor(0.01 / dt + 0.5)), f.h = f.m / 2;
    const int m = f.m, h = f.h;
    // One pass in the order of y, padded before its first value.
    auto pass = [&](std::vector<double> y, double *startState) {
        double mean = 0;
        for (int j = h + 1; j <= m; ++j) mean += y[j] / (m - h);
        *startState = 2 * y[0] - mean;
        double x2 = 2 * y[0] - y[m], x1 = 2 * y[0] - y[m - 1], y2 = *startState, y1 = *startState;
        auto step = [&](double x) {
            const double out = f.a0 * x + 2 * f.a0 * x1 + f.a0 * x2 + f.b1 * y1 + f.b2 * y2;
            x2 = x1, x1 = x, y2 = y1, y1 = out;
            return out;
        };
        for (int j = m - 2; j >= 1; --j) step(2 * y[0] - y[j]);
        for (double &v : y) v = step(v);
        return y;
    };
    f.forward = pass(values, &f.start);
    double ignored = 0;
    f.filtered = pass(std::vector<double>(f.forward.rbegin(), f.forward.rend()), &ignored);
    std::reverse(f.filtered.begin(), f.filtered.end());
    return f;
}

// An ISO 9790 signal of a single data file is rated on its curve as read,
// filtered by its class: the biofidelity sample's T1 acceleration made a
// spike of 70 g at 20 ms (1 ms steps from 0 to 50 ms) rates by its peak
// against the limit of 60 g, unfiltered and with CFC 60 done again by the
// page's filter rules.
TEST(WorkedExample, AnIso9790SingleFileIsRatedOnItsFilteredCurve) {
    const char *const t1 = "11THSP0100WSACYA";
    std::string spike = std::string("XYDATA, ") + t1 + "\n";
    std::vector<double> values;
    for (int t = 0; t <= 50; ++t) {
        values.push_back(t == 20 ? 70.0 : 0.0);
        spike += Fixed(t, 1) + " " + Fixed(values.back(), 2) + "\n";
    }
    spike += "ENDATA\n";
    const double limit = XydataBlocks(kDocs / "samples" / "biofidelity" / "t1_acceleration.dat")["highest peak"].back().y;
    const Cfc60 f = FilterCfc60(values, 0.001);
    auto points = [limit](const std::vector<double> &curve) {
        const double peak = *std::max_element(curve.begin(), curve.end());  // the limit is positive
        return peak <= limit ? 10.0 : peak <= 2 * limit ? 5.0 : 0.0;
    };
    const struct {
        const char *filter;  // column 18
        const std::vector<double> &rated;
    } rows[] = {{"0", values}, {"D", f.filtered}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.filter);
        TempDir root;
        RunResult run;
        const fs::path dir = RateSample(root, "biofidelity", {"-p", "-a", "study.ctl"}, &run, [&](const fs::path &at) {
            std::string data = ReadFile(at / "pendulum.dat");
            const size_t block = data.find(std::string("XYDATA, ") + t1);
            ASSERT_NE(block, std::string::npos);
            WriteFile(at / "pendulum.dat", data.substr(0, block) + spike);
            std::string control = ReadFile(at / "study.ctl");
            const size_t line = control.find(std::string(t1) + " 0.3 peak_high_5");
            const size_t end = control.find('\n', line);
            ASSERT_NE(line, std::string::npos);
            ASSERT_EQ(control.substr(end - 2, 2), " 0");
            WriteFile(at / "study.ctl", control.replace(end - 1, 1, row.filter));
        });
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> printed = ResultRows(ReadFile(dir / "result_VELKrate.txt"), t1);
        ASSERT_EQ(printed.size(), 2u);
        EXPECT_EQ(std::stod(Fields(printed[1])[1]), points(row.rated));
        // The exported rated curve is the rated one, with 7 significant digits.
        const Curve exported = XydataBlocks(dir / "curves" / "lc1_sig3_exp.dat")[t1];
        ASSERT_EQ(exported.size(), row.rated.size());
        for (size_t i = 0; i < exported.size(); ++i)
            EXPECT_NEAR(exported[i].y, row.rated[i], 1e-6 * std::max(1.0, std::fabs(row.rated[i]))) << i;
    }
    const std::string quote = "gets " + Fixed(points(values), 0) + " points unfiltered (column 18 `0`) and " +
                              Fixed(points(f.filtered), 0) + " points with CFC 60 (column 18 `D`), whose filtered " +
                              "peak is " + Fixed(*std::max_element(f.filtered.begin(), f.filtered.end()), 2) + " g";
    EXPECT_NE(OneBlank(ReadFile(kDocs / "ratings.md")).find(OneBlank(quote)), std::string::npos)
        << "ratings.md does not quote: " << quote;
}

// The guide's studies made of generated curves: the global parameters of the
// first study and load cases of one signal, whose curves are written with
// the given value of each millisecond from 0 to the last.
struct GeneratedCurve {
    const char *file;
    std::function<double(int)> value;
    int last;
    const char *format;
};

void WriteGeneratedStudy(const fs::path &dir, const std::vector<GeneratedCurve> &curves, const std::string &loadcases) {
    const std::string control = ReadFile(kDocs / "samples" / "first-study" / "study.ctl");
    WriteFile(dir / "study.ctl", control.substr(0, control.find("BEGIN LOADCASE")) + loadcases);
    for (const GeneratedCurve &curve : curves) {
        std::string text = std::string("XYDATA, ") + kSignal + "\n";
        for (int t = 0; t <= curve.last; ++t) {
            char line[64];
            std::snprintf(line, sizeof line, curve.format, static_cast<double>(t), curve.value(t));
            text += line;
        }
        WriteFile(dir / curve.file, text + "ENDATA\n");
    }
}

std::string Loadcase(const std::string &name, const std::string &method, const std::string &signal,
                     const std::vector<std::string> &files) {
    std::string text = "BEGIN LOADCASE\nNAM_LC " + name + "\nDES_LC d\nMETHOD " + method +
                       "\nWF_LC 1\nBEGIN SIGNALS\n" + kSignal + " " + signal + "\nEND SIGNALS\nBEGIN DATAFILES\n";
    for (const std::string &file : files) text += file + " 0 mm-kg-ms y\n";
    return text + "END DATAFILES\nEND LOADCASE\n";
}

// The filter's example: the rules of the page (mean step, coefficients, odd
// mirror of m samples, start state, forward then backward) done again, held
// against the numbers the page quotes and the program's curve file, which
// holds the filtered test on its own points (1 ms grid from 0).
TEST(WorkedExample, TheFilterExampleIsTheArithmeticOfTheRulesAndOfTheProgram) {
    TempDir dir;
    WriteGeneratedStudy(dir.path(),
                        {{"sine.dat", [](int t) { return 40 * std::sin(M_PI * t / 80); }, 80, "%6.1f %10.4f\n"}},
                        Loadcase("Filter", "VELK", "1 x 0.020 0.060 x x x x x x x NOTSPEC x x x x D",
                                 {"sine.dat", "sine.dat"}));
    const RunResult run = RunWithInstallation(VELKRATE_BIN, dir.path(), {"-p", "-a", "study.ctl"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("Warning"), std::string::npos) << run.err;

    const Curve raw = XydataBlocks(dir / "sine.dat")[kSignal];
    const int n = static_cast<int>(raw.size());
    const double dt = (raw.back().x - raw.front().x) / (n - 1) * 0.001;  // ms to s
    std::vector<double> y;
    for (const Point &q : raw) y.push_back(q.y);
    const Cfc60 f = FilterCfc60(y, dt);
    const double wa = f.wa, a0 = f.a0, b1 = f.b1, b2 = f.b2, start = f.start;
    const int m = f.m, h = f.h;
    const std::vector<double> &forward = f.forward, &filtered = f.filtered;

    const std::string page = OneBlank(ReadFile(kDocs / "ratings.md"));
    const std::vector<std::string> quotes = {
        "Δt = 0.001 s, ωa = " + Fixed(wa, 6) + ", a0 = " + Fixed(a0, 7) + ", b1 = " + Fixed(b1, 6) + ", b2 = " +
            Minus(Fixed(b2, 6)) + ", m = " + std::to_string(m) + " and h = " + std::to_string(h),
        "The padding before the first point is " + Minus(Fixed(2 * y[0] - y[1], 4)) + ", " +
            Minus(Fixed(2 * y[0] - y[2], 4)) + ", …, " + Minus(Fixed(2 * y[0] - y[m], 4)),
        "starts with Y1 = Y2 = " + Minus(Fixed(start, 4)) + ", the mirror of the mean of " + Fixed(y[h + 1], 4) +
            ", " + Fixed(y[h + 2], 4) + ", " + Fixed(y[h + 3], 4) + ", " + Fixed(y[h + 4], 4) + " and " +
            Fixed(y[m], 4),
        "the first points are " + Minus(Fixed(forward[0], 4)) + ", " + Minus(Fixed(forward[1], 4)) + " and " +
            Minus(Fixed(forward[2], 4)),
        "they are " + Fixed(filtered[0], 4) + ", " + Fixed(filtered[1], 4) + " and " + Fixed(filtered[2], 4) +
            ", where the curve as read has " + Fixed(y[0], 4) + ", " + Fixed(y[1], 4) + " and " + Fixed(y[2], 4) +
            ", and the last point, " + Fixed(y.back(), 4) + " as read, is " + Fixed(filtered.back(), 4),
    };
    for (const std::string &quote : quotes)
        EXPECT_NE(page.find(OneBlank(quote)), std::string::npos) << "ratings.md does not quote: " << quote;

    // The curve file writes 7 significant digits.
    const Curve exported = XydataBlocks(dir / "curves" / "lc1_sig1_exp.dat")["sine"];
    ASSERT_EQ(exported.size(), filtered.size());
    for (size_t i = 0; i < filtered.size(); ++i)
        EXPECT_NEAR(exported[i].y, filtered[i], 1e-6 * std::max(1.0, std::fabs(filtered[i]))) << exported[i].x;
}

// The near-ties of the page: bumps of about 40 g, each height × sin² over a
// base of 6 ms, on a 1 ms grid from 0 to 150 ms, built from the shape the
// page states. The shift searches are done again by the page's rules, with
// the tie going to the shift of smaller size, and held against the quoted
// numbers and the program's m0.
constexpr int kBumpBase = 6, kLastTime = 150;
struct BumpAt {
    int from;
    double height;
};
double Bump(int t, BumpAt bump) {
    const double s = t >= bump.from && t <= bump.from + kBumpBase ? std::sin(M_PI * (t - bump.from) / kBumpBase) : 0.0;
    return bump.height * s * s;
}

TEST(WorkedExample, NearTiesGoToTheShiftOfSmallerSize) {
    TempDir dir;
    const std::string signal = "1 x 0.020 0.120 x x x x x x x NOTSPEC x x x x 0";
    // The ISO/TS 18571 example: one test bump, a simulation bump 8 ms early and one 3 ms late.
    const BumpAt isoTest = {60, 40}, isoEarly = {52, 40.04586}, isoLate = {63, 40};
    WriteGeneratedStudy(
        dir.path(),
        {{"velk_ref.dat", [](int t) { return Bump(t, {45, 40.00005}) + Bump(t, {52, 40}); }, kLastTime, "%6.1f %14.8f\n"},
         {"velk_sim.dat", [](int t) { return Bump(t, {60, 40}); }, kLastTime, "%6.1f %14.8f\n"},
         {"iso_test.dat", [=](int t) { return Bump(t, isoTest); }, kLastTime, "%6.1f %14.8f\n"},
         {"iso_sim.dat", [=](int t) { return Bump(t, isoEarly) + Bump(t, isoLate); }, kLastTime, "%6.1f %14.8f\n"}},
        Loadcase("Tie_VELK", "VELK", signal, {"velk_ref.dat", "velk_sim.dat"}) +
            Loadcase("Tie_ISO", "ISO18571", signal, {"iso_test.dat", "iso_sim.dat"}));
    const RunResult run = RunWithInstallation(VELKRATE_BIN, dir.path(), {"-p", "study.ctl"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto values = [&](const char *file) {
        auto blocks = XydataBlocks(dir / file);  // kept: the loop must not outlive the map
        std::vector<double> y;
        for (const Point &q : blocks[kSignal]) y.push_back(q.y);
        return y;
    };
    const int at = 20, steps = 100;  // t_min 20 ms, t_max 120 ms

    // VELK: the reference shifted by k against the window, J = 19.
    const std::vector<double> ref = values("velk_ref.dat"), sim = values("velk_sim.dat");
    std::map<int, double> rho;
    int velkM0 = 0;
    double best = -2;
    for (int k = -19; k <= 19; ++k) {
        double q = 0, r = 0, s = 0;
        for (int i = 0; i < steps; ++i) {
            q += ref[at + k + i] * ref[at + k + i];
            r += sim[at + i] * sim[at + i];
            s += ref[at + k + i] * sim[at + i];
        }
        rho[k] = s / std::sqrt(q * r);
        if (rho[k] > best || (std::fabs(rho[k] - best) < 1e-6 && std::abs(k) < std::abs(velkM0)))
            best = rho[k], velkM0 = k;
    }

    // ISO/TS 18571: the test shifted forward by i, then the simulation by k; M = 20.
    const Curve test = XydataBlocks(dir / "iso_test.dat")[kSignal];
    const Curve isoSim = XydataBlocks(dir / "iso_sim.dat")[kSignal];
    bool valid = false;
    std::map<int, double> r;
    int isoM0 = 0;
    best = -2;
    for (int i = 0; i <= 20; ++i) {
        r[i] = Pearson(test, at + i, isoSim, at, steps + 1 - i, &valid);
        if (r[i] > best) best = r[i], isoM0 = i;
    }
    for (int k = 0; k <= 20; ++k) {
        const double rk = Pearson(isoSim, at + k, test, at, steps + 1 - k, &valid);
        if (rk > best || (std::fabs(rk - best) < 1e-6 && k < std::abs(isoM0))) best = rk, isoM0 = -k;
        if (k > 0) r[-k] = rk;
    }
    ASSERT_EQ(std::vector<int>({velkM0, isoM0}), std::vector<int>({-8, -3}));
    // The larger value stands at the larger shift, less than 1e-6 above.
    EXPECT_GT(rho[-15], rho[-8]);
    EXPECT_GT(r[8], r[-3]);

    const std::string page = OneBlank(ReadFile(kDocs / "ratings.md"));
    char velkGap[32], isoGap[32];
    std::snprintf(velkGap, sizeof velkGap, "%.1f", (rho[-15] - rho[-8]) * 1e7);
    std::snprintf(isoGap, sizeof isoGap, "%.1f", (r[8] - r[-3]) * 1e7);
    const double isoEp = (0.2 * 101 - 3) / (0.2 * 101), isoEpLarger = (0.2 * 101 - 8) / (0.2 * 101);
    const std::vector<std::string> quotes = {
        "ρ is " + Fixed(rho[-15], 7) + " at the shift −15 and " + Fixed(rho[-8], 7) + " at −8, " +
            std::string(velkGap) + " × 10^-7 less",
        "a test with one bump of " + Fixed(isoTest.height, 0) + " g from " + std::to_string(isoTest.from) +
            " ms against a simulation with two, one " + std::to_string(isoTest.from - isoEarly.from) +
            " ms early (from " + std::to_string(isoEarly.from) + " ms) and " + Fixed(isoEarly.height, 5) +
            " g high, one " + std::to_string(isoLate.from - isoTest.from) + " ms late (from " +
            std::to_string(isoLate.from) + " ms) and " + Fixed(isoLate.height, 0) +
            " g high, where a bump of height H from time a is H × sin²(π × (t − a) / " + std::to_string(kBumpBase) +
            " ms) for a ≤ t ≤ a + " + std::to_string(kBumpBase) + " ms and 0 elsewhere (curves from 0 to " +
            std::to_string(kLastTime) + " ms in 1 ms steps",
        "r is " + Fixed(r[8], 7) + " with the test shifted by 8 and " + Fixed(r[-3], 7) +
            " with the simulation shifted by 3, " + std::string(isoGap) + " × 10^-7 less",
        "is `-3.0` and Ep `" + Fixed(isoEp, 4) + "` (taking the larger r would give 8 and Ep " +
            Fixed(isoEpLarger, 4) + ")",
    };
    for (const std::string &quote : quotes)
        EXPECT_NE(page.find(OneBlank(quote)), std::string::npos) << "ratings.md does not quote: " << quote;

    const std::vector<std::string> rows = ResultRows(ReadFile(dir / "result_VELKrate.txt"), kSignal);
    ASSERT_EQ(rows.size(), 4u);  // parameters and ratings of each load case
    const std::vector<std::string> velk = Fields(rows[1]), iso = Fields(rows[3]);
    ASSERT_EQ(velk.size(), 11u);
    ASSERT_EQ(iso.size(), 11u);
    EXPECT_EQ(velk[5], "-8.0");
    EXPECT_EQ(iso[5], "-3.0");
    EXPECT_EQ(iso[6], Fixed(isoEp, 4));
    // Four decimals are printed: half a unit of the fourth decimal apart.
    EXPECT_NEAR(std::stod(velk[4]), rho[-8], 0.50001e-4);
    EXPECT_NEAR(std::stod(iso[4]), r[-3], 0.50001e-4);
}

}  // namespace
