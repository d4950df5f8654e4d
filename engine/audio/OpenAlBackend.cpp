/*
 * Plays each voice as an OpenAL source: SDL's audio thread calls Mix, which renders a block of
 * floats, limits it and writes 16-bit samples, while the other methods start, change and free
 * voices. Start uploads a clip that has samples once and shares it among its voices by a count; a
 * clip with only compressed data gets its own Stream of short queued buffers. Advance must be
 * called regularly, since it refills the streams and releases the voices that have ended. Open
 * starts the callback last, and the destructor ends it first.
 */
#include "engine/audio/OpenAlBackend.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr int kFrequency = 44100;
constexpr int kDeviceFrames = 1024;  // about 23 ms a buffer

void Unavailable(const std::string& why) { Log::Warning("audio device unavailable, sound is off: " + why); }

// Compressed clips (the music) are streamed: a few short buffers queued on the voice's source and
// refilled as they play, so a minute of music keeps a second of PCM in the mixer instead of 11 MB.
// What is queued lasts through a frame of up to about three quarters of a second; a longer one
// (a level loading on a slow machine) makes the music wait where it was.
constexpr int kStreamBuffers = 4;
// Counted at pitch 1: a voice at pitch 4 uses up the four buffers in a quarter of a second.
constexpr float kStreamBufferSeconds = 0.25f;

}  // namespace

// The decoder and OpenAL buffers of one streamed voice. It has no destructor that deletes the
// buffers, so whoever drops a Stream has to delete them first, after the source that queues them
// is gone.
struct OpenAlBackend::Stream {
    Stream(const std::shared_ptr<const AudioClip>& clip, bool loop)
        : decoder(clip), loop(loop), channels(clip->channels), rate(clip->sampleRate) {}

    // Decodes the next piece into `buffer`, from the start again when looping; false when the
    // clip has nothing more to give.
    bool Fill(ALuint buffer) {
        // At 44100 Hz this is 11025 frames, which for stereo makes 22050 samples in `pcm`. The
        // decoder is asked in frames, so its write position is scaled by the channel count.
        const auto frames = static_cast<std::size_t>(static_cast<float>(rate) * kStreamBufferSeconds);
        pcm.resize(frames * static_cast<std::size_t>(channels));
        std::size_t got = 0;
        bool rewound = false;
        // A read may give less than was asked, so it goes on until the buffer is full. A looping
        // clip wraps inside the buffer, which leaves no gap at the seam.
        while (got < frames && !ended) {
            std::size_t n = decoder.Read(pcm.data() + got * static_cast<std::size_t>(channels), frames - got);
            got += n;
            if (n > 0) {
                // Any progress clears the flag, so a short clip can wrap many times in one buffer:
                // 1000 frames from the start are rewound 11 times to fill 11025.
                rewound = false;
            } else if (loop && !rewound && decoder.Seek(0)) {
                rewound = true;  // a second empty read in a row: the clip gives nothing at all
            } else {
                ended = true;
            }
        }
        // A last piece shorter than the buffer is still worth queueing; only an empty one is
        // refused.
        if (got == 0) return false;
        // The size is in bytes: a full stereo buffer at 44100 Hz is 11025 * 2 * 2 = 44100. OpenAL
        // copies the samples, so `pcm` can be reused for the next buffer at once.
        alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                     static_cast<ALsizei>(got * static_cast<std::size_t>(channels) * sizeof(std::int16_t)), rate);
        return true;
    }

    ClipStream decoder;
    bool loop;
    int channels, rate;
    bool ended = false;  // every frame of the clip has been queued (never while looping)
    ALuint buffers[kStreamBuffers] = {};
    std::vector<std::int16_t> pcm;
};

