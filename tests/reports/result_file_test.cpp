/*
 * Tests the writer of the result file and its helpers. PrintResult turns one number into a
 * right-aligned text, WriteFloatValue centres that text in a field, and OutputFile writes the
 * whole report for the global workspace WS. Each ResultFileTest gets a fresh workspace whose
 * result file lies in its own scratch directory. The helpers below append load cases, subloadcases
 * and signals to it and fill their values by position before OutputFile runs. EncryptedCopyTest
 * also writes a keys file and runs inside a work directory, because the enciphered copy of the
 * report is written there; it then reads that copy back block by block.
 */
#include "reports/result_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/memory.h"
#include "control/records.h"
#include "crypt/des.h"
#include "crypt/encrypted_file.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Reads the file in binary mode, so the text is compared byte for byte, line ends included.
std::string ReadText(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using ScratchDir = velk_test::TempDir;

// ---------------------------------------------------------------------------
// Number texts

TEST(PrintResult, FormatsLikeTheReportsShowNumbers) {
    struct Case {
        double value;
        const char *text;
    };
    // Each expected text keeps the blanks that PrintResult puts before the number; the loop also
    // checks that the return value equals that full length. 0.5 gets two decimals ("0.50"), while
    // 0.12 keeps "0.120" because only a pair of trailing zeros is cut.
    const Case cases[] = {
        {0.5, "  0.50"},
        {1.0, "  1.0"},
        {0.0, "  0.0"},
        {2.5e-5, " 2.5e-05"},
        {2e6, "   2e+06"},
        {100.0, "100.0"},
        {-3.0, " -3.0"},
        {0.05, "  0.050"},
        {0.12, "  0.120"},            // cut only while the last two are both zeros
        {4.998, "  4.9980"},
        {5.93, "  5.930"},
        {0.9512, "  0.9512"},
        {-0.001, " -0.0010"},         // one zero after the last other digit stays
        {0.001, "  0.0010"},          // lowest fixed-point magnitude
        {0.0009999, "0.0009999"},     // below it: four significant digits
        {999999.0, "999999.0"},
        {1e6, "   1e+06"},           // from 1e6 up: general form
        {123456.789, "123456.7890"},
        {1e-21, "  0.0"},             // below 1e-20 counts as zero
        {-1e-21, " -0.0"},
        {1e-20, "   1e-20"},
        {1e41, "   1e+41"},           // an unset value
        {-1e41, "  -1e+41"},
        {1e100, "  1e+100"},          // zeros of an exponent are never cut
        {-1e200, " -1e+200"},
        {-1.23456e300, "-1.235e+300"},
        {1.0 / 0.0, "     inf"},
    };
    // Streaming the value with each failure names the case that broke, since the table is checked
    // in one test.
    for (const auto &c : cases) {
        char buffer[kPrintResultBuffer];
        const int length = PrintResult(buffer, c.value);
        EXPECT_STREQ(buffer, c.text) << "value " << c.value;
        EXPECT_EQ(length, static_cast<int>(std::string(c.text).size())) << "value " << c.value;
    }
    // NaN is checked on its own and only for its text: it is right-aligned in eight characters
    // like "inf".
    char buffer[kPrintResultBuffer];
    PrintResult(buffer, std::nan(""));
    EXPECT_STREQ(buffer, "     nan");
}

// WriteFloatValue writes to a file and the copy; both must hold the same field.
std::string CentredField(int width, double value) {
    // Each call gets its own scratch directory, so the file written holds only this one field.
    ScratchDir dir;
    FILE *file = std::fopen((dir / "field").c_str(), "w");
    EXPECT_NE(file, nullptr);
    // The copy starts as null with used and capacity at zero, so WriteFloatValue has to allocate
    // it. Its return value replaces the pointer because the buffer may move when it grows.
    char *copy = nullptr;
    int32_t used = 0, capacity = 0;
    copy = WriteFloatValue(file, width, copy, value, &used, &capacity);
    std::fclose(file);
    const std::string written = ReadText(dir / "field");
    // The copy must be null-terminated and equal to the bytes in the file.
    EXPECT_STREQ(copy, written.c_str());
    FreeMemo(copy);
    return written;
}

// The field is width + 1 characters and is built around PrintResult's text with that text's own
// leading blanks. For width 9 and 1.0 the text "  1.0" has 5 characters, which leaves 5 blanks.
// The odd blank goes left (3 left, 2 right), giving "     1.0  ". For width 8 and 0.9512 the
// 8-character text leaves one blank, which goes left.
TEST(WriteFloatValue, CentresWithTheOddBlankOnTheLeft) {
    EXPECT_EQ(CentredField(9, 1.0), "     1.0  ");
    EXPECT_EQ(CentredField(9, 0.5), "    0.50  ");
    EXPECT_EQ(CentredField(9, 0.05), "    0.050 ");
    EXPECT_EQ(CentredField(9, 0.9512), "   0.9512 ");
    EXPECT_EQ(CentredField(8, 0.7), "    0.70 ");
    EXPECT_EQ(CentredField(8, 0.9512), "   0.9512");
    EXPECT_EQ(CentredField(8, 123456.789), "123456.7890");   // longer than the field: unpadded
    EXPECT_EQ(CentredField(9, -1.23456e300), "-1.235e+300");
}

// ---------------------------------------------------------------------------
// Hand-built records

Signal *AddSignal(Loadcase &loadcase, const char *name) {
    // Appends one signal through AppendElement, which gets the array and its count, and gives the
    // signal a copy of the name.
    Signal *s = AppendElement(loadcase.signals, loadcase.signalCount);
    s->name = StrDup(name);
    return s;
}

// Load cases are appended to the global workspace WS. A null description prints as an empty line,
// as the "Side" load case below shows.
Loadcase *AddLoadcase(const char *name, const char *description, double weight, int method) {
    Loadcase *lc = AppendElement(WS->loadcases, WS->loadcaseCount);
    lc->NAM_LC = StrDup(name);
    lc->DES_LC = StrDup(description);
    lc->WF_LC = weight;
    lc->METHOD = method;
    return lc;
}

// Same as AddLoadcase, but the new record goes into the parent's subloadcase array and count.
Loadcase *AddSubloadcase(Loadcase &parent, const char *name, const char *description, double weight,
                         int method) {
    Loadcase *sub = AppendElement(parent.subloadcases, parent.subloadcaseCount);
    sub->NAM_LC = StrDup(name);
    sub->DES_LC = StrDup(description);
    sub->WF_LC = weight;
    sub->METHOD = method;
    return sub;
}

// The vector must hold at least 16 values, in this order: WF, Y_norm, t_min, t_max, g_V, g_G, g_P,
// g_1, g_2, a_0, b_0, a_sigma, b_sigma, D_min, D_max, t_inter.
void SetParameters(Signal &s, std::vector<double> v) {
    s.WF = v[0], s.Y_norm = v[1], s.t_min = v[2], s.t_max = v[3], s.g_V = v[4], s.g_G = v[5], s.g_P = v[6];
    s.g_1 = v[7], s.g_2 = v[8], s.a_0 = v[9], s.b_0 = v[10], s.a_sigma = v[11], s.b_sigma = v[12];
    s.D_min = v[13], s.D_max = v[14], s.t_inter = v[15];
}

// Eight values are needed: C1, C2, C3, K, m0, V, G, P. C3 is the rating that the ISO/TS 18571
// table grades.
void SetResults(Signal &s, std::vector<double> v) {
    s.C1 = v[0], s.C2 = v[1], s.C3 = v[2], s.K = v[3], s.m0 = v[4], s.V = v[5], s.G = v[6], s.P = v[7];
}

class ResultFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Earlier workspaces stay reachable: the records live as long as the process.
        static std::vector<Workspace *> earlier;
        if (WS != nullptr) earlier.push_back(WS);
        // Every test starts from a new workspace, so load cases from an earlier test never show up
        // in its report.
        CreateWorkspace();
        WS->params = GetMemoOf<GlobalParams>();
        // The result file lies in this test's scratch directory, so no two tests share one.
        resultPath_ = (dir_ / "result.txt").string();
        WS->resultFile = StrDup(resultPath_.c_str());
    }

    std::string WriteAndRead() {
        // OutputFile returns 0 once the report is written; failures to open the file end the
        // process instead, as the tests at the end show.
        EXPECT_EQ(OutputFile(), 0);
        return ReadText(resultPath_);
    }

    ScratchDir dir_;
    std::string resultPath_;
};

