#include "engine/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

Limiter::Limiter(int sampleRate, float headroom, float ceiling, float lookAheadSeconds, float releaseSeconds)
    : headroom_(headroom),
      ceiling_(ceiling),
      release_(1 - std::exp(-1.0f / (releaseSeconds * static_cast<float>(sampleRate)))),
      window_(std::max(1, static_cast<int>(std::lround(lookAheadSeconds * static_cast<float>(sampleRate))))),
      delayed_(static_cast<size_t>(2 * window_), 0.0f),
      needed_(static_cast<size_t>(window_ + 1), 1.0f),
      held_(static_cast<size_t>(window_), 1.0f),
      heldSum_(window_) {}

// Each frame first waits `window_` frames. The gain for the frame leaving is the average of the
// last `window_` held gains, and each held gain is no more than what any of the `window_ + 1`
// frames before it needs, the leaving one among them; so the average is never more than the
// leaving frame needs, and the ramp down starts before the peak arrives instead of cutting into
// it.
void Limiter::Process(float* interleaved, int frames) {
    const auto w = static_cast<size_t>(window_);
    for (int f = 0; f < frames; ++f) {
        float* frame = interleaved + 2 * f;
        const size_t slot = static_cast<size_t>(at_);
        float l = frame[0] * headroom_, r = frame[1] * headroom_;
        float peak = std::max(std::fabs(l), std::fabs(r));
        needed_[static_cast<size_t>(neededAt_)] = peak > ceiling_ ? ceiling_ / peak : 1.0f;
        neededAt_ = (neededAt_ + 1) % (window_ + 1);

        float windowMin = *std::min_element(needed_.begin(), needed_.end());
        recovering_ = std::min(windowMin, recovering_ + (1 - recovering_) * release_);
        heldSum_ += recovering_ - held_[slot];
        held_[slot] = recovering_;
        smoothed_ = static_cast<float>(heldSum_ / static_cast<double>(w));

        // Out goes the frame that came in a window ago (its slot is the one about to be reused).
        float outL = delayed_[2 * slot], outR = delayed_[2 * slot + 1];
        delayed_[2 * slot] = l;
        delayed_[2 * slot + 1] = r;
        // The average can drift by rounding; the clamp makes the promise exact.
        frame[0] = std::clamp(outL * smoothed_, -ceiling_, ceiling_);
        frame[1] = std::clamp(outR * smoothed_, -ceiling_, ceiling_);
        at_ = (at_ + 1) % window_;
    }
}

}  // namespace engine
