// The fire drill as it is laid out: the fire grows by itself, holding the water on it puts it out,
// and left alone it flares up again.
#include <gtest/gtest.h>

#include "engine/audio/AudioService.h"
#include "engine/core/SceneManager.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/input/Input.h"
#include "engine/render/Light.h"
#include "tests/engine/core/EngineFixture.h"

namespace {
using engine::GameObject;
using engine::ParticleEmitter;

class FireSceneTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        engine.Service<engine::AudioService>().UseNull();
        engine.scenes().SetBuildList({"FireScene"});
        engine.scenes().LoadScene("FireScene");
        Frames(1);
        flames = GameObject::Find("/FireBarrel/Flames")->GetComponent<ParticleEmitter>();
        light = GameObject::Find("/FireBarrel/FireLight")->GetComponent<engine::Light>();
        water = GameObject::Find("/Sprinkler")->GetComponent<ParticleEmitter>();
    }
    // The middle of the screen looks at the foot of the burning barrel.
    void Hold() { engine.Service<engine::Input>().QueuePointerDown(engine::kMousePointerId, {960, 540}); }
    void Release() { engine.Service<engine::Input>().QueuePointerUp(engine::kMousePointerId, {960, 540}); }

    ParticleEmitter* flames = nullptr;
    ParticleEmitter* water = nullptr;
    engine::Light* light = nullptr;
};

TEST_F(FireSceneTest, TheFireGrowsIsPutOutByTheWaterAndFlaresUpAgain) {
    const float startRate = flames->emissionRate;
    RunSeconds(4);
    EXPECT_GT(flames->emissionRate, startRate);
    EXPECT_GT(light->intensity, 2);

    Hold();
    Frames(1);
    GameObject* sprinkler = water->gameObject();
    EXPECT_NEAR(sprinkler->transform()->position().y, 3.2f, 1e-3) << "above the ground by its own height";
    EXPECT_TRUE(water->isPlaying());
    RunSeconds(8);
    EXPECT_LT(flames->emissionRate, 2) << "out";
    EXPECT_LT(flames->startColor.a, 0.1f);
    EXPECT_LT(light->intensity, 0.3f);

    Release();
    Frames(1);
    EXPECT_FALSE(water->isPlaying());
    RunSeconds(25);
    EXPECT_GT(flames->emissionRate, 30) << "flared up";
    EXPECT_GT(flames->startColor.a, 0.6f);
}

}  // namespace
