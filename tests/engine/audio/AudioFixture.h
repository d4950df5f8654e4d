#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "tests/engine/core/EngineFixture.h"

namespace enginetest {

// A clip made in memory: silence of the given length at 1000 frames a second, so lengths and
// positions come out round.
inline std::shared_ptr<engine::AudioClip> MakeClip(std::string path, float seconds) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->path = std::move(path);
    clip->sampleRate = 1000;
    clip->samples.assign(static_cast<size_t>(seconds * 1000 + 0.5f), 0);
    return clip;
}

// An engine with the silent output and one source on one object.
struct AudioTest : EngineTest {
    engine::AudioService& audio = engine.Service<engine::AudioService>();
    engine::NullAudioBackend& out = audio.UseNull();
    engine::GameObject* object = engine::GameObject::Create("Speaker");
    engine::AudioSource* source = object->AddComponent<engine::AudioSource>();

    const engine::PlayRecord& Only(const std::string& clip) {
        auto plays = out.PlaysOf(clip);
        EXPECT_EQ(plays.size(), 1u) << clip;
        static engine::PlayRecord none;
        return plays.empty() ? none : *plays.front();
    }
};

}  // namespace enginetest