// One VELK load case, and an ISO/TS 18571 load case of two subloadcases, one
// of which is rated by VELK: each table follows its own (sub)load case's
// method, the ratings of the ISO/TS 18571 load case and the total stand in
// parentheses.
TEST_F(ResultFileTest, WritesEveryLineOfTheReport) {
    GlobalParams &p = *WS->params;
    p.DES_MOD = StrDup("Compact car, model v3");  // DES_GLO never given
    p.A_THRES = 0.03, p.B_THRES = 0.07, p.A_EVAL = 0.05;
    // Values of one kind differ from each other, so that a swap shows.
    p.K = 2, p.K_V = 2, p.K_G = 1, p.K_P = 3;
    p.G_V = 0.4, p.G_G = 0.35, p.G_P = 0.25, p.G_1 = 0.6, p.G_2 = 0.4;
    p.D_MIN = 0, p.D_MAX = 0.2, p.INT_MIN_ = 0.8, p.B_DELTA_END = 0.1;
    // This flag adds the line "ISO name characters 11-12 ignored" to the header.
    p.maskIsoChars11to12 = 1;
    // There is an ISO/TS 18571 load case, so the total prints in parentheses as "(   0.7654)", cut
    // to four decimals.
    p.totalResult = 0.765432;

    Loadcase *frontal = AddLoadcase("Frontal", "Full width 56 km/h", 0.5, kMethodVelk);
    frontal->rating = 0.7;
    Signal *head = AddSignal(*frontal, "11HEAD0000H3ACXP");
    head->corridorFile = StrDup("head.cor");
    // Y_norm, D_min and D_max of ±1e41 print in general form as "1e+41". The corridor file name
    // fills the a_t column.
    SetParameters(*head, {1, 1e41, 0.005, 0.12, 0.5, 0.3, 0.2, 0.6, 0.4, 0.05, 0.5, 0.25, 0.75, -1e41, 1e41, 0.0001});
    // The results row derives delta as m0 * t_inter: -3 * 0.0001 = -0.0003.
    SetResults(*head, {0.8, 0.6, 0.7, 0.9512, -3, 0.75, 0.5, 0.25});

    Loadcase *side = AddLoadcase("Side", nullptr, 0.5, kMethodIso18571);
    side->rating = 0.65;
    Loadcase *testA = AddSubloadcase(*side, "Test A", "pole", 0.25, kMethodVelk);
    testA->rating = 0.5;
    Signal *short1 = AddSignal(*testA, "HEAD");
    // This subloadcase is VELK inside an ISO/TS 18571 load case, so it uses the VELK table. With
    // no corridor file, the a_t column reads NOTSPEC.
    SetParameters(*short1, {1, 2, 0, 0.1, 0.4, 0.35, 0.25, 1, 0, 0.05, 0.5, 0, 0, 0, 0.2, 0.0001});
    SetResults(*short1, {0.5, 0, 0.5, 0, 0, 0, 0, 0});
    Loadcase *testB = AddSubloadcase(*side, "Test B", "barrier", 0.75, kMethodIso18571);
    testB->rating = 0.7;
    Signal *chest = AddSignal(*testB, "CHST");
    // In the ISO/TS 18571 results row, deltaI = a_0 * Y_norm = 0.05 * 400 = 20 and deltaO = b_0 *
    // Y_norm = 0.5 * 400 = 200. R is C3 = 0.94, which grades Good.
    SetParameters(*chest, {0.5, 400, 0, 0.1, 0.1, 0.2, 0.3, 0.4, 0.6, 0.05, 0.5, 0, 0, 0, 0, 0});
    SetResults(*chest, {0.9, 0, 0.94, 0.97, 2, 0.85, 0.95, 1});
    Signal *pelvis = AddSignal(*testB, "PELV");
    // Y_norm 2e6 gives deltaI 0.05 * 2e6 = 100000, printed in fixed form, and deltaO 1e6, which
    // reaches the general form "1e+06". R = 0.58 grades Poor.
    SetParameters(*pelvis, {0.5, 2e6, 0, 0.1, 0.1, 0.2, 0.3, 0.4, 0.6, 0.05, 0.5, 0, 0, 0, 0, 0});
    SetResults(*pelvis, {0.5, 0, 0.58, 0.6, -1, 0.3, 0.2, 0.1});

    // The long dash line separates load cases; the short one comes before each subloadcase and
    // each rating line.
    const std::string longDash(80, '-');
    const std::string shortDash(38, '-');
    const std::string velkHead =
        "     WF      Y_norm    t_min     t_max      g_V       g_G       g_P       g_1       g_2       a_0"
        "       b_0      a_t";
    const std::string velkResultHead =
        "     C1        C2        C3        K         m0       delta      V         G         P      t_inter\n";
    // The ISO/TS 18571 parameter row reads the weights in reverse: w_z = g_1, w_p = g_P, w_m =
    // g_G, w_s = g_V. Its eps columns print 0.20, 0.50 and 2.0 whatever the signal holds.
    const std::string expected =
        "*** VELKrate 4.2.0 ***\n"
        "model: Compact car, model v3\n"
        "\n"
        "Threshold value A_THRES for the calculation of the start of the evaluation interval: 0.030000\n"
        "Threshold value B_THRES for the calculation of the end of the evaluation interval: 0.070000\n"
        "A_EVAL to enlarge the the evaluation interval: 0.050000\n"
        "Transition exponent        : K = 2\n"
        "Rating exponents           : K_V= 2, K_G= 1, K_P= 3\n"
        "Cross corellation weights  : G_V= 0.400000, G_G= 0.350000, G_P= 0.250000\n"
        "Weights of the 2 methods   : G_1= 0.600000, G_2= 0.400000\n"
        "Phase limits               : D_MIN= 0.000000, D_MAX= 0.200000\n"
        "Minimum time interval      : INT_MIN=0.800000\n"
        "Margin of YNORM to reduce the evaluation end time: 0.100000\n"
        "ISO name characters 11-12 ignored\n" +
        longDash + "\n" +
        "Loadcase: Frontal\n"
        "Full width 56 km/h\n"
        "Weight: 0.500000\n"
        "Signal parameter:\n"
        "Name            " + velkHead + "     a_sigma  b_sigma   D_min    D_max\n"
        "11HEAD0000H3ACXP     1.0      1e+41    0.0050     0.120     0.50      0.30      0.20      0.60"
        "      0.40      0.050     0.50   head.cor    0.250     0.750    -1e+41     1e+41 \n"
        "Results:\n"
        "Name            " + velkResultHead +
        "11HEAD0000H3ACXP    0.80      0.60      0.70     0.9512     -3.0    -0.0003     0.750     0.50"
        "      0.250    0.0001 \n" +
        shortDash + "\n" +
        "Loadcase Rating:     0.70 \n" +
        longDash + "\n" +
        "Loadcase: Side\n"
        "\n"
        "Weight: 0.500000\n" +
        shortDash + "\n" +
        "Subloadcase: Test A\n"
        "pole\n"
        "Weight: 0.250000\n"
        "Signal parameter:\n"
        "Name  " + velkHead + "    a_sigma  b_sigma   D_min    D_max\n"
        "HEAD     1.0       2.0       0.0      0.10      0.40      0.350     0.250      1.0       0.0 "
        "     0.050     0.50   NOTSPEC     0.0       0.0       0.0      0.20  \n"
        "Results:\n"
        "Name  " + velkResultHead +
        "HEAD      0.50       0.0      0.50       0.0       0.0       0.0       0.0       0.0       0.0 "
        "    0.0001 \n"
        "Subloadcase Rating: (    0.50 )\n" +
        shortDash + "\n" +
        "Subloadcase: Test B\n"
        "barrier\n"
        "Weight: 0.750000\n"
        "Signal parameter:\n"
        "Name       WF      T_norm     t_min     t_max       w_z       w_p       w_m       w_s       a_0       b_0"
        "     eps_p     eps_m     eps_s\n"
        "CHST    0.50     400.0       0.0      0.10      0.40      0.30      0.20      0.10      0.050     0.50 "
        "     0.20      0.50       2.0  \n"
        "PELV    0.50      2e+06      0.0      0.10      0.40      0.30      0.20      0.10      0.050     0.50 "
        "     0.20      0.50       2.0  \n"
        "Results:\n"
        "Name     deltaI    deltaO         Z       rho        m0        Ep        Em        Es        R      Grade\n"
        "CHST      20.0     200.0      0.90      0.970      2.0       1.0      0.950     0.850     0.940    Good\n"
        "PELV   100000.0     1e+06     0.50      0.60      -1.0      0.10      0.20      0.30      0.580    Poor\n"
        "Subloadcase Rating: (    0.70 )\n" +
        shortDash + "\n" +
        "Loadcase Rating: (   0.650 )\n" +
        longDash + "\n" +
        "Total Result: (   0.7654)\n" +
        longDash + "\n";
    EXPECT_EQ(WriteAndRead(), expected);
}

