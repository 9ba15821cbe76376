// Font settings: sizes per device, the caches, the settings record and turned text.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "ChartTestSupport.h"
#include "charts/ChartFonts.h"
#include "charts/FxFont.h"
#include "platform/Archive.h"

namespace {

using Op = RecordingDrawContext::Op;

// Checks the font settings from the single font object up to the application's set of chart fonts.
// A font object turns its size into a device font on demand and keeps the result per device class
// and direction; the recording context counts the fonts it makes, which shows when a kept one was
// reused. Settings records and the archive form are tested separately, as they have different
// layouts. The fixture's environment supplies the settings store, so a record has to be saved or
// planted there before the load that should find it.
class FontTest : public ChartTest {};

TEST_F(FontTest, HeightFollowsTheDevice) {
    CFxFont f;
    EXPECT_EQ(f.GetFaceName(), "Arial");
    EXPECT_EQ(f.GetSize(), 100);
    EXPECT_EQ(f.GetColour(), 0u);
    struct Case {
        int dpi;
        bool printing;
        int extent;
        int32_t size;
        int height;
    } cases[] = {
        {96, false, 0, 100, -13},  {600, true, 0, 100, -83}, {600, true, 800, 100, -13},
        {96, false, 800, 100, -13}, {96, false, 0, 120, -16}, {96, false, 0, 1, -1},  // never below one pixel
        {96, false, 0, 0, -1},
    };
    for (const Case& c : cases) {
        // One font object goes through all cases. The third differs from the second only in its
        // window extent, so a font kept from the second must not be handed out again.
        RecordingDrawContext dc({0, 0, 100, 100}, c.dpi, c.printing);
        if (c.extent) dc.SetWindowExtent({c.extent, c.extent});
        f.SetSize(c.size);
        const DrawFont* made = f.GetFont(dc);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->height, c.height) << c.dpi << " " << c.size;
        EXPECT_EQ(made->face, "Arial");
        EXPECT_EQ(made->escapement, 0);
    }
}

TEST_F(FontTest, CachesOneFontPerDeviceClassAndDirection) {
    CFxFont f;
    RecordingDrawContext screen;
    RecordingDrawContext printer({0, 0, 100, 100}, 600, true);
    const DrawFont* s1 = f.GetFont(screen);
    const DrawFont* s2 = f.GetFont(screen);
    EXPECT_EQ(s1, s2);
    EXPECT_EQ(screen.fontsMade, 1);
    const DrawFont* p = f.GetFont(printer);
    EXPECT_NE(p, s1);
    const DrawFont* turned = f.GetTurnedFont(screen);
    EXPECT_NE(turned, s1);
    EXPECT_EQ(turned->escapement, 900);
    // The straight and the turned font are kept side by side, so the screen has made two in all.
    EXPECT_EQ(screen.fontsMade, 2);

    // A new print job makes new printer fonts; the screen fonts stay.
    f.DeleteFonts();
    f.GetFont(printer);
    EXPECT_EQ(printer.fontsMade, 2);
    f.GetFont(screen);
    // The count is still two, so the screen font came from the cache.
    EXPECT_EQ(screen.fontsMade, 2);

    // A device that cannot make the font gets none, and nothing is cached.
    f.ResetFonts();
    // The fonts were reset first because a cached one would be returned without asking the device,
    // and the failure would never show.
    screen.failFonts = true;
    EXPECT_EQ(f.GetFont(screen), nullptr);
    DrawRect r{0, 0, 10, 10};
    // Both drawing methods have to cope with a missing font; they return 1 instead of using the
    // null pointer.
    EXPECT_EQ(f.DrawText(screen, "x", r, 0), 1);
    EXPECT_EQ(f.DrawVerticalText(screen, "x", r, 0), 1);
    screen.failFonts = false;
    EXPECT_NE(f.GetFont(screen), nullptr);
}

TEST_F(FontTest, DescriptionNamesFaceStyleAndPoints) {
    CFxFont f;
    f.SetStyleName("Bold");
    f.SetSize(125);
    // The description shows whole points and drops the tenths: 125 becomes 12, not 13.
    EXPECT_EQ(f.GetDescription(), "Arial Bold 12pt");
}

