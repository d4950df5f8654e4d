#pragma once
// Sound clips, loaded once by resource path ("Sounds/Button" -> Sounds/Button.wav or .ogg under the
// asset folders, then under the build's generated sounds). A WAV is held as 16-bit PCM; an Ogg
// Vorbis file (the music) stays compressed with its exact length read, and only the output that
// plays it decodes it: a minute of music is 11 MB as PCM and 0.8 MB as Ogg.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Resources.h"

struct stb_vorbis;

namespace engine {

struct AudioClip {
    std::string path;  // resource path, as asked for
    int channels = 1;
    int sampleRate = 22050;
    std::vector<std::int16_t> samples;  // interleaved PCM frames; empty while compressed
    std::vector<std::uint8_t> compressed;  // the Ogg Vorbis file
    std::size_t compressedFrames = 0;

    std::size_t frames() const {
        if (samples.empty() && !compressed.empty()) return compressedFrames;
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    float length() const { return sampleRate > 0 ? static_cast<float>(frames()) / static_cast<float>(sampleRate) : 0; }
};

// Clips come from content and mods alike, so sizes are checked before memory is asked for.
inline constexpr std::size_t kMaxClipBytes = 64u * 1024u * 1024u;

// 16-bit (or 8-bit) PCM RIFF/WAVE; nullopt for anything else or anything damaged.
std::optional<AudioClip> DecodeWav(std::span<const std::uint8_t> data);
// Ogg Vorbis; nullopt when it does not decode.
std::optional<AudioClip> DecodeOgg(std::span<const std::uint8_t> data);
// Ogg Vorbis kept compressed: format and length read, the file held; nullopt when it is not one.
std::optional<AudioClip> OpenOgg(std::vector<std::uint8_t> data);
// The clip's PCM: its samples, or a compressed clip decoded now (empty when it does not decode).
std::vector<std::int16_t> DecodedSamples(const AudioClip& clip);

// A compressed clip decoded a piece at a time, so an output can stream the music instead of
// holding all of it as PCM. It keeps the clip alive while it reads.
class ClipStream {
public:
    // ok() is false when the clip is not a compressed one or does not decode.
    explicit ClipStream(std::shared_ptr<const AudioClip> clip);
    ~ClipStream();
    ClipStream(const ClipStream&) = delete;
    ClipStream& operator=(const ClipStream&) = delete;

    bool ok() const { return decoder_ != nullptr; }
    // Goes to `frame` frames into the clip; false when it cannot.
    bool Seek(std::size_t frame);
    // Decodes up to `frames` interleaved frames into `out`; fewer only at the end, 0 past it.
    std::size_t Read(std::int16_t* out, std::size_t frames);

private:
    std::shared_ptr<const AudioClip> clip_;
    ::stb_vorbis* decoder_ = nullptr;
};

// Makes `resources` able to load AudioClip (done by the audio service when it starts).
void RegisterClipLoader(Resources& resources);
// The clip at a resource path, or nullptr with one log line when there is none.
std::shared_ptr<AudioClip> LoadClip(Resources& resources, std::string_view path);
// The same through the current engine's resources.
std::shared_ptr<AudioClip> LoadClip(std::string_view path);

// A clip field in a template loads through LoadClip, so it works before anyone touched the audio
// service.
template <>
struct FieldCodec<Asset<AudioClip>> {
    static Asset<AudioClip> Read(const nlohmann::json& j, const FieldContext& context) {
        Asset<AudioClip> a;
        auto path = ReadAssetPath(j);
        if (!path) return a;
        a.path = std::move(*path);
        if (context.resources) a.value = LoadClip(*context.resources, a.path);
        return a;
    }
    static std::string Text(const Asset<AudioClip>& a) { return a.path; }
};

}  // namespace engine
