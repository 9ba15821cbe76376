// Prefix numbers, number checks, thousands separators and the nested progress levels.
#include <gtest/gtest.h>

#include <clocale>
#include <climits>
#include <cmath>
#include <string>

#include "core/ArrayHelpers.h"
#include "core/NumberText.h"
#include "core/Progress.h"
#include "platform/Progress.h"

namespace {

// Elements go last to first and the array ends empty, gaps and all.
TEST(NumberTextTest, DeleteAllObjectsGoesLastToFirst) {
    // Writes its number to the log when destroyed, which makes the order of deletion visible.
    struct Noted {
        Noted(std::vector<int>& log, int n) : log(log), n(n) {}
        ~Noted() { log.push_back(n); }
        std::vector<int>& log;
        int n;
    };
    std::vector<int> log;
    std::vector<std::unique_ptr<Noted>> objects;
    objects.push_back(std::make_unique<Noted>(log, 1));
    objects.push_back(nullptr);
    objects.push_back(std::make_unique<Noted>(log, 3));
    DeleteAllObjects(objects);
    // The empty slot in the middle leaves no entry and does not stop the walk.
    EXPECT_EQ(log, (std::vector<int>{3, 1}));
    EXPECT_TRUE(objects.empty());

    std::vector<uint32_t> to = {9, 9, 9, 9};
    // The target is replaced, not filled from the front: four nines become the two new values, and
    // the count comes back.
    EXPECT_EQ(CopyDWordArray(to, {1, 0xFFFFFFFFu}), 2);
    EXPECT_EQ(to, (std::vector<uint32_t>{1, 0xFFFFFFFFu}));
}

TEST(NumberTextTest, FormatWithPrefix) {
    struct Case {
        float value;
        // A positive precision counts decimals: 4700 with 2 gives "4.70 K". A negative one counts
        // significant digits: with -3, 47000 gives "47.0 K" and 470000 gives "470 K". With 0 the
        // value is rounded without scaling, 1234.6 to "1235 ". The space stays even when there is
        // no prefix, except for zero, which is a bare "0", also for negative zero.
        int precision;
        const char* text;
    } cases[] = {
        {4700.0f, 2, "4.70 K"},     {4.7e-6f, -3, "4.70 u"},   {47000.0f, -3, "47.0 K"},
        {470000.0f, -3, "470 K"},   {0.6f, 2, "0.60 "},        {1234.6f, 0, "1235 "},
        {-4700.0f, 2, "-4.70 K"},   {1e6f, 2, "1000.00 K"},    {0.5f, 2, "500.00 m"},
        {0.51f, 2, "0.51 "},        {0.0f, 2, "0"},            {0.0f, -3, "0"},
        {2.2e6f, 1, "2.2 M"},       {33e-9f, -2, "33 n"},      {4.7e-12f, -2, "4.7 p"},
        {0.002f, -1, "2 m"},        {1500.0f, -1, "2 K"},      {-0.0f, 3, "0"},
    };
    for (const Case& c : cases) {
        // Starts with other text to show that the result replaces the string instead of being
        // appended.
        std::string text = "junk";
        FormatWithPrefix(text, c.value, c.precision);
        EXPECT_EQ(text, c.text) << c.value << " p" << c.precision;
    }
}

TEST(NumberTextTest, ScaleToPrefixBoundaries) {
    // A range includes its upper end and not its lower one: exactly 1e6 is still 1000 K, while
    // 1000001 moves on to M. The unprefixed range begins just above 0.5, so 0.5 is 500 m. The sign
    // plays no part in the choice.
    struct Case {
        float value;
        const char* prefix;
        double scaled;
    } cases[] = {
        {0.0f, "p", 0.0},         {1e6f, "K", 1000.0},     {1000001.0f, "M", 1.000001},
        {1000.0f, "", 1000.0},    {0.5f, "m", 500.0},      {-0.001f, "m", -1.0},
        {2e-9f, "n", 2.0},    {1e-9f, "p", 1000.0},  // 1e-9f lies just below 1e-9        {5e-10f, "p", 500.0},    {2e-6f, "u", 2.0},
    };
    for (const Case& c : cases) {
        std::string prefix = "?";
        const float scaled = ScaleToPrefix(c.value, prefix);
        EXPECT_EQ(prefix, c.prefix) << c.value;
        // The relative part follows the size of the value; the small fixed part leaves some room
        // when the expected value is zero.
        EXPECT_NEAR(scaled, c.scaled, std::fabs(c.scaled) * 1e-6 + 1e-9) << c.value;
    }
}

TEST(NumberTextTest, ParseWithPrefixAndItsTextChange) {
    // The parser also edits its argument. A closing letter is cut off even when it is no prefix,
    // so "10x" reads 10 and leaves "10", and "inf" reads 0 and leaves "in". Blanks after the
    // prefix go with it, but one before it stays: "4.7 M" leaves "4.7 ". A closing point goes too,
    // and capitals count as their small letters where both could be meant, as in "47N".
    struct Case {
        const char* in;
        double value;
        const char* after;
    } cases[] = {
        {"10k", 10000.0, "10"},  {"2.2u", 2.2e-6, "2.2"},   {"4.7 M", 4.7e6, "4.7 "},
        {"15", 15.0, "15"},      {"15.", 15.0, "15"},       {"1e-3", 0.001, "1e-3"},
        {"3.3 m  ", 0.0033, "3.3 "}, {"100", 100.0, "100"}, {"47N", 47e-9, "47"},
        {"10x", 10.0, "10"},     {"", 0.0, ""},             {"k", 0.0, ""},
        // Not numbers here: hexadecimal, infinities and NaN.
        {"0x10", 0.0, "0x10"},   {"inf", 0.0, "in"},        {"nan", 0.0, "na"},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        const float v = ParseWithPrefix(text);
        EXPECT_NEAR(v, c.value, std::fabs(c.value) * 1e-6) << c.in;
        EXPECT_EQ(text, c.after) << c.in;
    }
    // Fits a double but not the float that is returned, so it comes back as infinity.
    std::string huge = "1e300";
    EXPECT_TRUE(std::isinf(ParseWithPrefix(huge)));
}

TEST(NumberTextTest, IsValidNumber) {
    // Text is valid when a number can be read at its start, whatever follows: "12xy" passes.
    // Blanks, a lone sign or a lone prefix do not.
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"", false},    {"k", false},     {" 5", true},      {"12xy", true},   {"4.7 K", true},
        {".5", true},   {"-2", true},     {"  ", false},     {"abc", false},   {"0x1A", true},  // reads 0
        {"inf", false}, {"nan", false},   {"-", false},      {"1e5", true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidNumber(c.text), c.valid) << '"' << c.text << '"';
}

