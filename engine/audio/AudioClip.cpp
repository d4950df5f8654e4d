/*
 * Turns WAV and Ogg Vorbis bytes into AudioClip values and makes them loadable through Resources.
 * LoadClip first sees that a loader is registered; that loader finds the file, reads it whole and
 * hands it to DecodeWav or OpenOgg, so a WAV comes out as PCM and an Ogg stays compressed. The PCM
 * of a compressed clip comes later, from DecodedSamples in one go or from a ClipStream in pieces.
 */
#include "engine/audio/AudioClip.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {

namespace {

// Puts the bytes together low byte first, whatever the host's byte order or the pointer's
// alignment: 44 AC 00 00 in hex reads as 44100.
std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::optional<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& file) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    // The limit is tested before the buffer is allocated, and it keeps the sizes later cast to int
    // in range.
    if (ec || size > kMaxClipBytes) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
    return bytes;
}

std::shared_ptr<AudioClip> LoadFromDisk(Resources& resources, std::string_view path) {
    auto file = resources.Locate(path, {".wav", ".ogg"});
    if (file.empty()) {
        Log::Warning("audio clip not found: " + std::string(path));
        return nullptr;
    }
    auto bytes = ReadFile(file);
    std::optional<AudioClip> clip;
    if (bytes) clip = file.extension() == ".ogg" ? OpenOgg(std::move(*bytes)) : DecodeWav(*bytes);
    if (!clip) {
        Log::Warning("audio clip unreadable: " + file.string());
        return nullptr;
    }
    clip->path = std::string(path);
    return std::make_shared<AudioClip>(std::move(*clip));
}

}  // namespace

// Walks the RIFF chunks until format and data are both known, stepping over other chunks, then
// brings the samples to 16 bits. An empty data chunk after a valid format gives a clip of no
// frames.
std::optional<AudioClip> DecodeWav(std::span<const std::uint8_t> data) {
    if (data.size() < 12 || data.size() > kMaxClipBytes) return std::nullopt;
    if (std::memcmp(data.data(), "RIFF", 4) != 0 || std::memcmp(data.data() + 8, "WAVE", 4) != 0) return std::nullopt;
    int channels = 0, rate = 0, bits = 0;
    const std::uint8_t* pcm = nullptr;
    std::size_t pcmBytes = 0;
    std::size_t at = 12;
    while (at + 8 <= data.size()) {
        const std::uint8_t* chunk = data.data() + at;
        std::size_t size = ReadU32(chunk + 4);
        std::size_t available = data.size() - at - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || size > available) return std::nullopt;
            std::uint16_t format = ReadU16(chunk + 8);
            // An extensible header keeps the real format tag in the first two bytes of its
            // subformat, 24 bytes into the chunk body.
            if (format == kFormatExtensible && size >= 40) format = ReadU16(chunk + 8 + 24);
            if (format != kFormatPcm) return std::nullopt;
            channels = ReadU16(chunk + 10);
            rate = static_cast<int>(ReadU32(chunk + 12));
            bits = ReadU16(chunk + 22);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Streaming writers leave the size open; take what the file holds.
            pcm = chunk + 8;
            pcmBytes = std::min(size, available);
            // Data may come before the format chunk; the walk then goes on to look for the format.
            if (channels) break;
        }
        if (size > available) break;
        // Chunks are padded to an even length: one of 5 bytes at 12 puts the next at 12 + 8 + 5 +
        // 1 = 26.
        at += 8 + size + (size & 1);
    }
    // Channels still at 0 means no format was found; a rate too large for int turns negative and
    // fails the lower bound.
    if (!pcm || channels < 1 || channels > 8 || rate < 1000 || rate > 384000) return std::nullopt;
    if (bits != 8 && bits != 16) return std::nullopt;

    AudioClip clip;
    clip.channels = channels;
    clip.sampleRate = rate;
    std::size_t bytesPerFrame = static_cast<std::size_t>(channels) * static_cast<std::size_t>(bits / 8);
    // A partial last frame is dropped: 10 bytes of 16-bit stereo make 2 frames, with 2 bytes left
    // over.
    std::size_t frames = pcmBytes / bytesPerFrame;
    clip.samples.resize(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        // 8-bit WAV samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        if (bits == 16)
            clip.samples[i] = static_cast<std::int16_t>(ReadU16(pcm + 2 * i));
        else
            clip.samples[i] = static_cast<std::int16_t>((static_cast<int>(pcm[i]) - 128) << 8);
    }
    return clip;
}

