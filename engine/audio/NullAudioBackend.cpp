/*
 * Keeps a list of play records instead of making sound: Start appends a record, the setters change
 * it and Advance adds the time it sounded. Changes go through Mutable, which passes over ended
 * voices, while the queries see those too. Records stay until Clear, and a pointer to one holds
 * only until the next Start or Clear, because the vector may move its elements.
 */
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

VoiceId NullAudioBackend::Start(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop, float pitch,
                                float offsetSeconds) {
    // Ids count up from 1, so 0 can stand for "nothing started".
    if (!clip) return 0;
    PlayRecord record;
    record.voice = nextVoice_++;
    record.clip = clip->path;
    record.startVolume = record.volume = volume;
    record.loop = loop;
    record.pitch = pitch;
    record.offset = offsetSeconds;
    // This is the time of the last Advance, so a voice started between two calls carries the
    // earlier one's time.
    record.startTime = now_;
    record.startFrame = clock_.frameCount;
    plays_.push_back(std::move(record));
    return plays_.back().voice;
}

PlayRecord* NullAudioBackend::Mutable(VoiceId voice) {
    auto it = std::find_if(plays_.begin(), plays_.end(), [&](const PlayRecord& r) { return r.voice == voice; });
    // An ended voice gives nullptr just like an unknown one, so its last volume and pitch stay on
    // record and a second Stop does not move its stop time.
    return it == plays_.end() || !it->playing() ? nullptr : &*it;
}

const PlayRecord* NullAudioBackend::Find(VoiceId voice) const {
    auto it = std::find_if(plays_.begin(), plays_.end(), [&](const PlayRecord& r) { return r.voice == voice; });
    return it == plays_.end() ? nullptr : &*it;
}

void NullAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (auto* r = Mutable(voice)) r->volume = volume;
}

void NullAudioBackend::SetPitch(VoiceId voice, float pitch) {
    if (auto* r = Mutable(voice)) r->pitch = pitch;
}

void NullAudioBackend::Pause(VoiceId voice) {
    if (auto* r = Mutable(voice)) r->paused = true;
}

void NullAudioBackend::Resume(VoiceId voice) {
    if (auto* r = Mutable(voice)) r->paused = false;
}

void NullAudioBackend::Stop(VoiceId voice) {
    if (auto* r = Mutable(voice)) r->stopTime = now_;
}

void NullAudioBackend::Advance(double now, float realSeconds) {
    now_ = now;
    // The clock moves on even while the output is held; only the played seconds wait.
    if (outputPaused_) return;
    for (auto& r : plays_)
        if (r.playing() && !r.paused) r.playedSeconds += realSeconds;
}

std::vector<const PlayRecord*> NullAudioBackend::PlaysOf(std::string_view clip) const {
    std::vector<const PlayRecord*> out;
    for (auto& r : plays_)
        if (r.clip == clip) out.push_back(&r);
    return out;
}

const PlayRecord* NullAudioBackend::Last(std::string_view clip) const {
    // Start appends, so the first match from the back is the newest.
    for (auto it = plays_.rbegin(); it != plays_.rend(); ++it)
        if (it->clip == clip) return &*it;
    return nullptr;
}

int NullAudioBackend::PlayingCount() const {
    return static_cast<int>(std::count_if(plays_.begin(), plays_.end(), [](const PlayRecord& r) { return r.playing(); }));
}

}  // namespace engine
