#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "counters.h"
#include "diadem/diadem.h"
#include "diadem/diadem_internal.h"
#include "diadem/diadem_memory.h"
#include "diadem/diadem_strg.h"
#include "temp_dir.h"

namespace {

using Text = std::optional<std::string>;

Text Copy(const char *text) { return text == nullptr ? Text() : Text(text); }

// What a callback saw of a channel; the channel itself dies with the call.
struct ChannelView {
    const DiademChannel *address = nullptr;
    Text name, comment, display, exportName, unit, fileName, storage, separator, mask;
    std::string axis;
    int32_t count = 0, firstValue = 0, offset = 0, key223 = 0;
    double minimum = 0, maximum = 0, noValue = 0;
    bool hasData = false;
    std::vector<double> data;
    Text fault;
    std::array<Text, 7> texts;
    std::array<double, 6> reals{};
    std::array<int32_t, 5> integers{};
    std::array<Text, 3> extensions;
};

ChannelView View(const DiademChannel *c) {
    ChannelView v;
    v.address = c;
    v.name = Copy(c->name);
    v.comment = Copy(c->comment);
    v.display = Copy(c->display_name);
    v.exportName = Copy(c->export_name);
    v.unit = Copy(c->unit);
    v.fileName = Copy(c->file_name);
    v.storage = Copy(c->storage);
    v.separator = Copy(c->separator);
    v.mask = Copy(c->mask);
    v.axis = c->axis;
    v.count = c->count;
    v.firstValue = c->first_value;
    v.offset = c->offset;
    v.key223 = c->key223;
    v.minimum = c->minimum;
    v.maximum = c->maximum;
    v.noValue = c->no_value;
    v.hasData = c->data != nullptr;
    if (c->data != nullptr) v.data.assign(c->data, c->data + c->count);
    v.fault = Copy(c->value_fault);
    for (int i = 0; i < 7; ++i) v.texts[i] = Copy(c->texts[i]);
    for (int i = 0; i < 6; ++i) v.reals[i] = c->reals[i];
    for (int i = 0; i < 5; ++i) v.integers[i] = c->integers[i];
    for (int i = 0; i < 3; ++i) v.extensions[i] = Copy(c->extensions[i]);
    return v;
}

struct Curve {
    ChannelView x, y;
    int position;
};

std::vector<std::string> events;
std::vector<Curve> curves;

int OnInfo(const char *text) {
    events.push_back(std::string("info: ") + text);
    return 11;
}
int OnWarn(const char *text) {
    events.push_back(std::string("warn: ") + text);
    return 1;
}
int OnError(const char *text) {
    events.push_back(std::string("error: ") + text);
    return 1;
}
int OnCategory() {
    events.push_back("category");
    return 1;
}
int OnFunction() {
    events.push_back("function");
    return 1;
}
int OnFunItem(int position, const char *displayName) {
    events.push_back("item " + std::to_string(position) + ": " + displayName);
    return 1;
}
int OnCurve(DiademChannel *x, DiademChannel *y, int position) {
    events.push_back("curve " + std::to_string(position));
    curves.push_back({View(x), View(y), position});
    return 1;
}

void RegisterAll() {
    RegisterMessageInfo(OnInfo);
    RegisterMessageWarn(OnWarn);
    RegisterMessageError(OnError);
    RegisterCategory(OnCategory);
    RegisterFunction(OnFunction);
    RegisterFunItem(OnFunItem);
    RegisterCurve(OnCurve);
}

void ClearAll() {
    RegisterMessageInfo(nullptr);
    RegisterMessageWarn(nullptr);
    RegisterMessageError(nullptr);
    RegisterCategory(nullptr);
    RegisterFunction(nullptr);
    RegisterFunItem(nullptr);
    RegisterCurve(nullptr);
}

const std::string kDir = std::string(VELK_TEST_DATA_DIR) + "/";

std::string Data(const char *name) { return kDir + name; }

using Events = std::vector<std::string>;

const DiademRequest kAll = {-1, nullptr, nullptr, 0};
using Values = std::vector<double>;

class Reader : public BalancedCounters {
protected:
    void SetUp() override {
        BalancedCounters::SetUp();
        events.clear();
        curves.clear();
        RegisterAll();
    }
    void TearDown() override {
        EXPECT_EQ(pHdr, nullptr);
        BalancedCounters::TearDown();
    }

    int ReadAll(const char *name) {
        const DiademRequest all = {-1, nullptr, nullptr, 0};
        return DIAdemRead(Data(name).c_str(), &all);
    }
    int Scan(const char *name) { return DIAdemScan(Data(name).c_str()); }

    // Reads a fixture in a child process whose address space is limited to
    // 256 MB, far below what its counts would ask for: the child must read
    // it and keep the given number of curves, the first with the given
    // number of values on the given axis.
    void ExpectReadWithinLimit(const char *name, size_t curveCount, bool onX, size_t values) {
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's shadow memory needs far more address space
        auto readUnderLimit = [&]() {
            const rlimit limit = {256ul << 20, 256ul << 20};
            if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(3);
            ReadAll(name);
            const bool kept =
                curves.size() == curveCount && (onX ? curves[0].x : curves[0].y).data.size() == values;
            std::_Exit(kept ? 0 : 2);
        };
        EXPECT_EXIT(readUnderLimit(), ::testing::ExitedWithCode(0), "") << name;
#else
        (void)name, (void)curveCount, (void)onX, (void)values;
#endif
    }

