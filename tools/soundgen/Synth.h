#pragma once
// The building blocks every generated sound shares: deterministic noise, oscillators, note
// names, and a stereo buffer with a sample rate of its own.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace soundgen {

constexpr double kTwoPi = 2 * std::numbers::pi;

// xorshift32: the same noise everywhere, unlike the standard distributions.
struct Noise {
    std::uint32_t state;
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 1) {}
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }
};

inline double Square(double phase, double duty = 0.5) { return phase - std::floor(phase) < duty ? 1.0 : -1.0; }
inline double Triangle(double phase) {
    double p = phase - std::floor(phase);
    return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
}
inline double Saw(double phase) { return 2 * (phase - std::floor(phase)) - 1; }
inline double NoteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A sound being made: one or two channels of -1..1 at `rate`.
struct Sound {
    int rate = 22050;
    bool stereo = false;
    std::vector<double> left, right;  // right stays empty for mono

    Sound() = default;
    Sound(int sampleRate, bool twoChannels, double seconds) : rate(sampleRate), stereo(twoChannels) {
        left.assign(static_cast<size_t>(std::lround(seconds * rate)), 0.0);
        if (stereo) right.assign(left.size(), 0.0);
    }
    int frames() const { return static_cast<int>(left.size()); }
    int At(double seconds) const { return static_cast<int>(std::lround(seconds * rate)); }
    // Adds `value` at frame i, placed by `pan` (-1 left .. 1 right) with constant power.
    void Add(int i, double value, double pan = 0) {
        if (i < 0 || i >= frames()) return;
        if (!stereo) {
            left[static_cast<size_t>(i)] += value;
            return;
        }
        double angle = (pan + 1) * std::numbers::pi / 4;
        left[static_cast<size_t>(i)] += value * std::cos(angle) * std::numbers::sqrt2;
        right[static_cast<size_t>(i)] += value * std::sin(angle) * std::numbers::sqrt2;
    }
};

// Attack and release ramps so that no note starts or stops with a click.
inline double Envelope(double t, double length, double attack, double release) {
    double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    double r = release > 0 ? std::min(1.0, (length - t) / release) : 1.0;
    return std::max(0.0, a * r);
}

// Takes out any offset from silence (a one-sided pulse, a decaying glide) without a step: the
// mean comes off in the shape of a raised cosine, so the first and last sample stay where they
// were and a loop still joins.
void RemoveOffset(Sound& sound);

// Files the tool writes: 16-bit PCM WAV for short sounds, Ogg Vorbis for music and long loops.
std::string Wav(const Sound& sound);
std::string Ogg(const Sound& sound, float quality);

// The two themes and the stings around a level, at 44.1 kHz stereo.
Sound MenuTheme();
Sound DriveTheme();

}  // namespace soundgen
