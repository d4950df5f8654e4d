/*
 * Plays each voice on an SDL_mixer channel: Start turns the clip into a cached chunk, finds or
 * makes a free channel and records the pair. `voices_` leads from a voice to its channel and
 * `channelOwner_` leads back, and Start and Release keep the two in step. A channel that falls
 * silent is claimed back by Advance, or by Start if the mixer hands it out again first. Pausing
 * one voice and holding the whole output are remembered apart, so that ending one does not undo
 * the other.
 */
#include "engine/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr int kInitialChannels = 32;

// Writes the lowest byte first, as WAV requires, whatever the machine's own order: 0x01020304
// becomes 04 03 02 01.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A clip made in memory has no file: wrap its PCM so the mixer converts it to the device format.
std::vector<std::uint8_t> WavOf(const AudioClip& clip) {
    std::vector<std::uint8_t> out;
    std::uint32_t dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes of the 44-byte header. For 1000 mono samples
    // the data is 2000 bytes, this field 2036 and the whole file 2044.
    PutU32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, static_cast<std::uint16_t>(clip.channels));
    PutU32(out, static_cast<std::uint32_t>(clip.sampleRate));
    // Bytes a second: 44100 Hz stereo gives 44100 * 2 * 2 = 176400.
    PutU32(out, static_cast<std::uint32_t>(clip.sampleRate * clip.channels * 2));
    PutU16(out, static_cast<std::uint16_t>(clip.channels * 2));
    PutU16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutU32(out, dataBytes);
    for (auto s : clip.samples) PutU16(out, static_cast<std::uint16_t>(s));
    return out;
}

// The mixer counts volume from 0 to 128, so 0.5 becomes 64; values outside 0 to 1 are clamped
// first.
int MixerVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

