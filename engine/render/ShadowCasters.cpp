/*
 * Walks the frame's sorted casters and the remembered list in step, carrying each match's count of
 * unchanged frames over; the merged list is what the next Finish() matches against.
 */
#include "engine/render/ShadowCasters.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <utility>

namespace engine {
namespace {

auto Key(const ShadowCasters::Caster& c) {
    return std::tuple{reinterpret_cast<std::uintptr_t>(c.object), reinterpret_cast<std::uintptr_t>(c.mesh)};
}

}  // namespace

void ShadowCasters::Begin(long long frame) {
    frame_ = frame;
    now_.clear();
}

void ShadowCasters::Add(const void* object, const void* mesh, size_t order, const Mat4& model, size_t id) {
    // Starting at the full count leaves a caster for which Finish() finds no match still.
    now_.push_back({object, mesh, order, id, model, kFramesToStandStill, frame_});
}

void ShadowCasters::Finish() {
    std::sort(now_.begin(), now_.end(), [](const Caster& a, const Caster& b) {
        return std::tuple_cat(Key(a), std::tuple{a.order}) < std::tuple_cat(Key(b), std::tuple{b.order});
    });
    next_.clear();
    size_t j = 0;
    auto keepGone = [&](size_t until) {
        for (; j < until; ++j)
            if (frame_ - known_[j].lastFrame < kFramesRemembered) next_.push_back(known_[j]);
    };
    for (Caster& c : now_) {
        // The walk stops at an equal key, so draws sharing object and mesh pair up one to one, in
        // order.
        size_t before = j;
        while (before < known_.size() && Key(known_[before]) < Key(c)) ++before;
        keepGone(before);
        if (j < known_.size() && Key(known_[j]) == Key(c)) {
            const Caster& last = known_[j++];
            // Bit for bit: a transform worked out again to the same values has not moved.
            const bool same = std::memcmp(last.model.data(), c.model.data(), sizeof c.model.m) == 0;
            const bool wasThere = last.lastFrame == lastFinished_;
            // A change resets the count to 0, and Moving() then holds until the 60th unchanged
            // frame in a row.
            c.stillFrames = same && wasThere ? std::min(last.stillFrames + 1, kFramesToStandStill) : 0;
        }
        next_.push_back(c);
    }
    keepGone(known_.size());
    std::swap(next_, known_);
    // Set last, because the loop compares against the previous frame's number.
    lastFinished_ = frame_;
}

}  // namespace engine
