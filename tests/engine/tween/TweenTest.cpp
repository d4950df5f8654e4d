/*
 * Checks the easing curves by their values, then plays tweens on a real engine by running game
 * time forward and reading the target afterwards. A tween is created, configured by chained calls
 * and moved on by the engine's frames, so its value changes only while frames run, apart from a
 * kill that completes it at once. Time advances in whole frames, which is why values read midway
 * have wide tolerances and end values are checked almost exactly.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "tests/engine/core/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walks the enum by number, so it relies on the values running without gaps up to InOutBounce;
    // a curve added after that one would not be covered.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        auto ease = static_cast<Ease>(i);
        EXPECT_FLOAT_EQ(Evaluate(ease, 0), 0) << i;
        EXPECT_NEAR(Evaluate(ease, 1), 1, 1e-6) << i;
    }
}

// The values follow from the formulas: OutQuint at 0.5 is 1 - 0.5^5 = 0.96875, and OutCirc is the
// root of 1 - 0.25. InBack is negative because it first pulls back below its start.
TEST(EaseTest, KnownMidpoints) {
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.25f, 0.25f},   {Ease::InQuad, 0.5f, 0.25f},      {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InCubic, 0.5f, 0.125f},  {Ease::OutQuint, 0.5f, 0.96875f}, {Ease::InOutQuint, 0.5f, 0.5f},
        {Ease::OutCirc, 0.5f, 0.8660254f}, {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBack, 0.5f, -0.0876975f},
    };
    for (auto& c : cases) EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5) << static_cast<int>(c.ease);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);  // back overshoots
}

// The base class is constructed before these members, so the engine exists when the object is
// created; t needs go and must stay declared after it.
struct TweenTest : EngineTest {
    GameObject* go = GameObject::Create("T");
    Transform* t = go->transform();
};

TEST_F(TweenTest, ScaleReachesItsEndAndCompletesOnce) {
    int completions = 0;
    Tweens::Scale(t, 2.0f, 0.5f)->SetEase(Ease::OutBounce)->OnComplete([&] { ++completions; });
    RunSeconds(0.25f);
    EXPECT_GT(t->localScale().x, 1.0f);
    EXPECT_LT(t->localScale().x, 2.0f);
    RunSeconds(0.5f);
    EXPECT_EQ(t->localScale(), Vec3(2, 2, 2));
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, StartValueIsTakenWhenTheTweenStartsPlaying) {
    auto tween = Tweens::LocalMoveX(t, 10.0f, 1.0f)->SetEase(Ease::Linear);
    // The tween must run from 4 to 10 and stand at 7 halfway; a start of 0 taken at creation would
    // give 5. Only x is driven, so y keeps its 7.
    t->SetLocalPosition({4, 7, 0});  // after creation, before the first update
    RunSeconds(0.5f);
    EXPECT_NEAR(t->localPosition().x, 7, 0.15f);
    EXPECT_FLOAT_EQ(t->localPosition().y, 7);
}

TEST_F(TweenTest, RealTimeTweenRunsAtTimeScaleZeroAndGameTimeTweenWaits) {
    engine.time().timeScale = 0;
    Tweens::LocalMoveY(t, -1100.0f, 0.5f)->SetRealtime(true);
    auto* other = GameObject::Create("O")->transform();
    Tweens::Scale(other, 0.0f, 0.3f);
    RunSeconds(1);
    EXPECT_FLOAT_EQ(t->localPosition().y, -1100);
    EXPECT_FLOAT_EQ(other->localScale().x, 1);
}

TEST_F(TweenTest, HideLikeSequenceOnGameTimeCompletesOnlyWhenTimeRuns) {
    float a = 1, b = 1;
    bool hidden = false;
    auto seq = Tweens::NewSequence();
    seq->Append(Tweens::Float([&] { return a; }, [&](float v) { a = v; }, 0, 0.5f));
    // Join runs this tween beside the appended one, so both are done after 0.5 seconds, not 1, and
    // the 0.55 seconds run below are enough.
    seq->Join(Tweens::Float([&] { return b; }, [&](float v) { b = v; }, 0, 0.5f)->OnComplete([&] { hidden = true; }));
    engine.time().timeScale = 0;
    RunSeconds(2);
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_FALSE(hidden);
    engine.time().timeScale = 1;
    RunSeconds(0.55f);
    EXPECT_FLOAT_EQ(a, 0);
    EXPECT_FLOAT_EQ(b, 0);
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(seq->IsActive());
}

TEST_F(TweenTest, SequenceStepsFollowEachOtherFromWhereThePreviousEnded) {
    std::vector<float> ends;
    auto seq = Tweens::NewSequence();
    seq->Append(Tweens::Scale(t, 1.5f, 0.1f));
    seq->AppendCallback([&] { ends.push_back(t->localScale().x); });
    seq->Append(Tweens::Scale(t, 0.8f, 0.12f));
    seq->AppendCallback([&] { ends.push_back(t->localScale().x); });
    seq->Append(Tweens::Scale(t, 1.0f, 0.1f));
    // 0.1 + 0.12 + 0.1: the callbacks take no time of their own.
    EXPECT_NEAR(seq->duration(), 0.32f, 1e-6);
    RunSeconds(0.2f);
    EXPECT_LT(t->localScale().x, 1.5f);  // on its way from 1.5 down to 0.8
    RunSeconds(0.2f);
    EXPECT_EQ(t->localScale().x, 1.0f);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_NEAR(ends[0], 1.5f, 0.05f);
    EXPECT_NEAR(ends[1], 0.8f, 0.05f);
}

// After 1.25 seconds both are a quarter into their second loop: Restart begins again at 0 and
// reads 0.25, Yoyo runs back from 1 and reads 0.75. A count of -1 never ends, and completion is
// reported once after the last loop, not after each.
TEST_F(TweenTest, RestartAndYoyoLoops) {
    float restart = 0, yoyo = 0;
    int completions = 0;
    Tweens::Float([&] { return restart; }, [&](float v) { restart = v; }, 1, 1.0f)
        ->SetEase(Ease::Linear)
        ->SetLoops(-1, LoopType::Restart);
    Tweens::Float([&] { return yoyo; }, [&](float v) { yoyo = v; }, 1, 1.0f)
        ->SetEase(Ease::Linear)
        ->SetLoops(2, LoopType::Yoyo)
        ->OnComplete([&] { ++completions; });
    RunSeconds(1.25f);
    EXPECT_NEAR(restart, 0.25f, 0.03f);
    EXPECT_NEAR(yoyo, 0.75f, 0.03f);
    RunSeconds(1.0f);
    EXPECT_FLOAT_EQ(yoyo, 0);  // back where it began
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(restart, 0.25f, 0.03f);  // endless, still going
}

TEST_F(TweenTest, TweenOfADestroyedTargetEndsSilently) {
    bool completed = false, updated = false;
    Tweens::Scale(t, 3.0f, 0.5f)->OnComplete([&] { completed = true; });
    Frames(1);
    // The first tween has already played a frame, while this one is made just before its target
    // goes. Both must be dropped without calling back.
    auto tween = Tweens::Scale(t, 3.0f, 0.5f)->OnUpdate([&] { updated = true; });
    Destroy(go);
    RunSeconds(1);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(updated);
    EXPECT_EQ(engine.Service<TweenManager>().Count(), 0);
}

TEST_F(TweenTest, RotateByAddsTurnsAboutAWorldAxis) {
    t->SetEulerAngles({0, 30, 0});
    // 30 + 810 = 840 degrees, which is 120 after two full turns.
    Tweens::RotateBy(t, Vec3::Up(), 720 + 90, 1.0f);
    RunSeconds(1.1f);
    EXPECT_NEAR(t->eulerAngles().y, 120, 0.01f);
}

TEST_F(TweenTest, KillStopsWithOrWithoutCompleting) {
    int completions = 0;
    auto a = Tweens::Scale(t, 2.0f, 1.0f)->OnComplete([&] { ++completions; });
    RunSeconds(0.2f);
    a->Kill();
    RunSeconds(1);
    EXPECT_EQ(completions, 0);
    EXPECT_LT(t->localScale().x, 2.0f);
    auto b = Tweens::Scale(t, 5.0f, 1.0f)->OnComplete([&] { ++completions; });
    // Completing jumps to the end value and calls back at once, with no frame in between, whereas
    // the plain kill above leaves the scale where it was.
    b->Kill(true);
    EXPECT_EQ(t->localScale().x, 5.0f);
    EXPECT_EQ(completions, 1);
    Tweens::Scale(t, 1.0f, 1.0f);
    // Finds the tween of the transform through its game object and returns how many it ended; the
    // two killed before no longer count.
    EXPECT_EQ(Tweens::Kill(go), 1);
}

TEST_F(TweenTest, FailingCallbackIsLoggedAndTheTweenStillEnds) {
    LogCapture log;
    // The exception must not escape into the engine's frame: its text goes to the log and the
    // scale still reaches 2.
    Tweens::Scale(t, 2.0f, 0.1f)->OnComplete([] { throw std::runtime_error("bad callback"); });
    RunSeconds(0.3f);
    EXPECT_TRUE(log.Contains("bad callback"));
    EXPECT_EQ(t->localScale().x, 2.0f);
}

}  // namespace