// The object is made only once everything is open, so a failure on the way has to undo the SDL
// start by hand.
std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open() {
    bool ownsSdlAudio = SDL_WasInit(SDL_INIT_AUDIO) == 0;
    if (ownsSdlAudio && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("audio device unavailable, sound is off: ") + SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warning(std::string("audio device unavailable, sound is off: ") + Mix_GetError());
        if (ownsSdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    // Asked of the mixer rather than assumed, since Start uses it to turn seconds into bytes of
    // converted PCM. For 16-bit stereo it is 2 * 2 = 4.
    int frameBytes = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
    Mix_AllocateChannels(kInitialChannels);
    return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend(ownsSdlAudio, frequency, std::max(frameBytes, 1)));
}

SdlMixerBackend::SdlMixerBackend(bool ownsSdlAudio, int frequency, int frameBytes)
    : ownsSdlAudio_(ownsSdlAudio), frequency_(frequency), frameBytes_(frameBytes), channelOwner_(kInitialChannels, 0) {}

SdlMixerBackend::~SdlMixerBackend() {
    // Channels stop before any chunk is freed, and tails go before the cached chunks whose memory
    // they point into.
    Mix_HaltChannel(-1);
    for (auto& [id, voice] : voices_)
        if (voice.tail) Mix_FreeChunk(voice.tail);
    voices_.clear();
    for (auto& [clip, cached] : chunks_)
        if (cached.chunk) Mix_FreeChunk(cached.chunk);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    if (ownsSdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Loads a clip once and keeps it until the destructor. The entry also holds the clip, so its
// address, which is the key, cannot pass to another clip.
Mix_Chunk* SdlMixerBackend::ChunkOf(const std::shared_ptr<const AudioClip>& clip) {
    if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second.chunk;
    std::vector<std::uint8_t> wav;
    const std::vector<std::uint8_t>* bytes = &clip->encoded;
    if (bytes->empty()) {
        wav = WavOf(*clip);
        bytes = &wav;
    }
    // The mixer decodes into memory of its own and closes the reader (the final 1), so `wav` may
    // end with this call.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
    if (!chunk) Log::Warning("audio clip not playable: " + clip->path + ": " + Mix_GetError());
    // A clip that cannot play is remembered as such, so it is reported once.
    chunks_[clip.get()] = {clip, chunk};
    return chunk;
}

int SdlMixerBackend::PlayOnFreeChannel(Mix_Chunk* chunk, bool loop) {
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel >= 0) return channel;
    // Every channel busy: overlapping one-shots each get their own, so make room.
    int count = static_cast<int>(channelOwner_.size()) * 2;
    // Doubling, 32 to 64 at first, leaves the channels already playing untouched. The new owner
    // slots start at 0, meaning nobody.
    Mix_AllocateChannels(count);
    channelOwner_.resize(static_cast<size_t>(count), 0);
    return Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
}

VoiceId SdlMixerBackend::Start(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop, float pitch,
                               float offsetSeconds) {
    if (!clip) return 0;
    Mix_Chunk* chunk = ChunkOf(clip);
    if (!chunk) return 0;
    Mix_Chunk* tail = nullptr;
    if (offsetSeconds > 0) {
        // Cut to whole frames before the change to bytes, so the view begins on a frame and left
        // and right do not swap. Half a second at 44100 Hz and 4 bytes a frame is 22050 * 4 =
        // 88200.
        Uint32 skip = static_cast<Uint32>(offsetSeconds * static_cast<float>(frequency_)) * static_cast<Uint32>(frameBytes_);
        if (skip >= chunk->alen) return 0;
        // A view, not a copy: the clip's chunk stays cached while the voice plays. A loop started
        // late repeats from that point, close enough for the rare carry-over between outputs.
        tail = Mix_QuickLoad_RAW(chunk->abuf + skip, chunk->alen - skip);
        if (!tail) return 0;
    }
    int channel = PlayOnFreeChannel(tail ? tail : chunk, loop);
    if (channel < 0) {
        if (tail) Mix_FreeChunk(tail);
        Log::Warning(std::string("audio clip not played: ") + clip->path + ": " + Mix_GetError());
        return 0;
    }
    if (static_cast<size_t>(channel) >= channelOwner_.size()) channelOwner_.resize(static_cast<size_t>(channel) + 1, 0);
    // The channel may have carried an earlier voice that ended by itself.
    if (VoiceId previous = channelOwner_[static_cast<size_t>(channel)]) Release(previous);
    VoiceId id = nextVoice_++;
    // Set after the earlier voice is released, since that clears the slot. Without the release the
    // old id would go on steering a channel that now plays another sound.
    channelOwner_[static_cast<size_t>(channel)] = id;
    voices_[id] = {channel, tail};
    Mix_Volume(channel, MixerVolume(volume));
    // The voice itself is not marked paused, so it begins to sound when the output is let go.
    if (outputPaused_) Mix_Pause(channel);
    return id;
}

const SdlMixerBackend::Voice* SdlMixerBackend::Find(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

int SdlMixerBackend::ChannelVolume(VoiceId voice) const {
    const Voice* v = Find(voice);
    // A volume of -1 only asks. The answer is on the mixer's scale of 0 to 128, which leaves -1
    // free for an unknown voice.
    return v ? Mix_Volume(v->channel, -1) : -1;
}

bool SdlMixerBackend::ChannelPaused(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && Mix_Paused(v->channel);
}

void SdlMixerBackend::SetVolume(VoiceId voice, float volume) {
    if (const Voice* v = Find(voice)) Mix_Volume(v->channel, MixerVolume(volume));
}

void SdlMixerBackend::Pause(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.paused = true;
    Mix_Pause(it->second.channel);
}

void SdlMixerBackend::Resume(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.paused = false;
    // While the output is held only the mark changes, and SetOutputPaused starts the channel
    // later.
    if (!outputPaused_) Mix_Resume(it->second.channel);
}

void SdlMixerBackend::SetOutputPaused(bool paused) {
    if (paused == outputPaused_) return;
    outputPaused_ = paused;
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
        return;
    }
    // Resuming voice by voice keeps silent those the caller paused; a resume of all channels would
    // wake them too.
    for (auto& [id, voice] : voices_)
        if (!voice.paused) Mix_Resume(voice.channel);
    Mix_ResumeMusic();
}

void SdlMixerBackend::Stop(VoiceId voice) {
    const Voice* v = Find(voice);
    if (!v) return;
    Mix_HaltChannel(v->channel);
    Release(voice);
}

void SdlMixerBackend::Release(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    // Frees only the view, because a quick-loaded chunk does not own its samples. The cached chunk
    // stays for later plays.
    if (it->second.tail) Mix_FreeChunk(it->second.tail);
    auto channel = static_cast<size_t>(it->second.channel);
    // The slot is cleared only if it still names this voice, so a newer owner keeps its channel.
    if (channel < channelOwner_.size() && channelOwner_[channel] == voice) channelOwner_[channel] = 0;
    voices_.erase(it);
}

void SdlMixerBackend::Advance(double /*now*/, float /*realSeconds*/) {
    // Voices that ran out by themselves give their channel (and view) back.
    std::vector<VoiceId> finished;
    // A paused channel still counts as playing to the mixer, so held voices are not collected. The
    // ids are gathered first because Release erases from the map being walked.
    for (auto& [id, voice] : voices_)
        if (!Mix_Playing(voice.channel)) finished.push_back(id);
    for (VoiceId id : finished) Release(id);
}

}  // namespace engine