    void Clear() {
        events.clear();
        curves.clear();
    }
};

TEST_F(Reader, ScanFailuresAndSilentProbe) {
    ClearAll();
    EXPECT_EQ(Scan("implicit_ascii.dat"), 0);
    EXPECT_EQ(Scan("nomagic.dat"), 106);
    EXPECT_EQ(Scan("empty.dat"), 106);
    EXPECT_EQ(Scan("absent.dat"), 102);
    EXPECT_EQ(ReadAll("real64_int16.dat"), 0);
    EXPECT_TRUE(events.empty());

    RegisterAll();
    EXPECT_EQ(Scan("nomagic.dat"), 106);
    EXPECT_EQ(ReadAll("empty.dat"), 106);
    const std::string absent = Data("absent.dat");
    EXPECT_EQ(ReadAll("absent.dat"), 102);
    EXPECT_EQ(DIAdemScan(nullptr), 102);
    EXPECT_EQ(events, (Events{"error: DIAdem: magic string missing\n", "error: DIAdem: magic string missing\n",
                              "error: File " + absent + " does not exist !!",
                              "error: DIAdem: cannot open file: " + absent + "\n",
                              "error: File (null) does not exist !!", "error: DIAdem: cannot open file: (null)\n"}));
    EXPECT_TRUE(curves.empty());
}

TEST_F(Reader, ImplicitTimeChannelWithAsciiChannelAndCrlfLines) {
    EXPECT_EQ(Scan("implicit_ascii.dat"), 0);
    EXPECT_EQ(events, (Events{"category", "function", "item 1: Head x [11HEAD0000H3ACXP]"}));
    Clear();

    EXPECT_EQ(ReadAll("implicit_ascii.dat"), 0);
    EXPECT_EQ(events, (Events{"curve 1"}));
    ASSERT_EQ(curves.size(), 1u);
    const ChannelView &x = curves[0].x;
    const ChannelView &y = curves[0].y;
    EXPECT_EQ(x.display, "Zeit Kanal [Time]");
    EXPECT_EQ(x.axis, "x");
    EXPECT_EQ(x.unit, "s");
    EXPECT_EQ(x.data, (Values{1.0, 1.5, 2.0, 2.5, 3.0}));  // steps of 0.5 are exact
    EXPECT_EQ(y.name, "11HEAD0000H3ACXP");
    EXPECT_EQ(y.exportName, "Head x [11HEAD0000H3ACXP]");
    EXPECT_EQ(y.axis, "y");
    EXPECT_EQ(y.data, (Values{1.5, -2.25, 30.0, 4.0, 7.0}));
    EXPECT_EQ(y.unit, "g");
    EXPECT_EQ(y.fileName, "implicit_ascii_y.asc");
    EXPECT_EQ(y.storage, "CHANNEL");
    EXPECT_EQ(y.mask, "mask text");
    EXPECT_EQ(y.separator, ",");
    EXPECT_EQ(y.firstValue, 1);
    EXPECT_EQ(y.offset, 3);
    EXPECT_EQ(y.key223, 4);
    EXPECT_EQ(y.minimum, -3.5);
    EXPECT_EQ(y.maximum, 12.25);
    EXPECT_EQ(y.noValue, 1e34);
    EXPECT_EQ(y.texts[0], "text one");
    EXPECT_EQ(y.reals[0], 0.25);
    EXPECT_EQ(y.integers[3], -7);
    EXPECT_EQ(y.extensions[0], "extension one");
    EXPECT_FALSE(y.extensions[1].has_value());
    Clear();

    // Implicit values are a running sum: ten steps of 0.1 fall short of 1.
    EXPECT_EQ(ReadAll("runningsum.dat"), 0);
    ASSERT_EQ(curves.size(), 1u);
    ASSERT_EQ(curves[0].x.data.size(), 11u);
    EXPECT_EQ(curves[0].x.data[3], 0.30000000000000004);
    EXPECT_EQ(curves[0].x.data[10], 0.9999999999999999);
}

TEST_F(Reader, GlobalHeaderKeys) {
    ASSERT_EQ(siScanDiadem(Data("implicit_ascii.dat").c_str()), 0);
    ASSERT_NE(pHdr, nullptr);
    EXPECT_STREQ(pHdr->directory, kDir.c_str());
    EXPECT_STREQ(pHdr->origin, "WINDOWS 32Bit");
    EXPECT_STREQ(pHdr->version, "10.0}");
    EXPECT_STREQ(pHdr->title, "Sled test 12");
    ASSERT_EQ(pHdr->comment_count, 2);
    EXPECT_STREQ(pHdr->comments[1], "second comment");
    ASSERT_EQ(pHdr->designation_count, 1);
    EXPECT_STREQ(pHdr->designations[0], "designation A");
    EXPECT_STREQ(pHdr->name, "Engineer");
    EXPECT_STREQ(pHdr->date, "03-15-2009");
    EXPECT_STREQ(pHdr->time, "10:20:30");
    EXPECT_STREQ(pHdr->format, "some format");
    EXPECT_EQ(pHdr->no_value, 9.9e34);
    EXPECT_STREQ(pHdr->byte_order, "High -> Low");
    EXPECT_EQ(pHdr->channel_count, 2);
    EXPECT_EQ(pHdr->time_channel, 0);
    EXPECT_EQ(pHdr->channels[1].data, nullptr);
    vFreeVariables();
    vFreeVariables();
    EXPECT_EQ(pHdr, nullptr);
}

TEST_F(Reader, HeaderDirectoryIsThePathUpToItsLastSeparator) {
    const std::filesystem::path work = std::filesystem::temp_directory_path() / ("diadem_dir_" + std::to_string(getpid()));
    std::filesystem::create_directories(work / "data" / "run1");
    const std::string header = "DIAEXTENDED {@:ENGLISH\n";
    for (const char *name : {"test.dat", "data/run1/test.dat", "C:\\meas\\t.dat", "data/x\\y.dat"}) {
        std::ofstream(work / name) << header;
    }
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(work);
    const std::pair<const char *, const char *> cases[] = {
        {"test.dat", "./"},
        {"data/run1/test.dat", "data/run1/"},
        {"C:\\meas\\t.dat", "C:\\meas\\"},
        {"data/x\\y.dat", "data/x\\"},
    };
    for (const auto &[path, directory] : cases) {
        ASSERT_EQ(siScanDiadem(path), 0) << path;
        EXPECT_STREQ(pHdr->directory, directory) << path;
        vFreeVariables();
    }
    std::filesystem::current_path(before);
    std::filesystem::remove_all(work);
}

TEST_F(Reader, Real64TimeWithInt16ChannelsInOneFile) {
    EXPECT_EQ(Scan("real64_int16.dat"), 0);
    EXPECT_EQ(events, (Events{"category", "function", "item 0: FORCE_A", "item 2: Belt force [FORCE_B]"}));
    Clear();

    EXPECT_EQ(ReadAll("real64_int16.dat"), 0);
    EXPECT_EQ(events, (Events{"curve 0", "curve 2"}));
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[0].x.display, "Time Channel [T]");
    EXPECT_EQ(curves[0].x.axis, "y");
    EXPECT_EQ(curves[0].x.data, (Values{0.0, 0.001, 0.002}));
    EXPECT_EQ(curves[0].y.axis, "x");
    EXPECT_EQ(curves[0].y.data, (Values{9.5, 10.5, -16374.0}));
    EXPECT_EQ(curves[1].y.data, (Values{32.0, 65534.0, 4.0}));
    // An empty unit value and a missing unit key differ.
    EXPECT_EQ(curves[0].y.unit, "");
    EXPECT_FALSE(curves[1].y.unit.has_value());
    EXPECT_EQ(curves[0].x.address, curves[1].x.address);
}

struct RequestCase {
    int32_t count;
    std::vector<int32_t> ids;
    std::vector<const char *> names;
    int32_t mode;
    Events expected;
    std::vector<Text> exportNames;
};

TEST_F(Reader, RequestsSelectByPositionOrName) {
    const RequestCase cases[] = {
        {3, {2, 0, 2}, {}, 0, {"curve 2", "curve 0", "curve 2"}, {}},
        {1, {5}, {}, 0, {"error: Invalid channel id given"}, {}},
        {2, {-1, 0}, {}, 0, {"error: Invalid channel id given", "curve 0"}, {}},
        {1, {1}, {}, 0, {"curve 1"}, {"Time Channel [T]"}},
        {4,
         {},
         {"Belt force [FORCE_B]", "FORCE_B", "force_b", "T"},
         1,
         {"curve 2", "curve 2", "error: \"force_b\" is an invalid channel name", "curve 1"},
         {"Belt force [FORCE_B]", "FORCE_B", "T"}},
        {1, {}, {nullptr}, 1, {"error: \"(null)\" is an invalid channel name"}, {}},
        {-1, {}, {}, 1, {}, {}},
        {0, {0}, {}, 0, {}, {}},
        {-2, {0}, {}, 0, {}, {}},
        {1, {0}, {"FORCE_A"}, 2, {}, {}},
    };
    for (const RequestCase &c : cases) {
        Clear();
        std::vector<int32_t> ids = c.ids;
        std::vector<strg *> names;
        for (const char *name : c.names) names.push_back(name == nullptr ? nullptr : strg_news_Base(name, nullptr, 0));
        const DiademRequest request = {c.count, ids.empty() ? nullptr : ids.data(), names.empty() ? nullptr : names.data(),
                                       c.mode};
        EXPECT_EQ(DIAdemRead(Data("real64_int16.dat").c_str(), &request), 0);
        EXPECT_EQ(events, c.expected) << "count " << c.count << " mode " << c.mode;
        for (size_t i = 0; i < c.exportNames.size() && i < curves.size(); ++i) {
            EXPECT_EQ(curves[i].y.exportName, c.exportNames[i]);
        }
        for (strg *name : names) strg_free(&name);
    }
}

TEST_F(Reader, BigEndianReal32WithoutTimeChannelAndCaseRetries) {
    // Stored as BIGEND.DAT; its data file is named BE.R32 but stored as be.r32.
    EXPECT_EQ(ReadAll("bigend.dat"), 0);
    EXPECT_EQ(events, (Events{"warn: No Time Channel found!!", "curve 0", "curve 1", "curve 2"}));
    ASSERT_EQ(curves.size(), 3u);
    const ChannelView &time = curves[0].x;
    EXPECT_EQ(time.data, (Values{0.0, 1.0, 2.0, 3.0}));
    EXPECT_EQ(time.axis, "  ");
    EXPECT_FALSE(time.name.has_value());
    EXPECT_FALSE(time.display.has_value());
    EXPECT_EQ(curves[0].y.data, (Values{1.0, -2.5, 0.5}));
    EXPECT_EQ(curves[1].y.data, (Values{100.0, 0.25, -1.0, 3.0}));
    EXPECT_FALSE(curves[1].y.name.has_value());
    EXPECT_EQ(curves[1].y.display, "Channel 1");
    EXPECT_EQ(curves[2].y.data, (Values{138.0}));
    Clear();
    EXPECT_EQ(Scan("bigend.dat"), 0);
    EXPECT_EQ(events, (Events{"warn: No Time Channel found!!", "category", "function", "item 0: A32",
                              "item 1: Channel 1", "item 2: I16"}));
}

