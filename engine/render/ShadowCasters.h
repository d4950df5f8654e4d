#pragma once
// Which of a frame's shadow casters moved lately. The sun's map of what stands still is drawn
// again only when that set changes; what moves has a small map of its own, drawn every frame.
#include <cstddef>
#include <vector>

#include "engine/render/Matrix.h"

namespace engine {

class ShadowCasters {
public:
    // A caster is still once its transform has stayed the same this many frames: a vehicle
    // waiting at a crossing does not go into the still map and out again every few seconds.
    static constexpr int kFramesToStandStill = 60;
    // How long a caster that is not drawn any more is remembered, in frames.
    static constexpr long long kFramesRemembered = 600;

    struct Caster {
        const void* object;
        const void* mesh;
        size_t order;  // among the draws of one object with one mesh
        size_t id;     // the caller's
        Mat4 model;
        int stillFrames;
        long long lastFrame;  // drawn last
        bool Moving() const { return stillFrames < kFramesToStandStill; }
    };

    // Starts frame `frame`'s list (frames count up).
    void Begin(long long frame);
    // A caster drawn this frame, told apart from the others by object and mesh, then by `order`
    // (its place among the frame's draws will do, for a node drawn twice).
    void Add(const void* object, const void* mesh, size_t order, const Mat4& model, size_t id);
    // Pairs the frame's casters with what is known of them, which settles Moving() for each.
    // One not seen before counts as still until it moves: most of a level never does. One that
    // was switched off for a while and comes back counts as moving, wherever it is: a beacon
    // that flashes on a vehicle standing at the start would otherwise leave the still set and
    // join it again at every flash, each time a whole redraw of the still map.
    void Finish();
    // This frame's, in key order, after Finish().
    const std::vector<Caster>& Now() const { return now_; }

private:
    long long frame_ = 0, lastFinished_ = -1;
    // Kept in key order, so a frame is matched with the last in one walk; three lists swapped each
    // frame keep their room, so a steady frame allocates nothing for them.
    std::vector<Caster> now_, known_, next_;
};

}  // namespace engine
