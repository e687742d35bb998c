/*
 * Checks the signal type table and the unit conversion built on it: two-letter codes map to type
 * numbers 1 to 40 and back, to a display name and to a PAM-View unit text, and TypeToUnitString
 * gives, for a data file, an output unit text and a factor. The factor combines the data file's
 * length, mass and time factors with the scale of the output row for that type, which UnitWorld
 * sets per test; some types carry fixed texts and factor 1 instead. Returned texts belong to the
 * caller and are released through Owned.
 */
#include "control/signal_types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/memory.h"
#include "unit_test_support.h"

namespace {

using unit_test::UnitWorld;

// Copies a returned text and frees it, mapping null to '<null>' so that null and empty results
// stay distinguishable.
std::string Owned(char *text) {
    std::string copy = text != nullptr ? text : "<null>";
    FreeMemo(text);
    return copy;
}

struct TypeCase {
    const char *code;
    int type;
    const char *name;
    const char *pamview;  // null: none
};

// An independent transcription of the type table: catches a wrong code,
// number, name or PAM-View text anywhere in it.
const TypeCase kTypeCases[] = {
    {"AA", 1, "Angular Acceleration", "(RA)/(TI*TI)"},
    {"AC", 2, "Acceleration", "(DS)/(TI*TI)"},
    {"AD", 3, "Auditory Damage Units", ""},
    {"AN", 4, "Angle", "rad"},
    {"AV", 5, "Angular Velocity", "RA/TI"},
    {"CH", 6, "Charge", ""},
    {"CU", 7, "Current", ""},
    {"DB", 8, "Decibel", ""},
    {"DC", 9, "Distance", "DS"},
    {"DS", 10, "Displacement", "DS"},
    {"DV", 11, "Displacement", "DS"},
    {"EN", 12, "Energy", "(MA*DS*DS)/(TI*TI)"},
    {"EV", 13, "Event", "-"},
    {"FO", 14, "Force", "(MA*DS)/(TI*TI)"},
    {"FR", 15, "Frequency", "1/TI"},
    {"HU", 16, "Humidity", ""},
    {"IL", 17, "Illuminance", ""},
    {"IM", 18, "Impulse", "MA*DS/TI"},
    {"LE", 19, "Lever Arm", "DS"},
    {"LF", 20, "luminous flux", ""},
    {"LI", 21, "Luminous Intensity", ""},
    {"LU", 22, "Luminance", nullptr},
    {"MA", 23, "Mass", "MA"},
    {"MO", 24, "Moment", "(MA*DS*DS)/(TI*TI)"},
    {"PO", 25, "Power", "(MA*DS*DS)/(TI*TI*TI)"},
    {"PR", 26, "Pressure", "(MA)/(DS*TI*TI)"},
    {"RE", 27, "Resistance", ""},
    {"SA", 28, "Solid angle", nullptr},
    {"SE", 29, "Sensitivity", ""},
    {"SP", 30, "Peak Sound Pressure Level", ""},
    {"ST", 31, "Strain", ""},
    {"TE", 32, "Temperature", ""},
    {"TI", 33, "Time", "TI"},
    {"VA", 34, "Velocity", "DS/TI"},
    {"VD", 35, "Velocity", "DS/TI"},
    {"VE", 36, "Velocity", "DS/TI"},
    {"VO", 37, "Voltage", ""},
    {"VU", 38, "Volume", "DS*DS*DS"},
    {"AR", 39, "Area", "DS*DS"},
    {"00", 40, "Others", ""},
};

TEST(SignalTypes, EveryCodeGivesItsTypeNameAndPamviewText) {
    for (const TypeCase &c : kTypeCases) {
        // Each row is checked both ways, from code to type and from type back to code.
        EXPECT_EQ(GetSignalType(c.code), c.type) << c.code;
        EXPECT_STREQ(SignalTypeCode(c.type), c.code);
        EXPECT_EQ(Owned(GetSignalNameByType(c.type)), c.name) << c.code;
        EXPECT_EQ(Owned(TypeToPamviewUnitString(c.type)), c.pamview != nullptr ? c.pamview : "<null>") << c.code;
    }
    // Types outside 1 to 40 have the name 'unknown' and no PAM-View text.
    for (int type : {0, -1, 41}) {
        EXPECT_EQ(Owned(GetSignalNameByType(type)), "unknown");
        EXPECT_EQ(TypeToPamviewUnitString(type), nullptr);
    }
}

// Only two leading characters are compared, case-sensitively: longer texts match on their prefix,
// shorter ones give 0 silently, and an unmatched pair gives 0 with a message quoting the whole
// text.
TEST(SignalTypes, OnlyTheFirstTwoCharactersCountAndUnknownCodesAreReported) {
    struct Case {
        const char *text;
        int type;
        const char *message;
    } cases[] = {
        {"ACxyz", 2, ""},
        {"11HEAD0000H3ACXA" + 12, 2, ""},  // characters 13-14 of a channel code
        {"00", 40, ""},
        {"A", 0, ""},
        {"", 0, ""},
        {"ac ; m\n", 0, "Signal type in: 'ac ; m\n' unknown\n"},
        {"XX", 0, "Signal type in: 'XX' unknown\n"},
    };
    UnitWorld world;
    for (const Case &c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(GetSignalType(c.text), c.type) << c.text;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.text;
    }
    EXPECT_EQ(GetSignalType(nullptr), 0);
}

// A data file in mm (second length cm), kg and ms.
Datafile MillimetreKilogramMillisecond() {
    // Each factor is the size of the data unit in SI units.
    Datafile datafile{};
    InitDatafileDefaults(&datafile);
    datafile.lengthFactor = 0.001;
    datafile.length2Factor = 0.01;
    datafile.massFactor = 1;
    datafile.timeFactor = 0.001;
    return datafile;
}

struct UnitStringResult {
    std::string text;
    double factor;
};

UnitStringResult Convert(const Datafile &datafile, int type) {
    // Starts at -1 so that a factor the call leaves untouched shows up as a mismatch.
    double factor = -1;
    char *text = TypeToUnitString(&datafile, type, &factor);
    EXPECT_NE(text, nullptr);
    return {Owned(text), factor};
}

TEST(SignalTypes, UnitStringFactorsFollowTheDataFileUnits) {
    UnitWorld world;
    world.SetOutput(14, "N", 1);
    world.SetOutput(10, "m", 1);
    world.SetOutput(39, "m*m", 1);
    world.SetOutput(38, "l", 0.001);
    world.SetOutput(33, "s", 1);
    world.SetOutput(23, "kg", 1);
    world.SetOutput(26, "kPa", 1000);
    world.SetOutput(25, "W", 1);
    world.SetOutput(2, "g", 9.81);
    world.SetOutput(34, "km/h", 1000.0 / 3600);
    world.SetOutput(28, "sr", 1);
    // Displacement, area and volume use the second length (0.01, 0.01² and 0.01³ / 0.001 = 0.001
    // for litres), while force, pressure, power and acceleration use the first.
    const Datafile datafile = MillimetreKilogramMillisecond();
    // Each factor is a short product of the tabled powers of ten; they are
    // compared within a few units in the last place.
    struct Case {
        int type;
        const char *text;
        double factor;
    } cases[] = {
        {14, "N", 1000},                      // 1 · 0.001 / (0.000001 · 1)
        {10, "m", 0.01},                      // lengths use the second length unit
        {39, "m*m", 0.0001},
        {38, "l", 0.000001 / 0.001},
        {33, "s", 0.001},
        {23, "kg", 1},
        {26, "kPa", 1.0 / (0.001 * 0.000001 * 1000)},
        {25, "W", 0.000001 / 0.000000001},
        {2, "g", 0.001 / (0.000001 * 9.81)},
        {34, "km/h", 1.0 / (1000.0 / 3600)},  // 1 mm/ms = 1 m/s
        {28, "sr", 1},
        {0, "", 1},
    };
    // Pressure is 1 / (0.001 · 0.000001) = 1e9 Pa per data unit, which the kPa scale 1000 turns
    // into 1e6; velocity is 0.001 / 0.001 = 1 m/s, which the km/h scale 1000/3600 turns into 3.6.
    for (const Case &c : cases) {
        const UnitStringResult result = Convert(datafile, c.type);
        EXPECT_EQ(result.text, c.text) << c.type;
        EXPECT_DOUBLE_EQ(result.factor, c.factor) << c.type;
    }

    // In g units an acceleration value is scaled by 9.81 and then divided by the output scale, so
    // L and T drop out.
    Datafile inG = datafile;
    inG.gUnits = 1;
    EXPECT_DOUBLE_EQ(Convert(inG, 2).factor, 1.0);  // 9.81 / 9.81 whatever L and T are
    world.SetOutput(2, "m/s^2", 1);
    EXPECT_DOUBLE_EQ(Convert(inG, 2).factor, 9.81);
}

TEST(SignalTypes, FixedUnitTextsIgnoreTheOutputTable) {
    UnitWorld world;
    const Datafile datafile = MillimetreKilogramMillisecond();
    struct Case {
        int type;
        const char *text;
    } cases[] = {{3, ""}, {6, "C"}, {8, "db"}, {13, "-"}, {16, "%"}, {17, "lx"}, {20, "lm"}, {21, "cd"},
                 {22, "cd/(m*m)"}, {27, ""}, {29, ""}, {30, "db"}, {31, "%"}, {40, ""}};
    for (const Case &c : cases) {
        // The output row first gets a text and a scale of 1000, so any result that used it would
        // differ.
        world.SetOutput(c.type, "from-output-table", 1000);
        const UnitStringResult result = Convert(datafile, c.type);
        EXPECT_EQ(result.text, c.text) << c.type;
        EXPECT_EQ(result.factor, 1.0) << c.type;
    }
}

TEST(SignalTypes, AngleTextFollowsTheOutputScaleAndIsNeverScaled) {
    UnitWorld world;
    const Datafile datafile = MillimetreKilogramMillisecond();
    struct Case {
        double scale;
        const char *text;
    } cases[] = {{M_PI / 180, "\xB0"}, {M_PI / 180 + 0.000009, "\xB0"}, {M_PI / 200, "grad"}, {1, "rad"}};
    for (const Case &c : cases) {
        // The text is chosen from the output scale, never from the row's 'deg': π/180, and a scale
        // 0.000009 above it, give the same one-byte text, π/200 gives 'grad' and 1 gives 'rad';
        // the factor stays 1.
        world.SetOutput(4, "deg", c.scale);
        const UnitStringResult result = Convert(datafile, 4);
        EXPECT_EQ(result.text, c.text) << c.scale;
        EXPECT_EQ(result.factor, 1.0);
    }
}

TEST(SignalTypes, FrequencyFactorIsTheReciprocalTimeOverTheOutputScale) {
    UnitWorld world;
    // Only timeFactor matters here, so the other factors are left at zero.
    Datafile seconds{};
    seconds.timeFactor = 1;
    world.SetOutput(15, "1/ms", 1000);  // a thousand per second
    // The factor is 1 / timeFactor / scale: 1 / 1 / 1000 = 0.001 for seconds; for milliseconds 1 /
    // 0.001 = 1000, divided by 1 for Hz and by 1000 for kHz.
    EXPECT_DOUBLE_EQ(Convert(seconds, 15).factor, 0.001);
    Datafile milliseconds{};
    milliseconds.timeFactor = 0.001;
    world.SetOutput(15, "Hz", 1);
    EXPECT_DOUBLE_EQ(Convert(milliseconds, 15).factor, 1000);
    world.SetOutput(15, "kHz", 1000);
    EXPECT_DOUBLE_EQ(Convert(milliseconds, 15).factor, 1);
}

TEST(SignalTypes, CurrentVoltageAndTemperatureUseTheOutputRow) {
    UnitWorld world;
    Datafile datafile{};
    InitDatafileDefaults(&datafile);
    world.SetOutput(7, "mA", 0.001);
    world.SetOutput(37, "kV", 1000);
    world.SetOutput(32, "C", 273.15);
    const UnitStringResult current = Convert(datafile, 7);
    EXPECT_EQ(current.text, "mA");
    // Factors are the data file's current and voltage factors (1 by default) over the row's scale:
    // 1 / 0.001 = 1000 and 1 / 1000 = 0.001.
    EXPECT_DOUBLE_EQ(current.factor, 1000);
    const UnitStringResult voltage = Convert(datafile, 37);
    EXPECT_EQ(voltage.text, "kV");
    EXPECT_DOUBLE_EQ(voltage.factor, 0.001);
    // Temperatures keep their values and carry a text the temperature rule knows.
    const UnitStringResult temperature = Convert(datafile, 32);
    EXPECT_EQ(temperature.text, "C");
    // The row's scale of 273.15 is not applied.
    EXPECT_EQ(temperature.factor, 1.0);
}

}  // namespace
