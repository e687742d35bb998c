#include "pipeline/diadem_handoff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/memory.h"
#include "base/messages.h"
#include "curve_test_support.h"
#include "pipeline/curve_reader.h"

namespace {

using curvetest::CurveValues;
using curvetest::Fixture;
using curvetest::StderrIs;
using curvetest::TempDir;

class DiademHandoff : public testing::Test {
protected:
    void SetUp() override { WS = &workspace_; }
    void TearDown() override {
        // The workspace lives on the stack here, so its kept fault texts are
        // freed by hand rather than by FreeWorkspace.
        for (int32_t i = 0; i < workspace_.readFaultCount; ++i) FreeMemo(workspace_.readFaults[i]);
        FreeMemo(workspace_.readFaults);
        WS = nullptr;
        RegisterMessageInfo(nullptr);
        RegisterMessageWarn(nullptr);
        RegisterMessageError(nullptr);
        RegisterCurve(nullptr);
    }
    Workspace workspace_{};
};
using DiademHandoffDeathTest = DiademHandoff;

std::vector<CurveValues> Read(const std::string &path) { return curvetest::ReadWith(ReadCurves, path); }

TEST_F(DiademHandoff, ChannelsBecomeCurvesOfTheShorterLength) {
    const std::string null = "<null>";
    const std::vector<CurveValues> expected = {
        {"11HEAD0000H3ACXP", "crash01", "Zeit Kanal", "s", "Head x", "g", 0, {{1, 1.5}, {1.5, -2.25}, {2, 30}}},
        // The channel without a name gives no curve.
        {"11CHST0000H3ACXP", "crash02", "Zeit Kanal", "s", null, null, 0, {{1, 1}, {1.5, 2}, {2, 3}, {2.5, 4}, {3, 5}}},
    };
    EXPECT_EQ(Read(Fixture("diadem/crash.DAT")), expected);
}

TEST_F(DiademHandoff, CallbackKeepsOnlyNamedDataChannels) {
    double times[] = {0, 1, 2}, values[] = {5, 6};
    DiademChannel x{}, y{};
    x.count = 3;
    x.data = times;
    y.count = 2;
    y.data = values;
    EXPECT_EQ(Read_DiademCurve(&x, &y, 0), 0);  // no name
    EXPECT_EQ(Read_DiademCurve(nullptr, &y, 0), 0);
    char name[] = "CH", file[] = "dir.x/run.R32";
    y.name = name;
    y.file_name = file;
    EXPECT_EQ(Read_DiademCurve(&x, &y, 7), 1);
    y.data = nullptr;  // a channel whose values could not be read
    EXPECT_EQ(Read_DiademCurve(&x, &y, 8), 1);

    ASSERT_EQ(WS->diademCurveCount, 2);
    std::vector<CurveValues> curves;
    for (int i = 0; i < WS->diademCurveCount; ++i) curves.push_back(curvetest::ValuesOf(WS->diademCurves[i]));
    FreeCurves(WS->diademCurves, WS->diademCurveCount);
    const std::string null = "<null>";
    EXPECT_EQ(curves, (std::vector<CurveValues>{{"CH", "run", null, null, null, null, 0, {{0, 5}, {1, 6}}},
                                                {"CH", "run", null, null, null, null, 0, {}}}));
}

// A channel that the library read but flagged (its factor or time step is
// missing or 0) becomes a curve like any other, carrying the fault: the
// data channel's, else the time channel's. The refusal waits until a
// signal takes the curve.
TEST_F(DiademHandoff, CurvesCarryTheFaultOfTheirDataChannelElseOfTheirTimeChannel) {
    double times[] = {0, 1}, values[] = {5, 6};
    char name[] = "CH", yFault[] = "y fault", xFault[] = "x fault";
    DiademChannel x{}, y{};
    x.count = y.count = 2;
    x.data = times;
    y.data = values;
    y.name = name;
    struct Case {
        char *x, *y;
        const char *carried;
    };
    const Case cases[] = {{nullptr, nullptr, nullptr}, {nullptr, yFault, "y fault"}, {xFault, nullptr, "x fault"},
                          {xFault, yFault, "y fault"}};
    for (const Case &c : cases) {
        x.value_fault = c.x;
        y.value_fault = c.y;
        EXPECT_EQ(Read_DiademCurve(&x, &y, 1), 1);
    }
    ASSERT_EQ(WS->diademCurveCount, 4);
    for (int i = 0; i < 4; ++i) {
        const char *fault = WS->diademCurves[i].readFault;
        EXPECT_EQ(fault == nullptr ? "<none>" : std::string(fault),
                  cases[i].carried == nullptr ? "<none>" : std::string(cases[i].carried));
        EXPECT_EQ(WS->diademCurves[i].pointCount, 2);
    }
    // The text outlives the channel that the library frees.
    yFault[0] = 'Y';
    EXPECT_STREQ(WS->diademCurves[1].readFault, "y fault");
    FreeCurves(WS->diademCurves, WS->diademCurveCount);
}

TEST_F(DiademHandoffDeathTest, LibraryErrorsEndTheRunAndTheProbeStaysSilent) {
    TempDir dir;
    const std::string header = dir.Write("missing.dat", std::string("DIAEXTENDED  {@:ENGLISH\n") +
                                                            "#BEGINGLOBALHEADER\n#ENDGLOBALHEADER\n"
                                                            "#BEGINCHANNELHEADER\n200,A\n210,EXPLICIT\n"
                                                            "211,nowhere.asc\n214,ASCII\n220,2\n"
                                                            "#ENDCHANNELHEADER\n");
    EXPECT_EXIT(Read(header), testing::ExitedWithCode(1), "nowhere\\.asc");

    // After a read has registered the message callbacks, the probe of an
    // unknown file still reports nothing of its own.
    const std::string unknown = dir.Write("unknown.txt", "just text\n");
    EXPECT_EXIT(
        {
            Read(Fixture("diadem/crash.DAT"));
            Read(unknown);
        },
        testing::ExitedWithCode(1), StderrIs("Error: Unknown file format: " + unknown + "\nCurve files are read in the layouts ISO-MME, DIAdem, XYDATA, Curveplot, PAM-View and Colvane.\n"));
}

}  // namespace
