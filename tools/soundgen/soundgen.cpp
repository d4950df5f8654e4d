// Synthesises every sound of the game: soundgen OUTPUT_DIR
//
// The game ships no recorded audio; these are made at build time from a few oscillators, noise
// and envelopes. Short effects are 16-bit mono WAV at 22.05 kHz; the music and the long loops are
// Ogg Vorbis. Output is the same byte for byte on every run (own noise generator, no clock).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tools/soundgen/Synth.h"

namespace {

using namespace soundgen;

constexpr int kRate = 22050;

using Buffer = Sound;

int Samples(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

// Adds a tone of `seconds` at `at` seconds, with a pitch that glides from `fromHz` to `toHz`.
void AddTone(Buffer& out, double at, double seconds, double fromHz, double toHz, double gain,
             const std::function<double(double)>& wave, double attack = 0.005, double release = 0.02,
             double decay = 0) {
    int start = Samples(at), n = Samples(seconds);
    double phase = 0;
    for (int i = 0; i < n && start + i < out.frames(); ++i) {
        double k = static_cast<double>(i) / n, t = static_cast<double>(i) / kRate;
        phase += (fromHz + (toHz - fromHz) * k) / kRate;
        double amp = gain * Envelope(t, seconds, attack, release) * (decay > 0 ? std::exp(-decay * t) : 1.0);
        out.Add(start + i, amp * wave(phase));
    }
}

// One-pole low-pass over white noise: spray and hiss.
void AddNoise(Buffer& out, double at, double seconds, double gain, double smoothing, std::uint32_t seed,
              double attack = 0.01, double release = 0.05) {
    Noise noise(seed);
    int start = Samples(at), n = Samples(seconds);
    double y = 0;
    for (int i = 0; i < n && start + i < out.frames(); ++i) {
        y += (noise.Next() - y) * smoothing;
        out.Add(start + i, gain * Envelope(static_cast<double>(i) / kRate, seconds, attack, release) * y);
    }
}

// A loop of `seconds` that joins without a seam: the material runs past the end, and that
// overhang is faded into the start.
Buffer Loop(double seconds, double overlap, const std::function<void(Buffer&)>& fill) {
    int n = Samples(seconds), fade = Samples(overlap);
    Buffer long_(kRate, false, (n + fade) / static_cast<double>(kRate));
    fill(long_);
    Buffer out(kRate, false, n / static_cast<double>(kRate));
    std::copy(long_.left.begin(), long_.left.begin() + n, out.left.begin());
    for (int i = 0; i < fade; ++i) {
        double w = static_cast<double>(i) / fade;
        out.left[static_cast<size_t>(i)] = long_.left[static_cast<size_t>(i)] * w + long_.left[static_cast<size_t>(n + i)] * (1 - w);
    }
    return out;
}

Buffer Silence(double seconds) { return Buffer(kRate, false, seconds); }

// ---- the sounds ---------------------------------------------------------------------------------

Buffer Button() {
    auto b = Silence(0.08);
    AddTone(b, 0, 0.08, 1400, 700, 0.6, [](double p) { return std::sin(kTwoPi * p); }, 0.001, 0.01, 60);
    AddNoise(b, 0, 0.012, 0.3, 0.6, 11, 0.0005, 0.008);
    return b;
}

Buffer Coins() {
    auto b = Silence(0.45);
    auto sq = [](double p) { return Square(p, 0.5); };
    AddTone(b, 0.00, 0.08, NoteHz(83), NoteHz(83), 0.3, sq, 0.002, 0.01);
    AddTone(b, 0.08, 0.37, NoteHz(88), NoteHz(88), 0.3, sq, 0.002, 0.2, 5);
    return b;
}

// The stings stay under a second: the sound player removes a one-shot's object after one.
Buffer Win() {
    auto b = Silence(0.95);
    auto brass = [](double p) { return 0.6 * Square(p, 0.4) + 0.4 * Triangle(p); };
    const int notes[4] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        double at = i * 0.12, len = i == 3 ? 0.95 - at : 0.13;
        AddTone(b, at, len, NoteHz(notes[i]), NoteHz(notes[i]), 0.22, brass, 0.004, i == 3 ? 0.35 : 0.02);
        AddTone(b, at, len, NoteHz(notes[i] - 12), NoteHz(notes[i] - 12), 0.16, Triangle, 0.004, i == 3 ? 0.35 : 0.03);
    }
    // The last note opens into a major chord with a sparkle on top.
    for (int note : {76, 79}) AddTone(b, 0.36, 0.59, NoteHz(note), NoteHz(note), 0.12, Triangle, 0.01, 0.35);
    for (int k = 0; k < 4; ++k)
        AddTone(b, 0.4 + 0.09 * k, 0.3, NoteHz(96 + (k % 2) * 4), NoteHz(96 + (k % 2) * 4), 0.06,
                [](double p) { return std::sin(kTwoPi * p); }, 0.002, 0.2, 9);
    return b;
}

Buffer Lost() {
    auto b = Silence(0.95);
    const int notes[4] = {67, 66, 65, 64};
    for (int i = 0; i < 4; ++i) {
        double at = i * 0.17, len = i == 3 ? 0.95 - at : 0.15;
        double hz = NoteHz(notes[i]);
        // A muted horn that sags on its last note.
        AddTone(b, at, len, hz, i == 3 ? hz * 0.94 : hz, 0.26, [](double p) { return 0.7 * Saw(p) + 0.3 * Triangle(p); },
                0.015, i == 3 ? 0.25 : 0.03);
        AddTone(b, at, len, hz / 2, i == 3 ? hz / 2 * 0.94 : hz / 2, 0.14, Triangle, 0.015, i == 3 ? 0.25 : 0.03);
    }
    return b;
}

// The engine as a firing pulse at 55 Hz (about 1,650 rpm of a four-cylinder); the game bends its
// pitch with the revolutions. Whole cycles only, so the loop joins without a seam, and each
// firing a little different so it rumbles instead of buzzing.
Buffer EngineLoop(bool underLoad) {
    constexpr int kCycle = 400;  // samples: 22050 / 400 = 55.125 Hz
    constexpr int kCycles = 55;
    auto b = Silence(static_cast<double>(kCycle * kCycles) / kRate);
    Noise jitter(underLoad ? 77 : 78), hiss(underLoad ? 79 : 80);
    double lp = 0, noiseLp = 0;
    // The filter runs over the loop twice and keeps the second pass, so it starts where it ends.
    for (int pass = 0; pass < 2; ++pass) {
        Noise cycleJitter(underLoad ? 77 : 78);
        for (int c = 0; c < kCycles; ++c) {
            double strength = 1 + 0.15 * cycleJitter.Next();
            for (int k = 0; k < kCycle; ++k) {
                double t = static_cast<double>(k) / kRate;
                double pulse = std::exp(-t * (underLoad ? 140 : 220)) * std::sin(kTwoPi * (underLoad ? 170 : 120) * t);
                double body = 0.5 * std::sin(kTwoPi * k / kCycle) + 0.25 * std::sin(2 * kTwoPi * k / kCycle + 0.5);
                double rasp = underLoad ? 0.35 * Saw(3.0 * k / kCycle) : 0.1 * Saw(2.0 * k / kCycle);
                noiseLp += 0.3 * (hiss.Next() - noiseLp);
                double x = strength * (pulse + body + rasp) + (underLoad ? 0.25 : 0.12) * noiseLp * std::exp(-t * 60);
                lp += (underLoad ? 0.35 : 0.2) * (x - lp);
                if (pass == 1) b.left[static_cast<size_t>(c * kCycle + k)] = 0.5 * lp;
            }
        }
    }
    (void)jitter;
    return b;
}

// Two tones, high and low, half a second each: whole cycles in each half so the loop is exact.
Buffer Siren() {
    auto b = Silence(1.0);
    double phase = 0, lp = 0;
    for (int i = 0; i < b.frames(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double hz = t < 0.5 ? 960 : 720;  // 480 and 360 whole cycles
        phase += hz / kRate;
        double x = 0.6 * Square(phase, 0.5) + 0.4 * Triangle(phase);
        lp += 0.25 * (x - lp);
        // Each change of tone is softened over a few milliseconds rather than clicking.
        double edge = std::min({1.0, std::abs(t - 0.5) / 0.004, t / 0.004, (1.0 - t) / 0.004});
        b.left[static_cast<size_t>(i)] = 0.45 * lp * (0.6 + 0.4 * edge);
    }
    return b;
}

// Tyres sliding: a squeal that wavers over hiss.
Buffer Screech() {
    return Loop(1.2, 0.2, [](Buffer& b) {
        double seconds = static_cast<double>(b.frames()) / kRate;
        Noise wobble(91);
        double phase = 0, drift = 0;
        for (int i = 0; i < b.frames(); ++i) {
            double t = static_cast<double>(i) / kRate;
            drift += 0.002 * (wobble.Next() - drift * 0.01);
            phase += (1850 + 120 * std::sin(kTwoPi * 6.3 * t) + 60 * drift) / kRate;
            b.left[static_cast<size_t>(i)] += 0.28 * (std::sin(kTwoPi * phase) + 0.3 * std::sin(2 * kTwoPi * phase));
        }
        AddNoise(b, 0, seconds, 0.35, 0.5, 92, 0, 0);
    });
}

// A collision: a low thud with a rattle of panels.
Buffer Thump() {
    auto b = Silence(0.45);
    AddTone(b, 0, 0.45, 110, 38, 0.8, [](double p) { return std::sin(kTwoPi * p); }, 0.001, 0.1, 9);
    AddNoise(b, 0, 0.12, 0.5, 0.25, 93, 0.0005, 0.08);
    AddNoise(b, 0.02, 0.2, 0.15, 0.7, 94, 0.001, 0.15);
    return b;
}

// The injured are aboard: three rising bell notes.
Buffer Pickup() {
    auto b = Silence(0.6);
    auto bell = [](double p) { return std::sin(kTwoPi * p) + 0.25 * std::sin(3 * kTwoPi * p); };
    const int notes[3] = {79, 84, 88};
    for (int i = 0; i < 3; ++i) AddTone(b, i * 0.08, 0.6 - i * 0.08, NoteHz(notes[i]), NoteHz(notes[i]), 0.3, bell, 0.002, 0.2, 6);
    return b;
}

// Delivered: a two-note chime in the win fanfare's key, so the two sound well together.
Buffer Delivery() {
    auto b = Silence(0.8);
    auto bell = [](double p) { return std::sin(kTwoPi * p) + 0.3 * std::sin(2 * kTwoPi * p); };
    AddTone(b, 0, 0.8, NoteHz(88), NoteHz(88), 0.28, bell, 0.002, 0.3, 4);
    AddTone(b, 0.15, 0.65, NoteHz(84), NoteHz(84), 0.28, bell, 0.002, 0.3, 4);
    return b;
}

// The countdown's last seconds: a dry wood-block tick.
Buffer Tick() {
    auto b = Silence(0.08);
    AddTone(b, 0, 0.08, 1700, 1500, 0.6, [](double p) { return std::sin(kTwoPi * p); }, 0.0005, 0.02, 70);
    AddNoise(b, 0, 0.01, 0.2, 0.7, 95, 0.0002, 0.008);
    return b;
}

Buffer EngineStart() {
    auto b = Silence(2.0);
    // Starter crank, then the engine catches and settles into idle.
    for (int i = 0; i < 4; ++i) AddTone(b, i * 0.14, 0.11, 45, 60, 0.35, Saw, 0.01, 0.03);
    AddTone(b, 0.56, 1.44, 40, 32, 0.5, Saw, 0.05, 0.3);
    AddTone(b, 0.56, 1.44, 80, 64, 0.2, [](double p) { return Square(p, 0.3); }, 0.05, 0.3);
    AddNoise(b, 0, 2.0, 0.25, 0.08, 7, 0.02, 0.3);
    return b;
}

Buffer Tap() {
    auto b = Silence(0.12);
    AddTone(b, 0, 0.12, 400, 950, 0.5, [](double p) { return std::sin(kTwoPi * p); }, 0.002, 0.04, 15);
    return b;
}

Buffer Water() {
    return Loop(2.0, 0.25, [](Buffer& b) {
        AddNoise(b, 0, static_cast<double>(b.frames()) / kRate, 0.7, 0.35, 21, 0, 0);
        AddNoise(b, 0, static_cast<double>(b.frames()) / kRate, 0.3, 0.05, 22, 0, 0);
    });
}

Buffer WaterStart() {
    auto b = Silence(0.4);
    AddNoise(b, 0, 0.4, 0.7, 0.35, 23, 0.25, 0.02);
    return b;
}

Buffer WaterHit(int variant) {
    auto b = Silence(0.15);
    double from = 1300 + 250 * variant;
    AddTone(b, 0, 0.15, from, from * 0.45, 0.45, [](double p) { return std::sin(kTwoPi * p); }, 0.001, 0.05, 25);
    AddNoise(b, 0, 0.04, 0.2, 0.5, 30 + static_cast<std::uint32_t>(variant), 0.001, 0.03);
    return b;
}

Buffer Fire() {
    return Loop(3.0, 0.3, [](Buffer& b) {
        double seconds = static_cast<double>(b.frames()) / kRate;
        AddNoise(b, 0, seconds, 0.45, 0.02, 41, 0, 0);  // the roar
        Noise pops(42);
        for (double t = 0.02; t < seconds - 0.03; t += 0.03 + 0.09 * (pops.Next() + 1) / 2)
            AddNoise(b, t, 0.006 + 0.01 * (pops.Next() + 1) / 2, 0.5 + 0.3 * pops.Next(), 0.7,
                     static_cast<std::uint32_t>(1000 + t * 1000), 0.0005, 0.004);
    });
}

Buffer Unlock() {
    auto b = Silence(0.5);
    auto sine = [](double p) { return std::sin(kTwoPi * p) + 0.3 * std::sin(2 * kTwoPi * p); };
    AddTone(b, 0.0, 0.2, NoteHz(79), NoteHz(79), 0.35, sine, 0.002, 0.05, 6);
    AddTone(b, 0.12, 0.38, NoteHz(86), NoteHz(86), 0.35, sine, 0.002, 0.2, 5);
    return b;
}

Buffer Wheel() {
    auto b = Silence(0.03);
    AddTone(b, 0, 0.03, 2200, 1800, 0.5, [](double p) { return Square(p, 0.5); }, 0.0005, 0.01, 120);
    return b;
}

// Wordless chatter: a saw through a wobbling pitch, a few syllables long.
Buffer Voice(int variant) {
    const int syllables = 3 + variant % 3;
    auto b = Silence(0.18 * syllables + 0.1);
    Noise pitch(static_cast<std::uint32_t>(60 + variant));
    for (int s = 0; s < syllables; ++s) {
        double hz = 220 + 60 * variant + 40 * pitch.Next();
        AddTone(b, s * 0.18, 0.15, hz, hz * (0.85 + 0.3 * (pitch.Next() + 1) / 2), 0.3,
                [](double p) { return 0.6 * Saw(p) + 0.4 * std::sin(3 * kTwoPi * p); }, 0.02, 0.05);
    }
    return b;
}

// ---- output -------------------------------------------------------------------------------------

bool Write(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    // Written beside and renamed, so a build stopped half-way leaves no torn file behind.
    auto partial = file;
    partial += ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(partial, file, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / "Sounds";
    // Made afresh: a sound that changed format or was dropped must not linger under its old name.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    struct Entry {
        const char* name;
        std::function<Buffer()> make;
        bool compressed = false;
    };
    const Entry sounds[] = {
        {"Button", Button},
        {"BGM", MenuTheme, true},
        {"DriveMusic", DriveTheme, true},
        {"Coins", Coins},
        {"Win", Win},
        {"Lost", Lost},
        {"defaultenginesounds/DefaultEngineStart", EngineStart},
        {"EngineIdle", [] { return EngineLoop(false); }},
        {"EngineLoad", [] { return EngineLoop(true); }},
        {"Siren", Siren},
        {"Screech", Screech},
        {"Thump", Thump},
        {"Pickup", Pickup},
        {"Delivery", Delivery},
        {"Tick", Tick},
        {"FDBtn", Tap},
        {"Water", Water},
        {"WaterStart", WaterStart},
        {"WaterHit1", [] { return WaterHit(0); }},
        {"WaterHit2", [] { return WaterHit(1); }},
        {"WaterHit3", [] { return WaterHit(2); }},
        {"Fire", Fire},
        {"Unlock", Unlock},
        {"Wheel", Wheel},
        {"Voice1", [] { return Voice(0); }},
        {"Voice2", [] { return Voice(1); }},
        {"Voice3", [] { return Voice(2); }},
        {"Voice4", [] { return Voice(3); }},
    };
    for (auto& sound : sounds) {
        Buffer made = sound.make();
        RemoveOffset(made);
        auto file = dir / (std::string(sound.name) + (sound.compressed ? ".ogg" : ".wav"));
        if (!Write(file, sound.compressed ? Ogg(made, 0.25f) : Wav(made))) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", file.string().c_str());
            return 1;
        }
    }
    return 0;
}
