/*
 * Collects key and pointer events as they are queued and turns them into state that holds still
 * for a frame. The Queue methods only append; ApplyQueuedEvents, registered as a frame system by
 * the constructor, does the work in a fixed order: it drops last frame's changes, applies keys,
 * applies pointers, then eases the axes. The axes come last because Raw reads the held keys, which
 * must already include this frame's events. The getters read the result and change nothing.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/core/Engine.h"

namespace engine {
namespace {

std::string Normalized(std::string_view key) {
    std::string out(key);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Folds only the second text, so the first must already be lower-case: "a" matches "A", but "A" as
// the first text would not match even "a". Comparing in place spares each key query a temporary
// string.
bool SameIgnoringCase(std::string_view lower, std::string_view any) {
    return std::ranges::equal(lower, any, [](char l, char a) {
        return l == static_cast<char>(std::tolower(static_cast<unsigned char>(a)));
    });
}

}  // namespace

bool Input::KeySet::contains(std::string_view key) const {
    return std::ranges::any_of(names_, [&](const std::string& name) { return SameIgnoringCase(name, key); });
}

// Compares exactly, unlike contains, so the key must have been through Normalized. The result
// tells ApplyQueuedEvents whether a press is new.
bool Input::KeySet::insert(const std::string& key) {
    if (std::ranges::find(names_, key) != names_.end()) return false;
    names_.push_back(key);
    return true;
}

bool Input::KeySet::erase(const std::string& key) { return std::erase(names_, key) > 0; }

Input::Input(Engine& engine) : engine_(engine) {
    // Axis names are lower-case because FindAxis passes them as the first text of
    // SameIgnoringCase. Raw reads both entries of each side, so an axis needs two keys per
    // direction.
    axes_.push_back({"horizontal", {"leftarrow", "a"}, {"rightarrow", "d"}});
    axes_.push_back({"vertical", {"downarrow", "s"}, {"uparrow", "w"}});
    system_ = engine_.AddSystem(FrameSystem::InputEvents, [this] { ApplyQueuedEvents(); });
    // A hand's worth of fingers and a frame's pointer events, kept from the start: the first touch
    // of a run then asks the heap for nothing.
    touches_.reserve(10);
    for (auto* events : {&queuedPointers_, &applyingPointers_, &frameEvents_}) events->reserve(32);
}

// The registered callback captures this, so it has to be gone before the members are.
Input::~Input() { engine_.RemoveSystem(system_); }

void Input::QueuePointerDown(int pointerId, Vec2 position) {
    queuedPointers_.push_back({PointerEventType::Down, pointerId, position});
}
void Input::QueuePointerUp(int pointerId, Vec2 position) {
    queuedPointers_.push_back({PointerEventType::Up, pointerId, position});
}
void Input::QueuePointerMove(int pointerId, Vec2 position) {
    queuedPointers_.push_back({PointerEventType::Move, pointerId, position});
}
// The name is copied in lower case, so the caller's text need not outlive the call.
void Input::QueueKeyDown(std::string_view key) { queuedKeys_.push_back({Normalized(key), true}); }
void Input::QueueKeyUp(std::string_view key) { queuedKeys_.push_back({Normalized(key), false}); }

bool Input::GetKey(std::string_view key) const { return held_.contains(key); }
bool Input::GetKeyDown(std::string_view key) const { return down_.contains(key); }
bool Input::GetKeyUp(std::string_view key) const { return up_.contains(key); }

Touch* Input::FindTouch(int fingerId) {
    for (auto& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

void Input::ApplyQueuedEvents() {
    // What was "this frame" last frame is over.
    down_.clear();
    // Only the changes are cleared; held_ carries over until a key's up event arrives.
    up_.clear();
    mouseDown_ = mouseUp_ = false;
    frameEvents_.clear();
    // A lifted finger stays listed for the frame in which it ended, so the game can see it, and
    // leaves here at the start of the next.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }

    // The queues are swapped with buffers kept for it, so queueing allocates nothing once they
    // have grown to a frame's worth.
    applyingKeys_.swap(queuedKeys_);
    // After the swap this holds the events applied last frame; left in place they would be applied
    // again.
    queuedKeys_.clear();
    for (auto& k : applyingKeys_) {
        if (k.down) {
            // Auto-repeat from the platform is not a new press.
            if (held_.insert(k.key)) down_.insert(k.key);
        } else if (held_.erase(k.key)) {
            up_.insert(k.key);
        }
    }

    applyingPointers_.swap(queuedPointers_);
    queuedPointers_.clear();
    for (auto& p : applyingPointers_) ApplyPointer(p);

    float dt = engine_.time().unscaledDeltaTime;
    for (auto& axis : axes_) {
        float target = Raw(axis);
        // With a value of 0.5 and a target of -1 the product is negative, so the value restarts
        // from 0. A target of 0, when the keys are released, does not snap: the value eases back.
        if (target != 0 && axis.value * target < 0) axis.value = 0;  // reversing snaps through zero
        // At a sensitivity of 3 and a frame of 0.02 s the step is 0.06, so a held key takes the
        // axis from 0 to 1 in 17 frames. The min and max below stop it from overshooting the
        // target.
        float step = axisSensitivity * dt;
        if (axis.value < target)
            axis.value = std::min(axis.value + step, target);
        else
            axis.value = std::max(axis.value - step, target);
    }
}

// Records the event for the pointer system, updates the finger's touch, and then moves the mouse
// if this pointer drives it.
void Input::ApplyPointer(const PointerEvent& event) {
    frameEvents_.push_back(event);
    bool drivesMouse = event.pointerId == kMousePointerId;
    if (event.pointerId != kMousePointerId) {
        Touch* touch = FindTouch(event.pointerId);
        switch (event.type) {
            case PointerEventType::Down:
                if (!touch || touch->phase == TouchPhase::Ended) {
                    // A finger lifted and put down again in one frame is reported as a new touch.
                    std::erase_if(touches_, [&](const Touch& t) { return t.fingerId == event.pointerId; });
                    touches_.push_back({event.pointerId, event.position, {}, TouchPhase::Began});
                }
                // A second finger does not take the mouse over when the first one lifts; the mouse
                // waits for the next Down event.
                if (primaryTouch_ == -2) primaryTouch_ = event.pointerId;
                break;
            case PointerEventType::Move:
                if (touch && touch->phase != TouchPhase::Ended) {
                    // Moves add up within a frame: from x 10 to 13 and then 18 gives a delta of 8.
                    touch->deltaPosition = touch->deltaPosition + (event.position - touch->position);
                    touch->position = event.position;
                    // A touch that began this frame keeps Began even if it moved, so its start is
                    // not hidden.
                    if (touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Moved;
                }
                break;
            case PointerEventType::Up:
                if (touch) {
                    touch->deltaPosition = touch->deltaPosition + (event.position - touch->position);
                    touch->position = event.position;
                    touch->phase = TouchPhase::Ended;
                }
                break;
        }
        // Decided before primaryTouch_ is reset below, so that the primary finger's own Up still
        // releases the mouse button.
        drivesMouse = event.pointerId == primaryTouch_;
        if (event.type == PointerEventType::Up && drivesMouse) primaryTouch_ = -2;
    }
    if (!drivesMouse) return;
    mousePosition_ = event.position;
    // The mouse and the first touch share this one button, so a Down while it is held moves the
    // position but is no new press.
    if (event.type == PointerEventType::Down && !mouseHeld_) {
        mouseHeld_ = true;
        mouseDown_ = true;
    } else if (event.type == PointerEventType::Up && mouseHeld_) {
        mouseHeld_ = false;
        mouseUp_ = true;
    }
}

const Input::AxisState& Input::FindAxis(std::string_view axis) const {
    for (auto& a : axes_)
        if (SameIgnoringCase(a.name, axis)) return a;
    throw std::invalid_argument("input axis not set up: " + std::string(axis));
}

// Opposite keys cancel to 0, while two keys of the same side, such as A and LeftArrow, still give
// -1.
float Input::Raw(const AxisState& axis) const {
    float v = 0;
    if (held_.contains(axis.negative[0]) || held_.contains(axis.negative[1])) v -= 1;
    if (held_.contains(axis.positive[0]) || held_.contains(axis.positive[1])) v += 1;
    return v;
}

float Input::GetAxisRaw(std::string_view axis) const { return Raw(FindAxis(axis)); }
float Input::GetAxis(std::string_view axis) const { return FindAxis(axis).value; }

}  // namespace engine