// The object exists before anything is opened, so each early return leaves the cleanup to the
// destructor, which tests every handle and undoes just the steps that were reached.
std::unique_ptr<OpenAlBackend> OpenAlBackend::Open() {
    std::unique_ptr<OpenAlBackend> self(new OpenAlBackend());
    // SDL audio is shut down at the end only if it was started here; another part of the program
    // may have it running already.
    self->ownsSdlAudio_ = SDL_WasInit(SDL_INIT_AUDIO) == 0;
    if (self->ownsSdlAudio_ && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        // The subsystem did not start, so the destructor must not quit it.
        self->ownsSdlAudio_ = false;
        Unavailable(SDL_GetError());
        return nullptr;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kFrequency;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kDeviceFrames;
    want.callback = &OpenAlBackend::Mix;
    // The callback keeps this raw pointer. It stays valid when the unique_ptr is returned, because
    // the object itself does not move.
    want.userdata = self.get();
    // SDL converts if the device wants something else, so the mix is always 16-bit stereo here.
    self->sdlDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (self->sdlDevice_ == 0) {
        Unavailable(SDL_GetError());
        return nullptr;
    }

    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") ||
        !(self->device_ = alcLoopbackOpenDeviceSOFT(nullptr)) ||
        !alcIsRenderFormatSupportedSOFT(self->device_, kFrequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        Unavailable("the OpenAL mixer cannot render stereo floats");
        return nullptr;
    }
    // Our limiter is the one at the end; OpenAL's own would only pump under it.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, kFrequency, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE,
                                 ALC_HRTF_SOFT, ALC_FALSE, 0};
    self->context_ = alcCreateContext(self->device_, attributes);
    if (!self->context_ || !alcMakeContextCurrent(self->context_)) {
        Unavailable("the OpenAL mixer did not start");
        return nullptr;
    }
    alDistanceModel(AL_NONE);  // sounds have no place in space here: nothing fades with distance
    self->frequency_ = kFrequency;
    self->limiter_ = std::make_unique<Limiter>(kFrequency);
    // Two floats a frame. Mix splits a larger request into pieces of this size, so the vector need
    // not grow on the audio thread.
    self->mix_.resize(static_cast<size_t>(2 * std::max<int>(have.samples, kDeviceFrames)));
    // SDL opens a device paused. It is let go only now because Mix uses the loopback device, the
    // limiter and `mix_` without checking for them.
    SDL_PauseAudioDevice(self->sdlDevice_, 0);
    return self;
}

