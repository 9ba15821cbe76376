// WAV files: the bytes written, what reads, and what is refused without reading past the
// file or allocating more than it holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "MeasureFixture.h"
#include "measure/MeasureStrings.h"
#include "measure/Signals.h"

namespace {

// Builds small WAV images in memory, correct or with one header field spoiled, and checks what the
// wave reader makes of them and what the generator keeps after an import. The byte helpers append
// little-endian fields to a vector, from which the Wav description assembles a whole file. Those
// bytes go straight to ReadRiff, or through a temporary file to Import, and many are also stored
// as fuzz seeds. The writer is checked the other way round, byte by byte against a fixed header
// and then by reading its file back.
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(v & 0xFF);
    b.push_back(v >> 8);
}
// Low byte first: 44100 is 0xAC44 and is stored as 44 AC 00 00.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}
// Copies exactly four characters, so the tag must have that many; the terminating zero stays out.
void Tag(std::vector<uint8_t>& b, const char* t) { b.insert(b.end(), t, t + 4); }

// The defaults describe a valid mono 16-bit file of four samples, so a test changes only the field
// it is about.
struct Wav {
    uint16_t tag = 1, channels = 1, align = 2, bits = 16;
    uint32_t rate = 44100, fmtSize = 18;
    std::vector<int16_t> samples{100, -200, 300, -400};
    int64_t dataClaim = -1;   // the data size written, when not the real one
    // Like the data claim, 64 bits wide so that -1 can mean unset while 0xFFFFFFF0 can still be
    // written.
    int64_t riffClaim = -1;

    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> b;
        Tag(b, "RIFF");
        // Holds the place of the RIFF size, which is known only once the rest is appended and is
        // then copied in at offset 4.
        Put32(b, 0);
        Tag(b, "WAVE");
        Tag(b, "fmt ");
        Put32(b, fmtSize);
        std::vector<uint8_t> fmt;
        Put16(fmt, tag);
        Put16(fmt, channels);
        Put32(fmt, rate);
        Put32(fmt, rate * align);
        Put16(fmt, align);
        Put16(fmt, bits);
        Put16(fmt, 0);
        // The fields above make 18 bytes. Cutting to 16 drops the trailing zero field, and cutting
        // to 14 drops the bit depth too.
        fmt.resize(fmtSize);
        b.insert(b.end(), fmt.begin(), fmt.end());
        Tag(b, "data");
        uint32_t size = static_cast<uint32_t>(samples.size() * 2);
        Put32(b, dataClaim >= 0 ? static_cast<uint32_t>(dataClaim) : size);
        const uint8_t* p = reinterpret_cast<const uint8_t*>(samples.data());
        b.insert(b.end(), p, p + size);
        uint32_t riff = riffClaim >= 0 ? static_cast<uint32_t>(riffClaim) : static_cast<uint32_t>(b.size() - 8);
        std::memcpy(&b[4], &riff, 4);
        return b;
    }
};

std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = ::testing::TempDir() + name;
    // The stream is a temporary, so the file is flushed and closed before the path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
}

TEST_F(MeasureTest, GeneratedSineIsWrittenWithItsHeader) {
    CMMSineWave sine(44100, 1.0f, 1000.0f, 0.0f);
    ASSERT_EQ(sine.Generate(), 0);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(sine.WriteRiff(bytes), kWaveOk);
    // The header is 12 bytes of RIFF and WAVE, 8 + 18 of format and 8 of data header, 46 in all;
    // one second of mono 16-bit sound adds 44100 x 2.
    ASSERT_EQ(bytes.size(), 46u + 88200);
    EXPECT_EQ(Hex({bytes.begin(), bytes.begin() + 46}),
              "52 49 46 46 ae 58 01 00 57 41 56 45 66 6d 74 20 12 00 00 00 01 00 01 00 44 ac 00 00 "
              "88 58 01 00 02 00 10 00 00 00 64 61 74 61 88 58 01 00");
    // The seed keeps only 32 samples, while its header still claims 88200 bytes.
    WriteFuzzSeed("fuzz_wav", "sine", {bytes.begin(), bytes.begin() + 46 + 64});

    // Written and read back through a file, the lead-in never travels.
    std::string path = ::testing::TempDir() + "sine.wav";
    ASSERT_EQ(sine.WriteWaveFile(path), 0);
    CMMWave back;
    ASSERT_EQ(back.ReadWaveFile(path), 0);
    EXPECT_EQ(back.Samples(), sine.Samples());
    EXPECT_EQ(back.GetFrameCount(), 44100u);
    EXPECT_TRUE(back.PlaysFromSamples());
    std::remove(path.c_str());
}

