#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio/AudioClip.h"
#include "tests/engine/audio/SoundAnalysis.h"

using namespace engine;

namespace {

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
std::uint32_t U32(const std::vector<std::uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t U16(const std::vector<std::uint8_t>& b, size_t at) { return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8); }

// Every clip the game plays by path, and how long each is meant to be. The jingles fit inside
// the one second after which the sound player removes a one-shot.
TEST(GeneratedSoundsTest, EveryClipIsAValidMonoWavOfItsIntendedLength) {
    struct Case {
        const char* name;
        float minSeconds, maxSeconds;
    } cases[] = {
        {"Button", 0.03f, 0.2f},    {"Win", 0.5f, 1},       {"Lost", 0.5f, 1},        {"FDBtn", 0.05f, 0.3f},
        {"Coins", 0.2f, 1},         {"defaultenginesounds/DefaultEngineStart", 2, 2},
        {"EngineIdle", 0.5f, 2},    {"EngineLoad", 0.5f, 2}, {"Siren", 1, 1},         {"Screech", 0.5f, 2},
        {"Thump", 0.2f, 1},         {"Pickup", 0.3f, 1},    {"Delivery", 0.3f, 1},    {"Tick", 0.03f, 0.2f},
        {"Water", 1, 4},            {"WaterStart", 0.2f, 1}, {"WaterHit1", 0.05f, 0.5f},
        {"WaterHit2", 0.05f, 0.5f}, {"WaterHit3", 0.05f, 0.5f}, {"Fire", 1, 4},  {"Unlock", 0.2f, 1},
        {"Wheel", 0.01f, 0.1f},     {"Voice1", 0.3f, 3},   {"Voice2", 0.3f, 3},    {"Voice3", 0.3f, 3},
        {"Voice4", 0.3f, 3},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = std::filesystem::path(SIREN_GENERATED_ASSETS_DIR) / "Sounds" / (std::string(c.name) + ".wav");
        auto bytes = ReadAll(file);
        ASSERT_GE(bytes.size(), 44u) << file;
        EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
        EXPECT_EQ(U32(bytes, 4), bytes.size() - 8);
        EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVEfmt ", 8), 0);
        EXPECT_EQ(U32(bytes, 16), 16u);
        EXPECT_EQ(U16(bytes, 20), 1);  // PCM
        EXPECT_EQ(U16(bytes, 22), 1);  // mono
        std::uint32_t rate = U32(bytes, 24);
        EXPECT_EQ(U32(bytes, 28), rate * 2);  // bytes a second
        EXPECT_EQ(U16(bytes, 32), 2);          // bytes a frame
        EXPECT_EQ(U16(bytes, 34), 16);
        EXPECT_EQ(std::memcmp(bytes.data() + 36, "data", 4), 0);
        EXPECT_EQ(U32(bytes, 40), bytes.size() - 44);

        auto clip = DecodeWav(bytes);
        ASSERT_TRUE(clip);
        EXPECT_GE(clip->length(), c.minSeconds - 1e-3f);
        EXPECT_LE(clip->length(), c.maxSeconds + 1e-3f);
        int peak = 0;
        for (auto s : clip->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 3000) << "too quiet to hear";
        EXPECT_LT(peak, 32767) << "clipped";
    }
}

std::vector<std::uint8_t> Wav(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                              std::vector<std::uint8_t> data, bool dataFirst = false) {
    auto put32 = [](std::vector<std::uint8_t>& o, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) o.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto put16 = [](std::vector<std::uint8_t>& o, std::uint16_t v) {
        o.push_back(static_cast<std::uint8_t>(v));
        o.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    std::vector<std::uint8_t> fmt{'f', 'm', 't', ' '}, chunk{'d', 'a', 't', 'a'};
    put32(fmt, 16);
    put16(fmt, format);
    put16(fmt, channels);
    put32(fmt, rate);
    put32(fmt, rate * channels * bits / 8);
    put16(fmt, static_cast<std::uint16_t>(channels * bits / 8));
    put16(fmt, bits);
    put32(chunk, static_cast<std::uint32_t>(data.size()));
    chunk.insert(chunk.end(), data.begin(), data.end());
    if (data.size() & 1) chunk.push_back(0);
    std::vector<std::uint8_t> out{'R', 'I', 'F', 'F'};
    put32(out, static_cast<std::uint32_t>(4 + fmt.size() + chunk.size()));
    out.insert(out.end(), {'W', 'A', 'V', 'E'});
    auto& a = dataFirst ? chunk : fmt;
    auto& b = dataFirst ? fmt : chunk;
    out.insert(out.end(), a.begin(), a.end());
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

TEST(WavDecodeTest, ReadsPcmInAnyChunkOrder) {
    // Two stereo 16-bit frames: (1, -2), (32767, -32768).
    std::vector<std::uint8_t> pcm{1, 0, 0xFE, 0xFF, 0xFF, 0x7F, 0x00, 0x80};
    for (bool dataFirst : {false, true}) {
        auto clip = DecodeWav(Wav(1, 2, 8000, 16, pcm, dataFirst));
        ASSERT_TRUE(clip) << dataFirst;
        EXPECT_EQ(clip->channels, 2);
        EXPECT_EQ(clip->frames(), 2u);
        EXPECT_EQ(clip->samples, (std::vector<std::int16_t>{1, -2, 32767, -32768}));
        EXPECT_FLOAT_EQ(clip->length(), 2.0f / 8000);
    }
    auto eight = DecodeWav(Wav(1, 1, 8000, 8, {0, 128, 255}));
    ASSERT_TRUE(eight);
    EXPECT_EQ(eight->samples, (std::vector<std::int16_t>{-32768, 0, 32512}));
}

TEST(WavDecodeTest, RefusesWhatIsNotPlainPcm) {
    auto good = Wav(1, 1, 8000, 16, {0, 0, 1, 0});
    auto truncatedHeader = std::vector<std::uint8_t>(good.begin(), good.begin() + 30);
    auto notRiff = good;
    notRiff[0] = 'X';
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"truncated header", truncatedHeader},
        {"not RIFF", notRiff},
        {"float samples", Wav(3, 1, 8000, 32, {0, 0, 0, 0})},
        {"24-bit", Wav(1, 1, 8000, 24, {0, 0, 0})},
        {"no channels", Wav(1, 0, 8000, 16, {0, 0})},
        {"absurd rate", Wav(1, 1, 10, 16, {0, 0})},
    };
    for (auto& c : cases) EXPECT_FALSE(DecodeWav(c.bytes)) << c.name;

    // A data chunk that claims more than the file holds (a stream cut short) keeps what is there.
    auto cut = good;
    cut.resize(cut.size() - 2);
    auto clip = DecodeWav(cut);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frames(), 1u);
}

