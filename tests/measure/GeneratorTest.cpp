// The generator resource: its stored form, the reuse of its wave, its setters, export and
// the ".Output" dataset its chart shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "MeasureFixture.h"
#include "platform/Archive.h"

namespace {

// Drives a generator through storing, wave creation, setters, export, charting and playing, mostly
// as a resource in the fixture's document. Time stands still unless a test moves the clock, and
// playing or recording advances only while the event queue is drained, so each test decides when a
// change gets a new time and how far an operation runs.
TEST_F(MeasureTest, StoredFormRoundTripsAndOldLayoutsGetCorrelation) {
    CGenerator g;
    g.SetName("Sig");
    g.type = kSignalSweep;
    g.sampleRate = 22050;
    // Zero here, so the 1 expected later from the earlier layout cannot be this stored value read
    // back.
    g.mlsCorrelation = 0;
    g.sweepSteps = 7;
    g.toneLevels[4] = 12.5f;
    g.toneEnabled[2] = 0;
    g.warbleRate = 3.0f;
    g.wavePath = "a.wav";
    CArchive out;
    g.Serialize(out);
    std::vector<uint8_t> bytes = out.TakeBytes();

    CGenerator back;
    CArchive in(bytes.data(), bytes.size());
    // The schema picks the layout, so it has to be set before the object reads itself.
    in.SetObjectSchema(CGenerator::kSchema);
    back.Serialize(in);
    // Nothing left over shows that the reader took as many bytes as the writer put out.
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(back.type, kSignalSweep);
    EXPECT_EQ(back.sampleRate, 22050);
    EXPECT_EQ(back.mlsCorrelation, 0);
    EXPECT_EQ(back.sweepSteps, 7);
    EXPECT_EQ(back.toneLevels[4], 12.5f);
    EXPECT_EQ(back.toneEnabled[2], 0);
    EXPECT_EQ(back.warbleRate, 3.0f);
    EXPECT_EQ(back.wavePath, "a.wav");

    // The earlier layout has no correlation word: it is taken out and the flag reads 1.
    CArchive named;
    // The qualified call writes the base class part alone, and its length tells where the
    // generator's own fields begin.
    static_cast<CGraphed&>(g).CGraphed::Serialize(named);
    const size_t head = named.Bytes().size() + 2 + 4 + 2 + 4;  // type, rate, emphasis, length
    std::vector<uint8_t> old(bytes);
    // The correlation word is the two bytes at head. With a base part of 40 bytes, head is 52 and
    // bytes 52 and 53 go, which joins the fields on either side.
    old.erase(old.begin() + static_cast<long>(head), old.begin() + static_cast<long>(head) + 2);
    CGenerator older;
    CArchive oldIn(old.data(), old.size());
    oldIn.SetObjectSchema(200);
    older.Serialize(oldIn);
    EXPECT_EQ(oldIn.Remaining(), 0u);
    EXPECT_EQ(older.mlsCorrelation, 1);
    // A field stored after the removed word still reads right, so the reader skipped the word
    // instead of taking two bytes from its neighbour.
    EXPECT_EQ(older.sweepSteps, 7);
}

TEST_F(MeasureTest, WaveIsReusedUntilTheSignalChanges) {
    CGenerator* g = Add<CGenerator>("Sig");
    ASSERT_EQ(g->CreateWave(1000), 0);
    CMMWave* first = g->GetOutputWave();
    ASSERT_EQ(g->CreateWave(1000), 0);
    EXPECT_EQ(g->GetOutputWave(), first);
    // The clock has not moved, so a modification time in whole seconds could not reveal this
    // change; the wave must still be made anew.
    g->SetSine(500.0f, 0.0f);  // within the same second of the clock
    ASSERT_EQ(g->CreateWave(1000), 0);
    EXPECT_NE(g->GetOutputWave(), first);
    // The output dataset shows the whole wave.
    CDataSet* output = DataSetNamed("Sig.Output");
    ASSERT_NE(output, nullptr);
    // 1000 ms at 44100 frames per second is 44100 points.
    EXPECT_EQ(output->GetCount(), 44100);
    EXPECT_EQ(g->GetLeftDataSetId(), output->GetID());
}

TEST_F(MeasureTest, SettersChangeOnlyWhatTheyName) {
    CGenerator* g = Add<CGenerator>("Sig");
    g->toneFrequencies[3] = 4321.0f;
    g->toneLevels[2] = 7.0f;
    g->SetTones(19000.0f, 20000.0f);
    EXPECT_EQ(g->type, kSignalTones);
    // Two tones are switched on and the other three off, while the frequencies and levels set
    // beforehand for the unused ones survive.
    EXPECT_EQ(g->toneEnabled[0] + g->toneEnabled[1], 2);
    EXPECT_EQ(g->toneEnabled[2] + g->toneEnabled[3] + g->toneEnabled[4], 0);
    EXPECT_EQ(g->toneFrequencies[3], 4321.0f);
    EXPECT_EQ(g->toneLevels[2], 7.0f);
    EXPECT_EQ(g->toneLevels[0], 50.0f);

    int32_t modified = g->GetModified();
    // The clock moves on before the setters, since a change within the same second would leave an
    // equal time and go unnoticed.
    env.clock.time += 10;
    g->SetSampleRate(g->sampleRate);
    g->SetMls(g->mlsLength, g->mlsEmphasis, g->mlsCorrelation);  // not the type yet: changes
    EXPECT_NE(g->GetModified(), modified);
    modified = g->GetModified();
    env.clock.time += 10;
    // The type is MLS by now and every argument equals the stored value, so neither setter may
    // touch the modification time.
    g->SetMls(g->mlsLength, g->mlsEmphasis, g->mlsCorrelation);
    g->SetSampleRate(g->sampleRate);
    EXPECT_EQ(g->GetModified(), modified);
}

TEST_F(MeasureTest, ExportOfAnUnplayedGeneratorWritesTenthOfASecond) {
    CGenerator* g = Add<CGenerator>("Sig");
    std::string path = ::testing::TempDir() + "export.wav";
    ASSERT_EQ(g->Export(path), 0);
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // The stream opens at its end, so the position is the file size: 4410 samples (0.1 s at 44100)
    // of 2 bytes plus 46 other bytes, 8866 in all. A file that failed to open gives -1, which the
    // cast turns into a huge number that fails too.
    EXPECT_EQ(static_cast<size_t>(in.tellg()), 46u + 2 * 4410);
    std::remove(path.c_str());
    std::string ext, filter;
    g->GetFileFilter(ext, filter);
    EXPECT_EQ(ext, "WAV");
    EXPECT_EQ(filter, "Wave Files (*.WAV)|*.WAV|All Files (*.*)|*.*||");
}

TEST_F(MeasureTest, ChartBeforeAnyRecordingShowsTheOutput) {
    CGenerator* g = Add<CGenerator>("Sig");
    EXPECT_EQ(g->CreateChart(nullptr), 1);
    CDataSet* output = DataSetNamed("Sig.Output");
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->GetCount(), 881);  // a 20 ms wave: 0.02f x 44100 = 881.99 frames
    ASSERT_NE(g->GetChartObject(), nullptr);
}