TEST_F(Reader, SixByteReals) {
    EXPECT_EQ(ReadAll("real48.dat"), 0);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0].y.data, (Values{1.0, 0.5, -2.0, 0.0, 10.0, 1.0 + std::ldexp(1.0, -39)}));
}

TEST_F(Reader, TheSameBytesAsEveryBinaryType) {
    EXPECT_EQ(ReadAll("words.dat"), 0);
    // A file that ends early gives the values it holds, never zeros in place of the rest.
    // A binary channel without its factor is its offset and carries its error.
    EXPECT_EQ(events, (Events{"error: unsupported format REAL16", "error: unsupported format (null)",
                              "warn: Warning: channel file " + kDir + "words.bin ends after 4 of 6 values\n", "curve 1",
                              "curve 2", "curve 3", "curve 4", "curve 5", "curve 6", "curve 7", "curve 8", "curve 9",
                              "curve 10", "curve 11", "curve 12"}));
    const std::pair<const char *, Values> expected[] = {
        {"W8", {1, 0, 0, 0, 255, 255, 255, 255}},
        {"W16", {1, 0, 65535, 65535}},
        {"I16", {1, 0, -1, -1}},
        {"W32", {1, 4294967295.0}},
        {"I32", {1, -1}},
        {"I16_SCALED", {9.5, 9.5}},
        {"R32_NO_FACTOR", {7.5}},
        {"R16", {0, 0}},
        {"NO_TYPE", {0, 0}},
        {"I16_SHORT_FILE", {1, 0, -1, -1}},
        {"W16_FIRST_0", {1}},
        {"W16_FIRST_NEG", {1}},
    };
    ASSERT_EQ(curves.size(), std::size(expected));
    for (size_t i = 0; i < curves.size(); ++i) {
        EXPECT_EQ(curves[i].y.name, expected[i].first);
        EXPECT_EQ(curves[i].y.data, expected[i].second) << expected[i].first;
        EXPECT_EQ(curves[i].y.fault.has_value(), std::string(expected[i].first) == "R32_NO_FACTOR")
            << expected[i].first;
    }
}

TEST_F(Reader, BlockStorageIsSkippedWithOneWarningPerProcess) {
    diademScanBlockWarned = 0;
    diademReadBlockWarned = 0;
    EXPECT_EQ(Scan("block.dat"), 0);
    EXPECT_EQ(Scan("block.dat"), 0);
    EXPECT_EQ(events,
              (Events{"category", "function", "warn: Curve in BLOCK-Format are not supported, skipping some curves (1)",
                      "item 3: PLAIN", "category", "function", "item 3: PLAIN"}));
    Clear();

    EXPECT_EQ(ReadAll("block_data.dat"), 0);
    EXPECT_EQ(ReadAll("block.dat"), 0);
    EXPECT_EQ(events,
              (Events{"warn: Curve in BLOCK-Format are not supported, skipping some curves (3)", "curve 2"}));
    Clear();

    diademReadBlockWarned = 0;
    EXPECT_EQ(ReadAll("block.dat"), 0);
    EXPECT_EQ(events, (Events{"warn: Curve in BLOCK-Format are not supported, skipping some curves (2)"}));
}

TEST_F(Reader, MissingEndTags) {
    // The second section runs on into the third; the last one, cut off by the
    // end of the file, is dropped with the time channel it had become.
    EXPECT_EQ(Scan("cutoff.dat"), 0);
    EXPECT_EQ(events, (Events{"warn: No Time Channel found!!", "category", "function", "item 0: A",
                              "item 1: first comment [C]"}));
    Clear();
    EXPECT_EQ(ReadAll("cutoff.dat"), 0);
    EXPECT_EQ(events, (Events{"warn: No Time Channel found!!", "curve 0", "curve 1"}));
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[1].y.count, 4);
    EXPECT_EQ(curves[1].y.data, (Values{0, 1, 2, 3}));
    EXPECT_EQ(curves[1].x.data, (Values{0, 1, 2, 3}));
    Clear();

    // Without its end tag the global section swallows every channel.
    EXPECT_EQ(Scan("noglobalend.dat"), 0);
    EXPECT_EQ(ReadAll("noglobalend.dat"), 0);
    EXPECT_EQ(events, (Events{"warn: No Time Channel found!!", "category", "function", "warn: No Time Channel found!!"}));
}

TEST_F(Reader, ChannelKeysSlotsAndLongLines) {
    EXPECT_EQ(ReadAll("keys.dat"), 0);
    // Keys that are only stored are read as strtod and strtol read them: abc is 0, 12x is 12.
    EXPECT_EQ(events, (Events{"curve 0", "curve 1", "curve 3"}));
    ASSERT_EQ(curves.size(), 3u);
    // Only the exact comment "Time" of the unnamed third channel makes a time channel.
    EXPECT_EQ(curves[0].x.display, "Channel 2");
    EXPECT_EQ(curves[0].x.data, (Values{100.0, 101.0}));
    EXPECT_EQ(curves[0].y.name, "time");
    EXPECT_EQ(curves[2].y.name, "Zeit");

    const ChannelView &c = curves[1].y;
    EXPECT_EQ(c.name, " Time");
    // A line of 1500 characters is read as 1024 and 476.
    EXPECT_EQ(c.fileName, std::string(1020, 'f'));
    EXPECT_EQ(c.unit, std::string(472, 'u'));
    EXPECT_EQ(c.comment, std::string(79, 'c'));
    const std::array<Text, 7> texts = {"text 1", "text 2", "text 3", "text 4", "text 5", "text 6", "text 8"};
    EXPECT_EQ(c.texts, texts);
    const std::array<Text, 3> extensions = {"ext 1", "ext 2", "ext 4"};
    EXPECT_EQ(c.extensions, extensions);
    EXPECT_EQ(c.reals, (std::array<double, 6>{0.0, 0.0, 1500.0, 0.0, 0.0, -0.5}));
    EXPECT_EQ(c.integers, (std::array<int32_t, 5>{12, 0, 0, -7, INT32_MAX}));
}

TEST_F(Reader, ChannelProblemsAreReportedAndTheOthersGoOn) {
    EXPECT_EQ(ReadAll("errors.dat"), 0);
    EXPECT_EQ(events, (Events{
                          "error: File " + kDir + "missing.bin does not exist !!",
                          "error: File " + kDir + " does not exist !!",
                          "error: Reading value 1 of curve \"(null)\" failed\nError: line 2 of file " + kDir +
                              "values.asc holds no number",
                          "error: y-Axis of Curve \"MISSING\" doesn't contain any data",
                          "error: y-Axis of Curve \"NOFILE\" doesn't contain any data",
                          "curve 3",
                          "error: y-Axis of Curve \"SHORT\" doesn't contain any data",
                          "curve 5",
                          "error: y-Axis of Curve \"EMPTY\" doesn't contain any data",
                          "curve 7",
                      }));
    ASSERT_EQ(curves.size(), 3u);
    EXPECT_EQ(curves[0].y.data, (Values{1.0, 0.0, 3.0}));
    EXPECT_EQ(curves[1].y.data, (Values{5.0, 6.0}));
    EXPECT_EQ(curves[2].y.data, (Values{0.0}));
    Clear();

    EXPECT_EQ(ReadAll("emptytime.dat"), 0);
    EXPECT_EQ(events, (Events{"error: x-Axis of Curve \"Y\" doesn't contain any data",
                              "error: x-Axis of Curve \"Z\" doesn't contain any data",
                              "error: y-Axis of Curve \"Z\" doesn't contain any data"}));
}