TEST(OggDecodeTest, GarbageDoesNotDecode) {
    std::vector<std::uint8_t> junk(100, 0x4F);
    EXPECT_FALSE(DecodeOgg(junk));
    EXPECT_FALSE(DecodeOgg({}));
}

}  // namespace

namespace {

// The two themes: over a minute each, stereo at 44.1 kHz, centred, joining without a seam and
// never repeating a stretch within a minute (the old theme was one 8-second loop).
TEST(GeneratedSoundsTest, ThemesAreLongStereoLoopsThatDoNotRepeatWithinAMinute) {
    for (const char* name : {"BGM", "DriveMusic"}) {
        SCOPED_TRACE(name);
        auto file = std::filesystem::path(SIREN_GENERATED_ASSETS_DIR) / "Sounds" / (std::string(name) + ".ogg");
        auto clip = DecodeOgg(ReadAll(file));
        ASSERT_TRUE(clip) << file;
        EXPECT_EQ(clip->channels, 2);
        EXPECT_EQ(clip->sampleRate, 44100);
        EXPECT_GE(clip->length(), 60.0f);
        auto sound = enginetest::Stereo::FromInterleaved(clip->samples, clip->sampleRate);
        auto levels = enginetest::Measure(sound);
        EXPECT_LT(levels.peakDbfs, -3.0);  // room left for everything played over it
        EXPECT_LT(std::abs(levels.dcLeft), 0.005);
        EXPECT_LT(std::abs(levels.dcRight), 0.005);
        EXPECT_GT(levels.sideToMid, 0.05) << "left and right should differ";
        // Not only on average: a stretch without drums must not sit off centre either.
        for (double at = 0; at + 2 <= sound.seconds(); at += 2) {
            auto part = enginetest::Measure(sound.Slice(at, at + 2));
            EXPECT_LT(std::max(std::abs(part.dcLeft), std::abs(part.dcRight)), 0.005) << "at " << at << " s";
        }
        // The join: the step from the last frame to the first is no bigger than steps inside.
        double biggest = 0;
        for (size_t i = 1; i < sound.left.size(); ++i) biggest = std::max(biggest, double(std::abs(sound.left[i] - sound.left[i - 1])));
        EXPECT_LE(std::abs(sound.left.front() - sound.left.back()), biggest);
        EXPECT_LT(std::abs(sound.left.front() - sound.left.back()), 0.05);
        double repeat = enginetest::StrongestRepeat(sound, 3.0, 1.0, 60.0);
        RecordProperty(std::string(name) + "_strongest_repeat", std::to_string(repeat));
        EXPECT_LT(repeat, 0.9);
    }
}

// The measure itself: a theme made of one bar copied over and over reads as a repeat.
TEST(GeneratedSoundsTest, RepeatMeasureFindsACopiedStretch) {
    enginetest::Stereo copied;
    std::uint32_t state = 7;
    std::vector<float> bar(44100 * 2);
    for (auto& s : bar) state = state * 1664525u + 1013904223u, s = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
    for (int k = 0; k < 8; ++k) {
        copied.left.insert(copied.left.end(), bar.begin(), bar.end());
        copied.right.insert(copied.right.end(), bar.begin(), bar.end());
    }
    EXPECT_GT(enginetest::StrongestRepeat(copied, 1.0, 1.0, 60.0), 0.99);
}

}  // namespace

