#pragma once
// The frame, written down once. Engine::Tick runs the phases in this order:
//
//  1. clocks advance (game time = real time x time scale, capped per frame)
//  2. FrameStart systems
//  3. Input systems
//  4. fixed steps on game time: FixedUpdate of every component, then the FixedStep systems;
//     then the FixedDone systems, once, also when there was no step
//  5. Start of components that became active since the last frame, then Update
//  6. coroutines, then delayed calls
//  7. Update systems
//  8. LateUpdate, then the LateUpdate systems
//  9. end of frame: due timed destroys, destruction, the requested scene load, FrameEnd systems
//
// and inside a phase its systems run in the order of kFrameOrder below, whoever created them
// first. A new system takes a row here (the last row is named in FrameOrderIsConsistent);
// nothing else decides when it runs. What shows a frame on a screen runs after FrameEnd, in
// engine/platform/RunLoop.
#include <chrono>

namespace engine {

// The length of one frame at 60 Hz: fixed-rate loops tick by it and paced loops wait it out.
inline constexpr std::chrono::microseconds kFrameLength{16667};
inline constexpr float kFrameSeconds = 1.0f / 60.0f;

enum class FramePhase { FrameStart, Input, FixedStep, FixedDone, Update, LateUpdate, FrameEnd };

enum class FrameSystem {
    Audio,             // voices that ended are released before anything new plays
    ScriptedCommands,  // a scenario's sends and clicks, ahead of the game's own frame-start work
    HostMessages,      // what the host sent since the last frame reaches the receiver
    Downloads,         // finished downloads are answered
    Autopilot,         // the autopilot steers for this frame
    InputEvents,       // queued pointer and key events become this frame's input state
    CanvasLayout,      // every screen canvas fitted to the screen, so hits see this frame's layout
    Pointer,           // pointer events dispatched to the UI
    Physics,           // one physics step per fixed step
    DrawnPoses,        // bodies shown between their last two steps, by the frame's share of a step
    Tweens,
    Particles,
    CanvasRelayout,    // only when a canvas came, went or the screen changed since the layout
    Render,
    SaveFailureNotice,  // a save that failed this frame is told once, after the frame's own notices
};

struct FrameRow {
    FrameSystem system;
    FramePhase phase;
};

inline constexpr FrameRow kFrameOrder[] = {
    {FrameSystem::Audio, FramePhase::FrameStart},
    {FrameSystem::ScriptedCommands, FramePhase::FrameStart},
    {FrameSystem::HostMessages, FramePhase::FrameStart},
    {FrameSystem::Downloads, FramePhase::FrameStart},
    {FrameSystem::Autopilot, FramePhase::FrameStart},
    {FrameSystem::InputEvents, FramePhase::Input},
    {FrameSystem::CanvasLayout, FramePhase::Input},
    {FrameSystem::Pointer, FramePhase::Input},
    {FrameSystem::Physics, FramePhase::FixedStep},
    {FrameSystem::DrawnPoses, FramePhase::FixedDone},
    {FrameSystem::Tweens, FramePhase::Update},
    {FrameSystem::Particles, FramePhase::Update},
    {FrameSystem::CanvasRelayout, FramePhase::LateUpdate},
    {FrameSystem::Render, FramePhase::LateUpdate},
    {FrameSystem::SaveFailureNotice, FramePhase::FrameEnd},
};

// The row of a system in kFrameOrder; rows are checked to follow the enumeration and to keep
// each phase together, so the row number alone orders a frame.
constexpr int FrameRowOf(FrameSystem system) { return static_cast<int>(system); }
constexpr FramePhase PhaseOf(FrameSystem system) { return kFrameOrder[FrameRowOf(system)].phase; }

namespace detail {
constexpr bool FrameOrderIsConsistent() {
    int rows = sizeof kFrameOrder / sizeof kFrameOrder[0];
    for (int i = 0; i < rows; ++i) {
        if (FrameRowOf(kFrameOrder[i].system) != i) return false;
        if (i > 0 && kFrameOrder[i].phase < kFrameOrder[i - 1].phase) return false;
    }
    return rows == FrameRowOf(FrameSystem::SaveFailureNotice) + 1;
}
}  // namespace detail
static_assert(detail::FrameOrderIsConsistent(), "kFrameOrder lists every system once, in enumeration order, phase by phase");

}  // namespace engine
