// Profile values and the binary settings records of the application object.
#include <gtest/gtest.h>

#include <cstring>

#include "core/DaxlabApp.h"
#include "support/TestEnv.h"

namespace {

// Copies the raw memory of a record into a vector, so that one EXPECT_EQ compares whole
// structures, including fields the test does not name.
std::vector<uint8_t> Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    return std::vector<uint8_t>(b, b + n);
}

class SettingsTest : public EnvTest {
protected:
    CDaxlabApp& App() { return *env.app; }
    // Loads again into the same application object from the same fake store, so a test sees what a
    // later start would read from earlier writes.
    void Reload() { App().LoadSettings(&env.settings); }
};

TEST_F(SettingsTest, EmptyStoreGivesEveryDefault) {
    CDaxlabApp& app = App();
    EXPECT_EQ(app.GetIsMetric(), 0);
    EXPECT_EQ(app.GetSingleClick(), 0);
    EXPECT_EQ(app.GetNetworkPrecision(0), 3);
    EXPECT_EQ(app.GetShowChannels(), 4);
    EXPECT_EQ(app.GetUseLast(), 1);
    EXPECT_EQ(app.GetEnclosureInfo(), 31u);

    MeasureSettings m;
    app.GetMeasureSettings(m);
    const MeasureSettings defaults;
    EXPECT_EQ(Bytes(&m, sizeof m), Bytes(&defaults, sizeof defaults));
    EXPECT_EQ(m.sampleRate, 44100);
    EXPECT_FLOAT_EQ(m.inputResistance, 1e6f);
    ASSERT_NE(app.GetMarkerSettings(1), nullptr);
    EXPECT_FLOAT_EQ(app.GetMarkerSettings(0)->marker2, 10.0f);
    EXPECT_FLOAT_EQ(app.GetMarkerSettings(2)->marker2, 1000.0f);
    EXPECT_EQ(env.settings.writes, 0);  // reading creates nothing
}

TEST_F(SettingsTest, MeasureRecordLengthRules) {
    // Longer than the record: refused, defaults apply.
    env.settings.records["Measure"] = std::vector<uint8_t>(44, 0xAB);
    // The record is 40 bytes, so 44 is one 4-byte word too long. Had the 0xAB bytes been accepted,
    // sampleRate could not read 44100.
    Reload();
    MeasureSettings m;
    App().GetMeasureSettings(m);
    EXPECT_EQ(m.sampleRate, 44100);

    // Shorter: fills only its length; the rest keeps the record's value before the read,
    // which at start-up is all zero (a successful read applies no defaults).
    std::vector<uint8_t> five(20);
    // Five 4-byte words make the 20 stored bytes. The last three are all 1, so reverseChannels
    // reads 1 whichever of them it occupies.
    const int32_t words[5] = {48000, 4096, 1, 1, 1};
    std::memcpy(five.data(), words, sizeof words);
    env.settings.records["Measure"] = five;
    Reload();
    App().GetMeasureSettings(m);
    EXPECT_EQ(m.sampleRate, 48000);
    EXPECT_EQ(m.sampleSize, 4096);
    EXPECT_EQ(m.reverseChannels, 1);
    EXPECT_EQ(m.referenceResistor, 0.0f);
    EXPECT_EQ(m.volume, 0.0f);
}

TEST_F(SettingsTest, ReadBinaryFillsOnlyStoredLength) {
    env.settings.records["Measure"] = std::vector<uint8_t>(20, 0x11);
    MeasureSettings m;
    // Overwrites the defaults set on construction, so a field that is still 0 after the read shows
    // that ReadBinary left it alone.
    std::memset(&m, 0, sizeof m);
    // Success is 0 and failure is 1, the reverse of a bool, so the result must not be tested as a
    // truth value.
    ASSERT_EQ(App().ReadBinary("Measure", &m, sizeof m), 0);
    EXPECT_EQ(m.sampleRate, 0x11111111);
    EXPECT_EQ(m.reverseChannels, 0x11111111);
    EXPECT_EQ(m.referenceResistor, 0.0f);
    EXPECT_EQ(m.volume, 0.0f);
    EXPECT_EQ(App().ReadBinary("Missing", &m, sizeof m), 1);
    EXPECT_EQ(App().ReadStructure(999999, &m, sizeof m), 1);  // no such string
}

TEST_F(SettingsTest, SettersWriteAsTheyShould) {
    CDaxlabApp& app = App();
    // 0 is the default of both values, and these two setters compare before they write.
    app.SetIsMetric(0);  // unchanged: nothing written
    app.SetSingleClick(0);
    EXPECT_EQ(env.settings.writes, 0);
    app.SetIsMetric(1);
    app.SetSingleClick(1);
    EXPECT_EQ(env.settings.values.at({"Display", "IsMetric"}), "1");
    EXPECT_EQ(env.settings.values.at({"Interface", "SingleClick"}), "1");

    // Counts from here because the two changed values above have already been written.
    const int before = env.settings.writes;
    // 4 and 3 are the defaults, so nothing changes in value and still the write count rises by
    // two, unlike for the two setters above.
    app.SetShowChannels(4);  // always written
    app.SetNetworkPrecision(0, 3);
    EXPECT_EQ(env.settings.writes, before + 2);
    // An index out of range is dropped without a write; reading it gives 0, and index 0 keeps its
    // 3.
    app.SetNetworkPrecision(1, 7);  // only index 0 exists
    EXPECT_EQ(env.settings.writes, before + 2);
    EXPECT_EQ(app.GetNetworkPrecision(1), 0);
    EXPECT_EQ(app.GetNetworkPrecision(0), 3);

    Reload();
    EXPECT_EQ(app.GetIsMetric(), 1);
    EXPECT_EQ(app.GetSingleClick(), 1);
}

