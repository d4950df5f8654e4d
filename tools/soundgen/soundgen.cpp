// Synthesises every sound of the game as 16-bit mono WAV: soundgen OUTPUT_DIR
//
// The game ships no recorded audio; these are made at build time from a few oscillators, noise
// and envelopes. Output is the same byte for byte on every run (own noise generator, no clock).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kTwoPi = 2 * std::numbers::pi;

using Buffer = std::vector<double>;  // -1..1

int Samples(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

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

double Square(double phase, double duty = 0.5) { return std::fmod(phase, 1.0) < duty ? 1.0 : -1.0; }
double Triangle(double phase) {
    double p = std::fmod(phase, 1.0);
    return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
}
double Saw(double phase) { return 2 * std::fmod(phase, 1.0) - 1; }

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Attack and release ramps so that no note starts or stops with a click.
double Envelope(int i, int n, double attack, double release) {
    double t = static_cast<double>(i) / kRate, left = static_cast<double>(n - i) / kRate;
    double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    double r = release > 0 ? std::min(1.0, left / release) : 1.0;
    return a * r;
}

// Adds a tone of `seconds` at `at` seconds, with a pitch that glides from `fromHz` to `toHz`.
void AddTone(Buffer& out, double at, double seconds, double fromHz, double toHz, double gain,
             const std::function<double(double)>& wave, double attack = 0.005, double release = 0.02,
             double decay = 0) {
    int start = Samples(at), n = Samples(seconds);
    double phase = 0;
    for (int i = 0; i < n && start + i < static_cast<int>(out.size()); ++i) {
        double k = static_cast<double>(i) / n;
        phase += (fromHz + (toHz - fromHz) * k) / kRate;
        double amp = gain * Envelope(i, n, attack, release) * (decay > 0 ? std::exp(-decay * i / kRate) : 1.0);
        out[static_cast<size_t>(start + i)] += amp * wave(phase);
    }
}

// One-pole low-pass over white noise: spray and hiss.
void AddNoise(Buffer& out, double at, double seconds, double gain, double smoothing, std::uint32_t seed,
              double attack = 0.01, double release = 0.05) {
    Noise noise(seed);
    int start = Samples(at), n = Samples(seconds);
    double y = 0;
    for (int i = 0; i < n && start + i < static_cast<int>(out.size()); ++i) {
        y += (noise.Next() - y) * smoothing;
        out[static_cast<size_t>(start + i)] += gain * Envelope(i, n, attack, release) * y;
    }
}

// A loop of `seconds` that joins without a seam: the material runs past the end, and that
// overhang is faded into the start.
Buffer Loop(double seconds, double overlap, const std::function<void(Buffer&)>& fill) {
    int n = Samples(seconds), fade = Samples(overlap);
    Buffer long_(static_cast<size_t>(n + fade), 0.0);
    fill(long_);
    Buffer out(long_.begin(), long_.begin() + n);
    for (int i = 0; i < fade; ++i) {
        double w = static_cast<double>(i) / fade;
        out[static_cast<size_t>(i)] = long_[static_cast<size_t>(i)] * w + long_[static_cast<size_t>(n + i)] * (1 - w);
    }
    return out;
}

Buffer Silence(double seconds) { return Buffer(static_cast<size_t>(Samples(seconds)), 0.0); }

// ---- the sounds ---------------------------------------------------------------------------------

Buffer Button() {
    auto b = Silence(0.08);
    AddTone(b, 0, 0.08, 1400, 700, 0.6, [](double p) { return std::sin(kTwoPi * p); }, 0.001, 0.01, 60);
    AddNoise(b, 0, 0.012, 0.3, 0.6, 11, 0.0005, 0.008);
    return b;
}

// 120 beats a minute, four bars of four: C, G, A minor, F. Square lead, triangle bass.
Buffer Theme() {
    constexpr double beat = 0.5;
    const int roots[4] = {48, 43, 45, 41};  // C3 G2 A2 F2
    const int melody[32] = {72, 76, 79, 76, 74, 72, 74, 76,   // C
                            74, 71, 67, 71, 74, 76, 74, 71,   // G
                            72, 76, 81, 79, 76, 74, 72, 76,   // Am
                            77, 76, 74, 72, 74, 76, 79, 77};  // F
    auto b = Silence(16 * beat);
    for (int i = 0; i < 32; ++i) {
        double hz = NoteHz(melody[i]);
        AddTone(b, i * beat / 2, beat / 2 * 0.9, hz, hz, 0.22, [](double p) { return Square(p, 0.25); }, 0.004, 0.03, 2.5);
    }
    for (int bar = 0; bar < 4; ++bar) {
        for (int q = 0; q < 4; ++q) {
            int note = roots[bar] + (q % 2 ? 7 : 0);  // root and fifth
            double hz = NoteHz(note);
            AddTone(b, (bar * 4 + q) * beat, beat * 0.85, hz, hz, 0.35, Triangle, 0.005, 0.05);
        }
    }
    // A light hat on the off-beats keeps it moving.
    for (int i = 0; i < 16; ++i) AddNoise(b, i * beat + beat / 2, 0.03, 0.08, 0.9, 100 + i, 0.001, 0.02);
    return b;
}

Buffer Coins() {
    auto b = Silence(0.45);
    auto sq = [](double p) { return Square(p, 0.5); };
    AddTone(b, 0.00, 0.08, NoteHz(83), NoteHz(83), 0.3, sq, 0.002, 0.01);
    AddTone(b, 0.08, 0.37, NoteHz(88), NoteHz(88), 0.3, sq, 0.002, 0.2, 5);
    return b;
}

Buffer Win() {
    auto b = Silence(0.95);
    const int notes[4] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        double len = i == 3 ? 0.47 : 0.14;
        AddTone(b, i * 0.16, len, NoteHz(notes[i]), NoteHz(notes[i]), 0.3, [](double p) { return Square(p, 0.5); }, 0.003,
                i == 3 ? 0.25 : 0.02);
        AddTone(b, i * 0.16, len, NoteHz(notes[i] - 12), NoteHz(notes[i] - 12), 0.2, Triangle, 0.003, 0.05);
    }
    return b;
}