TEST(NumberTextTest, FormatThousands) {
    // The sign is dropped, so -999 gives "999". The magnitude of INT_MIN is one more than INT_MAX
    // and does not fit an int, so it cannot be had by negating the int.
    struct Case {
        int value;
        const char* text;
    } cases[] = {
        {0, "0"},          {999, "999"},          {1000, "1,000"},
        {1000000, "1,000,000"},   {-1234567, "1,234,567"}, {-999, "999"},
        {123456, "123,456"},      {INT_MAX, "2,147,483,647"}, {INT_MIN, "2,147,483,648"},
        {1002003, "1,002,003"},
    };
    for (const Case& c : cases) {
        std::string text;
        FormatThousands(text, c.value);
        EXPECT_EQ(text, c.text) << c.value;
    }
}

// Number text must not follow the process locale (a comma-decimal one, where available).
TEST(NumberTextTest, IgnoresTheProcessLocale) {
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"};
    // Copied at once, because a later setlocale call may overwrite the string behind the returned
    // pointer.
    std::string old = std::setlocale(LC_ALL, nullptr);
    bool set = false;
    for (const char* n : names)
        if (std::setlocale(LC_ALL, n)) {
            set = true;
            break;
        }
    // Nothing to restore here: a setlocale call that fails leaves the locale as it was.
    if (!set) GTEST_SKIP() << "no comma-decimal locale installed";
    std::string text;
    FormatWithPrefix(text, 4700.0f, 2);
    std::string in = "2.5k";
    const float v = ParseWithPrefix(in);
    // Put back before the checks, so that reporting and later tests run in the old locale.
    std::setlocale(LC_ALL, old.c_str());
    EXPECT_EQ(text, "4.70 K");
    EXPECT_FLOAT_EQ(v, 2500.0f);
}

// The sink and the nesting depth are shared by all callers and outlive a single test. The depth
// check in TearDown therefore catches a level left open, and the sink is taken out before the
// member it points to is destroyed.
class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgressSink(&sink); }
    void TearDown() override {
        EXPECT_EQ(GetProgressDepth(), 0);
        SetProgressSink(nullptr);
    }
    // One letter for each recorded event, in order: B for begin, S for a set value, E for end.
    std::string Kinds() const {
        std::string k;
        for (const auto& e : sink.events) k += e.kind;
        return k;
    }
    RecordingProgressSink sink;
};

TEST_F(ProgressTest, OnlyTheOutermostLevelIsShown) {
    BeginProgress(4009, 100);
    BeginProgress(4011, 50);  // inner: only counts
    EXPECT_EQ(SetProgress(5), 0);
    EndProgress();
    // SetProgress answers the previous value. Zero here shows that the 5 set at the inner level
    // left no trace.
    EXPECT_EQ(SetProgress(40), 0);
    EXPECT_EQ(SetProgress(60), 40);
    StepProgress();
    EndProgress();
    EndProgress();  // unbalanced: ignored
    EXPECT_EQ(Kinds(), "BSSSE");
    EXPECT_EQ(sink.events[0].message, "copy");
    EXPECT_EQ(sink.events[0].value, 100);
    // Events are B, 40, 60, 70, E: the step adds 10 to the last value, 60.
    EXPECT_EQ(sink.events[3].value, 70);
}

TEST_F(ProgressTest, RangeIsSixteenBitAndStepStartsOver) {
    BeginProgress(4009, 70000);
    // Held at the largest 16-bit value; wrapped around, 70000 would have become 4464.
    EXPECT_EQ(sink.events[0].value, 65535);
    EndProgress();
    sink.events.clear();
    BeginProgress(4009, 15);
    StepProgress();
    StepProgress();  // 20 is past 15: starts over
    EXPECT_EQ(sink.events[1].value, 10);
    // The step is 10 for this short range too: 10 + 10 = 20, and 20 - 15 = 5.
    EXPECT_EQ(sink.events[2].value, 5);
    EndProgress();
}

TEST_F(ProgressTest, GuardEndsOnEveryPathAndNoSinkIsQuiet) {
    try {
        CProgressGuard guard(4009, 10);
        EXPECT_EQ(GetProgressDepth(), 1);
        // Leaves the block by an exception, so only the guard's destructor can end the level.
        throw 1;
    } catch (int) {
    }
    EXPECT_EQ(Kinds(), "BE");

    SetProgressSink(nullptr);
    {
        CProgressGuard guard(4009, 10);
        EXPECT_EQ(SetProgress(3), 0);
        // A sink that appears mid-way gets no End for a Begin it never saw.
        SetProgressSink(&sink);
    }
    EXPECT_EQ(Kinds(), "BE");
}

}  // namespace
