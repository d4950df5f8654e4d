/*
 * Feeds made-up stereo signals through the limiter in place and checks three things: the output
 * stays under the ceiling, a quiet mix is only scaled and delayed, and the gain recovers smoothly
 * after a peak. Sine makes the signals and Peak measures them. A limiter carries its state from
 * one Process call to the next, so each signal gets a new one and its blocks are fed in order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/Limiter.h"

using engine::Limiter;

namespace {

constexpr int kRate = 44100;

// Interleaved stereo: a sine on the left, the same a third lower on the right.
std::vector<float> Sine(float amplitude, float seconds, float hz = 220) {
    // Two samples a frame, left at even and right at odd indices, so the size is twice the frame
    // count.
    std::vector<float> out(static_cast<size_t>(2 * seconds * kRate));
    for (size_t i = 0; i < out.size() / 2; ++i) {
        float t = static_cast<float>(i) / kRate;
        out[2 * i] = amplitude * std::sin(6.2831853f * hz * t);
        out[2 * i + 1] = 0.66f * out[2 * i];
    }
    return out;
}

float Peak(const std::vector<float>& v, size_t from = 0) {
    float peak = 0;
    for (size_t i = from; i < v.size(); ++i) peak = std::max(peak, std::fabs(v[i]));
    return peak;
}

TEST(Limiter, NothingLeavesAboveTheCeilingHoweverLoudTheMix) {
    struct Case {
        const char* what;
        std::vector<float> signal;
    };
    std::vector<float> burst = Sine(0.2f, 0.5f);
    // Even indices are the left channel, so for these 20 frames left sits at +6 and right at -6.
    for (size_t i = 20000; i < 20040; ++i) burst[i] = (i % 2 ? -1.0f : 1.0f) * 6.0f;  // a click of 20 frames
    std::vector<float> square(2 * kRate);
    // The sign flips every 200 samples, or 100 frames, which makes a square wave of 44100 / 200 =
    // 220.5 Hz.
    for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 200) % 2 ? 3.0f : -3.0f;
    const Case cases[] = {{"steady sine at 4x full scale", Sine(4.0f, 0.5f)},
                          {"a loud click in a quiet mix", burst},
                          {"a square at 3x full scale", square}};
    for (const auto& c : cases) {
        std::vector<float> out = c.signal;
        Limiter limiter(kRate);
        // Fed in device-sized and odd-sized blocks, as the audio callback does.
        for (size_t at = 0; at < out.size() / 2;) {
            int n = static_cast<int>(std::min<size_t>(at % 3 ? 1024 : 777, out.size() / 2 - at));
            limiter.Process(out.data() + 2 * at, n);
            at += static_cast<size_t>(n);
        }
        EXPECT_LE(Peak(out), 0.89f + 1e-6f) << c.what;
    }
}

TEST(Limiter, QuietMixPassesUntouchedApartFromHeadroomAndLatency) {
    std::vector<float> in = Sine(0.5f, 0.2f), out = in;
    Limiter limiter(kRate, 0.8f);
    limiter.Process(out.data(), static_cast<int>(out.size() / 2));
    // 0.0015 * 44100 is 66.15, so 66 whole frames, doubled to count samples of both channels.
    const size_t latency = 2 * 66;  // 1.5 ms of frames
    for (size_t i = latency; i < out.size(); ++i) ASSERT_NEAR(out[i], 0.8f * in[i - latency], 1e-5f) << i;
    // The loudest sample is 0.5 * 0.8 = 0.4, well under the ceiling, so the limiter has nothing to
    // turn down; gain() does not include the fixed 0.8.
    EXPECT_FLOAT_EQ(limiter.gain(), 1.0f);
}

TEST(Limiter, GainComesBackAfterAPeakWithoutJumping) {
    std::vector<float> signal = Sine(0.3f, 1.0f);
    // The burst starts at 0.1 s and peaks at 0.3 * 8 = 2.4; its 10 ms hold about two cycles of 220
    // Hz, so that peak is reached.
    for (size_t i = 2 * 4410; i < 2 * 4410 + 2 * 441; ++i) signal[i] *= 8;  // 10 ms four times too loud
    Limiter limiter(kRate);
    std::vector<float> gains;
    for (size_t at = 0; at < signal.size() / 2; at += 64) {
        limiter.Process(signal.data() + 2 * at, 64);
        gains.push_back(limiter.gain());
    }
    float lowest = *std::min_element(gains.begin(), gains.end());
    EXPECT_LT(lowest, 0.5f);
    EXPECT_GT(gains.back(), 0.99f);  // half a second later
    // Only rises are bounded: a drop gives a negative difference and passes, since the gain may
    // fall quickly to catch a peak.
    for (size_t i = 1; i < gains.size(); ++i) EXPECT_LT(gains[i] - gains[i - 1], 0.1f) << "block " << i;
}

}  // namespace