TEST_F(Reader, DamagedDataFilesAreErrorsNeverZerosOrNumbersThatAreNone) {
    EXPECT_EQ(ReadAll("damaged.dat"), 0);
    EXPECT_EQ(events, (Events{
                          "error: Error: Data file " + kDir + "empty.bin of curve \"EMPTYFILE\" is empty",
                          "error: Error: Data file " + kDir + "empty.bin of curve \"EMPTYASCII\" is empty",
                          "error: File " + kDir + "adir does not exist !!",
                          "error: Error: line 1 of file " + kDir + "nonfinite.asc: value 'nan' is not a finite number",
                          "error: Error: line 2 of file " + kDir + "nonfinite.asc: value '-inf' is not a finite number",
                          "error: Error: line 3 of file " + kDir + "nonfinite.asc: value '1e999' is not a finite number",
                          "error: Error: value 2 of file " + kDir + "inf.r64 is not a finite number",
                          "error: Error: value 1 of file " + kDir + "inf.r64 is not a finite number",
                          "error: y-Axis of Curve \"EMPTYFILE\" doesn't contain any data",
                          "error: y-Axis of Curve \"EMPTYASCII\" doesn't contain any data",
                          "error: y-Axis of Curve \"DIRECTORY\" doesn't contain any data",
                          "error: y-Axis of Curve \"NAN\" doesn't contain any data",
                          "error: y-Axis of Curve \"MINUS_INF\" doesn't contain any data",
                          "error: y-Axis of Curve \"OVERFLOW\" doesn't contain any data",
                          "curve 7",
                          "error: y-Axis of Curve \"INF_REAL64\" doesn't contain any data",
                          "error: y-Axis of Curve \"FACTOR_OVERFLOW\" doesn't contain any data",
                      }));
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0].y.data, (Values{2.5}));
}

// A count far beyond the data file takes no storage for values the file
// cannot hold.
TEST_F(Reader, ACountFarBeyondItsFileTakesNoMemoryForIt) {
    ExpectReadWithinLimit("farcount.dat", 1, false, 4);
    EXPECT_EQ(ReadAll("farcount.dat"), 0);
    EXPECT_EQ(events, (Events{"warn: Warning: channel file " + kDir + "words.bin ends after 4 of 2147483647 values\n",
                              "curve 1", "error: y-Axis of Curve \"FARASCII\" doesn't contain any data"}));
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0].y.data, (Values{1, 0, -1, -1}));
}

TEST_F(Reader, RegistrationsOutliveCallsUntilReplaced) {
    EXPECT_EQ(ReadAll("real48.dat"), 0);
    EXPECT_EQ(ReadAll("real48.dat"), 0);
    EXPECT_EQ(curves.size(), 2u);
    RegisterCurve(nullptr);
    EXPECT_EQ(ReadAll("real48.dat"), 0);
    EXPECT_EQ(curves.size(), 2u);
    EXPECT_EQ(ExportMessageInfo("note"), 11);
    RegisterMessageInfo(nullptr);
    EXPECT_EQ(ExportMessageInfo("dropped"), 0);
    EXPECT_EQ(ExportCurve(nullptr, nullptr, 0), 0);
    EXPECT_EQ(events, (Events{"curve 1", "curve 1", "info: note"}));
}

TEST(ReaderLines, PrintableCharactersOnlyAndLengthLimits) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"abc\r\ndef\n", {"abc", "def"}},
        {"abc\r\r\ndef\r\r\r\n", {"abc", "def"}},
        {std::string(1024, 'b') + "\r\r\nc", {std::string(1024, 'b'), "", "c"}},
        {"\t a\x01\x80" "b~\x7f\n", {" ab~"}},
        {"", {}},
        {"last", {"last"}},
        {"\n\n", {"", ""}},
        {"\r", {}},
        {std::string(1500, 'a') + "\n", {std::string(1024, 'a'), std::string(476, 'a')}},
        {std::string(1024, 'b') + "\nc", {std::string(1024, 'b'), "", "c"}},
        {std::string(3100, '\t') + "z\n", {"", "z"}},
    };
    char buffer[kDiademLineLength + 1];
    for (const Case &c : cases) {
        FILE *file = std::tmpfile();
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), file);
        std::rewind(file);
        std::vector<std::string> lines;
        while (pcReadLine(file, buffer) != nullptr) lines.push_back(buffer);
        std::fclose(file);
        EXPECT_EQ(lines, c.lines) << c.bytes.substr(0, 20);
    }
}

TEST_F(Reader, ANegativeOrOutOfRangeCountIsAnErrorNamingFileAndCount) {
    for (const auto &[name, count] : {std::pair<const char *, const char *>{"negcount.dat", "-4"},
                                      std::pair<const char *, const char *>{"hugecount.dat", "5000000000"}}) {
        Clear();
        // The scan reports it too; the channel has no values.
        EXPECT_EQ(ReadAll(name), 0);
        const std::string message = "error: Error: Invalid number of values " + std::string(count) +
                                    " in DIAdem file " + Data(name);
        const std::string channel = name == std::string("negcount.dat") ? "NEG" : "HUGE";
        EXPECT_EQ(events, (Events{message, "error: y-Axis of Curve \"" + channel + "\" doesn't contain any data"}));
        EXPECT_TRUE(curves.empty());
    }
}

// An implicit channel needs no more values than the longest channel read
// from a data file: a huge count (1.6 GB of values) takes no memory for the rest.
TEST_F(Reader, AnImplicitChannelHoldsNoMoreValuesThanTheChannelsReadFromFiles) {
    ExpectReadWithinLimit("implicitbound.dat", 2, true, 3);
    EXPECT_EQ(ReadAll("implicitbound.dat"), 0);
    EXPECT_EQ(events, (Events{"error: File " + kDir + "missing.asc does not exist !!", "curve 1", "curve 2",
                              "error: y-Axis of Curve \"MISSING\" doesn't contain any data"}));
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[0].x.data, (Values{0, 1, 2}));
    EXPECT_EQ(curves[0].y.data, (Values{1, 2, 3}));
    // An implicit channel as the ordinate is held to the same length.
    EXPECT_EQ(curves[1].y.data, (Values{5, 4, 3}));
    Clear();

    // Without a channel read from a file nothing measures the counts: up to a
    // million values are generated, a larger count is refused.
    EXPECT_EQ(ReadAll("implicitonly.dat"), 0);
    EXPECT_EQ(events, (Events{"error: Error: Invalid number of values 1000001 in DIAdem file " + Data("implicitonly.dat"),
                              "error: x-Axis of Curve \"Y\" doesn't contain any data"}));
    EXPECT_TRUE(curves.empty());
}

TEST_F(Reader, DecimalCommasAndNonFiniteFactorsAreErrors) {
    EXPECT_EQ(ReadAll("commas.dat"), 0);
    EXPECT_EQ(events,
              (Events{
                  "error: Error: line 6 of file " + Data("commas.dat") + ": value '0,5' is not a number",
                  "error: Error: line 23 of file " + Data("commas.dat") + ": value 'nan' is not a finite number",
                  "error: Error: line 2 of file " + kDir + "comma.asc: value '0,27' is not a number",
                  "error: Error: value 1 of file " + kDir + "words.bin is not a finite number",
                  "error: y-Axis of Curve \"COMMA\" doesn't contain any data",
                  "error: y-Axis of Curve \"SCALE\" doesn't contain any data",
              }));
}