// ISO 9790 load cases use the VELK layout, and a total without any ISO/TS
// 18571 load case stands without parentheses; both flags print their lines.
TEST_F(ResultFileTest, Iso9790UsesTheVelkLayoutWithoutParentheses) {
    // Setting both mask flags gives two header lines, 1-2 first.
    WS->params->maskIsoChars1to2 = 1;
    WS->params->maskIsoChars11to12 = 1;
    WS->params->totalResult = 17.5;
    Loadcase *lc = AddLoadcase("Thorax", "pendulum", 1, kMethodIso9790);
    lc->rating = 17.5;
    Signal *s = AddSignal(*lc, "11CHST0000H3FOXP");
    s->corridorFile = StrDup("corridors/thorax_force_deflection.txt");
    // These values give the load case rating row "17.50".
    s->C1 = 10, s->C3 = 10;
    const std::string text = WriteAndRead();
    // B_DELTA_END was never set, so its header line shows 0.000000.
    EXPECT_NE(text.find("Margin of YNORM to reduce the evaluation end time: 0.000000\n"
                        "ISO name characters 1-2 ignored\n"
                        "ISO name characters 11-12 ignored\n"),
              std::string::npos);
    // a_t and the blanks that fill the 37-character corridor-file column.
    EXPECT_NE(text.find("a_t" + std::string(34, ' ') + "a_sigma  b_sigma   D_min    D_max\n"), std::string::npos);
    // The 37-character corridor name fills its column exactly. The blank before it and the a_sigma
    // field "0.0" after it show that the columns still stand apart.
    EXPECT_NE(text.find(" corridors/thorax_force_deflection.txt     0.0  "), std::string::npos);
    EXPECT_NE(text.find("     C1        C2        C3"), std::string::npos);
    EXPECT_NE(text.find("Loadcase Rating:    17.50 \n"), std::string::npos);
    // There is no ISO/TS 18571 load case, so the total prints without parentheses.
    EXPECT_NE(text.find("Total Result:    17.50 \n"), std::string::npos);
}