TEST_F(MeasureTest, PlayAndRecordOperations) {
    CGenerator* g = Add<CGenerator>("Sig");
    card.rig.wiring = SimRig::kDirect;

    // A looping play stays busy until Stop.
    auto play = std::make_unique<COpPlay>(g, runner->Window());
    play->Settings.loopPlay = 1;
    play->Settings.outputChannels = 0;
    ASSERT_EQ(runner->Start(std::move(play)), 0);
    EXPECT_EQ(env.app->GetAppBusyFlag(), 1);
    EXPECT_EQ(card.RightVolume(), 0);  // left only
    // This returns with the looping play still pending, so its result is not used as a sign of
    // completion.
    runner->RunUntilIdle();
    EXPECT_NE(runner->GetPending(), nullptr);
    runner->Stop();
    EXPECT_EQ(env.app->GetAppBusyFlag(), 0);
    EXPECT_FALSE(card.IsOutputOpen());

    // A record pass fills ".in.l" and ".in.r"; a continuous one reuses them.
    auto record = std::make_unique<COpRecord>(g, runner->Window());
    record->Settings.playSeconds = 0.1f;
    record->Settings.recordSeconds = 0.1f;
    record->Settings.continuous = 1;
    record->Settings.outputChannels = 2;
    // Taken before the move into the runner. It is read again after Stop, so the operation has to
    // outlive the stop.
    COpRecord* raw = record.get();
    ASSERT_EQ(runner->Start(std::move(record)), 0);
    // A continuous record never finishes by itself, so the queue is drained a fixed number of
    // times, enough for at least three recordings.
    for (int step = 0; step < 8; ++step) GetDefaultEventQueue().Drain();
    EXPECT_GE(card.RecordingsRendered(), 3);
    // A pass that created its datasets again would add steps here, and the count would grow with
    // each recording.
    EXPECT_EQ(raw->SubOperations().size(), 2u);  // the two find-or-create steps only
    runner->Stop();
    CDataSet* left = DataSetNamed("Sig.in.l");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->GetCount(), 4410);
    // The input slot's result is the right channel's dataset, not the left one.
    EXPECT_EQ(raw->GetResultId(kSlotDataInput), DataSetNamed("Sig.in.r")->GetID());
}

}  // namespace