OpenAlBackend::~OpenAlBackend() {
    // The callback stops first, so nothing renders while the mixer goes.
    if (sdlDevice_) SDL_CloseAudioDevice(sdlDevice_);
    // Sources go before buffers, since OpenAL refuses to delete a buffer that a source still uses.
    // The context must stay current for these calls, so it is detached and destroyed after them.
    if (context_) {
        for (auto& [id, voice] : voices_) {
            alDeleteSources(1, &voice.source);
            if (voice.stream) alDeleteBuffers(kStreamBuffers, voice.stream->buffers);
        }
        for (auto& [clip, uploaded] : buffers_) alDeleteBuffers(1, &uploaded.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
    if (ownsSdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Runs on SDL's audio thread and fills the whole request, in as many pieces as `mix_` makes
// necessary.
void OpenAlBackend::Mix(void* userdata, unsigned char* stream, int bytes) {
    auto* self = static_cast<OpenAlBackend*>(userdata);
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    // A frame is two 16-bit samples, so 4096 bytes are 1024 frames.
    int frames = bytes / 4;
    while (frames > 0) {
        int n = std::min(frames, static_cast<int>(self->mix_.size() / 2));
        alcRenderSamplesSOFT(self->device_, self->mix_.data(), n);
        self->limiter_->Process(self->mix_.data(), n);
        // The limiter has clamped each sample to its ceiling, 0.89 by default, so the largest
        // result is about 29163 and fits 16 bits.
        for (int i = 0; i < 2 * n; ++i) out[i] = static_cast<std::int16_t>(std::lround(self->mix_[static_cast<size_t>(i)] * 32767.0f));
        out += 2 * n;
        frames -= n;
        self->framesMixed_ += n;
    }
}

// Gives the clip's shared buffer, uploading it on first use. The voice count is left alone: Start
// raises it once the voice has a source. A failed upload leaves no entry behind.
OpenAlBackend::Uploaded* OpenAlBackend::Upload(const std::shared_ptr<const AudioClip>& clip) {
    if (auto it = buffers_.find(clip.get()); it != buffers_.end()) return &it->second;
    if (clip->channels < 1 || clip->channels > 2) {
        Log::Warning("audio clip not playable: " + clip->path + ": " + std::to_string(clip->channels) + " channels");
        return nullptr;
    }
    if (clip->samples.empty()) {
        Log::Warning("audio clip not playable: " + clip->path);
        return nullptr;
    }
    // The entry owns a reference to the clip. Its address is the map key, so it must not be freed
    // and reused for another clip while the entry exists.
    Uploaded uploaded{clip};
    // OpenAL keeps an error until it is read. Clearing it here makes the check below speak for
    // these two calls alone.
    alGetError();
    alGenBuffers(1, &uploaded.buffer);
    alBufferData(uploaded.buffer, clip->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, clip->samples.data(),
                 static_cast<ALsizei>(clip->samples.size() * sizeof(std::int16_t)), clip->sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &uploaded.buffer);
        Log::Warning("audio clip not playable: " + clip->path);
        return nullptr;
    }
    // The pointer stays good while other clips are added, since an unordered_map does not move its
    // elements when it grows.
    return &buffers_.emplace(clip.get(), std::move(uploaded)).first->second;
}

std::unique_ptr<OpenAlBackend::Stream> OpenAlBackend::OpenStream(const std::shared_ptr<const AudioClip>& clip, bool loop,
                                                                 float offsetSeconds) {
    if (clip->channels < 1 || clip->channels > 2) {
        Log::Warning("audio clip not playable: " + clip->path + ": " + std::to_string(clip->channels) + " channels");
        return nullptr;
    }
    auto stream = std::make_unique<Stream>(clip, loop);
    // A negative offset counts as 0; 1.5 seconds at 44100 Hz is frame 66150.
    const auto frame = static_cast<std::size_t>(std::max(offsetSeconds, 0.0f) * static_cast<float>(clip->sampleRate));
    if (!stream->decoder.ok() || !stream->decoder.Seek(frame)) {
        Log::Warning("audio clip not playable: " + clip->path);
        return nullptr;
    }
    alGetError();
    alGenBuffers(kStreamBuffers, stream->buffers);
    // When generating fails OpenAL creates none of the buffers, so there is nothing to delete.
    if (alGetError() != AL_NO_ERROR) {
        Log::Warning("audio clip not playable: " + clip->path);
        return nullptr;
    }
    return stream;
}

VoiceId OpenAlBackend::Start(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop, float pitch,
                             float offsetSeconds) {
    if (!clip) return 0;
    // An offset at or past the end starts nothing, even for a loop.
    if (offsetSeconds >= clip->length()) return 0;
    const bool streamed = clip->samples.empty() && !clip->compressed.empty();
    Uploaded* uploaded = nullptr;
    std::unique_ptr<Stream> stream;
    if (streamed) {
        if (!(stream = OpenStream(clip, loop, offsetSeconds))) return 0;
    } else if (!(uploaded = Upload(clip))) {
        return 0;
    }
    ALuint source = 0;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        Log::Warning("audio clip not played: " + clip->path + ": no free voice");
        if (stream) alDeleteBuffers(kStreamBuffers, stream->buffers);
        // A count of 0 means this call made the upload, because Release erases an entry that gets
        // there. With other voices on the clip the buffer has to stay.
        if (uploaded && uploaded->voices == 0) {
            alDeleteBuffers(1, &uploaded->buffer);
            buffers_.erase(clip.get());
        }
        return 0;
    }
    // Every sound plays at the listener; music keeps its own left and right.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    if (clip->channels == 2) alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    // Gain stops at 1 and pitch stays within 0.01 to 4, here and in the setters alike: a pitch of
    // 0 plays at 0.01.
    alSourcef(source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
    alSourcef(source, AL_PITCH, std::clamp(pitch, 0.01f, 4.0f));
    if (stream) {
        // The stream loops itself; the source only plays what is queued.
        for (ALuint buffer : stream->buffers)
            if (stream->Fill(buffer)) alSourceQueueBuffers(source, 1, &buffer);
    } else {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(uploaded->buffer));
        alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        if (offsetSeconds > 0) alSourcef(source, AL_SEC_OFFSET, offsetSeconds);
        // Counted only now that nothing after it can fail; each count is taken back by one
        // Release.
        ++uploaded->voices;
    }
    alSourcePlay(source);
    VoiceId id = nextVoice_++;
    voices_[id] = Voice{source, clip.get(), std::move(stream)};
    return id;
}

// Reads the value back from the source, so it is the clamped one: a volume of 1.5 comes back as 1.
float OpenAlBackend::VoiceGain(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return -1;
    float gain = 0;
    alGetSourcef(it->second.source, AL_GAIN, &gain);
    return gain;
}

float OpenAlBackend::VoicePitch(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return -1;
    float pitch = 0;
    alGetSourcef(it->second.source, AL_PITCH, &pitch);
    return pitch;
}

bool OpenAlBackend::VoiceHeld(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    // Holding the device does not change the state of the sources, which still read as playing, so
    // the flag has to be asked as well.
    return outputPaused_ || state == AL_PAUSED;
}

void OpenAlBackend::SetVolume(VoiceId voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) alSourcef(it->second.source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
}

void OpenAlBackend::SetPitch(VoiceId voice, float pitch) {
    if (auto it = voices_.find(voice); it != voices_.end()) alSourcef(it->second.source, AL_PITCH, std::clamp(pitch, 0.01f, 4.0f));
}

void OpenAlBackend::Pause(VoiceId voice) {
    if (auto it = voices_.find(voice); it != voices_.end()) alSourcePause(it->second.source);
}

void OpenAlBackend::Resume(VoiceId voice) {
    if (auto it = voices_.find(voice); it != voices_.end()) alSourcePlay(it->second.source);
}

void OpenAlBackend::Stop(VoiceId voice) {
    if (auto it = voices_.find(voice); it != voices_.end()) alSourceStop(it->second.source);
    Release(voice);
}

void OpenAlBackend::SetOutputPaused(bool paused) {
    if (paused == outputPaused_) return;
    outputPaused_ = paused;
    SDL_PauseAudioDevice(sdlDevice_, paused ? 1 : 0);
}

// Gives back all a voice holds, whether it was stopped or ran out. The source goes first because
// its buffers cannot be deleted while it uses them, and the map entry goes last because the steps
// before read from it. An unknown id does nothing.
void OpenAlBackend::Release(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    alDeleteSources(1, &it->second.source);
    if (it->second.stream) {
        alDeleteBuffers(kStreamBuffers, it->second.stream->buffers);
        voices_.erase(it);
        return;
    }
    // A clip's samples leave the mixer with its last voice.
    auto uploaded = buffers_.find(it->second.clip);
    // With two voices on a clip, the first release takes the count to 1 and keeps the buffer; the
    // second takes it to 0 and deletes it.
    if (uploaded != buffers_.end() && --uploaded->second.voices <= 0) {
        alDeleteBuffers(1, &uploaded->second.buffer);
        buffers_.erase(uploaded);
    }
    voices_.erase(it);
}

// Takes each played buffer off the queue, fills it with the next piece and puts it at the end,
// which keeps the pieces in order.
void OpenAlBackend::Refill(Voice& voice) {
    Stream& stream = *voice.stream;
    ALint processed = 0;
    alGetSourcei(voice.source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(voice.source, 1, &buffer);
        // At the clip's end a buffer is not queued again, so the queue drains to nothing, and that
        // is how Advance knows the voice is over. The buffer stays listed in the stream for
        // Release to delete.
        if (!stream.ended && stream.Fill(buffer)) alSourceQueueBuffers(voice.source, 1, &buffer);
    }
}

void OpenAlBackend::Advance(double /*now*/, float /*realSeconds*/) {
    // Voices that ran out by themselves give their source back.
    std::vector<VoiceId> finished;
    for (auto& [id, voice] : voices_) {
        ALint state = AL_STOPPED;
        // Read before the refill. A stopped source has played its whole queue, so whatever is
        // queued after Refill is new sound. A paused source has its own state and is neither
        // restarted nor released.
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        if (voice.stream) {
            Refill(voice);
            ALint queued = 0;
            alGetSourcei(voice.source, AL_BUFFERS_QUEUED, &queued);
            // Stopped with more to come: it ran dry during a long frame and goes on from there.
            if (state == AL_STOPPED && queued > 0) {
                alSourcePlay(voice.source);
                continue;
            }
        }
        if (state == AL_STOPPED) finished.push_back(id);
    }
    // Released after the loop, because Release erases from `voices_` and would break the
    // iteration.
    for (VoiceId id : finished) Release(id);
}

}  // namespace engine
