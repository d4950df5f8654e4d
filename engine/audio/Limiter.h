#pragma once
// The last stage of the mix: a little headroom, then a look-ahead peak limiter, so that however
// many sounds pile up (an engine start over the music, a crash over the siren) the output never
// reaches full scale and never clips. Interleaved stereo floats, in place.
#include <vector>

namespace engine {

class Limiter {
public:
    // `headroom` scales the mix first; no sample leaves above `ceiling` (0.89 = -1 dBFS).
    // The look-ahead is the latency the limiter adds; the release is how fast the gain comes back.
    explicit Limiter(int sampleRate, float headroom = 0.8f, float ceiling = 0.89f, float lookAheadSeconds = 0.0015f,
                     float releaseSeconds = 0.12f);

    void Process(float* interleaved, int frames);
    // The gain applied to the latest frame: 1 while nothing is limited.
    float gain() const { return smoothed_; }

private:
    float headroom_, ceiling_, release_;
    int window_;
    // Both delay lines are `window_` long: the samples not yet sent, and the recent held gains.
    std::vector<float> delayed_;
    std::vector<float> needed_;  // the gain each of the latest frames needs
    int neededAt_ = 0;
    std::vector<float> held_;
    int at_ = 0;
    float recovering_ = 1;
    double heldSum_ = 0;
    float smoothed_ = 1;
};

}  // namespace engine