TEST_F(FontTest, RecordRoundTripsThroughTheSettings) {
    CFxFont f;
    f.SetFaceName("Courier New");
    f.SetColour(RGBColour(1, 2, 3));
    f.SetSize(140);
    f.SetStyleName("Italic");
    ASSERT_EQ(f.SaveSettings(2), 0);
    const auto& stored = env.settings.records.at("OnAxis");
    // The record has a fixed length of 100 bytes, with the style name in the last 30, from offset
    // 70.
    ASSERT_EQ(stored.size(), 100u);
    EXPECT_EQ(stored[68], 0);
    EXPECT_EQ(stored[69], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored.data() + 70)), "Italic");

    // Loading into a second, untouched object proves that the values come from the record. Both
    // calls return 0 for success.
    CFxFont g;
    EXPECT_EQ(g.LoadSettings(2), 0);
    EXPECT_EQ(g.GetFaceName(), "Courier New");
    EXPECT_EQ(g.GetColour(), RGBColour(1, 2, 3));
    EXPECT_EQ(g.GetSize(), 140);
    EXPECT_EQ(g.GetStyleName(), "Italic");

    // Missing or oversized records leave the setting as it was.
    CFxFont h;
    EXPECT_EQ(h.LoadSettings(4), 1);
    // One byte more than the 100 of a full record is enough to have it refused with 1, like a
    // missing one.
    env.settings.records["Signal Generator Properties"] = std::vector<uint8_t>(101, 'x');
    EXPECT_EQ(h.LoadSettings(4), 1);
    EXPECT_EQ(h.GetFaceName(), "Arial");
}

TEST_F(FontTest, RecordsReadFromSettingsAreBounded) {
    // Every byte set: no terminator in the face name or the style name.
    env.settings.records["ChartTitleFont"] = std::vector<uint8_t>(100, 'A');
    CFxFont f;
    ASSERT_EQ(f.LoadSettings(0), 0);
    // The face name keeps 31 characters, leaving room for a terminator in its field. The style
    // name may fill all 30 bytes of its field, so reading must stop at the field's end.
    EXPECT_EQ(f.GetFaceName(), std::string(31, 'A'));
    EXPECT_EQ(f.GetStyleName(), std::string(30, 'A'));
    RecordingDrawContext dc;
    const DrawFont* made = f.GetFont(dc);
    ASSERT_NE(made, nullptr);
    // The size was overwritten with the same bytes, so this also checks that an absurd size still
    // yields a usable height.
    EXPECT_GE(made->PixelHeight(), 1);

    // A shorter record fills its own length and leaves the rest as it was.
    CFxFont g;
    g.SetStyleName("Keep");
    env.settings.records["Free Air"] = std::vector<uint8_t>{'T', 'i', 'n', 'y'};
    ASSERT_EQ(g.LoadSettings(1), 0);
    // The record begins with the height, lowest byte first, so these four bytes replace it and
    // nothing else.
    EXPECT_EQ(g.GetLogFont().height, static_cast<int32_t>('T' | 'i' << 8 | 'n' << 16 | 'y' << 24));
    EXPECT_EQ(g.GetFaceName(), "Arial");
    EXPECT_EQ(g.GetStyleName(), "Keep");

    // Long style names are cut to fit their field.
    g.SetStyleName(std::string(40, 's'));
    auto record = g.ToRecord();
    // On writing, the last byte is kept for the terminator, so 40 characters are cut to at most
    // 29.
    EXPECT_EQ(record[99], 0);
}

TEST_F(FontTest, EveryFontHasARecordNameOfItsOwn) {
    std::set<std::string> names;
    // The set drops duplicates, so two fonts sharing a name would lower the count. They would also
    // overwrite each other's settings.
    for (int i = 0; i < CChartFonts::kCount; ++i) names.insert(CFxFont::RecordName(i));
    EXPECT_EQ(names.size(), 7u);
    EXPECT_EQ(CFxFont::RecordName(0), "ChartTitleFont");
    EXPECT_EQ(CFxFont::RecordName(6), "2nd Harmonic");
    EXPECT_NE(CFxFont::RecordName(5), "GroupDelayInfo");
    EXPECT_FALSE(CFxFont::RecordName(5).empty());
}

