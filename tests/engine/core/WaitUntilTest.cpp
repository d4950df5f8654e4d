// WaitUntil: the coroutine goes on in the first frame its condition holds, and what the wait
// needs stays owned by the coroutine, never by a closure in the co_await.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Registry.h"
#include "tests/engine/core/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

template <class Predicate>
concept Awaitable = requires(Predicate predicate) { WaitUntil(predicate); };

int* anyPointer = nullptr;
auto byPointer = [p = anyPointer] { return *p > 0; };
auto byNumber = [n = 3] { return n > 2; };
auto owningShared = [s = std::make_shared<int>(1)] { return *s > 0; };
auto owningText = [t = std::string("done")] { return t.empty(); };

// A closure that owns something would be destroyed twice by g++ 12 inside the co_await and drop
// what it holds early; WaitUntil refuses it at compile time.
static_assert(Awaitable<decltype(byPointer)>);
static_assert(Awaitable<decltype(byNumber)>);
static_assert(!Awaitable<decltype(owningShared)>);
static_assert(!Awaitable<decltype(owningText)>);

class Waiter : public Component {
public:
    bool ready = false;
    int resumedInFrame = -1;

    Coroutine UntilReady(std::shared_ptr<int> token) {
        const int* held = token.get();
        co_await WaitUntil([this] { return ready; });
        resumedInFrame = static_cast<int>(engine().time().frameCount);
        EXPECT_EQ(*held, 7) << "the token is still alive after the wait";
    }
};

SIREN_COMPONENT(Waiter, NoBase) {}

struct WaitUntilTest : EngineTest {
    Waiter* waiter = GameObject::Create("W")->AddComponent<Waiter>();
};

TEST_F(WaitUntilTest, ResumesInTheFirstFrameItsConditionHoldsAndReleasesWhatItHeldOnce) {
    auto token = std::make_shared<int>(7);
    waiter->StartCoroutine(waiter->UntilReady(token));
    Frames(3);
    EXPECT_EQ(waiter->resumedInFrame, -1);
    EXPECT_EQ(token.use_count(), 2) << "the coroutine holds its own copy while it waits";

    waiter->ready = true;
    const long long frameOfChange = engine.time().frameCount + 1;
    Frames(1);
    EXPECT_EQ(waiter->resumedInFrame, frameOfChange);
    Frames(1);
    EXPECT_EQ(token.use_count(), 1) << "released exactly once when the coroutine ended";
}

}  // namespace