std::optional<AudioClip> DecodeOgg(std::span<const std::uint8_t> data) {
    if (data.empty() || data.size() > kMaxClipBytes) return std::nullopt;
    int channels = 0, rate = 0;
    short* output = nullptr;
    int frames = stb_vorbis_decode_memory(data.data(), static_cast<int>(data.size()), &channels, &rate, &output);
    if (frames < 0 || !output || channels < 1) {
        std::free(output);
        return std::nullopt;
    }
    AudioClip clip;
    clip.channels = channels;
    clip.sampleRate = rate;
    // stb_vorbis counts frames per channel, so stereo holds twice as many shorts. Its buffer comes
    // from malloc and is freed once copied.
    clip.samples.assign(output, output + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    std::free(output);
    return clip;
}

std::optional<AudioClip> OpenOgg(std::vector<std::uint8_t> data) {
    if (data.empty() || data.size() > kMaxClipBytes) return std::nullopt;
    int error = 0;
    stb_vorbis* vorbis = stb_vorbis_open_memory(data.data(), static_cast<int>(data.size()), &error, nullptr);
    if (!vorbis) return std::nullopt;
    stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    unsigned frames = stb_vorbis_stream_length_in_samples(vorbis);
    stb_vorbis_close(vorbis);
    if (info.channels < 1 || info.sample_rate < 1000 || frames == 0) return std::nullopt;
    AudioClip clip;
    clip.channels = info.channels;
    clip.sampleRate = static_cast<int>(info.sample_rate);
    clip.compressedFrames = frames;
    clip.compressed = std::move(data);
    return clip;
}

std::vector<std::int16_t> DecodedSamples(const AudioClip& clip) {
    if (!clip.samples.empty() || clip.compressed.empty()) return clip.samples;
    auto decoded = DecodeOgg(clip.compressed);
    return decoded ? std::move(decoded->samples) : std::vector<std::int16_t>{};
}

ClipStream::ClipStream(std::shared_ptr<const AudioClip> clip) : clip_(std::move(clip)) {
    if (!clip_ || clip_->compressed.empty() || clip_->channels < 1) return;
    int error = 0;
    // The decoder reads the clip's bytes in place, so clip_ must outlive it. If opening fails,
    // decoder_ stays null, and Seek and Read return false and 0.
    decoder_ = stb_vorbis_open_memory(clip_->compressed.data(), static_cast<int>(clip_->compressed.size()), &error, nullptr);
}

ClipStream::~ClipStream() {
    if (decoder_) stb_vorbis_close(decoder_);
}

bool ClipStream::Seek(std::size_t frame) {
    if (!decoder_) return false;
    return frame == 0 ? stb_vorbis_seek_start(decoder_) != 0 : stb_vorbis_seek(decoder_, static_cast<unsigned>(frame)) != 0;
}

std::size_t ClipStream::Read(std::int16_t* out, std::size_t frames) {
    if (!decoder_) return 0;
    const int channels = clip_->channels;
    // stb_vorbis takes the room in shorts but returns frames: 1024 stereo frames ask for 2048
    // shorts and give back at most 1024.
    int got = stb_vorbis_get_samples_short_interleaved(decoder_, channels, out, static_cast<int>(frames) * channels);
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

void RegisterClipLoader(Resources& resources) {
    resources.RegisterLoader<AudioClip>(
        [](Resources& r, std::string_view path) -> std::shared_ptr<AudioClip> { return LoadFromDisk(r, path); });
}

// Starting the service registers the loader on the current engine's own resources only, hence the
// address comparison; another Resources gets its loader here, again on each call.
std::shared_ptr<AudioClip> LoadClip(Resources& resources, std::string_view path) {
    // The audio service registers the loader on the engine's resources when it starts.
    if (Engine::HasCurrent() && &Engine::Current().resources() == &resources)
        Engine::Current().Service<AudioService>();
    else
        RegisterClipLoader(resources);
    return resources.Load<AudioClip>(path);
}

std::shared_ptr<AudioClip> LoadClip(std::string_view path) { return LoadClip(Engine::Current().resources(), path); }

}  // namespace engine