TEST_F(SettingsTest, RecordsRoundTripThroughTheStore) {
    CDaxlabApp& app = App();
    MeasureSettings m;
    m.sampleRate = 96000;
    m.volume = 75.0f;
    app.SetMeasureSettings(m);
    // The stored sizes are pinned because loading goes by length: a record longer than the
    // structure is refused, and a shorter one fills just the front.
    ASSERT_EQ(env.settings.records.at("Measure").size(), 40u);

    MarkerEntry e{1, 50.0f, 5000.0f};
    app.SetMarkerSettings(1, e);
    // Taken as a copy, because the next SetMarkerSettings rewrites the record; a reference would
    // compare the record with itself.
    const std::vector<uint8_t> marker = env.settings.records.at("Marker");
    // Three kinds, 0 to 2, of 12 bytes each: one flag word and two floats.
    ASSERT_EQ(marker.size(), 36u);
    app.SetMarkerSettings(3, MarkerEntry{1, 1, 1});  // no such kind: unchanged record rewritten
    EXPECT_EQ(env.settings.records.at("Marker"), marker);
    EXPECT_EQ(app.GetMarkerSettings(3), nullptr);
    EXPECT_EQ(app.GetMarkerFlag(3), 0);

    app.SetEnclosureInfo(5);
    ASSERT_EQ(env.settings.records.at("EnclosureInfo").size(), 4u);

    // Replaces the values in memory, so the checks below see what went through the store and not
    // what the setters left behind.
    Reload();
    MeasureSettings back;
    app.GetMeasureSettings(back);
    EXPECT_EQ(back.sampleRate, 96000);
    EXPECT_FLOAT_EQ(back.volume, 75.0f);
    EXPECT_EQ(app.GetMarkerFlag(1), 1);
    EXPECT_FLOAT_EQ(app.GetMarkerSettings(1)->marker2, 5000.0f);
    EXPECT_EQ(app.GetEnclosureInfo(), 5u);
}

TEST_F(SettingsTest, FailedWritesKeepTheValueInMemory) {
    // The fake store now refuses writes. The setter still takes the new value, so the running
    // program follows the user, while WriteBinary reports the failure as 1.
    env.settings.failWrites = true;
    App().SetIsMetric(1);
    EXPECT_EQ(App().GetIsMetric(), 1);
    MeasureSettings m;
    EXPECT_EQ(App().WriteBinary("Measure", &m, sizeof m), 1);
}

TEST_F(SettingsTest, RecordingInfoClearsItsFirstWords) {
    CDaxlabApp& app = App();
    RecordingInfo stored;
    // These three are set so that the zeros read back below come from clearing and not from an
    // untouched structure; playSeconds shows that later words survive.
    stored.recording = stored.continuous = stored.loopPlay = 1;
    stored.dataChannel = 0;
    stored.playSeconds = 2.5f;
    app.SetRecordingInfo(stored);
    // 52 bytes are thirteen 4-byte words, numbered 0 to 12: the three cleared ones and words 3 to
    // 12.
    ASSERT_EQ(env.settings.records.at("RecordingInfo").size(), 52u);

    RecordingInfo r;
    app.GetRecordingInfo(r);
    EXPECT_EQ(r.recording, 0);
    EXPECT_EQ(r.continuous, 0);
    EXPECT_EQ(r.loopPlay, 0);
    EXPECT_EQ(r.dataChannel, 0);
    EXPECT_FLOAT_EQ(r.playSeconds, 2.5f);

    // Unreadable: words 3 to 12 take their defaults.
    env.settings.records["RecordingInfo"] = std::vector<uint8_t>(60, 0xFF);
    RecordingInfo junk;
    // Fills the target with a pattern, so any word that GetRecordingInfo failed to set would show
    // in the byte comparison. No Reload is needed, since the call picks up the changed record
    // itself.
    std::memset(&junk, 0x7F, sizeof junk);
    app.GetRecordingInfo(junk);
    const RecordingInfo defaults;
    EXPECT_EQ(Bytes(&junk, sizeof junk), Bytes(&defaults, sizeof defaults));
}

// Reports through pointers to the test's locals, because the object is already gone when its
// deletion is checked. Those locals must outlive it.
class FakeFonts : public CAppFonts {
public:
    explicit FakeFonts(int* resets, bool* deleted) : m_resets(resets), m_deleted(deleted) {}
    ~FakeFonts() override { *m_deleted = true; }
    void ResetPrinterFonts() override { ++*m_resets; }

private:
    int* m_resets;
    bool* m_deleted;
};

TEST_F(SettingsTest, FontsHookIsOwnedAndForwarded) {
    int resets = 0;
    bool deleted = false;
    App().ResetPrinterFonts();  // none yet: nothing happens
    App().SetFonts(std::make_unique<FakeFonts>(&resets, &deleted));
    App().ResetPrinterFonts();
    EXPECT_EQ(resets, 1);
    // Must run while resets and deleted are still in scope, since the destructor writes through
    // its pointer. Afterwards GetFonts gives null and no dangling pointer.
    App().DeleteFonts();
    EXPECT_TRUE(deleted);
    EXPECT_EQ(App().GetFonts(), nullptr);
}

}  // namespace