namespace {

// The music stays compressed once loaded: its length is exact, its memory the file's, and the
// samples come out as a full decode gives them.
TEST(GeneratedSoundsTest, OggClipsStayCompressedWithTheirExactLengthUntilDecoded) {
    auto file = std::filesystem::path(SIREN_GENERATED_ASSETS_DIR) / "Sounds" / "BGM.ogg";
    auto bytes = ReadAll(file);
    auto full = DecodeOgg(bytes);
    ASSERT_TRUE(full);
    auto kept = OpenOgg(bytes);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->samples.empty());
    EXPECT_EQ(kept->compressed.size(), bytes.size());
    EXPECT_LT(kept->compressed.size(), 1024u * 1024u);
    EXPECT_EQ(kept->frames(), full->frames());
    EXPECT_EQ(kept->channels, 2);
    EXPECT_EQ(kept->sampleRate, 44100);
    EXPECT_EQ(DecodedSamples(*kept), full->samples);
    EXPECT_FALSE(OpenOgg({bytes.begin(), bytes.begin() + 20}));  // cut short: not a clip
    EXPECT_FALSE(OpenOgg(ReadAll(std::filesystem::path(SIREN_GENERATED_ASSETS_DIR) / "Sounds" / "Button.wav")));
}

// Streamed in pieces of any size, from the start or from a point into it, the music comes out
// sample for sample as the full decode has it, and ends where the clip ends.
TEST(GeneratedSoundsTest, AStreamedClipGivesTheFullDecodePieceByPieceFromAnyPoint) {
    auto bytes = ReadAll(std::filesystem::path(SIREN_GENERATED_ASSETS_DIR) / "Sounds" / "BGM.ogg");
    auto full = DecodeOgg(bytes);
    ASSERT_TRUE(full);
    auto clip = std::make_shared<const AudioClip>(*OpenOgg(bytes));
    auto readAll = [&](ClipStream& stream, std::size_t piece) {
        std::vector<std::int16_t> out, buffer(piece * 2);
        while (std::size_t n = stream.Read(buffer.data(), piece)) out.insert(out.end(), buffer.begin(), buffer.begin() + n * 2);
        return out;
    };
    ClipStream stream(clip);
    ASSERT_TRUE(stream.ok());
    EXPECT_EQ(readAll(stream, 11025), full->samples);
    EXPECT_EQ(stream.Read(full->samples.data(), 10), 0u);  // past the end

    const std::size_t from = 3 * 44100 + 17;
    ASSERT_TRUE(stream.Seek(from));
    EXPECT_EQ(readAll(stream, 999), std::vector<std::int16_t>(full->samples.begin() + from * 2, full->samples.end()));
    ASSERT_TRUE(stream.Seek(0));
    EXPECT_EQ(readAll(stream, 4096), full->samples);

    EXPECT_FALSE(ClipStream(std::make_shared<const AudioClip>(*DecodeOgg(bytes))).ok());  // PCM is not streamed
}

}  // namespace
