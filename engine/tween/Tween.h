#pragma once
// Tweens and sequences, driven by the engine once per frame after Update (FramePhase::Update).
//
//   Tweens::Scale(form, 1.5f, 0.1f)->SetEase(Ease::OutBounce)->SetRealtime(true)->OnComplete(...);
//   auto seq = Tweens::NewSequence();
//   seq->Append(Tweens::Fade(...))->Join(Tweens::Fade(...))->AppendCallback(...);
//
// A tween captures its start value when it starts playing (its first update, or when its sequence
// reaches it). A tween whose target object died ends silently: no update and no completion call.
// Game-time tweens stand still while the time scale is 0; real-time ones run on.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

class Engine;
class Transform;

enum class LoopType { Restart, Yoyo };

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;

    std::shared_ptr<Tween> SetEase(Ease ease) { ease_ = ease; return shared_from_this(); }
    // loops: how many times it plays (-1 = endlessly).
    std::shared_ptr<Tween> SetLoops(int loops, LoopType type = LoopType::Restart) {
        loops_ = loops;
        loopType_ = type;
        return shared_from_this();
    }
    std::shared_ptr<Tween> SetRealtime(bool realtime) { realtime_ = realtime; return shared_from_this(); }
    std::shared_ptr<Tween> SetDelay(float seconds) { delay_ = seconds; return shared_from_this(); }
    std::shared_ptr<Tween> OnUpdate(std::function<void()> callback) {
        onUpdate_ = std::move(callback);
        return shared_from_this();
    }
    std::shared_ptr<Tween> OnComplete(std::function<void()> callback) {
        onComplete_ = std::move(callback);
        return shared_from_this();
    }

    // Stops it where it is; with complete, jumps to the end and calls the completion.
    void Kill(bool complete = false);
    bool IsActive() const { return !killed_ && !completed_; }
    bool IsComplete() const { return completed_; }
    bool IsRealtime() const { return realtime_; }
    float duration() const { return duration_; }
    Ease ease() const { return ease_; }
    // Total play time including every loop (infinite for endless loops).
    float FullDuration() const;
    bool TargetAlive() const;

protected:
    friend class TweenManager;
    friend class Sequence;
    Tween(float duration, Object* target);

    // Capture start values.
    virtual void Begin() {}
    // Apply the value at eased progress `e` (0..1; may overshoot for back curves).
    virtual void Apply(float e) = 0;
    // Move to `elapsed` seconds into the whole tween (delay excluded); false once complete.
    void GoTo(double elapsed);
    // Advances by dt; returns false when it is over (completed, killed or target gone).
    bool Step(float dt);

    float duration_;
    Ease ease_ = kDefaultEase;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool realtime_ = false;
    float delay_ = 0;
    double elapsed_ = 0;  // since the end of the delay
    double delayElapsed_ = 0;
    bool begun_ = false;
    bool completed_ = false;
    bool killed_ = false;
    bool inSequence_ = false;
    bool hasTarget_ = false;
    std::shared_ptr<RefAnchor> target_;
    std::function<void()> onUpdate_;
    std::function<void()> onComplete_;
};

using TweenPtr = std::shared_ptr<Tween>;

// A tween of one value through a getter and a setter.
template <class T>
class ValueTween final : public Tween {
public:
    ValueTween(std::function<T()> get, std::function<void(const T&)> set, T end, float duration, Object* target)
        : Tween(duration, target), get_(std::move(get)), set_(std::move(set)), end_(end) {}

protected:
    void Begin() override { start_ = get_(); }
    void Apply(float e) override { set_(Interpolate(start_, end_, e)); }

private:
    static T Interpolate(const T& a, const T& b, float e) {
        if constexpr (std::is_same_v<T, Quat>)
            return Quat::Slerp(a, b, e);
        else if constexpr (std::is_same_v<T, Color>)
            return Color::Lerp(a, b, e);
        else
            return a + (b - a) * e;
    }
    std::function<T()> get_;
    std::function<void(const T&)> set_;
    T end_;
    T start_{};
};

// Children placed on a timeline; appended ones follow each other, joined ones start together.
class Sequence final : public Tween {
public:
    explicit Sequence(Object* target = nullptr) : Tween(0, target) {}
    Sequence* Append(TweenPtr tween);
    Sequence* Join(TweenPtr tween);
    Sequence* Insert(float at, TweenPtr tween);
    Sequence* AppendInterval(float seconds);
    Sequence* AppendCallback(std::function<void()> callback);

protected:
    void Begin() override;
    void Apply(float e) override;

private:
    struct Entry {
        float start;
        TweenPtr tween;              // or
        std::function<void()> call;  // a callback at `start`
        bool fired = false;
    };
    void Place(float at, TweenPtr tween);
    std::vector<Entry> entries_;
    float lastStart_ = 0;
    float position_ = -1;  // last applied time, to fire callbacks once per pass
};
using SequencePtr = std::shared_ptr<Sequence>;

// Runs the tweens of one engine.
class TweenManager {
public:
    explicit TweenManager(Engine& engine);
    ~TweenManager();
    void Add(TweenPtr tween);
    void Update();
    // Kills every tween on that target (no completion calls).
    int KillTweensOf(const Object* target);
    int Count() const { return static_cast<int>(tweens_.size()); }

private:
    Engine& engine_;
    int system_;
    std::vector<TweenPtr> tweens_;
    std::vector<TweenPtr> adding_;
    bool updating_ = false;
};

// Tween constructors; each starts playing at the next update unless placed in a sequence.
namespace Tweens {
template <class T>
std::shared_ptr<ValueTween<T>> To(std::function<T()> get, std::function<void(const T&)> set, T end, float duration,
                                  Object* target = nullptr);
TweenPtr Move(Transform* t, Vec3 worldEnd, float duration);
TweenPtr LocalMove(Transform* t, Vec3 end, float duration);
TweenPtr MoveX(Transform* t, float end, float duration);
TweenPtr MoveY(Transform* t, float end, float duration);
TweenPtr MoveZ(Transform* t, float end, float duration);
TweenPtr LocalMoveX(Transform* t, float end, float duration);
TweenPtr LocalMoveY(Transform* t, float end, float duration);
TweenPtr LocalMoveZ(Transform* t, float end, float duration);
TweenPtr Scale(Transform* t, Vec3 end, float duration);
TweenPtr Scale(Transform* t, float end, float duration);
// To world / local Euler angles (shortest way).
TweenPtr Rotate(Transform* t, Vec3 eulerEnd, float duration);
TweenPtr LocalRotate(Transform* t, Vec3 eulerEnd, float duration);
// By `degrees` about a world axis, added to the current rotation (several turns allowed).
TweenPtr RotateBy(Transform* t, Vec3 worldAxis, float degrees, float duration);
// A float through getter and setter (slider values, volumes, counters).
TweenPtr Float(std::function<float()> get, std::function<void(float)> set, float end, float duration,
               Object* target = nullptr);
SequencePtr NewSequence(Object* target = nullptr);
int Kill(const Object* target);
}  // namespace Tweens

}  // namespace engine

#include "engine/core/Engine.h"

namespace engine::Tweens {
template <class T>
std::shared_ptr<ValueTween<T>> To(std::function<T()> get, std::function<void(const T&)> set, T end, float duration,
                                  Object* target) {
    auto tween = std::make_shared<ValueTween<T>>(std::move(get), std::move(set), end, duration, target);
    Engine::Current().Service<TweenManager>().Add(tween);
    return tween;
}
}  // namespace engine::Tweens
