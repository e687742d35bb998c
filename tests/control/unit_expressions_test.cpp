/*
 * Checks how a unit text is turned into a scale for a signal type number: GetStringUnitsScale
 * either returns a factor or ends the process with exit code 1 and a single stderr line naming the
 * rejected text and the file. Each test builds a UnitWorld first, and its rows act as aliases that
 * the lookup consults when its fixed rules give no answer. The case tables are walked in loops so
 * that every failure names its type and text. The last tests call the helper rules and the alias
 * lookup directly, which shows how a part of a compound text is scaled.
 */
#include "control/unit_expressions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "control/unit_scales.h"
#include "unit_test_support.h"

namespace {

using unit_test::Exactly;
using unit_test::Row;
using unit_test::UnitWorld;

// These are the type numbers the functions under test take. The same numbers serve as the type of
// each alias row handed to UnitWorld, so a row only answers a question asked under a matching
// type.
constexpr int AA = 1, AC = 2, AD = 3, AN = 4, AV = 5, CH = 6, CU = 7, DB = 8, DC = 9, DS = 10, EN = 12, EV = 13,
              FO = 14, FR = 15, HU = 16, IL = 17, IM = 18, LE = 19, LF = 20, LI = 21, LU = 22, MA = 23, MO = 24,
              PO = 25, PR = 26, RE = 27, SA = 28, SE = 29, SP = 30, ST = 31, TE = 32, TI = 33, VA = 34, VD = 35,
              VE = 36, VO = 37, VU = 38, AR = 39, OTHERS = 40;

// Holds one expected answer: the scale the lookup should give for this unit text under this type
// number.
struct ScaleCase {
    int type;
    const char *unit;
    double scale;
};

// Scales worked out from the units' definitions: SI prefixes, the minute and
// the hour in seconds, the litre, gram and tonne in SI units.
constexpr double kMilli = 1e-3, kCenti = 1e-2, kHecto = 1e2, kKilo = 1e3, kMega = 1e6, kGiga = 1e9;
// An hour is 60 * 60 = 3600 s, so "m/h^2" expects 1 / 12960000.
constexpr double kMinute = 60, kHour = 60 * kMinute;
// Both are in kilograms, so "mg" expects kMilli * kGram = 1e-6 and "mm*t/s^2" expects 1e3 * 1e-3 =
// 1.
constexpr double kGram = kMilli, kTonne = kKilo;  // in kg
// With a litre of 1e-3 m^3, "hl" expects 1e2 * 1e-3 = 0.1 and "ml" expects 1e-6.
constexpr double kLitre = kMilli;                 // in m^3 (a cubic decimetre)

// Each expected scale takes a few roundings at most, as the program's own
// quotient does, so it is compared within a few units in the last place.
const ScaleCase kKnownUnits[] = {
    {VE, "km/h", 1000.0 / 3600},
    {VA, "mm/ms", 1},
    {VD, "m/s", 1},
    {AC, "m/s^2", 1},
    {AC, "m/s*s", 1},
    {AC, "m/(s*s)", 1},  // the squared time is compared without parentheses
    {AC, "mm/s^2", 0.001},
    {AC, "km/h^2", 1000.0 / 12960000},
    {AC, "g", 9.81},
    {AA, "rad/s^2", 1},
    {AA, "deg/s^2", M_PI / 180},
    {AA, "rad/ms*ms", 1000000},
    {AV, "deg/s", M_PI / 180},
    {AV, "RAD/ms", 1000},
    {AN, "rad", 1},
    {AN, "Rad", 1},
    {AN, "RAD", 1},
    {AN, "deg", M_PI / 180},
    {AN, "\xB0", M_PI / 180},
    {AN, "grad", M_PI / 200},
    {FO, "kg*m/s^2", 1},
    {FO, "t*mm/ms*ms", 1 / 0.000001},
    {FO, "kN", 1000},
    {FO, "daN", 10},
    {EN, "mJ", 0.001},
    {EN, "kg*m*m/s2", 1},
    {MO, "Nm", 1},
    {MO, " (N*mm) ", 0.001},
    {MO, "t*mm*mm/ms*ms", 0.001 / 0.000001},
    {PR, "kg/(m*s*s)", 1},
    {PR, "kg/(mm*s*s)", 1 / 0.001},
    {PR, "kPa", 1000},
    {PO, "t*mm*mm/ms*ms*ms", 0.001 / 0.000000001},
    {PO, "kW", 1000},
    {RE, "V/A", 1},
    {RE, "kV/mA", 1000 / 0.001},
    {RE, "Ohm", 1},
    {LU, "cd/(m*m)", 1},
    {LU, "cd/(mm*mm)", 1 / 0.000001},
    {FR, "1/s", 1},
    {FR, "1/ms", 1000},  // like kHz
    {FR, "kHz", 1000},
    {FR, "Hz", 1},
    {TI, "ms", 0.001},
    {TI, "min", 60},
    {TI, "h", 3600},
    {DS, "mm", 0.001},
    {DC, "km", 1000},
    {LE, "cm", 0.01},
    {MA, "g", 0.001},
    {MA, "t", 1000},
    {CU, "kA", 1000},
    {CU, "mA", 0.001},
    {VO, "kV", 1000},
    {VO, "mV", 0.001},
    {VU, " (l) ", 0.001},
    {VU, "mm*mm*mm", 0.000000001},
    {AR, "mm*mm", 0.000001},
    {IM, "kg*m/s", 1},
    {IM, "t*mm/ms", 1 / 0.001},
    {CH, "C", 1},
    {DB, "db", 1},
    {SP, "db", 1},
    {HU, "%", 1},
    {ST, "%", 1},
    {IL, "lx", 1},
    {LF, "lm", 1},
    {LI, "cd", 1},
    // Every remaining spelling of the fixed unit lists.
    {DS, "m", 1},
    {TI, "s", 1},
    {MA, "kg", 1}, {MA, "mg", kMilli * kGram},
    {FO, "N", 1}, {FO, "mN", kMilli},
    {EN, "J", 1}, {EN, "kJ", kKilo}, {EN, "MJ", kMega},
    {PO, "W", 1}, {PO, "mW", kMilli}, {PO, "MW", kMega},
    {PR, "Pa", 1}, {PR, "mPa", kMilli}, {PR, "hPa", kHecto}, {PR, "MPa", kMega},
    {FR, "MHz", kMega}, {FR, "GHz", kGiga},
    {CU, "A", 1},
    {VO, "V", 1},
    {VU, "m*m*m", 1}, {VU, "cm*cm*cm", kCenti * kCenti * kCenti}, {VU, "hl", kHecto * kLitre},
    {VU, "ml", kMilli * kLitre},
    {AR, "m*m", 1}, {AR, "cm*cm", kCenti * kCenti}, {AR, "km*km", kKilo * kKilo},
    {MO, "N*m", 1}, {MO, "m*N", 1}, {MO, "kN*m", kKilo}, {MO, "m*kN", kKilo}, {MO, "kN*mm", kKilo * kMilli},
    {MO, "mm*kN", kKilo * kMilli}, {MO, "mm*N", kMilli},
    // Mass times length, over a squared time of 1 s^2.
    {FO, "m*kg/s^2", 1}, {FO, "t*m/s^2", kTonne}, {FO, "m*t/s^2", kTonne}, {FO, "kg*mm/s^2", kMilli},
    {FO, "mm*kg/s^2", kMilli}, {FO, "mm*t/s^2", kTonne * kMilli},
    // Mass times squared length, over 1 s^2.
    {EN, "m*m*kg/s^2", 1}, {EN, "t*m*m/s^2", kTonne}, {EN, "m*m*t/s^2", kTonne},
    {EN, "mm*mm*t/s^2", kTonne * kMilli * kMilli}, {EN, "kg*mm*mm/s^2", kMilli * kMilli},
    {EN, "mm*mm*kg/s^2", kMilli * kMilli},
    // Squared times under a metre.
    {AC, "m/s2", 1}, {AC, "m/ms*ms", 1 / (kMilli * kMilli)}, {AC, "m/min^2", 1 / (kMinute * kMinute)},
    {AC, "m/min2", 1 / (kMinute * kMinute)}, {AC, "m/h^2", 1 / (kHour * kHour)}, {AC, "m/h2", 1 / (kHour * kHour)},
    // Cubed times under a kilogram square metre.
    {PO, "kg*m*m/s*s*s", 1}, {PO, "kg*m*m/s3", 1}, {PO, "kg*m*m/s^3", 1},
    {PO, "kg*m*m/min^3", 1 / (kMinute * kMinute * kMinute)}, {PO, "kg*m*m/min3", 1 / (kMinute * kMinute * kMinute)},
    {PO, "kg*m*m/h^3", 1 / (kHour * kHour * kHour)}, {PO, "kg*m*m/h3", 1 / (kHour * kHour * kHour)},
    // Length times squared time under a kilogram.
    {PR, "kg/s*s*m", 1}, {PR, "kg/s*s*mm", 1 / kMilli}, {PR, "kg/m*ms*ms", 1 / (kMilli * kMilli)},
    {PR, "kg/ms*ms*m", 1 / (kMilli * kMilli)}, {PR, "kg/mm*ms*ms", 1 / (kMilli * kMilli * kMilli)},
    {PR, "kg/ms*ms*mm", 1 / (kMilli * kMilli * kMilli)},
    // Quantities whose scale does not depend on the text; 0 and SA pass values unchanged.
    {TE, "anything", 1},
    {EV, "x", 1},
    {SE, "x", 1},
    {AD, "x", 1},
    {OTHERS, "x", 1},
    {SA, "sr", 1},
    {0, "x", 1},
};

// Every case runs without aliases, so each scale comes only from the fixed rules. For example,
// "km/h" under VE divides 1000 by 3600 and gives about 0.2778.
TEST(UnitExpressions, KnownUnitsGiveTheirScale) {
    UnitWorld world;
    for (const ScaleCase &c : kKnownUnits) {
        // The text is copied into a writable std::string so that the check after the call can show
        // the lookup did not alter it, including texts with blanks and parentheses such as "
        // (N*mm) ".
        std::string unit = c.unit;
        // EXPECT_DOUBLE_EQ allows four units in the last place, which leaves room for the few
        // roundings a quotient such as 1000.0 / 12960000 takes.
        EXPECT_DOUBLE_EQ(GetStringUnitsScale("f.txt", unit.data(), c.type), c.scale)
            << "type " << c.type << " unit [" << c.unit << "]";
        EXPECT_EQ(unit, c.unit) << "the unit text is left as it was";
    }
}

// Holds the exact stderr line, without its newline, that a rejected text must produce before the
// run ends.
struct FatalCase {
    int type;
    const char *unit;
    const char *message;
};

// The messages show which part of a compound text failed. For "ft/s^2" only the numerator "ft" is
// named as a length unit, while "m/s/s" is named whole as an acceleration unit. A quotient type
// written without '/' is named whole with the type's title, as in "Velocity". A trailing blank, as
// in "mm ", is enough to make a plain unit unknown.
const FatalCase kUnknownUnits[] = {
    {DS, "MM", "Error: unknown length unit: MM, file: f.txt"},
    {DS, "mm ", "Error: unknown length unit: mm , file: f.txt"},
    {AC, "G", "Error: unknown acceleration unit: G, file: f.txt"},
    {AC, "ft/s^2", "Error: unknown length unit: ft, file: f.txt"},
    {AC, "m/s/s", "Error: unknown acceleration unit: m/s/s, file: f.txt"},
    {AA, "rad/ms^2", "Error: unknown time unit: ms^2, file: f.txt"},
    {AA, "rev/s^2", "Error: unknown angle unit: rev, file: f.txt"},  // numerator first
    // Quotient-only quantities written without '/'.
    {AA, "rad", "Error: unknown Angular Acceleration unit: rad, file: f.txt"},
    {VE, "kph", "Error: unknown Velocity unit: kph, file: f.txt"},
    {AV, "rpm", "Error: unknown Angular Velocity unit: rpm, file: f.txt"},
    {IM, "Ns", "Error: unknown Impulse unit: Ns, file: f.txt"},
    {VA, "mph/h", "Error: unknown length unit: mph, file: f.txt"},
    {FO, "N/s^2", "Error: unknown unit: N, file: f.txt"},
    {FO, "lbf", "Error: unknown force unit: lbf, file: f.txt"},
    {MO, "N*m/rad", "Error: unknown unit: N*m, file: f.txt"},
    {EN, "kg*m*m/h", "Error: unknown energy unit: kg*m*m/h, file: f.txt"},
    {PR, "N/mm^2", "Error: unknown mass unit: N, file: f.txt"},
    {PR, "kg/(m*s)", "Error: unknown unit: (m*s), file: f.txt"},
    {PR, "bar", "Error: unknown pressure unit: bar, file: f.txt"},
    {PO, "kg*m*m/(s*s*s)", "Error: unknown time unit: (s*s*s), file: f.txt"},
    {RE, "kOhm", "Error: unknown Resistance unit: kOhm, file: f.txt"},
    {RE, "V/uA", "Error: unknown current unit: uA, file: f.txt"},
    {VO, "uV", "Error: unknown Voltage unit: uV, file: f.txt"},
    {FR, "khz", "Error: unknown Frequency unit: khz, file: f.txt"},
    {FR, "1/us", "Error: unknown time unit: us, file: f.txt"},
    {LU, "nit", "Error: unknown Luminance unit: nit, file: f.txt"},
    {LU, "lm/(m*m)", "Error: unknown Luminous Intensity unit: lm, file: f.txt"},
    {AR, "ml", "Error: unknown area unit: ml, file: f.txt"},
    {VU, "gal", "Error: unknown length unit: gal, file: f.txt"},
    {MO, "kp*m", "Error: unknown moment unit: kp*m, file: f.txt"},
    {AN, "degree", "Error: unknown angle unit: degree, file: f.txt"},
    {CU, "uA", "Error: unknown current unit: uA, file: f.txt"},
    {MA, "lb", "Error: unknown mass unit: lb, file: f.txt"},
    {TI, "sec", "Error: unknown time unit: sec, file: f.txt"},
    {CH, "mC", "Error: unknown Charge unit: mC, file: f.txt"},
    {DB, "dB", "Error: unknown Decibel unit: dB, file: f.txt"},
    {HU, "%%", "Error: unknown Humidity unit: %%, file: f.txt"},
};

// EXPECT_EXIT runs each call in a child process, so the loop reaches every case even though each
// call ends its run. Exactly adds the newline and requires the whole stderr to match byte for
// byte, not just a part of it.
TEST(UnitExpressionsDeathTest, UnknownUnitsEndTheRunNamingTextAndFile) {
    UnitWorld world;
    for (const FatalCase &c : kUnknownUnits) {
        EXPECT_EXIT(GetStringUnitsScale("f.txt", c.unit, c.type), testing::ExitedWithCode(1),
                    Exactly(std::string(c.message) + "\n"))
            << "type " << c.type << " unit [" << c.unit << "]";
    }
}

TEST(UnitExpressionsDeathTest, AUnitTextLongerThan255CharactersIsUnknown) {
    // The single alias row is named by one "x", so neither string of x's matches it, and every
    // call here has to fail as unknown.
    UnitWorld world({{DS, "x", "0.5"}});
    const std::string fits(255, 'x');
    const std::string tooLong(256, 'x');
    // Even at 255 and 256 characters, the message repeats the text whole and never cuts it.
    EXPECT_EXIT(GetStringUnitsScale("f.txt", fits.c_str(), DS), testing::ExitedWithCode(1),
                Exactly("Error: unknown length unit: " + fits + ", file: f.txt\n"));
    EXPECT_EXIT(GetStringUnitsScale("f.txt", tooLong.c_str(), DS), testing::ExitedWithCode(1),
                Exactly("Error: unknown length unit: " + tooLong + ", file: f.txt\n"));
    // The quotient is split at '/' before its parts are checked, so the 256-character denominator
    // is reported alone as a time unit and the "m/" is left out of the message.
    EXPECT_EXIT(GetStringUnitsScale("f.txt", ("m/" + tooLong).c_str(), VE), testing::ExitedWithCode(1),
                Exactly("Error: unknown time unit: " + tooLong + ", file: f.txt\n"));
}

// An alias definition is either a number, whose leading numeric part is the answer ("0.5abc" gives
// 0.5 and "-2" gives -2), or another name that is looked up once more. For example, LE "a" goes to
// "b", and "b" gives 0.5. The DC and LE questions are answered through DS rows. Where an alias is
// listed twice, its first row wins.
TEST(UnitExpressions, AliasesOfTheRulesOwnTypeAnswer) {
    UnitWorld world({
        {DS, "dm", "0.1"},
        {DS, "millimetre", "mm"},
        {DS, "a", "b"},
        {DS, "b", "0.5"},
        {DS, "in", "0.0254"},
        {DS, "in", "99"},   // the first row of an alias counts
        {DS, "half", "0.5abc"},
        {DS, "neg", "-2"},  // negative numbers are answers
        {DS, "ft", "0.3048"},
        {AC, "ft/s/s", "0.3048"},
        {AC, "ft/s^2", "99"},  // never reached: the quotient answers first
        {TI, "sec", "s"},
        {RE, "kiloohm", "kOhm"},
        {RE, "kOhm", "1000"},
        {LI, "mcd", "0.001"},
        {TE, "F", "255.3722"},
        {TE, "Kelvin", "0"},  // an offset of 0 is kelvin, not no answer
        {TE, "kelvin", "Kelvin"},
        {AN, "Deg2", "deg"},
        {VO, "uV", "0.000001"},
        {FR, "rpm", "0.0166667"},
    });
    // A quotient takes each part from its own type's rows. "ft/sec" under VE gives 0.3048 / 1
    // because "sec" goes to "s" through a TI row. "mcd/(mm*mm)" gives 0.001 / 1e-6 = 1000.
    const ScaleCase cases[] = {
        {DS, "dm", 0.1},
        {DC, "millimetre", 0.001},
        {LE, "a", 0.5},
        {DS, "in", 0.0254},
        {DS, "half", 0.5},
        {DS, "neg", -2},
        {AC, "ft/s^2", 0.3048},
        {AC, "ft/s/s", 0.3048},
        {VE, "ft/sec", 0.3048},
        {RE, "kiloohm", 1000},
        {RE, "uV/mA", 0.000001 / 0.001},
        {LU, "mcd/(mm*mm)", 0.001 / 0.000001},
        {AN, "Deg2", M_PI / 180},
        {FR, "rpm", 0.0166667},
    };
    // "ft/s^2" gives 0.3048 from the DS row "ft" and never reaches the AC row of 99. "ft/s/s"
    // gives 0.3048 as well, because the rules reject the whole text and its own AC row answers.
    for (const ScaleCase &c : cases)
        EXPECT_DOUBLE_EQ(GetStringUnitsScale("f.txt", c.unit, c.type), c.scale) << c.unit;
    // The temperature rule returns an offset to kelvin rather than a factor. "F" comes from its
    // alias, "C" has a fixed 273.15, and "K" gives 0.
    EXPECT_DOUBLE_EQ(GetTemperatureUnitScale("f.txt", "F", 0), 255.3722);
    EXPECT_DOUBLE_EQ(GetTemperatureUnitScale("f.txt", "C", 0), 273.15);
    EXPECT_EQ(GetTemperatureUnitScale("f.txt", "K", 0), 0.0);
    // An alias defined as "0" is a real answer here. "kelvin" goes to "Kelvin" and ends at that 0
    // instead of being refused.
    EXPECT_EQ(GetTemperatureUnitScale("f.txt", "Kelvin", 0), 0.0);
    EXPECT_EQ(GetTemperatureUnitScale("f.txt", "kelvin", 0), 0.0);
}

// Here an alias row exists, but the lookup still ends the run. A name is followed only one step,
// so "a" goes to "b", "b" goes to "c", and the message names "b". The definitions 1e41, 9e40, nan
// and 0 are all refused.
TEST(UnitExpressionsDeathTest, AliasesThatGiveNoAnswer) {
    UnitWorld world({
        {DC, "dm", "0.1"},  // a distance row is not seen by the length rule
        {DS, "a", "b"},
        {DS, "b", "c"},     // a third name is not followed
        {DS, "big", "1e41"},
        {DS, "edge", "9e40"},
        {DS, "nan", "nan"},
        {DS, "zero", "0"},  // a unit worth nothing would zero or divide by zero
        {AC, "ft/s^2", "0.3048"},
    });
    // The AC row for "ft/s^2" cannot rescue it: the quotient rule takes up the text and ends the
    // run at "ft" before any alias for the whole text is tried.
    const FatalCase cases[] = {
        {DC, "dm", "Error: unknown length unit: dm, file: f.txt"},
        {DS, "a", "Error: unknown length unit: b, file: f.txt"},
        {DS, "big", "Error: unknown length unit: big, file: f.txt"},
        {DS, "edge", "Error: unknown length unit: edge, file: f.txt"},
        {DS, "nan", "Error: unknown length unit: nan, file: f.txt"},
        {DS, "zero", "Error: unknown length unit: zero, file: f.txt"},
        {AC, "ft/s^2", "Error: unknown length unit: ft, file: f.txt"},
    };
    // Each fatal call runs in a child process of its own, so the expected message is checked for
    // every case in turn.
    for (const FatalCase &c : cases) {
        EXPECT_EXIT(GetStringUnitsScale("f.txt", c.unit, c.type), testing::ExitedWithCode(1),
                    Exactly(std::string(c.message) + "\n"))
            << c.unit;
    }
    // The degree sign followed by C is no temperature spelling.
    EXPECT_EXIT(GetTemperatureUnitScale("f.txt", "\xB0" "C", 0), testing::ExitedWithCode(1),
                Exactly("Error: unknown temperature unit: \xB0" "C, file: f.txt\n"));
}

// The acceleration rule's own list; the quotient rule before it answers for
// these texts in a curve, so an alias that names one is what reaches it.
TEST(UnitScales, AccelerationSpellingsGiveTheirScale) {
    // No aliases are set, so each scale below comes from the acceleration rule's fixed list alone.
    UnitWorld world;
    // Each pair is a numerator and a squared time. For example, "mm/min2" expects 1e-3 / 3600,
    // about 2.78e-7.
    const struct {
        const char *unit;
        double scale;
    } cases[] = {
        {"m/s*s", 1},
        {"m/s2", 1},
        {"m/s^2", 1},
        {"m/ms*ms", 1 / (kMilli * kMilli)},
        {"m/min^2", 1 / (kMinute * kMinute)},
        {"m/min2", 1 / (kMinute * kMinute)},
        {"m/h^2", 1 / (kHour * kHour)},
        {"m/h2", 1 / (kHour * kHour)},
        {"mm/ms*ms", kMilli / (kMilli * kMilli)},
        {"mm/s2", kMilli},
        {"mm/s^2", kMilli},
        {"mm/min^2", kMilli / (kMinute * kMinute)},
        {"mm/min2", kMilli / (kMinute * kMinute)},
        {"mm/h^2", kMilli / (kHour * kHour)},
        {"mm/h2", kMilli / (kHour * kHour)},
    };
    // The rule is called directly, bypassing GetStringUnitsScale, with the same file name that its
    // error messages would carry.
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(GetAccelerationUnitScale("f.txt", c.unit, 0), c.scale) << c.unit;
}

TEST(UnitScales, ProductRulesAndTheAliasLookUp) {
    UnitWorld world({{FO, "kp", "9.81"}, {FO, "lbf", "pound-force"}});
    // These helpers return 0 for a text they do not know, as they do for "ms^2", rather than
    // ending the run. Their callers can then fall back to other rules.
    EXPECT_EQ(GetSquareTimeUnitScale("s^2"), 1.0);
    // Outer blanks and parentheses are accepted, and "ms*ms" gives 1e-3 * 1e-3 = 1e-6.
    EXPECT_EQ(GetSquareTimeUnitScale(" (ms*ms) "), 0.000001);
    EXPECT_EQ(GetSquareTimeUnitScale("ms^2"), 0.0);
    EXPECT_EQ(GetMassLengthUnitScale("f.txt", "kgm"), 1.0);
    // The order of the factors does not matter: "mm*mm*kg" gives 1e-3 * 1e-3 * 1 = 1e-6.
    EXPECT_EQ(GetMassSquareLengthUnitScale("f.txt", "(mm*mm*kg)"), 0.000001);
    // "m/min2" gives 1 / (60 * 60) = 1 / 3600.
    EXPECT_DOUBLE_EQ(GetAccelerationUnitScale("f.txt", "m/min2", 0), 1.0 / 3600);
    EXPECT_EQ(GetDefaultUnitScale("f.txt", HU, "%", "%", 0), 1.0);

    // CheckForMappedUnit writes into out the last name it reached while following an alias.
    std::string out;
    // A row whose definition is a number returns that number, and out holds the name that was
    // asked for.
    EXPECT_EQ(CheckForMappedUnit("kp", FO, &out), 9.81);
    EXPECT_EQ(out, "kp");
    // "lbf" leads to "pound-force", which is neither a number nor a row of its own. The call
    // returns 1e41 as its no-answer value, and out holds the name it was led to.
    EXPECT_EQ(CheckForMappedUnit("lbf", FO, &out), 1e41);
    EXPECT_EQ(out, "pound-force");
    // Only rows of the asked type are searched, so the FO row "kp" gives no answer under MO, and
    // out keeps the name.
    EXPECT_EQ(CheckForMappedUnit("kp", MO, &out), 1e41);
    EXPECT_EQ(out, "kp");
}

}  // namespace
