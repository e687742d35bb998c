#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

using e2e::Fields;
using e2e::ReadFile;
using e2e::ResultRows;
using e2e::WriteFile;

// Triangle pulse in g: 0 at 0 ms, the peak at 45 ms, 0 again from 90 ms on.
double Triangle(double peak, double ms) { return ms <= 45 ? peak * ms / 45 : std::max(0.0, peak * (90 - ms) / 45); }

std::string Number(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

struct Channel {
    std::string name;
    double peakG;          // triangle pulse of this peak
    double firstSample;    // s
    double step = 0.001;   // s
    int samples = 101;
};

// A study in a fresh working directory: curve files, a control file of one
// load case, and the run with -p (no HTML report).
class Study {
public:
    std::map<std::string, std::string> globals = {
        {"DES_MOD", "model"}, {"DES_GLO", "basis"}, {"K", "2"}, {"a_0/b_0", "0.05 0.5"},
        {"a_sigma/b_sigma", "0 0"}, {"K_V", "1"}, {"K_G", "1"}, {"K_P", "1"}, {"G_V", "1"}, {"G_G", "1"},
        {"G_P", "1"}, {"D_MIN", "0"}, {"D_MAX", "0.1"}, {"INT_MIN", "0.5"}, {"G_1", "0.5"}, {"G_2", "0.5"},
        {"T_MIN/T_MAX", "automatic automatic"}, {"Y_NORM", "extremum"}, {"A_THRES", "0.43"},
        {"B_THRES", "0.43"}, {"A_EVAL", "0.1"}, {"B_DELTA_END", "0"}, {"MIN_NORM", "0.05"},
        {"ISONAME_1-2/11-12", "yes yes"}, {"WF_NORM", "yes"}, {"OUTPUT_FORMAT", "E"}, {"EXPORT_CURVES", "no"},
        {"PreT_LC/PostT_LC", "0.1 0.1"}, {"FONT_SMALL", "12px"}, {"FONT_LARGE", "16px"}};

    // An ISO-MME test: the main file and one channel file per channel, values in m/s^2.
    void IsoMme(const std::string &test, const std::vector<Channel> &channels) {
        std::string main = "Data Format edition number :1.0\nLaboratory test ref. number :" + test + "\n";
        for (size_t c = 0; c < channels.size(); ++c) {
            const Channel &ch = channels[c];
            char number[8];
            std::snprintf(number, sizeof number, "%03d", static_cast<int>(c + 1));
            main += std::string("Name of channel ") + number + " :" + ch.name + "\n";
            std::string data = "Unit :m/s^2\nTime of first sample :" + Number(ch.firstSample) +
                               "\nSampling interval :" + Number(ch.step) +
                               "\nNumber of samples :" + std::to_string(ch.samples) + "\n";
            for (int i = 0; i < ch.samples; ++i)
                data += Number(9.81 * Triangle(ch.peakG, (ch.firstSample + i * ch.step) * 1000)) + "\n";
            Write(test + "." + number, data);
        }
        Write(test + ".mme", main);
    }

    // An XYDATA file in mm, t and ms (accelerations in mm/ms^2).
    void Xydata(const std::string &file, const std::vector<Channel> &channels) {
        std::string text;
        for (const Channel &ch : channels) {
            text += "XYDATA, " + ch.name + "\n";
            for (int i = 0; i < ch.samples; ++i) {
                const double ms = (ch.firstSample + i * ch.step) * 1000;
                text += Number(ms) + " " + Number(0.00981 * Triangle(ch.peakG, ms)) + "\n";
            }
            text += "ENDATA\n";
        }
        Write(file, text);
    }

    // A PAM-View file whose times are in ms (Abs_unit ms), values in m/s^2.
    void PamviewMs(const std::string &file, const std::vector<Channel> &channels) {
        std::string text;
        for (const Channel &ch : channels) {
            char line[128];
            std::snprintf(line, sizeof line, "%5d%-12.12s%5d\n", ch.samples, "curve", 3);
            text += line + ("Title " + ch.name + "\nAbs_unit ms\nOrd_unit m/s^2\n");
            for (int i = 0; i < ch.samples; ++i) {
                const double ms = (ch.firstSample + i * ch.step) * 1000;
                std::snprintf(line, sizeof line, "%20.10g%20.10g\n", ms, 9.81 * Triangle(ch.peakG, ms));
                text += line;
            }
        }
        Write(file, text);
    }

    void Write(const std::string &name, const std::string &text) { WriteFile(work_ / name, text); }
    // A FIFO without a writer: opening it for reading would wait for good.
    void Fifo(const std::string &name) { ASSERT_EQ(mkfifo((work_ / name).c_str(), 0600), 0); }

    // One signal line with the given tokens 3 to 5 and 18 (filter class).
    static std::string Signal(const std::string &name, const std::string &norm = "x", const std::string &tMin = "x",
                              const std::string &tMax = "x", const std::string &corridor = "NOTSPEC",
                              const std::string &filter = "") {
        return name + " 1 " + norm + " " + tMin + " " + tMax + " x x x x x x x " + corridor + " x x x x " + filter +
               "\n";
    }

    e2e::RunResult Run(const std::string &method, const std::string &signals, const std::string &datafiles,
                       const std::string &answers = "") {
        std::string control = "BEGIN GLOBAL_PARAMETERS\n";
        for (const auto &[key, value] : globals) control += key + " " + value + "\n";
        control += "END GLOBAL_PARAMETERS\nBEGIN LOADCASE\nNAM_LC head\nDES_LC head impact\nMETHOD " + method +
                   "\nWF_LC 1\nBEGIN SIGNALS\n" + signals + "END SIGNALS\nBEGIN DATAFILES\n" + datafiles +
                   "END DATAFILES\nEND LOADCASE\n";
        Write("ctl.txt", control);
        e2e::RunOptions options;
        options.workDir = work_.path();
        options.args = {"-p", "ctl.txt"};
        options.stdinText = answers;
        options.env = {{"INST_PATH", e2e::SourceDir().string()}, {"BROWSER", std::nullopt}};
        return e2e::Run(VELKRATE_BIN, options);
    }

    std::string Read(const std::string &name) const { return ReadFile(work_ / name); }

private:
    e2e::TempDir work_;
};

// Standard error without the banner and without the progress dots, which
// stand at the start of a line.
std::string Messages(const std::string &err) {
    const std::string banner = "*** VELKrate 4.2.0 ***\n";
    std::string text = err.compare(0, banner.size(), banner) == 0 ? err.substr(banner.size()) : err;
    std::string kept;
    for (char c : text)
        if (c != '.' || !(kept.empty() || kept.back() == '\n')) kept += c;
    return kept;
}

constexpr const char *kHeadX = "11HEAD0000H3ACXA";
constexpr const char *kHeadY = "11HEAD0000H3ACYA";

TEST(Preparation, MatchingUnitsIntervalsAndSmallSignals) {
    Study s;
    s.globals["ISONAME_1-2/11-12"] = "no yes";  // characters 1-2 do not count
    // The test in ISO-MME (s, m/s^2); the simulation the same pulses in XYDATA
    // (ms, mm/ms^2) under other names: one renamed by name_mapping.txt, one
    // differing in characters 1-2 only.
    s.IsoMme("T1", {{kHeadX, 100, 0}, {kHeadY, 3, 0}});
    s.Xydata("sim.dat", {{"sim_head_x", 100, 0}, {"77HEAD0000H3ACYA", 3, 0}});
    s.Write("name_mapping.txt", std::string(kHeadX) + ";sim_head_x\n");
    const auto r = s.Run("VELK", Study::Signal(kHeadX) + Study::Signal(kHeadY), "T1.mme 0 m-kg-s n\nsim.dat 0 mm-t-ms n\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;

    const std::string log = s.Read("VELKrate.log");
    EXPECT_NE(log.find("Reading curve files:\nLoadcase head\n"
                       "  system of units transformation\n  Determining maximum time increment\n"
                       "  Spline interpolation\n  Calculating mean experiment curve\n"
                       "  Looking for 'small' signals\n  Calculating the evaluation intervals\n"
                       "  Assign values for 'small' signals\nChecking weight factors\nReading corridor files\n"),
              std::string::npos)
        << log;

    const std::string result = s.Read("result_VELKrate.txt");
    // Parameter rows: WF, Y_norm (g), t_min, t_max (ms), g_V, g_G, g_P, g_1, g_2.
    // The pulse crosses 43 % of its peak at 20 and 70 ms; A_EVAL 0.1 widens that
    // to [15, 75]. The small channel is normalised by 5 % of the big one's peak,
    // takes its interval and is rated by the corridor method alone.
    const auto x = ResultRows(result, kHeadX), y = ResultRows(result, kHeadY);
    ASSERT_EQ(x.size(), 2u) << result;
    ASSERT_EQ(y.size(), 2u) << result;
    const auto px = Fields(x[0]), py = Fields(y[0]);
    EXPECT_EQ(std::vector<std::string>(px.begin() + 2, px.begin() + 5), (std::vector<std::string>{"100.0", "15.0", "75.0"}));
    EXPECT_EQ(std::vector<std::string>(py.begin() + 2, py.begin() + 5), (std::vector<std::string>{"5.0", "15.0", "75.0"}));
    EXPECT_EQ(std::vector<std::string>(py.begin() + 8, py.begin() + 10), (std::vector<std::string>{"1.0", "0.0"}));
    // The same pulses in both unit systems agree perfectly: C1, C2, C3, K; t_inter 1 ms.
    for (const auto &row : {x[1], y[1]}) {
        const auto f = Fields(row);
        EXPECT_EQ(std::vector<std::string>(f.begin() + 1, f.begin() + 5), (std::vector<std::string>(4, "1.0"))) << row;
        EXPECT_EQ(f.back(), "1.0") << row;
    }
}

// Without ISONAME_1-2/11-12 the run asks; the second answer y leaves
// characters 11-12 out of the matching, so the simulation's curve for another
// fine location (ZZ for H3) is the signal's. Without it, or with only
// characters 1-2 left out, the simulation holds no curve for the signal.
TEST(Preparation, AnsweredFineLocationMaskDecidesWhichCurveMatches) {
    const char *prompts[] = {"Ignore testobject and seat position (character 1-2) in iso names (y/n) ?\n",
                             "Ignore fine location (character 11-12) in iso names (y/n) ?\n"};
    const struct {
        const char *answers;
        bool matched;
    } cases[] = {{"n y\n", true}, {"n n\n", false}, {"y n\n", false}};
    for (const auto &c : cases) {
        Study s;
        s.globals.erase("ISONAME_1-2/11-12");
        s.IsoMme("T1", {{kHeadX, 100, 0}});
        s.Xydata("sim.dat", {{"11HEAD0000ZZACXA", 100, 0}});
        const auto r = s.Run("VELK", Study::Signal(kHeadX), "T1.mme 0 m-kg-s n\nsim.dat 0 mm-t-ms n\n", c.answers);
        EXPECT_NE(r.err.find(std::string(prompts[0]) + prompts[1]), std::string::npos) << c.answers << r.err;
        if (!c.matched) {
            EXPECT_EQ(r.exitCode, 1) << c.answers;
            EXPECT_NE(r.err.find("Error: File sim.dat doesn't contain a curve for signal " + std::string(kHeadX) +
                                 " ( (sub)loadcase head ) !\n"),
                      std::string::npos)
                << c.answers << r.err;
            continue;
        }
        ASSERT_EQ(r.exitCode, 0) << c.answers << r.err;
        const std::string result = s.Read("result_VELKrate.txt");
        EXPECT_NE(result.find("ISO name characters 11-12 ignored\n"), std::string::npos) << result;
        EXPECT_EQ(result.find("ISO name characters 1-2 ignored\n"), std::string::npos);
        // The same pulse in both files: C1, C2 and C3 are 1.
        const auto rows = ResultRows(result, kHeadX);
        ASSERT_EQ(rows.size(), 2u) << result;
        const auto f = Fields(rows[1]);
        EXPECT_EQ(std::vector<std::string>(f.begin() + 1, f.begin() + 4), (std::vector<std::string>(3, "1.0"))) << rows[1];
    }
}

TEST(Preparation, WarningsGoToTheMessageFile) {
    Study s;
    s.globals["A_EVAL"] = "0.3";
    // A second test that starts 10 ms late: the automatic start 20 - 0.3 * 50 = 5 ms
    // lies before it. The simulation is filtered with CFC 1000 at 1 ms steps
    // (too coarse for the class, filtered all the same) and repeats one time.
    s.IsoMme("T1", {{kHeadX, 100, 0}});
    s.IsoMme("T2", {{kHeadX, 100, 0.01, 0.001, 91}});
    std::string sim = "XYDATA, " + std::string(kHeadX) + "\n0 0\n";
    for (int ms = 0; ms <= 100; ++ms) sim += Number(ms) + " " + Number(0.00981 * Triangle(100, ms)) + "\n";
    s.Write("sim.dat", sim + "ENDATA\n");
    const auto r = s.Run("VELK", Study::Signal(kHeadX, "x", "x", "x", "NOTSPEC", "A"),
                         "T1.mme 0 m-kg-s n\nT2.mme 0 m-kg-s n\nsim.dat 0 mm-t-ms n\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string head = kHeadX;
    const std::string expected =
        "Warning: signal " + head + " in file sim.dat has points with equal time values, merged into their mean\n" +
        "Warning: signal " + head + " sampling rate < CFC filter cutoff frequency in file T1.mme\n" +
        "Warning: signal " + head + " sampling rate < CFC filter cutoff frequency in file T2.mme\n" +
        "Warning: signal " + head + " sampling rate < CFC filter cutoff frequency in file sim.dat\n" +
        head + " from file T2.mme has start time 10.000000 > t_min = ";
    const std::string messages = s.Read("VELKrate.msg");
    EXPECT_EQ(messages.substr(0, expected.size()), expected) << messages;
    EXPECT_EQ(Messages(r.err).substr(0, expected.size()), expected);
}

struct FatalCase {
    const char *what;
    std::function<e2e::RunResult(Study &)> run;
    std::string message;
};

// The two files of most cases: the test in ISO-MME and the simulation in XYDATA.
e2e::RunResult TwoFiles(Study &s, const std::string &signals, const std::string &method = "VELK") {
    s.IsoMme("T1", {{kHeadX, 100, 0}, {kHeadY, 3, 0}});
    s.Xydata("sim.dat", {{kHeadX, 100, 0}, {kHeadY, 3, 0}});
    return s.Run(method, signals, "T1.mme 0 m-kg-s n\nsim.dat 0 mm-t-ms n\n");
}

TEST(PreparationErrors, FatalMessages) {
    const std::string x = kHeadX;
    const FatalCase cases[] = {
        {"fewer curves than signals",
         [](Study &s) {
             s.IsoMme("T1", {{kHeadX, 100, 0}, {kHeadY, 3, 0}});
             s.Xydata("sim.dat", {{kHeadX, 100, 0}});
             return s.Run("VELK", Study::Signal(kHeadX) + Study::Signal(kHeadY), "T1.mme 0 m-kg-s n\nsim.dat 0 mm-t-ms n\n");
         },
         "Error: File sim.dat contains only 1 curves (2 signals)\n"},
        {"an XYDATA block without its end line",
         [](Study &s) {
             s.IsoMme("T1", {{kHeadX, 100, 0}});
             s.Write("sim.dat", "XYDATA, " + std::string(kHeadX) + "\n0 0\n1 1\n");
             return s.Run("VELK", Study::Signal(kHeadX), "T1.mme 0 m-kg-s n\nsim.dat 0 mm-t-ms n\n");
         },
         "Error: File sim.dat contains only 0 curves (1 signals)\n"
         "An XYDATA block ends with a line ENDATA; this file has XYDATA lines but none.\n"},
        {"a FIFO as a curve file ends the run at once",
         [](Study &s) {
             s.IsoMme("T1", {{kHeadX, 100, 0}});
             s.Fifo("sim.dat");
             return s.Run("VELK", Study::Signal(kHeadX), "T1.mme 0 m-kg-s n\nsim.dat 0 mm-t-ms n\n");
         },
         "Error: Can't open curve file sim.dat used in line: 43!\nIn file ctl.txt\n"},
        {"no curve for a signal",
         [](Study &s) { return TwoFiles(s, Study::Signal(kHeadX) + Study::Signal("11CHST0000H3ACXA")); },
         "Error: File T1.mme doesn't contain a curve for signal 11CHST0000H3ACXA ( (sub)loadcase head ) !\n"},
        {"one curve for two signals",
         [](Study &s) { return TwoFiles(s, Study::Signal(kHeadX) + Study::Signal("11HEAD0000H3AC")); },
         "Error: Curve 11HEAD0000H3ACXA used for multiple signals ( (sub)loadcase head ) !\n"},
        {"time going back",
         [](Study &s) {
             s.IsoMme("T1", {{kHeadX, 100, 0}});
             s.Write("sim.dat", "XYDATA, " + std::string(kHeadX) + "\n0 0\n1 1\n3 2\n2 3\n4 4\nENDATA\n");
             return s.Run("VELK", Study::Signal(kHeadX), "T1.mme 0 m-kg-s n\nsim.dat 0 mm-t-ms n\n");
         },
         "Error: time values of signal " + x + " in file sim.dat are not increasing at point 4\n"},
        {"a curve without values",
         [](Study &s) {
             s.IsoMme("T1", {{kHeadX, 100, 0}});
             s.Write("sim.dat", "XYDATA, " + std::string(kHeadX) + "\nENDATA\n");
             return s.Run("VELK", Study::Signal(kHeadX), "T1.mme 0 m-kg-s n\nsim.dat 0 mm-t-ms n\n");
         },
         "Error: Curve " + x + " of signal " + x + " in file sim.dat has no values\n"},
        {"t_min of the first signal from the first signal",
         [](Study &s) { return TwoFiles(s, Study::Signal(kHeadX, "x", "y")); },
         "Error: Can't use t_min from first signal for first signal: " + x + ", loadcase: head.\n\n"},
        {"t_max of the first signal from the first signal",
         [](Study &s) { return TwoFiles(s, Study::Signal(kHeadX, "x", "x", "y")); },
         "Error: Can't use t_max from first signal for first signal: " + x + ", loadcase: head.\n\n"},
        {"t_min after the curves",
         [](Study &s) { return TwoFiles(s, Study::Signal(kHeadX, "x", "0.5", "0.6")); },
         // The error's first line goes to the message file, its last names the bound as written.
         "The bound t_min 0.5 on line 39 of ctl.txt is a time in s, the internal time unit; the two times above are "
         "in ms, the output time unit.\n"},
        {"t_max before the curves",
         [](Study &s) { return TwoFiles(s, Study::Signal(kHeadX, "x", "x", "-0.5")); },
         "The bound t_max -0.5 on line 39 of ctl.txt is a time in s, the internal time unit; the two times above "
         "are in ms, the output time unit.\n"},
        {"interval shorter than the step",
         [](Study &s) { return TwoFiles(s, Study::Signal(kHeadX, "x", "0.05", "0.0505")); },
         "Error: Evaluation interval (0.500000) < time step (1.000000), loadcase: head, signal: " + x + "\n"},
        {"curves of one point",
         [](Study &s) {
             s.Write("a.dat", "XYDATA, " + std::string(kHeadX) + "\n1 1\nENDATA\n");
             return s.Run("VELK", Study::Signal(kHeadX), "a.dat 0 mm-t-ms n\na.dat 0 mm-t-ms n\n");
         },
         "Error: Can't determine a time step for signal " + x + ", loadcase head\n"},
        {"start threshold never reached",
         [](Study &s) {
             // Y_norm 1000 g (given in m/s^2): half of it is never reached.
             s.globals["A_THRES"] = "0.5";
             return TwoFiles(s, Study::Signal(kHeadX, "9810"));
         },
         "Error: A value of a_thres * ynorm is never reached for loadcase head, signal " + x +
             " -> Can't determine evaluation interval\n"},
        {"end threshold never reached",
         [](Study &s) {
             s.globals["A_THRES"] = "0.05";
             s.globals["B_THRES"] = "0.5";
             return TwoFiles(s, Study::Signal(kHeadX, "9810"));
         },
         "Error: A value of b_thres * ynorm is never reached for loadcase head, signal " + x +
             " -> Can't determine evaluation interval\n"},
        {"automatic start after the given end",
         [](Study &s) {
             // Y_norm 10 g is first reached at 5 ms.
             s.globals["A_THRES"] = "1";
             s.globals["B_THRES"] = "1";
             s.globals["A_EVAL"] = "0";
             return TwoFiles(s, Study::Signal(kHeadX, "98.1", "x", "0.004"));
         },
         "Error: Calculated t_min= 5.000000 > t_max= 4.000000, loadcase head, signal " + x + "\n"},
        {"automatic end before the given start",
         [](Study &s) {
             // Half of Y_norm 100 g is last reached at 67 ms.
             s.globals["B_THRES"] = "0.5";
             return TwoFiles(s, Study::Signal(kHeadX, "981", "0.08", "x"));
         },
         "Error: Calculated t_max= 67.000000 < t_min= 80.000000, loadcase head, signal " + x + "\n"},
        {"end band covering the whole curve",
         [](Study &s) {
             s.globals["A_THRES"] = "0";
             s.globals["B_THRES"] = "0";
             s.globals["B_DELTA_END"] = "1";  // the whole range of the curve is not more than the band
             return TwoFiles(s, Study::Signal(kHeadX));
         },
         "Error: B_DELTA_END reduces time interval to 0, loadcase head, signal " + x + "\n"},
        {"calculated interval shorter than the step",
         [](Study &s) {
             // t_max 20.5 ms: the first pass makes the step 20.5 / 20 ms, and the
             // reference curve on that grid has its extremum at its last point
             // inside the interval, 20.5 ms, which becomes t_min as well.
             s.globals["A_THRES"] = "1";
             s.globals["A_EVAL"] = "0";
             return TwoFiles(s, Study::Signal(kHeadX, "x", "x", "0.0205"));
         },
         "Error: Calculated evaluation interval (0.000000) < time step (1.025000), loadcase head, signal " + x + "\n"},
        {"small signal's interval shorter than its step",
         [](Study &s) {
             // The big channel's interval is [41, 49] ms; the small one is sampled every 10 ms.
             s.globals["A_THRES"] = "0.9";
             s.globals["B_THRES"] = "0.9";
             s.globals["A_EVAL"] = "0";
             s.IsoMme("T1", {{kHeadX, 100, 0}, {kHeadY, 3, 0, 0.01, 11}});
             s.Xydata("sim.dat", {{kHeadX, 100, 0}, {kHeadY, 3, 0, 0.01, 11}});
             return s.Run("VELK", Study::Signal(kHeadX) + Study::Signal(kHeadY), "T1.mme 0 m-kg-s n\nsim.dat 0 mm-t-ms n\n");
         },
         "Error: Calculated evaluation interval  (8.000000) < time step (10.000000), loadcase head, signal " +
             std::string(kHeadY) + "\n"},
    };
    for (const FatalCase &c : cases) {
        Study s;
        const auto r = c.run(s);
        EXPECT_EQ(r.exitCode, 1) << c.what;
        const std::string messages = Messages(r.err);
        EXPECT_EQ(messages.substr(messages.size() - std::min(messages.size(), c.message.size())), c.message)
            << c.what << "\n" << r.err;
        EXPECT_EQ(s.Read("VELKrate.msg"), messages.substr(0, messages.size() - c.message.size())) << c.what;
    }
}

TEST(PreparationErrors, CorridorFiles) {
    // Corridor files are in the internal units (s, m/s^2).
    auto corridor = [](int curves, double start, double end) {
        std::string text;
        for (int k = 0; k < curves; ++k)
            text += "XYDATA, limit\n" + Number(start) + " 0\n" + Number(end) + " 0\nENDATA\n";
        return text;
    };
    const std::string x = kHeadX;
    const FatalCase cases[] = {
        {"VELK needs four curves",
         [&](Study &s) {
             s.Write("c.dat", corridor(3, 0, 0.1));
             return TwoFiles(s, Study::Signal(kHeadX, "x", "x", "x", "c.dat"));
         },
         "Error: Corridor file c.dat contains 3 != 4 curves\n"},
        {"so does ISO18571",
         [&](Study &s) {
             s.Write("c.dat", corridor(5, 0, 0.1));
             return TwoFiles(s, Study::Signal(kHeadX, "x", "x", "x", "c.dat"), "ISO18571");
         },
         "Error: Corridor file c.dat contains 5 != 4 curves\n"},
        {"a corridor that starts after the reference curve",
         [&](Study &s) {
             s.Write("c.dat", corridor(4, 0.2, 0.3));
             return TwoFiles(s, Study::Signal(kHeadX, "x", "x", "x", "c.dat"));
         },
         "Error: Start time of corridor 1 in file c.dat t_start = 200.000000 > t_min = 15.000000\n\n"},
        {"ISO 9790 peak with one curve",
         [&](Study &s) {
             s.Write("c.dat", corridor(1, 0, 0.1));
             s.IsoMme("T1", {{kHeadX, 100, 0}});
             return s.Run("ISO9790", Study::Signal(kHeadX, "peak", "x", "x", "c.dat"), "T1.mme 0 m-kg-s n\n");
         },
         "Error: Number of corridor curves (1) in file c.dat doesn't match signal (" + x + ") rating method (peak)\n"},
        {"a FIFO as a corridor file ends the run at once",
         [&](Study &s) {
             s.Fifo("c.dat");
             return TwoFiles(s, Study::Signal(kHeadX, "x", "x", "x", "c.dat"));
         },
         "Error: Can't open file c.dat.\n"},
        // Filled up with (0, 0), these became a limit at 0 and a time window.
        {"ISO 9790 limit from an empty block",
         [&](Study &s) {
             s.Write("c.dat", "XYDATA, level\nENDATA\n");
             s.IsoMme("T1", {{kHeadX, 100, 0}});
             return s.Run("ISO9790", Study::Signal(kHeadX, "peak_high", "x", "x", "c.dat"), "T1.mme 0 m-kg-s n\n");
         },
         "Error: Corridor curve 1 (level) in file c.dat holds 0 points; its limit needs at least 1\n"},
        {"ISO 9790 peak window of one-point limits",
         [&](Study &s) {
             s.Write("c.dat", "XYDATA, low\n0.01 5\nENDATA\nXYDATA, high\n0.01 9\nENDATA\n");
             s.IsoMme("T1", {{kHeadX, 100, 0}});
             return s.Run("ISO9790", Study::Signal(kHeadX, "peak", "x", "x", "c.dat"), "T1.mme 0 m-kg-s n\n");
         },
         "Error: Corridor curve 1 (low) in file c.dat holds 1 points; its limit needs at least 2\n"},
    };
    for (const FatalCase &c : cases) {
        Study s;
        const auto r = c.run(s);
        EXPECT_EQ(r.exitCode, 1) << c.what;
        const std::string messages = Messages(r.err);
        EXPECT_EQ(messages.substr(messages.size() - std::min(messages.size(), c.message.size())), c.message)
            << c.what << "\n" << r.err;
    }
}

TEST(Preparation, CorridorNarrowsTheInterval) {
    Study s;
    // A corridor from 20 to 60 ms around the pulse (internal units: s, m/s^2).
    std::string text;
    for (double level : {-10.0, 10.0, -20.0, 20.0})
        text += "XYDATA, limit\n0.0195 " + Number(level) + "\n0.0605 " + Number(level) + "\nENDATA\n";
    s.Write("c.dat", text);
    const auto r = TwoFiles(s, Study::Signal(kHeadX, "x", "x", "x", "c.dat"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The corridor's limits, converted into ms, narrow [15, 75] onto the reference grid.
    const std::string expected =
        "Error: Start time of corridor 1 in file c.dat t_start = 19.500000 > t_min = 15.000000\n"
        "Error: End time of corridor 1 in file c.dat t_end = 60.500000 < t_max = 75.000000\n";
    EXPECT_EQ(s.Read("VELKrate.msg").substr(0, expected.size()), expected);
    const auto rows = ResultRows(s.Read("result_VELKrate.txt"), kHeadX);
    ASSERT_EQ(rows.size(), 2u);
    const auto f = Fields(rows[0]);
    EXPECT_EQ(f[3], "20.0");
    EXPECT_EQ(f[4], "60.0");
}

// The CFC filter takes its sampling step from the unit by which the curve's
// times are converted: the file's own where it has one, else its line's. An
// ISO-MME test (always in seconds) and a PAM-View simulation in ms
// (Abs_unit ms) rate alike whatever time unit their lines give, with no
// sampling warning: on the other clock the test would be filtered as if
// sampled 1000 times faster and flattened, the simulation 1000 times slower.
TEST(Preparation, TheFilterRunsOnTheFilesOwnClock) {
    const struct {
        const char *test, *simulation;
    } lines[] = {
        {"m-kg-s", "m-kg-s"},
        {"mm-kg-ms", "m-kg-s"},
        {"m-kg-s", "mm-kg-ms"},
        {"mm-t-ms", "mm-t-ms"},
    };
    std::vector<std::string> rated;
    for (const auto &line : lines) {
        Study s;
        s.IsoMme("T1", {{kHeadX, 100, 0}});
        s.PamviewMs("sim.pv", {{kHeadX, 90, 0.002}});
        const auto r = s.Run("VELK", Study::Signal(kHeadX, "x", "x", "x", "NOTSPEC", "C"),
                             std::string("T1.mme 0 ") + line.test + " n\nsim.pv 0 " + line.simulation + " n\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string messages = s.Read("VELKrate.msg");
        EXPECT_EQ(messages.find("CFC"), std::string::npos) << line.test << " " << line.simulation << "\n" << messages;
        const std::string result = s.Read("result_VELKrate.txt");
        const auto rows = ResultRows(result, kHeadX);
        ASSERT_EQ(rows.size(), 2u) << result;
        rated.push_back(rows[0] + "\n" + rows[1] + "\n" + result.substr(result.find("Total Result:")) + messages);
    }
    for (size_t k = 1; k < rated.size(); ++k) EXPECT_EQ(rated[k], rated[0]) << lines[k].test << " " << lines[k].simulation;
    // Not a trivial agreement: the pulses differ, so the filter's work shows in the rating.
    EXPECT_EQ(rated[0].find("1.0     1.0"), std::string::npos) << rated[0];
}

}  // namespace
