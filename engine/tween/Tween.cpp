/*
 * Runs tweens: values moved over time from a start to an end, alone or on the shared timeline of a
 * sequence. Once a frame the manager steps each listed tween; Step checks the target and uses up
 * the delay, and GoTo turns elapsed time into eased progress for Apply. A sequence is itself a
 * tween whose Apply moves its children along with GoTo, so the manager drops a tween once a
 * sequence has it. Ending a tween only sets flags, and the manager erases it during an update.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Transform.h"

namespace engine {

// A negative duration becomes zero. The target is held through its anchor, so its death can be
// noticed later without touching the object itself.
Tween::Tween(float duration, Object* target) : duration_(std::max(duration, 0.0f)) {
    if (target) {
        hasTarget_ = true;
        target_ = target->Anchor();
    }
}

// A tween made without a target counts as alive; hasTarget_ tells that case from a target that has
// since gone.
bool Tween::TargetAlive() const { return !hasTarget_ || (target_ && target_->target && !target_->target->IsDestroying()); }

// The delay counts once, not per loop: delay 1, duration 2 and 3 loops give 7 seconds. Zero loops
// count as one, and a negative count means endless.
float Tween::FullDuration() const {
    if (loops_ < 0) return std::numeric_limits<float>::infinity();
    return delay_ + duration_ * static_cast<float>(std::max(loops_, 1));
}

void Tween::Kill(bool complete) {
    if (!IsActive()) return;
    if (complete && TargetAlive()) {
        if (!begun_) {
            begun_ = true;
            Begin();
        }
        // GoTo counts from the end of the delay, so the delay is taken off again.
        GoTo(FullDuration() - delay_);
        return;
    }
    // Only a flag: the manager may be walking its list right now, and it erases the tween itself.
    killed_ = true;
}

// Sets the state for an absolute time since the delay ended, so a caller may also jump or go
// backwards.
void Tween::GoTo(double elapsed) {
    elapsed_ = elapsed;
    const int loops = std::max(loops_, 1);
    const bool endless = loops_ < 0;
    const double full = static_cast<double>(duration_) * loops;
    auto call = [this](std::function<void()>& callback, const char* what) {
        if (callback) Guarded([&] { return std::string("tween ") + what; }, callback);
    };
    if (!endless && elapsed >= full - 1e-9) {
        // A yoyo with an even number of loops ends where it started, so its last value is progress
        // 0.
        bool yoyoBack = loopType_ == LoopType::Yoyo && loops % 2 == 0;
        Apply(Evaluate(ease_, yoyoBack ? 0.0f : 1.0f));
        // Set before the callbacks run, so they already see a finished tween.
        completed_ = true;
        call(onUpdate_, "update");
        call(onComplete_, "completion");
        return;
    }
    // With duration 2 and yoyo, elapsed 2.5 is loop 1 at t 0.25, and the odd loop runs backwards,
    // giving 0.75. A zero duration skips the division and sits at the end value.
    double loopIndex = duration_ > 0 ? std::floor(elapsed / duration_) : 0;
    float t = duration_ > 0 ? static_cast<float>((elapsed - loopIndex * duration_) / duration_) : 1.0f;
    if (loopType_ == LoopType::Yoyo && static_cast<long long>(loopIndex) % 2 == 1) t = 1 - t;
    Apply(Evaluate(ease_, t));
    call(onUpdate_, "update");
}

// Returns whether the manager should keep the tween.
bool Tween::Step(float dt) {
    if (killed_ || completed_) return false;
    if (!TargetAlive()) {
        killed_ = true;  // the target died: end silently
        return false;
    }
    double remaining = dt;
    if (delayElapsed_ < delay_) {
        delayElapsed_ += dt;
        if (delayElapsed_ < delay_) return true;
        // Time left over from the delay goes into the tween: delay 0.5 with 0.4 already waited and
        // a step of 0.2 starts it at 0.1.
        remaining = delayElapsed_ - delay_;
    }
    if (!begun_) {
        begun_ = true;
        Begin();
    }
    GoTo(elapsed_ + remaining);
    // Checked after GoTo because a callback may have killed the tween.
    return !completed_ && !killed_;
}

// ---- sequences ------------------------------------------------------------------------------------

void Sequence::Place(float at, TweenPtr tween) {
    if (!tween) return;
    tween->inSequence_ = true;
    float end = at + tween->FullDuration();
    // An endless child doesn't lengthen the sequence, which otherwise could never reach an end.
    if (std::isfinite(end)) duration_ = std::max(duration_, end);
    entries_.push_back({at, std::move(tween), nullptr});
}

Sequence* Sequence::Append(TweenPtr tween) {
    // Remembered for Join. After tweens of 2 and 1 seconds the second started at 2, so a joined
    // tween of 5 seconds also starts at 2 and the sequence grows to 7.
    lastStart_ = duration_;
    Place(duration_, std::move(tween));
    return this;
}

Sequence* Sequence::Join(TweenPtr tween) {
    Place(lastStart_, std::move(tween));
    return this;
}

// Leaves lastStart_ alone, so a later Join still lines up with the last appended tween.
Sequence* Sequence::Insert(float at, TweenPtr tween) {
    Place(at, std::move(tween));
    return this;
}

Sequence* Sequence::AppendInterval(float seconds) {
    duration_ += std::max(seconds, 0.0f);
    return this;
}

Sequence* Sequence::AppendCallback(std::function<void()> callback) {
    entries_.push_back({duration_, nullptr, std::move(callback)});
    return this;
}

// Nothing to capture here: each child begins when the timeline first reaches it.
void Sequence::Begin() {}

void Sequence::Apply(float e) {
    float position = e * duration_;
    if (position < position_) {
        // A restart loop went back to the beginning: callbacks fire again on the next pass.
        for (auto& entry : entries_) {
            entry.fired = false;
            if (entry.tween) entry.tween->completed_ = false;
        }
    }
    position_ = position;
    for (auto& entry : entries_) {
        if (entry.call) {
            // The small tolerance keeps float rounding from skipping a callback that sits exactly
            // on the position reached.
            if (!entry.fired && position + 1e-6f >= entry.start) {
                entry.fired = true;
                Guarded([] { return "sequence callback"; }, entry.call);
            }
            continue;
        }
        Tween& child = *entry.tween;
        if (child.killed_ || !child.TargetAlive()) continue;
        // Children are never stepped by the manager, so their delay is taken off here and they
        // follow the sequence's clock.
        double local = position - entry.start - child.delay_;
        if (local < 0) {
            // The timeline moved back before this child, so it is put back to its start value; a
            // child that never began has none to restore.
            if (child.begun_) child.Apply(Evaluate(child.ease_, 0));
            continue;
        }
        if (child.completed_) continue;
        if (!child.begun_) {
            child.begun_ = true;
            child.Begin();
        }
        child.GoTo(local);
    }
}

// ---- manager --------------------------------------------------------------------------------------

TweenManager::TweenManager(Engine& engine) : engine_(engine) {
    system_ = engine_.AddSystem(FrameSystem::Tweens, [this] { Update(); });
    tweens_.reserve(256);
    adding_.reserve(64);
}

// The registered system captures this, so it must go before the manager does.
TweenManager::~TweenManager() { engine_.RemoveSystem(system_); }

void TweenManager::Add(TweenPtr tween) {
    // Pushing to tweens_ during Update could reallocate it under the loop. A tween made in a
    // callback waits in adding_ and takes its first step in the next update.
    if (updating_)
        adding_.push_back(std::move(tween));
    else
        tweens_.push_back(std::move(tween));
}

void TweenManager::Update() {
    const float dt = engine_.time().deltaTime;
    const float realDt = engine_.time().unscaledDeltaTime;
    updating_ = true;
    bool anyOver = false;
    for (auto& tween : tweens_) {
        if (tween->inSequence_) {
            anyOver = true;  // owned by its sequence from now on
            continue;
        }
        if (!tween->Step(tween->realtime_ ? realDt : dt)) anyOver = true;
    }
    updating_ = false;
    if (anyOver) std::erase_if(tweens_, [](const TweenPtr& t) { return t->inSequence_ || !t->IsActive(); });
    if (!adding_.empty()) {
        for (auto& t : adding_) tweens_.push_back(std::move(t));
        adding_.clear();
    }
}

// Flags instead of erasing, so a tween callback may call it in the middle of an update. Tweens
// waiting in adding_ count too.
int TweenManager::KillTweensOf(const Object* target) {
    int killed = 0;
    auto kill = [&](std::vector<TweenPtr>& list) {
        for (auto& t : list)
            if (t->IsActive() && t->hasTarget_ && t->target_ && t->target_->target == target) {
                t->killed_ = true;
                ++killed;
            }
    };
    kill(tweens_);
    kill(adding_);
    return killed;
}

// ---- constructors ---------------------------------------------------------------------------------

namespace Tweens {

namespace {
template <class T>
TweenPtr Make(Transform* t, std::function<T()> get, std::function<void(const T&)> set, T end, float duration) {
    // The callbacks hold a bare Transform pointer; passing the game object as target ends the
    // tween before they would run on a destroyed one.
    return To<T>(std::move(get), std::move(set), end, duration, t->gameObject());
}
}  // namespace

TweenPtr Move(Transform* t, Vec3 end, float duration) {
    return Make<Vec3>(t, [t] { return t->position(); }, [t](const Vec3& v) { t->SetPosition(v); }, end, duration);
}
TweenPtr LocalMove(Transform* t, Vec3 end, float duration) {
    return Make<Vec3>(t, [t] { return t->localPosition(); }, [t](const Vec3& v) { t->SetLocalPosition(v); }, end,
                      duration);
}

namespace {
// One axis of a position; the other axes stay wherever something else puts them.
TweenPtr Axis(Transform* t, int axis, bool local, float end, float duration) {
    auto get = [t, axis, local] {
        Vec3 p = local ? t->localPosition() : t->position();
        return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
    };
    auto set = [t, axis, local](const float& v) {
        // The position is read afresh on every write, so tweens on different axes of one transform
        // can run together.
        Vec3 p = local ? t->localPosition() : t->position();
        (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = v;
        if (local)
            t->SetLocalPosition(p);
        else
            t->SetPosition(p);
    };
    return To<float>(get, set, end, duration, t->gameObject());
}
}  // namespace

TweenPtr MoveX(Transform* t, float end, float duration) { return Axis(t, 0, false, end, duration); }
TweenPtr MoveY(Transform* t, float end, float duration) { return Axis(t, 1, false, end, duration); }
TweenPtr MoveZ(Transform* t, float end, float duration) { return Axis(t, 2, false, end, duration); }
TweenPtr LocalMoveX(Transform* t, float end, float duration) { return Axis(t, 0, true, end, duration); }
TweenPtr LocalMoveY(Transform* t, float end, float duration) { return Axis(t, 1, true, end, duration); }
TweenPtr LocalMoveZ(Transform* t, float end, float duration) { return Axis(t, 2, true, end, duration); }

TweenPtr Scale(Transform* t, Vec3 end, float duration) {
    return Make<Vec3>(t, [t] { return t->localScale(); }, [t](const Vec3& v) { t->SetLocalScale(v); }, end, duration);
}
TweenPtr Scale(Transform* t, float end, float duration) { return Scale(t, Vec3::One() * end, duration); }

// The end is an orientation, not an amount of turning: 360 degrees ends at the same orientation as
// 0. RotateBy is the one for full turns.
TweenPtr Rotate(Transform* t, Vec3 eulerEnd, float duration) {
    return Make<Quat>(t, [t] { return t->rotation(); }, [t](const Quat& q) { t->SetRotation(q); }, Quat::Euler(eulerEnd),
                      duration);
}
TweenPtr LocalRotate(Transform* t, Vec3 eulerEnd, float duration) {
    return Make<Quat>(t, [t] { return t->localRotation(); }, [t](const Quat& q) { t->SetLocalRotation(q); },
                      Quat::Euler(eulerEnd), duration);
}

TweenPtr RotateBy(Transform* t, Vec3 worldAxis, float degrees, float duration) {
    // Applied as increments, so several full turns come out as turns, not as no change.
    auto applied = std::make_shared<float>(0.0f);
    // The angle is counted from the tween's own start, so it begins at 0 whatever the current
    // rotation is.
    auto get = [applied] { return 0.0f; };
    auto set = [t, worldAxis, applied](const float& angle) {
        // Turns only by the difference: going from 30 to 50 degrees rotates by 20, on top of
        // whatever else has rotated the transform.
        t->RotateAround(worldAxis, angle - *applied);
        *applied = angle;
    };
    auto tween = To<float>(get, set, degrees, duration, t->gameObject());
    return tween;
}

TweenPtr Float(std::function<float()> get, std::function<void(float)> set, float end, float duration, Object* target) {
    return To<float>(std::move(get), [set = std::move(set)](const float& v) { set(v); }, end, duration, target);
}

SequencePtr NewSequence(Object* target) {
    auto sequence = std::make_shared<Sequence>(target);
    // Apply multiplies eased progress by the duration, so any other curve would bend the time of
    // all the children.
    sequence->SetEase(Ease::Linear);
    // Already listed while still empty, so fill it before the next update: with no delay and a
    // finite loop count, a zero duration completes on its first step.
    Engine::Current().Service<TweenManager>().Add(sequence);
    return sequence;
}

int Kill(const Object* target) { return Engine::Current().Service<TweenManager>().KillTweensOf(target); }

}  // namespace Tweens
}  // namespace engine