// A FIFO, a device or a directory where a header or a data file goes counts
// as a file that cannot be opened: opening a FIFO for reading would wait for
// a writer for ever.
TEST_F(Reader, HeadersAndDataFilesThatAreNoRegularFilesCannotBeOpened) {
    velk_test::TempDir dir;
    const std::string fifo = dir.Path("fifo.dat");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(DIAdemScan(fifo.c_str()), 102);
    EXPECT_EQ(DIAdemRead(dir.Path("fifo.dat").c_str(), &kAll), 102);
    EXPECT_EQ(events, (Events{"error: File " + fifo + " does not exist !!",
                              "error: DIAdem: cannot open file: " + fifo + "\n",
                              "error: File " + fifo + " does not exist !!",
                              "error: DIAdem: cannot open file: " + fifo + "\n"}));
    Clear();

    ASSERT_EQ(mkfifo(dir.Path("y.asc").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", dir.Path("z.bin").c_str()), 0);
    const std::string header = dir.Write(
        "t.dat", "DIAEXTENDED {@:ENGLISH\n#BEGINCHANNELHEADER\n200,Y\n210,EXPLICIT\n211,y.asc\n214,ASCII\n220,2\n"
                 "#ENDCHANNELHEADER\n#BEGINCHANNELHEADER\n200,Z\n210,EXPLICIT\n211,z.bin\n214,INT16\n220,2\n"
                 "#ENDCHANNELHEADER\n");
    EXPECT_EQ(DIAdemRead(header.c_str(), &kAll), 0);
    EXPECT_EQ(events, (Events{"error: File " + dir.Path("y.asc") + " does not exist !!",
                              "error: File " + dir.Path("z.bin") + " does not exist !!", "warn: No Time Channel found!!",
                              "error: y-Axis of Curve \"Y\" doesn't contain any data",
                              "error: y-Axis of Curve \"Z\" doesn't contain any data"}));
}

// Several ASCII channels may share a data file, each from its own line on:
// only lines after the last value that any of them reads are more values
// than the header gives, reported once with the file and both counts.
TEST_F(Reader, ValuesBeyondTheLastChannelOfAnAsciiFileAreReported) {
    velk_test::TempDir dir;
    const std::string header = dir.Write(
        "t.dat", "DIAEXTENDED {@:ENGLISH\n#BEGINCHANNELHEADER\n200,Time\n210,IMPLICIT\n220,2\n241,1\n"
                 "#ENDCHANNELHEADER\n#BEGINCHANNELHEADER\n200,B\n210,EXPLICIT\n211,v.asc\n214,ASCII\n220,2\n221,4\n"
                 "#ENDCHANNELHEADER\n#BEGINCHANNELHEADER\n200,A\n210,EXPLICIT\n211,v.asc\n214,ASCII\n220,2\n221,1\n"
                 "#ENDCHANNELHEADER\n");
    dir.Write("v.asc", "a\n1\n2\nb\n3\n4\n\n");
    EXPECT_EQ(DIAdemRead(header.c_str(), &kAll), 0);
    EXPECT_EQ(events, (Events{"curve 1", "curve 2"}));
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[0].y.data, (Values{3, 4}));
    EXPECT_EQ(curves[1].y.data, (Values{1, 2}));
    Clear();

    dir.Write("v.asc", "a\n1\n2\nb\n3\n4\n4\n");
    EXPECT_EQ(DIAdemRead(header.c_str(), &kAll), 0);
    EXPECT_EQ(events, (Events{"warn: Warning: channel file " + dir.Path("v.asc") +
                                  " holds 3 values for curve \"B\" of 2 values; the values after value 2 are not read\n",
                              "curve 1", "curve 2"}));
}

// An ASCII channel reads the lines that its count names. What follows them
// (a file padded with NUL bytes to a block size, also right behind the last
// value without a line feed, text that a writer left
// behind) is no value and is neither read as one nor judged by the line
// rule; only lines there that begin with a number are values beyond the
// count, reported as above. Every counted line holds as many numbers as
// the channel's first value line: one more is most likely a value split by
// a blank (2 .5 for 2.5), which would read as its head; columns of equal
// count, and a comment beside a value (its numbers uncounted), read as
// before.
TEST_F(Reader, AsciiValueLinesKeepTheirFirstLinesCountOfNumbersAndWhatFollowsTheCountIsNotJudged) {
    using namespace std::string_literals;
    struct Case {
        const char *what;
        int heading;         // key 221: lines before the first value
        std::string data;
        std::string message; // "" for none; DATA stands for the data file's path
        Values values;       // empty: the channel keeps none
    };
    const std::string kSplit = ": a value split by a blank?";
    const Case cases[] = {
        {"clean", 0, "1\n2\n3\n", "", {1, 2, 3}},
        {"NUL padding", 0, "1\n2\n3\n" + std::string(512, '\0'), "", {1, 2, 3}},
        {"NUL padding in lines", 0, "1\n2\n3\n\0\0\n\0\n\0"s, "", {1, 2, 3}},
        {"NUL padding right behind the last value", 0, "1\n2\n3" + std::string(509, '\0'), "", {1, 2, 3}},
        {"text and a lone CR behind the values", 0, "1\n2\n3\nend of\rrecord\n\0"s, "", {1, 2, 3}},
        {"a value behind the padding", 0, "1\n2\n3\n\0\0\n4\n"s,
         "warn: Warning: channel file DATA holds 4 values for curve \"Y\" of 3 values; the values after value 3 are "
         "not read\n",
         {1, 2, 3}},
        {"two columns throughout", 0, "1 10\n2 20\n3 30\n", "", {1, 2, 3}},
        {"a comment beside a value", 0, "1 ! peak 1\n2\n3\n", "", {1, 2, 3}},
        {"a note beside a value", 0, "1\n2   2nd\n3 1st peak\n", "", {1, 2, 3}},
        {"an exponent alone in a note", 0, "1\n2 E1 peak\n3\n", "", {1, 2, 3}},
        {"a value split before its exponent", 0, "1\n0.2 E1\n3\n",
         "error: Error: line 2 of file DATA: value '0.2 E1' is split before its exponent; write the value as one "
         "number, such as 3.909E+01", {}},
        {"a value split before its D exponent on every line", 0, "0.1 D+01\n0.2 D+01\n0.3 D+01\n",
         "error: Error: line 1 of file DATA: value '0.1 D+01' is split before its exponent; write the value as one "
         "number, such as 3.909E+01", {}},
        {"a number cut short by a second point behind a value", 0, "1\n40 .37.1\n3\n",
         "error: Error: line 2 of file DATA holds 2 numbers, but line 1 of the file, the block's first point line, "
         "holds 1" + kSplit, {}},
        // A tab separates as a blank does: tab-separated columns and a note
        // behind a tab read as their blank twins, never as joined digits.
        {"tab-separated columns", 0, "1\t10\n2\t20\r\n\t3\t30\t\n", "", {1, 2, 3}},
        {"a note behind a tab", 0, "1\tpeak\n2\n3\n", "", {1, 2, 3}},
        {"a value split by a tab", 0, "1\n2\t5\n3\n",
         "error: Error: line 2 of file DATA holds 2 numbers, but line 1 of the file, the block's first point line, "
         "holds 1" + kSplit, {}},
        // Any other byte outside 32-126 before the end of the line's numbers
        // (before one, inside one, between two, glued to one) ends the
        // reading of the channel, naming the line: dropped, it would change
        // the value; read as a blank, it would split it.
        {"a typographic minus", 0, "1\n\xE2\x88\x92" "2\n3\n",
         "error: Error: line 2 of file DATA holds the byte 0xE2, which is no printable ASCII character: a value line "
         "holds numbers written in ASCII, separated by blanks or tabs", {}},
        {"a middle dot", 0, "1\n2\n3\xC2\xB7" "98\n",
         "error: Error: line 3 of file DATA holds the byte 0xC2, which is no printable ASCII character: a value line "
         "holds numbers written in ASCII, separated by blanks or tabs", {}},
        {"a no-break space", 0, "1\xC2\xA0" "033\n2\n3\n",
         "error: Error: line 1 of file DATA holds the byte 0xC2, which is no printable ASCII character: a value line "
         "holds numbers written in ASCII, separated by blanks or tabs", {}},
        {"a control character", 0, "1\n2\x01\n3\n",
         "error: Error: line 2 of file DATA holds the byte 0x01, which is no printable ASCII character: a value line "
         "holds numbers written in ASCII, separated by blanks or tabs", {}},
        {"a unit glued to a value", 0, "1\n2\xC2\xB5s\n3\n",
         "error: Error: line 2 of file DATA holds the byte 0xC2, which is no printable ASCII character: a value line "
         "holds numbers written in ASCII, separated by blanks or tabs", {}},
        {"a byte set apart between two numbers", 0, "1 10\n2 \xC2\xB0 20\n3 30\n",
         "error: Error: line 2 of file DATA holds the byte 0xC2, which is no printable ASCII character: a value line "
         "holds numbers written in ASCII, separated by blanks or tabs", {}},
        {"an exponent cut by a byte", 0, "1\n2e\xB0" "1\n3\n",
         "error: Error: line 2 of file DATA holds the byte 0xB0, which is no printable ASCII character: a value line "
         "holds numbers written in ASCII, separated by blanks or tabs", {}},
        {"an end-of-file mark before the last value", 0, "1\n2\x1A\n3\n",
         "error: Error: line 2 of file DATA holds the byte 0x1A, which is no printable ASCII character: a value line "
         "holds numbers written in ASCII, separated by blanks or tabs", {}},
        {"an end-of-file mark with a value behind it", 0, "1\n2\n3\x1A" "4",
         "error: Error: line 3 of file DATA holds the byte 0x1A, which is no printable ASCII character: a value line "
         "holds numbers written in ASCII, separated by blanks or tabs", {}},
        // A line that holds no number has the byte where its value should
        // be: the byte is named, not the missing number.
        {"a unit where a value is due", 0, "1\n\xC2\xB5s\n3\n",
         "error: Error: line 2 of file DATA holds the byte 0xC2, which is no printable ASCII character: a value line "
         "holds numbers written in ASCII, separated by blanks or tabs", {}},
        {"a no-break space alone as the last value", 0, "1\n2\n \xA0\n",
         "error: Error: line 3 of file DATA holds the byte 0xA0, which is no printable ASCII character: a value line "
         "holds numbers written in ASCII, separated by blanks or tabs", {}},
        // Behind the numbers, after a blank, such a byte belongs to a note
        // and is dropped; form feeds and vertical tabs are blanks wherever
        // they stand.
        {"a unit behind a value in Latin-1", 0, "1\n2 \xB5s\n3\n", "", {1, 2, 3}},
        {"a unit behind a value in UTF-8", 0, "1\n2 \xC2\xB5s\n3\n", "", {1, 2, 3}},
        {"a note with a degree sign", 0, "1 10\n2 20 # 5\xC2\xB0\n3 30 \xB0\n", "", {1, 2, 3}},
        {"form feeds and vertical tabs", 0, "\f1\n2\f\n3\v\f\n", "", {1, 2, 3}},
        // DOS end-of-file marks at the end of the file end the data as NUL
        // padding does, glued to the last value or on a line of their own.
        {"an end-of-file mark behind the last value", 0, "1\n2\n3\x1A", "", {1, 2, 3}},
        {"end-of-file marks behind the last value", 0, "1\n2\n3 \x1A\x1A\x1A", "", {1, 2, 3}},
        {"end-of-file marks on a line of their own", 0, "1\n2\n3\r\n\x1A\x1A", "", {1, 2, 3}},
        {"end-of-file marks where a value is due", 0, "1\n2\n\x1A\x1A", "", {}},
        // On the last counted line NUL padding may follow such a mark, or
        // mix with the marks, up to the end of the file.
        {"an end-of-file mark and NUL padding behind the last value", 0, "1\n2\n3\x1A\0\0\0\0\0"s, "", {1, 2, 3}},
        {"end-of-file marks mixed with NUL padding", 0, "1\n2\n3 \x1A\0\x1A\0\0"s, "", {1, 2, 3}},
        // The lines skipped before the first value keep the header's rule.
        {"a heading with tabs and bytes above 126", 1, "t\ta[\xB0" "C]\n1\n2\n3\n", "", {1, 2, 3}},
        {"a heading of a unit alone", 1, "\xC2\xB5s\n1\n2\n3\n", "", {1, 2, 3}},
        // What follows the counted lines is not judged either.
        {"a unit alone behind the values", 0, "1\n2\n3\n\xC2\xB5s\n", "", {1, 2, 3}},
        {"a decimal comma behind a value", 0, "1\n2 1,5\n3\n",
         "error: Error: line 2 of file DATA holds 2 numbers, but line 1 of the file, the block's first point line, "
         "holds 1" + kSplit, {}},
        {"a split value", 0, "1\n2 .5\n3\n",
         "error: Error: line 2 of file DATA holds 2 numbers, but line 1 of the file, the "
         "block's first point line, holds 1" + kSplit, {}},
        {"a split value after a heading", 1, "t\n1\n2\n-3 .5\n",
         "error: Error: line 4 of file DATA holds 2 numbers, but line 2 of the file, the "
         "block's first point line, holds 1" + kSplit, {}},
        {"a missing column", 0, "1 10\n2\n3 30\n",
         "error: Error: line 2 of file DATA holds 1 numbers, but line 1 of the file, the "
         "block's first point line, holds 2" + kSplit, {}},
    };
    velk_test::TempDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        const std::string header = dir.Write(
            "t.dat", "DIAEXTENDED {@:ENGLISH\n#BEGINCHANNELHEADER\n200,Time\n210,IMPLICIT\n220,3\n241,1\n"
                     "#ENDCHANNELHEADER\n#BEGINCHANNELHEADER\n200,Y\n210,EXPLICIT\n211,y.asc\n214,ASCII\n220,3\n"
                     "221," + std::to_string(c.heading) + "\n#ENDCHANNELHEADER\n");
        const std::string data = dir.Write("y.asc", c.data);
        EXPECT_EQ(DIAdemRead(header.c_str(), &kAll), 0);
        Events expected;
        if (!c.message.empty()) {
            std::string message = c.message;
            message.replace(message.find("DATA"), 4, data);
            expected.push_back(message);
        }
        expected.push_back(c.values.empty() ? "error: y-Axis of Curve \"Y\" doesn't contain any data" : "curve 1");
        EXPECT_EQ(events, expected);
        if (!c.values.empty() && curves.size() == 1) {
            EXPECT_EQ(curves[0].y.data, c.values);
        }
    }
}

