/*
 * Drives coroutines, delayed calls and frame systems by stepping the engine, then checks what ran
 * and in what order. A Runner component records the steps its coroutines reach and counts its
 * pings; most tests start work on it, advance some frames or seconds, and read the record. Several
 * change timeScale along the way to tell game time from real time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "tests/engine/core/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class Runner : public Component {
public:
    std::vector<std::string> steps;
    int pings = 0;
    void Ping() { ++pings; }

    Coroutine GameTimeWaits() {
        steps.push_back("begin");
        co_await Wait(1.0f);
        steps.push_back("after 1s");
        co_await NextFrame();
        steps.push_back("next frame");
    }
    Coroutine RealTimeWait() {
        co_await WaitRealtime(0.5f);
        steps.push_back("real 0.5s");
    }
    Coroutine Nested() {
        steps.push_back("outer");
        co_await Inner();
        steps.push_back("outer again");
    }
    Coroutine Inner() {
        co_await Wait(0.5f);
        steps.push_back("inner");
    }
    // Waiting a frame first makes the exception come out when a later frame resumes the coroutine,
    // not inside StartCoroutine.
    Coroutine Failing() {
        co_await NextFrame();
        throw std::runtime_error("coroutine broke");
    }
};

SIREN_COMPONENT(Runner, NoBase) { t.Operation("Ping", &Runner::Ping); }

struct SchedulerTest : EngineTest {
    // Base classes are constructed before members, so this initialiser can count on what
    // EngineTest's constructor set up, but not on SetUp, which gtest calls later.
    Runner* runner = GameObject::Create("R")->AddComponent<Runner>();
};

TEST_F(SchedulerTest, CoroutineRunsAtOnceUpToItsFirstWaitAndFollowsGameTime) {
    runner->StartCoroutine(runner->GameTimeWaits());
    EXPECT_EQ(runner->steps, std::vector<std::string>{"begin"});
    RunSeconds(0.9f);
    EXPECT_EQ(runner->steps.size(), 1u);
    // Stepping one frame at a time stops on the very frame in which the wait ends, so the single
    // frame after it can be checked alone; ten is only a bound.
    for (int i = 0; i < 10 && runner->steps.size() < 2; ++i) Frames(1);
    ASSERT_EQ(runner->steps.size(), 2u);
    EXPECT_GE(engine.time().time, 1.0);
    Frames(1);
    EXPECT_EQ(runner->steps.back(), "next frame");
}

TEST_F(SchedulerTest, RealTimeWaitsRunAtTimeScaleZeroAndGameTimeWaitsDoNot) {
    engine.time().timeScale = 0;
    runner->StartCoroutine(runner->GameTimeWaits());
    runner->StartCoroutine(runner->RealTimeWait());
    RunSeconds(3);
    EXPECT_EQ(runner->steps, (std::vector<std::string>{"begin", "real 0.5s"}));
    engine.time().timeScale = 1;
    RunSeconds(1.1f);
    EXPECT_EQ(runner->steps.back(), "next frame");
}

TEST_F(SchedulerTest, DeactivationAndStopAllStopCoroutines) {
    runner->StartCoroutine(runner->GameTimeWaits());
    runner->gameObject()->SetActive(false);
    // Switching the object back on must not revive the coroutine: the two seconds that follow
    // would be enough for its one-second wait.
    runner->gameObject()->SetActive(true);
    RunSeconds(2);
    EXPECT_EQ(runner->steps, std::vector<std::string>{"begin"});

    runner->StartCoroutine(runner->RealTimeWait());
    runner->StopAllCoroutines();
    RunSeconds(1);
    EXPECT_EQ(runner->steps, std::vector<std::string>{"begin"});
}

TEST_F(SchedulerTest, NestedCoroutineRunsToItsEndBeforeTheOuterGoesOn) {
    runner->StartCoroutine(runner->Nested());
    RunSeconds(0.6f);
    EXPECT_EQ(runner->steps, (std::vector<std::string>{"outer", "inner", "outer again"}));
}

TEST_F(SchedulerTest, FailingCoroutineIsLoggedAndEnds) {
    LogCapture log;
    runner->StartCoroutine(runner->Failing());
    Frames(3);
    EXPECT_EQ(log.Count("coroutine broke"), 1);
}

TEST_F(SchedulerTest, DelayedCallsByNameAndByFunctionFollowGameTimeAndCancel) {
    runner->Invoke("Ping", 1.0f);
    int calls = 0;
    runner->Invoke([&] { ++calls; }, 0.5f, "count");
    runner->Invoke([&] { calls += 10; }, 0.5f, "real", /*realtime=*/true);
    engine.time().timeScale = 0;
    // With game time halted only the realtime call comes due, giving 10. The next 0.6 s of game
    // time pass the 0.5 s call, giving 11, but not the ping due at 1.0 s.
    RunSeconds(1);
    EXPECT_EQ(calls, 10);
    EXPECT_TRUE(runner->IsInvoking("Ping"));
    engine.time().timeScale = 1;
    RunSeconds(0.6f);
    EXPECT_EQ(calls, 11);
    runner->CancelInvoke("Ping");
    RunSeconds(1);
    EXPECT_EQ(runner->pings, 0);
    runner->InvokeRepeating("Ping", 0.1f, 0.5f);
    // Due at 0.1, 0.6 and 1.1 s, so three pings fit in 1.2 s.
    RunSeconds(1.2f);
    EXPECT_EQ(runner->pings, 3);
    runner->CancelInvoke();
    RunSeconds(1);
    EXPECT_EQ(runner->pings, 3);
}

TEST_F(SchedulerTest, DelayedCallsOfADestroyedComponentNeverRun) {
    int calls = 0;
    runner->Invoke([&] { ++calls; }, 0.1f);
    Destroy(runner->gameObject());
    RunSeconds(1);
    EXPECT_EQ(calls, 0);
}

TEST_F(SchedulerTest, TimeScaleScalesGameTimeOnly) {
    engine.time().timeScale = 0.5f;
    // Two real seconds at half scale make one game second; the frame count is still 120, since
    // scaling changes the game time per frame, not the number of frames.
    RunSeconds(2);
    EXPECT_NEAR(engine.time().time, 1.0, 1e-3);
    EXPECT_NEAR(engine.time().unscaledTime, 2.0, 1e-3);
    EXPECT_EQ(engine.time().frameCount, 120);
}

}  // namespace

TEST_F(SchedulerTest, ASystemMayAddAndRemoveSystemsWhileItRuns) {
    struct State {
        Engine* engine;
        std::vector<std::string> ran;
        int self = 0;
    } state{&engine};
    // One pointer of capture keeps the function inside its own storage, so a list that moved
    // while it ran would pull the running function out from under itself.
    state.self = engine.AddSystem(FrameSystem::Tweens, [s = &state] {
        s->ran.push_back("first");
        for (int i = 0; i < 32; ++i) s->engine->AddSystem(FrameSystem::Render, [s] { s->ran.push_back("late"); });
        s->engine->RemoveSystem(s->self);
    });
    engine.Tick(1.0f / 60.0f);
    engine.Tick(1.0f / 60.0f);
    EXPECT_EQ(std::count(state.ran.begin(), state.ran.end(), "first"), 1);
    // 32 added calls in each of two ticks: Render systems added during Tweens already run in that
    // same tick.
    EXPECT_EQ(std::count(state.ran.begin(), state.ran.end(), "late"), 64);
}