// The one grade word of the reports (result file and HTML pages), read here
// from the result file's grade column.
TEST_F(ResultFileTest, GradesTakeTheLowerWordAtEachThreshold) {
    // The cases pin each cut: 0.9400001 is Excellent but 0.94 is Good, 0.8 is Fair, and 0.58 is
    // Poor.
    Loadcase *lc = AddLoadcase("Grades", "", 1, kMethodIso18571);
    const struct {
        double rating;
        const char *grade;
    } cases[] = {{0.95, "Excellent"}, {0.9400001, "Excellent"}, {0.94, "Good"}, {0.81, "Good"},
                 {0.8, "Fair"},       {0.59, "Fair"},           {0.58, "Poor"}, {0.0, "Poor"},
                 {-0.5, "Poor"},      {-1.0, "Poor"}};
    // Only C3 is set. Every row is named SIGNAL so the loop below can find them in the table.
    for (const auto &c : cases) AddSignal(*lc, "SIGNAL")->C3 = c.rating;
    const std::string text = WriteAndRead();
    std::vector<std::string> grades;
    // Parsing starts right after the results header, whose last word is "Grade" followed by a
    // newline, 6 characters in all.
    std::istringstream lines(text.substr(text.find("Grade\n") + 6));
    // rfind(…, 0) == 0 tests whether the line starts with SIGNAL. The grade is the text after the
    // last run of three blanks in the row.
    for (std::string line; std::getline(lines, line) && line.rfind("SIGNAL", 0) == 0;)
        grades.push_back(line.substr(line.rfind("   ") + 3));
    ASSERT_EQ(grades.size(), std::size(cases));
    for (size_t i = 0; i < grades.size(); ++i) EXPECT_EQ(grades[i], cases[i].grade) << cases[i].rating;
}