Buffer Lost() {
    auto b = Silence(1.0);
    const int notes[4] = {67, 66, 65, 64};
    for (int i = 0; i < 4; ++i) {
        double len = i == 3 ? 0.46 : 0.16;
        double hz = NoteHz(notes[i]);
        AddTone(b, i * 0.18, len, hz, i == 3 ? hz * 0.94 : hz, 0.3, Saw, 0.01, i == 3 ? 0.3 : 0.03);
    }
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
        AddNoise(b, 0, static_cast<double>(b.size()) / kRate, 0.7, 0.35, 21, 0, 0);
        AddNoise(b, 0, static_cast<double>(b.size()) / kRate, 0.3, 0.05, 22, 0, 0);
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
        double seconds = static_cast<double>(b.size()) / kRate;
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

void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
}
void PutU16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

std::string Wav(const Buffer& samples) {
    double peak = 0;
    for (double s : samples) peak = std::max(peak, std::abs(s));
    double gain = peak > 0.95 ? 0.95 / peak : 1.0;  // never clip
    std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    PutU32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, 1);  // mono
    PutU32(out, kRate);
    PutU32(out, kRate * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    out += "data";
    PutU32(out, dataBytes);
    for (double s : samples) {
        auto v = static_cast<std::int16_t>(std::lround(std::clamp(s * gain, -1.0, 1.0) * 32767));
        PutU16(out, static_cast<std::uint16_t>(v));
    }
    return out;
}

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
    struct Entry {
        const char* name;
        std::function<Buffer()> make;
    };
    const Entry sounds[] = {
        {"Button", Button},
        {"BGM", Theme},
        {"BGMusic", Theme},
        {"Coins", Coins},
        {"Win", Win},
        {"Lost", Lost},
        {"EngineStart", EngineStart},
        {"defaultenginesounds/DefaultEngineStart", EngineStart},
        {"Tap", Tap},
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
        auto file = dir / (std::string(sound.name) + ".wav");
        if (!Write(file, Wav(sound.make()))) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", file.string().c_str());
            return 1;
        }
    }
    return 0;
}