TEST_F(FontTest, ApplicationFontsLoadTheirRecordsAndSaveOnChange) {
    CFxFont big;
    big.SetSize(240);
    // The record must be saved before InstallChartFonts, which reads the records while setting up
    // the fonts. Font 0 has no record and keeps the default of 100.
    big.SaveSettings(5);
    InstallChartFonts(*env.app);
    EXPECT_EQ(GetChartFont(5).GetSize(), 240);
    EXPECT_EQ(GetChartFont(0).GetSize(), 100);
    // An index outside the set falls back to font 0, so callers always get a valid reference.
    EXPECT_EQ(&GetChartFont(9), &GetChartFont(0));

    CFxFont red;
    red.SetColour(RGBColour(255, 0, 0));
    SetChartFont(3, red);
    EXPECT_EQ(GetChartFont(3).GetColour(), RGBColour(255, 0, 0));
    // Setting a font writes its record at once, with no separate save.
    EXPECT_EQ(env.settings.records.count("Frequency"), 1u);
    const int writes = env.settings.writes;
    // 7 is the first index past the last font. Setting it is ignored, and the unchanged write
    // count shows that no record was stored.
    SetChartFont(7, red);
    EXPECT_EQ(env.settings.writes, writes);

    RecordingDrawContext printer({0, 0, 10, 10}, 600, true);
    GetChartFont(4).GetFont(printer);
    env.app->ResetPrinterFonts();
    GetChartFont(4).GetFont(printer);
    // One font was made before the reset and one after it, so the application's reset reaches the
    // printer fonts of the chart fonts.
    EXPECT_EQ(printer.fontsMade, 2);
}

TEST_F(FontTest, StoredFormKeepsTheValues) {
    CFxFont f;
    f.SetFaceName("Tahoma");
    f.SetStyleName("Bold");
    CArchive out;
    f.Serialize(out);
    std::vector<uint8_t> bytes = out.TakeBytes();
    // The style name takes five bytes, one more than the four characters of "Bold", so the length
    // of the stored form varies with it.
    EXPECT_EQ(bytes.size(), 60u + 4u + 4u + 5u);
    CFxFont g;
    RecordingDrawContext dc;
    // A font is made before loading so that a stale one is in the cache. If Serialize did not drop
    // it, the last check would still find Arial.
    const DrawFont* before = g.GetFont(dc);
    ASSERT_NE(before, nullptr);
    CArchive in(bytes.data(), bytes.size());
    g.Serialize(in);
    EXPECT_EQ(g.GetFaceName(), "Tahoma");
    EXPECT_EQ(g.GetStyleName(), "Bold");
    EXPECT_EQ(g.GetFont(dc)->face, "Tahoma");
}

TEST_F(FontTest, VerticalTextIsPlacedInItsRectangle) {
    CFxFont f;
    f.SetColour(RGBColour(0, 0, 255));
    struct Case {
        unsigned flags;
        DrawPoint start;
    } cases[] = {
        // "Phase": 5 characters of 7 pixels, 16 high; the rectangle is 20 wide, 100 high.
        {kTextCenter | kTextVCenter | kTextSingleLine, {10 + 10 - 8, 17 + 60}},
        {kTextRight | kTextSingleLine, {30 - 16, 10 + 35}},
        {kTextBottom | kTextSingleLine, {10 + 10 - 8, 110}},
    };
    for (const Case& c : cases) {
        RecordingDrawContext dc;
        DrawRect r{10, 10, 30, 110};
        f.DrawVerticalText(dc, "Phase", r, c.flags);
        auto turned = dc.Of(Op::TurnedText);
        ASSERT_EQ(turned.size(), 1u);
        EXPECT_EQ(turned[0].from, c.start) << c.flags;
        EXPECT_EQ(turned[0].colour, RGBColour(0, 0, 255));
        EXPECT_EQ(turned[0].font.escapement, 900);
        // The context gets its earlier colour and font back, so later drawing is not affected by
        // the turned text.
        EXPECT_EQ(dc.TextColour(), 0u);
        EXPECT_EQ(dc.Font(), DrawFont{});
    }
    RecordingDrawContext dc;
    DrawRect r{10, 10, 30, 110};
    EXPECT_EQ(f.DrawVerticalText(dc, "Phase", r, kTextCalcRect | kTextSingleLine), 16);
    // Measuring gives the size of the text as if it were not turned, 35 wide and 16 high from the
    // same corner, and records no drawing.
    EXPECT_EQ(r, (DrawRect{10, 10, 45, 26}));
    EXPECT_TRUE(dc.records.empty());
}

}  // namespace