TEST(ReaderLines, CountedLinesNumberTheFileLinesOfSplitLines) {
    const std::string bytes = std::string(1500, 'a') + "\nb\n" + std::string(4000, 'c') + "\nd";
    FILE *file = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
    char buffer[kDiademLineLength + 1];
    DiademLinePosition position;
    std::vector<long long> numbers;
    while (pcReadCountedLine(file, buffer, &position) != nullptr) numbers.push_back(position.number);
    std::fclose(file);
    // 1500 characters come in two pieces of at most 1024, 4000 in four.
    EXPECT_EQ(numbers, (std::vector<long long>{1, 1, 2, 3, 3, 3, 3, 4}));
}

// Only the keys whose values the reading uses (count 220, first value 221,
// start or offset 240, step or factor 241) must hold a number and nothing
// else; a count or first value may be written as a real without a fraction.
// In their values a byte outside 32-126 before the end of the number is an
// error naming the key (a typographic minus dropped would turn the sign), a
// tab is a blank, and a byte behind the number, after a blank, is dropped.
// Every other number key is only stored and read as the C library reads it,
// such bytes dropped.
TEST_F(Reader, OnlyTheKeysThatShapeTheValuesMustHoldNumbers) {
    struct Case {
        const char *line;    // the last line of the data channel's section (line 19)
        std::string error;   // the one error of the read, "" for none
        Values values;       // the data channel's values
    };
    const std::string kNotANumber = "error: Error: line 19 of file HEADER: value '";
    const std::string kByte = "error: Error: line 19 of file HEADER holds the byte ";
    const std::string kAscii = ", which is no printable ASCII character: the number of a key is written in ASCII";
    const Case cases[] = {
        {"250,", "", {1, 2, 3}},
        {"251,n/a", "", {1, 2, 3}},
        {"254,abc", "", {1, 2, 3}},
        {"222,", "", {1, 2, 3}},
        {"223,7.5", "", {1, 2, 3}},
        {"270,x", "", {1, 2, 3}},
        {"284,12x", "", {1, 2, 3}},
        {"220,3.0", "", {1, 2, 3}},
        {"220,2.", "", {1, 2}},
        {"220,2e0", "", {1, 2}},
        {"221,2.0", "", {2, 3, 4}},
        {"220,1001.5", kNotANumber + "1001.5' is not a whole number", {}},
        {"221,1.5", kNotANumber + "1.5' is not a whole number", {1, 2, 3}},
        {"220,", kNotANumber + "' is not a number", {}},
        {"220,n/a", kNotANumber + "n/a' is not a number", {}},
        {"220,0x3", kNotANumber + "0x3' is not a number", {}},
        {"220,3.0.0", kNotANumber + "3.0.0' is not a number", {}},
        {"220,-3.0", "error: Error: Invalid number of values -3.0 in DIAdem file HEADER", {}},
        {"221,abc", kNotANumber + "abc' is not a number", {1, 2, 3}},
        {"240,", kNotANumber + "' is not a number", {1, 2, 3}},
        {"241,0,5", kNotANumber + "0,5' is not a number", {0, 0, 0}},
        {"240,inf", "error: Error: line 19 of file HEADER: value 'inf' is not a finite number", {}},
        // A byte outside 32-126 before the end of the number, or glued to
        // it, is an error naming the key; behind it, after a blank, it is
        // dropped. Tabs, vertical tabs and form feeds are blanks; the keys
        // that are only stored drop every such byte.
        {"240,\xE2\x88\x92" "1", kByte + "0xE2 in the value of key 240" + kAscii, {1, 2, 3}},
        {"241,\xE2\x88\x92" "1", kByte + "0xE2 in the value of key 241" + kAscii, {0, 0, 0}},
        {"220,3\xC2\xB5", kByte + "0xC2 in the value of key 220" + kAscii, {}},
        {"221,2\xC2\xA0" "0", kByte + "0xC2 in the value of key 221" + kAscii, {1, 2, 3}},
        // A value that holds no number has the byte where the number
        // should be: the key and the byte are named.
        {"241,\xC2\xB5", kByte + "0xC2 in the value of key 241" + kAscii, {0, 0, 0}},
        {"220,\xC2\xA0", kByte + "0xC2 in the value of key 220" + kAscii, {}},
        {"240,\t\xB0" "C", kByte + "0xB0 in the value of key 240" + kAscii, {1, 2, 3}},
        {"240,1 \xB5s", "", {2, 3, 4}},
        {"241,2 # 5\xC2\xB0", "", {2, 4, 6}},
        {"221,\t2\f", "", {2, 3, 4}},
        {"240,1\t5", "", {2, 3, 4}},
        {"220,\v2", "", {1, 2}},
        {"250,\xE2\x88\x92" "5", "", {1, 2, 3}},
        {"272,\xE2\x88\x92" "1", "", {1, 2, 3}},
    };
    velk_test::TempDir dir;
    dir.Write("y.bin", std::string("\x01\x00\x02\x00\x03\x00\x04\x00", 8));
    for (const Case &c : cases) {
        Clear();
        const std::string header = dir.Write(
            "t.dat", std::string("DIAEXTENDED {@:ENGLISH\n#BEGINGLOBALHEADER\n#ENDGLOBALHEADER\n#BEGINCHANNELHEADER\n"
                                 "200,Time\n210,IMPLICIT\n220,3\n240,0\n241,1\n#ENDCHANNELHEADER\n#BEGINCHANNELHEADER\n"
                                 "200,Y\n210,EXPLICIT\n211,y.bin\n214,INT16\n220,3\n221,1\n241,1\n") +
                         c.line + "\n#ENDCHANNELHEADER\n");
        EXPECT_EQ(DIAdemRead(header.c_str(), &kAll), 0);
        Events expected;
        if (!c.error.empty()) {
            std::string error = c.error;
            error.replace(error.find("HEADER"), 6, header);
            expected.push_back(error);
        }
        if (c.values.empty() && c.error.find("finite") == std::string::npos) {
            expected.push_back("error: y-Axis of Curve \"Y\" doesn't contain any data");
        } else if (c.values.empty()) {
            expected.push_back("error: Error: value 1 of file " + dir.Path("y.bin") + " is not a finite number");
            expected.push_back("error: y-Axis of Curve \"Y\" doesn't contain any data");
        } else {
            expected.push_back("curve 1");
        }
        EXPECT_EQ(events, expected) << c.line;
        if (!c.values.empty()) {
            ASSERT_EQ(curves.size(), 1u) << c.line;
            EXPECT_EQ(curves[0].y.data, c.values) << c.line;
        }
    }
}

