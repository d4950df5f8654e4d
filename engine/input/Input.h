#pragma once
// Keys, touches, the mouse pointer and the named axes, as the game reads them during a frame.
//
// Everything arrives as queued events (from the platform's event pump, or from scripts and tests)
// and is applied at the start of FramePhase::Input; the pointer system dispatches the same frame's
// pointer events to the UI right after. Within a frame the state is stable: a key queued down and
// up before one frame reads as down and up in that frame and as not held afterwards.
//
// Pointer ids: touches use their finger id (0 and up); the mouse is kMousePointerId. The first
// touch also acts as the primary mouse button, as on a phone the mouse follows the finger.
//
// Key names: "A".."Z", "0".."9", "LeftArrow", "RightArrow", "UpArrow", "DownArrow", "Space",
// "Return", "Escape", "LeftShift", "RightShift", "LeftControl", ... Names compare without regard
// to letter case. Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Engine;

inline constexpr int kMousePointerId = -1;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

enum class PointerEventType { Down, Up, Move };

struct PointerEvent {
    PointerEventType type;
    int pointerId;
    Vec2 position;  // screen pixels, origin lower-left
};

class Input {
public:
    explicit Input(Engine& engine);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // ---- feeding ----
    void QueuePointerDown(int pointerId, Vec2 position);
    void QueuePointerUp(int pointerId, Vec2 position);
    void QueuePointerMove(int pointerId, Vec2 position);
    void QueueKeyDown(std::string_view key);
    void QueueKeyUp(std::string_view key);

    // ---- keys ----
    bool GetKey(std::string_view key) const;      // held at the end of this frame's events
    bool GetKeyDown(std::string_view key) const;  // went down during this frame
    bool GetKeyUp(std::string_view key) const;    // went up during this frame
    bool anyKey() const { return !held_.empty(); }
    bool anyKeyDown() const { return !down_.empty(); }

    // ---- touches (fingers that are on the screen, or lifted during this frame) ----
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(index); }
    const std::vector<Touch>& touches() const { return touches_; }

    // ---- the mouse pointer (button 0 only: the primary button, or the first touch) ----
    Vec2 mousePosition() const { return mousePosition_; }
    bool GetMouseButton(int button) const { return button == 0 && mouseHeld_; }
    bool GetMouseButtonDown(int button) const { return button == 0 && mouseDown_; }
    bool GetMouseButtonUp(int button) const { return button == 0 && mouseUp_; }

    // ---- axes: "Horizontal" (LeftArrow/A, RightArrow/D) and "Vertical" (DownArrow/S, UpArrow/W) ----
    // Raw: -1, 0 or 1. Smoothed: moves towards the raw value by `axisSensitivity` per real second
    // and snaps to 0 when the direction reverses. An unknown axis name throws
    // std::invalid_argument, as a misspelt name is a programming error.
    float GetAxisRaw(std::string_view axis) const;
    float GetAxis(std::string_view axis) const;
    float axisSensitivity = 3.0f;

    // This frame's pointer events in arrival order (what the pointer system dispatches).
    const std::vector<PointerEvent>& pointerEvents() const { return frameEvents_; }

    // Runs once per frame in FramePhase::Input (installed by the constructor).
    void ApplyQueuedEvents();

private:
    // The few keys held or changed at once, kept lower-case in room that stays from press to
    // press: a tree of names would take a node from the heap on every key press.
    class KeySet {
    public:
        KeySet() { names_.reserve(16); }
        bool contains(std::string_view key) const;  // any letter case
        bool insert(const std::string& key);         // false when it was there already
        bool erase(const std::string& key);          // false when it was not there
        void clear() { names_.clear(); }
        bool empty() const { return names_.empty(); }

    private:
        std::vector<std::string> names_;
    };
    struct KeyEvent {
        std::string key;
        bool down;
    };
    struct AxisState {
        std::string name;
        const char* negative[2];
        const char* positive[2];
        float value = 0;
    };
    const AxisState& FindAxis(std::string_view axis) const;
    float Raw(const AxisState& axis) const;
    void ApplyPointer(const PointerEvent& event);
    Touch* FindTouch(int fingerId);

    Engine& engine_;
    int system_ = 0;
    std::vector<PointerEvent> queuedPointers_, applyingPointers_;
    std::vector<KeyEvent> queuedKeys_, applyingKeys_;
    std::vector<PointerEvent> frameEvents_;
    KeySet held_, down_, up_;
    std::vector<Touch> touches_;
    std::vector<AxisState> axes_;
    Vec2 mousePosition_;
    int primaryTouch_ = -2;         // finger that drives the mouse button; -2 = none
    bool mouseHeld_ = false, mouseDown_ = false, mouseUp_ = false;
};

}  // namespace engine