// The number text without the blanks of its field.
std::string Trimmed(double value) {
    char text[kPrintResultBuffer];
    PrintResult(text, value);
    const std::string t = text;
    return t.substr(t.find_first_not_of(' '));
}

// Splits on any whitespace, so the width of a column does not matter, only that the values stay
// apart.
std::vector<std::string> Words(const std::string &line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Forces in N and other values of five or more integer digits fill or
// overflow their ten-character column. Right behind a name or another full
// column such a number gets one blank; behind a field that ends in blanks it
// stands as before. Every row of both layouts splits back into its values.
TEST_F(ResultFileTest, WideValuesKeepTheirColumnsApart) {
    const std::string name = "11CHST0000H3FOX1";
    //  WF, Y_norm, t_min, t_max, g_V, g_G, g_P, g_1, g_2, a_0, b_0, a_sigma, b_sigma, D_min, D_max, t_inter
    const std::vector<double> parameters = {14002.3672, 140023.6717, -140023.6717, -1.23456e300, 1234.5678,
                                            -1234.5678, 0.5,         14002.3672,   0.05,         140023.6717,
                                            1,          14002.3672,  0.5,          -14002.3672,  0.02,
                                            0.0001};
    //  C1, C2, C3, K, m0, V, G, P
    const std::vector<double> results = {0.5, 14002.3672, 140023.6717, 0.97, 12345678, -14002.3672, 0.5, 0.7};
    // The same signal is written once per method, each in its own load case, so both layouts see
    // the same wide values.
    const int methods[] = {kMethodVelk, kMethodIso18571};
    for (const int method : methods) {
        Loadcase *lc = AddLoadcase("Sled", "forces in N", 0.5, method);
        Signal *s = AddSignal(*lc, name.c_str());
        s->corridorFile = StrDup("chest.cor");
        SetParameters(*s, parameters);
        SetResults(*s, results);
    }
    const std::string text = WriteAndRead();
    std::vector<std::string> lines;
    std::istringstream in(text);
    // Only rows that begin with the signal name are kept: one parameter row and one results row
    // per load case.
    for (std::string line; std::getline(in, line);)
        if (line.rfind(name, 0) == 0) lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u) << text;

    for (size_t l = 0; l < 2; ++l) {
        const int method = methods[l];
        const std::vector<std::string> rows(lines.begin() + 2 * l, lines.begin() + 2 * l + 2);
        const Signal &g = WS->loadcases[l].signals[0];
        std::vector<double> parameterRow, resultRow;
        std::vector<std::string> parameterWords{name}, resultWords{name};
        if (method == kMethodIso18571) {
            // The ISO/TS 18571 parameter row ends with the fixed eps values 0.2, 0.5 and 2.0.
            parameterRow = {g.WF, g.Y_norm, g.t_min, g.t_max, g.g_1, g.g_P, g.g_G, g.g_V, g.a_0, g.b_0, 0.2, 0.5, 2.0};
            // deltaI and deltaO are a_0 and b_0 scaled by Y_norm, as in the full report above.
            resultRow = {g.a_0 * g.Y_norm, g.b_0 * g.Y_norm, g.C1, g.K, g.m0, g.P, g.G, g.V, g.C3};
        } else {
            parameterRow = {g.WF, g.Y_norm, g.t_min, g.t_max, g.g_V, g.g_G, g.g_P, g.g_1, g.g_2, g.a_0, g.b_0};
            // delta = m0 * t_inter, here 12345678 * 0.0001 = 1234.5678.
            resultRow = {g.C1, g.C2, g.C3, g.K, g.m0, g.m0 * g.t_inter, g.V, g.G, g.P, g.t_inter};
        }
        for (double x : parameterRow) parameterWords.push_back(Trimmed(x));
        // Only the VELK row has the corridor file name and the four corridor values after b_0.
        if (method != kMethodIso18571) {
            parameterWords.push_back("chest.cor");
            for (double x : {g.a_sigma, g.b_sigma, g.D_min, g.D_max}) parameterWords.push_back(Trimmed(x));
        }
        for (double x : resultRow) resultWords.push_back(Trimmed(x));
        // Skips the first three characters of GradeWord's text, so only the word itself is
        // compared.
        if (method == kMethodIso18571) resultWords.push_back(GradeWord(g.C3) + 3);
        EXPECT_EQ(Words(rows[0]), parameterWords) << rows[0];
        EXPECT_EQ(Words(rows[1]), resultWords) << rows[1];

        if (method == kMethodVelk) {
            // The parameter row in full: one blank is added only where none stood.
            EXPECT_EQ(rows[0], name + " 14002.3672 140023.6717 -140023.6717 -1.235e+300 1234.5678 -1234.5678"
                                      "    0.50  14002.3672    0.050 140023.6717     1.0   chest.cor 14002.3672"
                                      "    0.50  -14002.3672    0.020 ");
        }
    }
}