// A binary channel's values are raw value × factor (key 241) + offset (key
// 240), and a time channel made from a start (240) and a step (241) runs
// from its start by its step. Without key 241, or with 0 there, every value
// would be the offset or the start: a flat line that would rate like a
// measurement. The library cannot know which channels are rated, so it
// reads such a channel as it stands and hands it over with an error naming
// the header, the channel and the key, and sends nothing itself; an ASCII
// channel (no factor is applied to its values) is read as before.
TEST_F(Reader, AChannelThatKey241MakesFlatCarriesItsErrorAndSendsNone) {
    struct Case {
        const char *timeStep;  // the time channel's key 241 line, "" for none
        const char *factor;    // the binary channel's
        const char *timeFault; // the end of the time channel's error, "" for none
        const char *binaryFault;
        Values times, binary;
    };
    const Case cases[] = {
        {"241,1\n", "241,1\n", "", "", {0.5, 1.5, 2.5}, {8, 9, 10}},
        {"241,1\n", "241,2\n", "", "", {0.5, 1.5, 2.5}, {9, 11, 13}},
        {"241,1\n", "241,-2\n", "", "", {0.5, 1.5, 2.5}, {5, 3, 1}},  // a negative factor is no 0
        {"241,1\n", "", "", "has no factor (key 241)", {0.5, 1.5, 2.5}, {7, 7, 7}},
        {"241,1\n", "241,0\n", "", "has a factor of 0 (key 241)", {0.5, 1.5, 2.5}, {7, 7, 7}},
        {"241,1\n", "241,-0\n", "", "has a factor of 0 (key 241)", {0.5, 1.5, 2.5}, {7, 7, 7}},
        {"241,1\n", "241,1e-400\n", "", "has a factor of 0 (key 241)", {0.5, 1.5, 2.5}, {7, 7, 7}},
        {"", "241,1\n", "has no step (key 241)", "", {0.5, 0.5, 0.5}, {8, 9, 10}},
        {"241,0\n", "241,1\n", "has a step of 0 (key 241)", "", {0.5, 0.5, 0.5}, {8, 9, 10}},
        {"241,-0.0\n", "", "has a step of 0 (key 241)", "has no factor (key 241)", {0.5, 0.5, 0.5}, {7, 7, 7}},
    };
    velk_test::TempDir dir;
    dir.Write("y.bin", std::string("\x01\x00\x02\x00\x03\x00", 6));
    dir.Write("y.asc", "1\n2\n3\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.timeStep) + " / " + c.factor);
        Clear();
        const std::string header = dir.Write(
            "t.dat", std::string("DIAEXTENDED {@:ENGLISH\n#BEGINCHANNELHEADER\n200,Time\n210,IMPLICIT\n220,3\n"
                                 "240,0.5\n") +
                         c.timeStep +
                         "#ENDCHANNELHEADER\n#BEGINCHANNELHEADER\n200,BIN\n210,EXPLICIT\n211,y.bin\n214,INT16\n"
                         "220,3\n240,7\n" +
                         c.factor +
                         "#ENDCHANNELHEADER\n#BEGINCHANNELHEADER\n200,ASC\n210,EXPLICIT\n211,y.asc\n214,ASCII\n"
                         "220,3\n221,0\n#ENDCHANNELHEADER\n");
        EXPECT_EQ(DIAdemRead(header.c_str(), &kAll), 0);
        EXPECT_EQ(events, (Events{"curve 1", "curve 2"}));
        ASSERT_EQ(curves.size(), 2u);
        auto fault = [&](const char *kind, const char *channel, const char *end) {
            return *end == '\0' ? Text() : Text(std::string("Error: ") + kind + " channel \"" + channel +
                                                 "\" of DIAdem file " + header + " " + end);
        };
        EXPECT_EQ(curves[0].x.fault, fault("time", "Time", c.timeFault));
        EXPECT_EQ(curves[0].x.data, c.times);
        EXPECT_EQ(curves[0].y.fault, fault("binary", "BIN", c.binaryFault));
        EXPECT_EQ(curves[0].y.data, c.binary);
        EXPECT_EQ(curves[1].y.fault, Text());
        EXPECT_EQ(curves[1].y.data, (Values{1, 2, 3}));
    }
}