TEST_F(MeasureTest, WaveFilesThatRead) {
    Wav shortFormat;
    shortFormat.fmtSize = 16;
    Wav oldFormat;
    oldFormat.fmtSize = 14;
    Wav stereo;
    stereo.channels = 2;
    stereo.align = 4;
    stereo.rate = 8000;
    for (const Wav* w : {&shortFormat, &oldFormat, &stereo}) {
        CMMWave wave;
        ASSERT_EQ(wave.ReadRiff(w->Bytes().data(), w->Bytes().size()), kWaveOk) << w->fmtSize;
        EXPECT_EQ(wave.GetFormat().bitsPerSample, 16);
        // The four samples are 8 bytes: 4 frames at alignment 2, but 2 frames in stereo at
        // alignment 4.
        EXPECT_EQ(wave.GetFrameCount(), 8u / w->align);
        EXPECT_FLOAT_EQ(wave.GetDuration(), static_cast<float>(8.0 / w->align / w->rate));
        EXPECT_EQ(wave.Samples()[1], -200);
        WriteFuzzSeed("fuzz_wav", "fmt" + std::to_string(w->fmtSize) + "ch" + std::to_string(w->channels), w->Bytes());
    }
}

TEST_F(MeasureTest, WaveFilesThatAreRefused) {
    struct Case {
        const char* what;
        Wav wav;
        int code;
    };
    std::vector<Case> cases;
    // Each entry starts from a fresh valid Wav, so no change leaks into the next one.
    auto add = [&cases](const char* what, int code, auto change) {
        Wav w;
        change(w);
        cases.push_back({what, w, code});
    };
    add("IEEE float", kWaveNotPcm, [](Wav& w) { w.tag = 3; });
    // The alignment follows the depth, which leaves the header consistent and the depth as the
    // reason for refusal.
    add("8-bit", kWaveNotPcm, [](Wav& w) { w.bits = 8; w.align = 1; });
    add("block alignment 0", kWaveNotPcm, [](Wav& w) { w.align = 0; });
    add("rate 0", kWaveNotPcm, [](Wav& w) { w.rate = 0; });
    add("data shorter than it claims", kWaveShort, [](Wav& w) { w.dataClaim = 0x7FFFFFF0; });
    add("empty data", kWaveNoData, [](Wav& w) { w.samples.clear(); });
    add("format beyond the file", kWaveShort, [](Wav& w) { w.fmtSize = 18; w.samples.clear(); w.dataClaim = 0; w.riffClaim = 0xFFFFFFF0; });
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = c.wav.Bytes();
        // 30 bytes end 10 bytes into the 18-byte format block, whatever the RIFF size claims.
        if (std::string(c.what) == "format beyond the file") bytes.resize(30);
        CMMWave wave;
        EXPECT_EQ(wave.ReadRiff(bytes.data(), bytes.size()), c.code) << c.what;
        EXPECT_FALSE(wave.HasSamples()) << c.what;
        WriteFuzzSeed("fuzz_wav", c.what, bytes);
    }
    CMMWave wave;
    const uint8_t notRiff[] = "RIFX\4\0\0\0WAVE";
    EXPECT_EQ(wave.ReadRiff(notRiff, sizeof notRiff), kWaveNoRiff);
}

// A file that does not read reaches Import as a failure and leaves the generator as it was.
TEST_F(MeasureTest, ImportLeavesTheGeneratorUnchangedWhenTheFileDoesNotRead) {
    CGenerator* g = Add<CGenerator>("Signal");
    ASSERT_EQ(g->CreateWave(100), 0);
    // Kept to compare addresses: a failed import must not even replace the wave by an equal one.
    CMMWave* before = g->GetOutputWave();
    Wav bad;
    bad.align = 0;
    std::string path = WriteFile("bad.wav", bad.Bytes());
    EXPECT_EQ(g->Import(path), 1);
    EXPECT_EQ(g->type, kSignalSine);
    EXPECT_EQ(g->sampleRate, 44100);
    EXPECT_TRUE(g->wavePath.empty());
    EXPECT_EQ(g->GetOutputWave(), before);
    EXPECT_TRUE(before->HasSamples());
    EXPECT_EQ(g->Import(::testing::TempDir() + "no such file.wav"), 1);
    Wav silent;
    silent.samples.clear();
    EXPECT_EQ(g->Import(WriteFile("silent.wav", silent.Bytes())), 1);
    EXPECT_EQ(g->GetOutputWave(), before);

    Wav good;
    // Differs from the generator's 44100, so the rate taken from the file shows.
    good.rate = 8000;
    path = WriteFile("good.wav", good.Bytes());
    ASSERT_EQ(g->Import(path), 0);
    EXPECT_EQ(g->type, kSignalUserDefined);
    EXPECT_EQ(g->sampleRate, 8000);
    EXPECT_EQ(g->wavePath, path);
    // The next build reads the file again as the user-defined wave.
    ASSERT_EQ(g->CreateWave(100), 0);
    EXPECT_EQ(g->GetOutputWave()->Samples(), good.samples);
    EXPECT_EQ(g->GetOutputWave()->GetFormat().samplesPerSec, 8000u);
    EXPECT_EQ(g->sampleRate, 8000);
}

}  // namespace