TEST_F(ResultFileTest, CopyHoldsExactlyWhatTheTablesWrote) {
    Loadcase *lc = AddLoadcase("Copy", "d", 1, kMethodVelk);
    for (const char *name : {"A", "LONGER_SIGNAL_NAME_WITH_MANY_CHARACTERS"}) {
        Signal *s = AddSignal(*lc, name);
        // A 5000-character name lets the test check that the copy grows past any fixed line
        // length.
        s->corridorFile = StrDup(std::string(5000, 'c').c_str());  // longer than any line buffer
        s->C3 = 0.123;
    }
    FILE *file = std::fopen(resultPath_.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // The copy already holds "head\n", 5 characters plus the terminator, so used is 6. Capacity 6
    // is full, so the first append must grow the buffer.
    char *copy = StrDup("head\n");
    int32_t used = 6, capacity = 6;
    // LoadcaseOutput appends to the copy and returns the buffer, which may have moved.
    copy = LoadcaseOutput(file, lc, copy, &used, &capacity);
    std::fclose(file);
    const std::string written = ReadText(resultPath_);
    EXPECT_EQ(std::string(copy), "head\n" + written);
    // used counts the terminator as well: written bytes + 5 for "head\n" + 1.
    EXPECT_EQ(used, static_cast<int32_t>(written.size()) + 6);
    EXPECT_NE(written.find(std::string(5000, 'c') + "     0.0  "), std::string::npos);
    FreeMemo(copy);
}

TEST_F(ResultFileTest, UnwritableResultFileEndsTheRun) {
    FreeMemo(WS->resultFile);
    // The "missing" folder does not exist, so opening the result file fails. The process exits
    // with code 1 and the message names the path.
    WS->resultFile = StrDup((dir_ / "missing" / "result.txt").c_str());
    EXPECT_EXIT(OutputFile(), ::testing::ExitedWithCode(1),
                "Error: Can't write the results file [^\n]*/missing/result\\.txt\n");
}

// ---------------------------------------------------------------------------
// The enciphered copy after an encrypted parameter file

class EncryptedCopyTest : public ResultFileTest {
protected:
    void SetUp() override {
        ResultFileTest::SetUp();
        // The keys file under inst/config holds RESULT_KEY, which enciphers the copy, and
        // INPUT_KEY.
        fs::create_directories(dir_ / "inst" / "config");
        std::ofstream(dir_ / "inst" / "config" / "VELKrate.keys") << "RESULT_KEY " << kResultKey
                                                                   << "\nINPUT_KEY Zq8#kP2w\n";
        WS->installDir = StrDup((dir_ / "inst").c_str());
        oldDir_ = fs::current_path();
        fs::create_directories(dir_ / "work");
        // The copy "result_VELKrate.enc" is opened by a relative name, so the test changes into
        // its own work directory.
        fs::current_path(dir_ / "work");
        WS->params->DES_MOD = StrDup("sedan");
        Loadcase *lc = AddLoadcase("LC", "frontal", 1, kMethodVelk);
        AddSignal(*lc, "SIGNAL")->C3 = 0.5;
    }
    // Going back to the old directory before the fixture is destroyed means the scratch directory
    // is not the current one when it is removed.
    void TearDown() override { fs::current_path(oldDir_); }

    // Deciphers the text blocks behind the header and the password record.
    std::string Decipher(const char *password) {
        FILE *file = std::fopen("result_VELKrate.enc", "rb");
        EXPECT_NE(file, nullptr);
        if (file == nullptr) return "";
        // Checks the file's header and then reads the password record, which is allocated and must
        // be freed with free.
        EXPECT_EQ(VelkDecryptHeader(file, kResultKey), 1);
        char *stored = VelkDecryptPassword(file, kResultKey, password);
        EXPECT_NE(stored, nullptr);
        std::free(stored);
        std::string text;
        unsigned char block[8], plain[8];
        // Each 8-byte block is deciphered on its own with the same key. A partial block at the end
        // is not read.
        while (std::fread(block, 1, 8, file) == 8) {
            des_decipher(block, plain, reinterpret_cast<const unsigned char *>(kResultKey));
            text.append(reinterpret_cast<char *>(plain), 8);
        }
        std::fclose(file);
        return text;
    }

    // The same key is written to the keys file as RESULT_KEY and used by Decipher.
    static constexpr const char *kResultKey = "r3S!uLt9";
    fs::path oldDir_;
};

TEST_F(EncryptedCopyTest, HoldsTheParametersAndThenTheResultText) {
    WS->paramsFromEncryptedFile = 1;
    WS->paramText = StrDup("K 2\nDES_MOD sedan\n");
    WS->paramPassword = StrDup("pass word");
    const std::string result = WriteAndRead();
    const std::string banner = "*** VELKrate 4.2.0 ***\n";
    ASSERT_EQ(result.rfind(banner, 0), 0u);
    const std::string dashes(80, '-');
    // The copy holds the banner, the parameter text between 80-dash lines, a "Results:" section,
    // and then the result file without its banner.
    std::string expected = banner + "Global parameter:\n" + dashes + "\nK 2\nDES_MOD sedan\n" + dashes +
                           "\nResults:\n" + dashes + "\n" + result.substr(banner.size());
    // Zero bytes pad the last block to eight.
    expected.append((8 - expected.size() % 8) % 8, '\0');
    EXPECT_EQ(Decipher("pass word"), expected);
    // The parameter text goes only into the enciphered copy, never into the plain result file.
    EXPECT_EQ(result.find("Global parameter"), std::string::npos);
}

TEST_F(EncryptedCopyTest, OnlyAfterAnEncryptedParameterFile) {
    // paramsFromEncryptedFile was not set, so no enciphered copy is made.
    WriteAndRead();
    EXPECT_FALSE(fs::exists("result_VELKrate.enc"));
}

TEST_F(EncryptedCopyTest, UnwritableCopyEndsTheRunAfterTheResultFile) {
    WS->paramsFromEncryptedFile = 1;
    WS->paramPassword = StrDup("pw");
    // A directory with the copy's name makes opening it for writing fail.
    fs::create_directory("result_VELKrate.enc");  // a directory cannot be opened for writing
    EXPECT_EXIT(OutputFile(), ::testing::ExitedWithCode(1),
                "Error: Can't write the encrypted results file result_VELKrate\\.enc\n");
    // The result file is written before the copy, so it is complete even though the run ends.
    EXPECT_NE(ReadText(resultPath_).find("Total Result:"), std::string::npos);
}

}  // namespace