// A one-value time channel has no step to miss; a header without a time
// channel gets one of the value positions, which has no key 241 at all.
TEST_F(Reader, ATimeAxisOfOneValueOrOfValuePositionsCarriesNoError) {
    velk_test::TempDir dir;
    dir.Write("y.asc", "1\n");
    for (const char *time : {"#BEGINCHANNELHEADER\n200,Time\n210,IMPLICIT\n220,1\n240,0.5\n#ENDCHANNELHEADER\n", ""}) {
        Clear();
        const std::string header =
            dir.Write("t.dat", std::string("DIAEXTENDED {@:ENGLISH\n") + time +
                                   "#BEGINCHANNELHEADER\n200,ASC\n210,EXPLICIT\n211,y.asc\n214,ASCII\n220,1\n221,0\n"
                                   "#ENDCHANNELHEADER\n");
        EXPECT_EQ(DIAdemRead(header.c_str(), &kAll), 0);
        ASSERT_EQ(curves.size(), 1u);
        EXPECT_EQ(curves[0].x.fault, Text());
        EXPECT_EQ(curves[0].x.data.size(), 1u);
    }
}

// The line rule of every text input: a NUL byte anywhere in a line, and a
// carriage return that ends no line (lone CR line ends would make a file one
// line), are errors naming the line and the file, in a header and in an
// ASCII data file alike. CR LF line ends, and a CR as the file's last byte,
// read as today; so do CR CR LF line ends (a CR LF file converted a second
// time), while a run of carriage returns anywhere else ends no line.
TEST_F(Reader, NullBytesAndLoneCarriageReturnsInHeadersAndAsciiData) {
    using namespace std::string_literals;
    const std::string kNul = " holds a null byte";
    const std::string kCr = " holds a carriage return that ends no line: save it with LF or CR LF line ends";
    struct Case {
        const char *what;
        std::string header;
        std::string data;
        std::string error;   // "" for none; HEADER and DATA stand for the paths
        Values values;
    };
    const std::string head = "DIAEXTENDED {@:ENGLISH\n#BEGINCHANNELHEADER\n200,Time\n210,IMPLICIT\n220,3\n241,1\n"
                             "#ENDCHANNELHEADER\n#BEGINCHANNELHEADER\n200,Y\n210,EXPLICIT\n211,y.asc\n214,ASCII\n";
    const std::string tail = "220,3\n221,0\n#ENDCHANNELHEADER\n";
    auto crlf = [](std::string text) {
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) text.insert(at, "\r");
        return text;
    };
    auto crCrLf = [](std::string text) {
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 3)) text.insert(at, "\r\r");
        return text;
    };
    const Case cases[] = {
        {"clean", head + tail, "1\n2\n3\n", "", {1, 2, 3}},
        {"CR LF everywhere", crlf(head + tail), crlf("1\n2\n3\n"), "", {1, 2, 3}},
        {"CR as the last byte", head + tail + "\r", "1\n2\n3\r", "", {1, 2, 3}},
        {"CR CR LF everywhere", crCrLf(head + tail), crCrLf("1\n2\n3\n"), "", {1, 2, 3}},
        {"CR run inside a header line", crCrLf(head) + "202,m\r\rs\r\r\n" + crCrLf(tail), "1\n2\n3\n",
         "Error: line 13 of file HEADER" + kCr, {1, 2, 3}},
        {"CR run inside a value line", head + tail, crCrLf("1\n2") + "\r\r \r\r\n3\r\r\n",
         "Error: line 2 of file DATA" + kCr, {1, 2, 3}},
        {"CR run ending the data", head + tail, "1\n2\n3\r\r", "Error: line 3 of file DATA" + kCr, {1, 2, 3}},
        {"NUL in a header key", head + "220,3\n221,0\0\n#ENDCHANNELHEADER\n"s, "1\n2\n3\n",
         "Error: line 14 of file HEADER" + kNul, {1, 2, 3}},
        {"NUL starting a header line", head + "\0" "220,3\n221,0\n#ENDCHANNELHEADER\n"s, "1\n2\n3\n",
         "Error: line 13 of file HEADER" + kNul, {1, 2, 3}},
        {"NUL in the magic line", "DIAEXTENDED\0 {@:ENGLISH"s + head.substr(22) + tail, "1\n2\n3\n",
         "Error: line 1 of file HEADER" + kNul, {1, 2, 3}},
        {"lone CR line ends in the header", [&] {
             std::string text = head + tail;
             for (char &c : text) if (c == '\n') c = '\r';
             return text;
         }(), "1\n2\n3\n", "Error: line 1 of file HEADER" + kCr, {}},  // one line: no channel
        {"lone CR inside a header line", head + "202,m\rs\n" + tail, "1\n2\n3\n",
         "Error: line 13 of file HEADER" + kCr, {1, 2, 3}},
        {"NUL in a value", head + tail, "1\n2\0.5\n3\n"s, "Error: line 2 of file DATA" + kNul, {1, 2.5, 3}},
        {"NUL in the last value", head + tail, "1\n2\n3\0.5\0\0"s, "Error: line 3 of file DATA" + kNul, {1, 2, 3.5}},
        {"NUL starting a value line", head + tail, "1\n\0" "2\n3\n"s, "Error: line 2 of file DATA" + kNul,
         {1, 2, 3}},
        {"lone CR line ends in the data", head + tail, "1\r2\r3\r", "Error: line 1 of file DATA" + kCr, {}},
        {"lone CR inside a value line", head + tail, "1\n2\r \n3\n", "Error: line 2 of file DATA" + kCr, {1, 2, 3}},
    };
    velk_test::TempDir dir;
    for (const Case &c : cases) {
        Clear();
        const std::string header = dir.Write("t.dat", c.header);
        const std::string data = dir.Write("y.asc", c.data);
        EXPECT_EQ(DIAdemRead(header.c_str(), &kAll), 0) << c.what;
        Events expected;
        if (!c.error.empty()) {
            std::string error = c.error;
            const size_t at = error.find("HEADER");
            if (at != std::string::npos) error.replace(at, 6, header);
            else error.replace(error.find("DATA"), 4, data);
            expected.push_back("error: " + error);
        }
        // The library goes on after an error (the rating program's callback ends the run).
        if (c.what == std::string("lone CR line ends in the header"))
            expected.push_back("warn: No Time Channel found!!");
        else if (c.values.empty())
            expected.push_back("error: y-Axis of Curve \"Y\" doesn't contain any data");
        else
            expected.push_back("curve 1");
        EXPECT_EQ(events, expected) << c.what;
        if (!c.values.empty() && curves.size() == 1) {
            EXPECT_EQ(curves[0].y.data, c.values) << c.what;
        }
    }
}

// A byte-order mark (EF BB BF) at the start of a header or of an ASCII data
// file is no part of its text; in a binary data file the same three bytes
// are values. Each file reads as its twin without the mark.
TEST_F(Reader, AByteOrderMarkBeginsATextFileAndIsDataInABinaryOne) {
    const std::string mark = "\xEF\xBB\xBF";
    const std::string header = "DIAEXTENDED {@:ENGLISH\n#BEGINCHANNELHEADER\n200,Time\n210,IMPLICIT\n220,3\n241,1\n"
                               "#ENDCHANNELHEADER\n#BEGINCHANNELHEADER\n200,A\n210,EXPLICIT\n211,a.asc\n"
                               "214,ASCII\n220,3\n#ENDCHANNELHEADER\n#BEGINCHANNELHEADER\n200,W\n210,EXPLICIT\n"
                               "211,w.bin\n214,WORD8\n220,3\n241,1\n#ENDCHANNELHEADER\n";
    const std::string ascii = "1\n-2.5\n3e1\n";
    const struct {
        const char *what;
        std::string header, ascii;
    } cases[] = {
        {"no mark", header, ascii},
        {"marked header", mark + header, ascii},
        {"marked ASCII data", header, mark + ascii},
        {"both marked", mark + header, mark + ascii},
    };
    velk_test::TempDir dir;
    dir.Write("w.bin", mark);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        const std::string path = dir.Write("t.dat", c.header);
        dir.Write("a.asc", c.ascii);
        EXPECT_EQ(DIAdemScan(path.c_str()), 0);
        EXPECT_EQ(DIAdemRead(path.c_str(), &kAll), 0);
        EXPECT_EQ(events, (Events{"category", "function", "item 1: A", "item 2: W", "curve 1", "curve 2"}));
        ASSERT_EQ(curves.size(), 2u);
        EXPECT_EQ(curves[0].x.data, (Values{0, 1, 2}));
        EXPECT_EQ(curves[0].y.data, (Values{1, -2.5, 30}));
        EXPECT_EQ(curves[1].y.data, (Values{0xEF, 0xBB, 0xBF}));
    }
}

}  // namespace
