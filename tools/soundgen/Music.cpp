// The two themes. Each is a small arrangement written as chords and melodies per bar and played
// by a handful of synthesised instruments through a shared echo and reverb. Every note is nudged
// a little in time and strength from a seeded generator, so no bar sounds exactly like another
// and the loop (longer than a minute) is the only repeat a player hears.
#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

#include "tools/soundgen/Synth.h"

namespace soundgen {

namespace {

constexpr int kRate = 44100;

double LowPassCoefficient(double hz) { return 1 - std::exp(-kTwoPi * hz / kRate); }

struct MelodyNote {
    double beat;  // from the start of the phrase
    double beats;
    int midi;     // 0 = rest
};

// "E5/1 G5/0.5 r/0.5 F#4/2": note name and octave (or r), then its length in beats.
std::vector<MelodyNote> Phrase(const std::string& text) {
    static const std::map<char, int> kSteps{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    std::vector<MelodyNote> notes;
    std::istringstream words(text);
    double at = 0;
    for (std::string word; words >> word;) {
        auto slash = word.find('/');
        if (slash == std::string::npos) throw std::invalid_argument("note without a length: " + word);
        double beats = std::stod(word.substr(slash + 1));
        std::string name = word.substr(0, slash);
        int midi = 0;
        if (name != "r") {
            size_t i = 0;
            midi = kSteps.at(name[i++]);
            if (name[i] == '#') midi += 1, ++i;
            if (name[i] == 'b') midi -= 1, ++i;
            midi += 12 * (std::stoi(name.substr(i)) + 1);
        }
        notes.push_back({at, beats, midi});
        at += beats;
    }
    return notes;
}

std::vector<int> Chord(const std::string& name) {
    static const std::map<std::string, std::vector<int>> kChords{
        {"C", {60, 64, 67}},  {"Am", {57, 60, 64}}, {"F", {53, 57, 60}}, {"G", {55, 59, 62}},
        {"Em", {52, 55, 59}}, {"Dm", {50, 53, 57}}, {"E", {52, 56, 59}}, {"G7", {55, 59, 65}},
    };
    return kChords.at(name);
}

enum class Voice { Pad, Bell, Bass, Lead, Kick, Snare, Hat, OpenHat, Shaker };

// One arrangement being played into a buffer that runs on past its end by the tail; the tail is
// folded back onto the start so the loop joins exactly as it would sound going round.
class Song {
public:
    Song(double bpm, int bars, std::uint32_t seed)
        : beat_(60.0 / bpm), bars_(bars), noise_(seed), dry_(kRate, true, bars * 4 * beat_ + kTail),
          echo_(kRate, true, dry_.frames() / static_cast<double>(kRate)),
          room_(kRate, true, dry_.frames() / static_cast<double>(kRate)) {}

    double beatSeconds() const { return beat_; }

    // A note at `beat` (from the song's start) lasting `beats`; `echo` and `room` are how much of
    // it goes to the echo and the reverb.
    void Play(Voice voice, double beat, double beats, int midi, double velocity, double pan = 0, double echo = 0,
              double room = 0.2) {
        double onset = beat * beat_ + 0.006 * noise_.Next();
        double strength = velocity * (1 + 0.08 * noise_.Next());
        Render(voice, std::max(onset, 0.0), beats * beat_, midi ? NoteHz(midi) : 0, strength, pan, echo, room);
    }

    void Melody(Voice voice, double startBeat, const std::string& phrase, double velocity, int transpose = 0,
                double pan = 0, double echo = 0.25, double room = 0.25) {
        for (const auto& n : Phrase(phrase))
            if (n.midi) Play(voice, startBeat + n.beat, n.beats, n.midi + transpose, velocity, pan, echo, room);
    }

    Sound Finish(double peak) {
        Echo(0.75 * beat_, 0.38);
        Reverb();
        // Decaying kicks and plucks each leave a little offset behind, more where the drums play
        // than where they rest: a gentle high-pass below the lowest bass note takes it out as it
        // comes, not only on average over the loop.
        for (auto* channel : {&dry_.left, &dry_.right}) {
            const double r = 1 - kTwoPi * 20.0 / kRate;
            double previous = 0, y = 0;
            for (double& s : *channel) {
                y = s - previous + r * y;
                previous = s;
                s = y;
            }
        }
        const int n = static_cast<int>(std::lround(bars_ * 4 * beat_ * kRate));
        Sound out(kRate, true, n / static_cast<double>(kRate));
        for (int i = 0; i < dry_.frames(); ++i) {
            int at = i % n;  // what rings past the end is heard at the start of the next round
            out.left[static_cast<size_t>(at)] += dry_.left[static_cast<size_t>(i)];
            out.right[static_cast<size_t>(at)] += dry_.right[static_cast<size_t>(i)];
        }
        // No offset: a constant taken off every sample keeps the loop's join as it is.
        for (auto* channel : {&out.left, &out.right}) {
            double mean = 0;
            for (double s : *channel) mean += s;
            mean /= static_cast<double>(channel->size());
            for (double& s : *channel) s -= mean;
        }
        double highest = 0;
        for (size_t i = 0; i < out.left.size(); ++i) highest = std::max({highest, std::abs(out.left[i]), std::abs(out.right[i])});
        for (auto* channel : {&out.left, &out.right})
            for (double& s : *channel) s *= peak / highest;
        return out;
    }

private:
    static constexpr double kTail = 3.0;

    void Send(int i, double value, double pan, double echo, double room) {
        dry_.Add(i, value, pan);
        if (echo > 0) echo_.Add(i, value * echo, pan);
        if (room > 0) room_.Add(i, value * room, pan);
    }

    void Render(Voice voice, double onset, double length, double hz, double velocity, double pan, double echo,
                double room) {
        const int start = dry_.At(onset);
        auto run = [&](double seconds, auto&& sample) {
            int frames = dry_.At(seconds);
            for (int k = 0; k < frames; ++k) {
                double t = static_cast<double>(k) / kRate;
                sample(start + k, t, seconds);
            }
        };
        switch (voice) {
            case Voice::Pad: {
                // Three detuned saws per side, each side tuned a little differently: wide and soft.
                double release = 0.6, seconds = length + release;
                double lpL = 0, lpR = 0, a = LowPassCoefficient(1400);
                double phase[6] = {0.0, 0.31, 0.57, 0.13, 0.77, 0.41};
                const double cents[6] = {-9, 0, 6, -5, 3, 10};
                run(seconds, [&](int i, double t, double) {
                    double l = 0, r = 0;
                    for (int v = 0; v < 6; ++v) {
                        phase[v] += hz * std::pow(2.0, cents[v] / 1200) / kRate;
                        (v < 3 ? l : r) += Saw(phase[v]) / 3;
                    }
                    lpL += a * (l - lpL);
                    lpR += a * (r - lpR);
                    double env = velocity * Envelope(t, seconds, 0.35, release);
                    Send(i, env * lpL, -0.6, 0, room);
                    Send(i, env * lpR, 0.6, 0, room);
                });
                break;
            }
            case Voice::Bell: {
                double seconds = std::max(length, 0.2) + 1.2;
                run(seconds, [&](int i, double t, double s) {
                    double index = 2.2 * std::exp(-t * 4);
                    double v = std::sin(kTwoPi * hz * t + index * std::sin(kTwoPi * 2 * hz * t));
                    Send(i, velocity * v * std::exp(-t * 2.8) * Envelope(t, s, 0.002, 0.05), pan, echo, room);
                });
                break;
            }
            case Voice::Bass: {
                // A saw through a two-pole low-pass that closes after the pluck.
                double seconds = length * 0.92 + 0.05;
                double p = 0, y1 = 0, y2 = 0;
                run(seconds, [&](int i, double t, double s) {
                    p += hz / kRate;
                    double a = LowPassCoefficient(250 + 1500 * std::exp(-t * 9));
                    y1 += a * (Saw(p) - y1);
                    y2 += a * (y1 - y2);
                    double sub = 0.5 * std::sin(kTwoPi * p);
                    Send(i, velocity * (y2 + sub) * Envelope(t, s, 0.004, 0.04) * (0.75 + 0.25 * std::exp(-t * 3)), 0, 0,
                         room * 0.3);
                });
                break;
            }
            case Voice::Lead: {
                double seconds = length * 0.95 + 0.06;
                double p = 0, lp = 0, a = LowPassCoefficient(3200);
                run(seconds, [&](int i, double t, double s) {
                    double vibrato = t > 0.18 ? 0.22 * std::sin(kTwoPi * 5.5 * (t - 0.18)) * std::min(1.0, (t - 0.18) * 4) : 0;
                    p += hz * std::pow(2.0, vibrato / 12) / kRate;
                    double raw = 0.55 * Square(p, 0.32) + 0.45 * Triangle(p);
                    lp += a * (raw - lp);
                    Send(i, velocity * lp * Envelope(t, s, 0.012, 0.06), pan, echo, room);
                });
                break;
            }
            case Voice::Kick: {
                double p = 0;
                run(0.42, [&](int i, double t, double s) {
                    p += (45 + 95 * std::exp(-t * 28)) / kRate;
                    double click = t < 0.004 ? 0.3 * (1 - t / 0.004) : 0;
                    Send(i, velocity * (std::sin(kTwoPi * p) * std::exp(-t * 7.5) + click) * Envelope(t, s, 0.0005, 0.03), 0,
                         0, 0.05);
                });
                break;
            }
            case Voice::Snare: {
                double lp = 0, a = LowPassCoefficient(900);
                run(0.25, [&](int i, double t, double s) {
                    double x = noise_.Next();
                    lp += a * (x - lp);
                    double body = 0.45 * std::sin(kTwoPi * 185 * t) * std::exp(-t * 22);
                    Send(i, velocity * ((x - lp) * std::exp(-t * 17) + body) * Envelope(t, s, 0.0005, 0.02), pan, 0,
                         room);
                });
                break;
            }
            case Voice::Hat:
            case Voice::OpenHat:
            case Voice::Shaker: {
                double decay = voice == Voice::Hat ? 70 : voice == Voice::OpenHat ? 11 : 32;
                double attack = voice == Voice::Shaker ? 0.012 : 0.0005;
                double lp = 0, a = LowPassCoefficient(6000);
                run(voice == Voice::OpenHat ? 0.35 : 0.12, [&](int i, double t, double s) {
                    double x = noise_.Next();
                    lp += a * (x - lp);
                    Send(i, velocity * (x - lp) * std::exp(-t * decay) * Envelope(t, s, attack, 0.02), pan, 0, room * 0.5);
                });
                break;
            }
        }
    }

    // A ping-pong echo: each repeat jumps to the other side.
    void Echo(double seconds, double feedback) {
        const int d = dry_.At(seconds);
        std::vector<double> l(echo_.left), r(echo_.right);
        for (int i = d; i < echo_.frames(); ++i) {
            l[static_cast<size_t>(i)] += feedback * r[static_cast<size_t>(i - d)];
            r[static_cast<size_t>(i)] += feedback * l[static_cast<size_t>(i - d)];
        }
        for (int i = 0; i < dry_.frames(); ++i) {
            // The first repeat is a beat late on the right, so the echo itself is stereo.
            int from = i - d;
            if (from < 0) continue;
            dry_.left[static_cast<size_t>(i)] += 0.5 * r[static_cast<size_t>(from)];
            dry_.right[static_cast<size_t>(i)] += 0.5 * l[static_cast<size_t>(from)];
        }
    }

    // A small room: four damped combs and two all-passes per side, tuned apart for width.
    void Reverb() {
        auto side = [&](const std::vector<double>& in, int spread) {
            const int combs[4] = {1557, 1617, 1491, 1422};
            const int passes[2] = {556, 225};
            std::vector<double> out(in.size(), 0.0);
            for (int c : combs) {
                int d = c + spread;
                std::vector<double> line(static_cast<size_t>(d), 0.0);
                double damp = 0;
                for (size_t i = 0; i < in.size(); ++i) {
                    double& slot = line[i % static_cast<size_t>(d)];
                    double y = slot;
                    damp += 0.45 * (y - damp);
                    slot = in[i] + 0.8 * damp;
                    out[i] += y / 4;
                }
            }
            for (int p : passes) {
                int d = p + spread / 2;
                std::vector<double> line(static_cast<size_t>(d), 0.0);
                for (size_t i = 0; i < out.size(); ++i) {
                    double& slot = line[i % static_cast<size_t>(d)];
                    double delayed = slot;
                    double x = out[i];
                    slot = x + 0.5 * delayed;
                    out[i] = delayed - 0.5 * x;
                }
            }
            return out;
        };
        auto l = side(room_.left, 0);
        auto r = side(room_.right, 23);
        for (size_t i = 0; i < l.size(); ++i) {
            dry_.left[i] += 0.9 * l[i];
            dry_.right[i] += 0.9 * r[i];
        }
    }

    double beat_;
    int bars_;
    Noise noise_;
    Sound dry_, echo_, room_;
};

// Broken chords on the bell in eighths: up, then down again.
void Arpeggio(Song& song, double bar, const std::string& chord, double velocity, int octave = 12) {
    auto notes = Chord(chord);
    const int order[8] = {0, 1, 2, 3, 2, 1, 0, 1};
    for (int k = 0; k < 8; ++k) {
        int note = order[k] == 3 ? notes[0] + 12 : notes[static_cast<size_t>(order[k])];
        song.Play(Voice::Bell, bar * 4 + k * 0.5, 0.5, note + octave, velocity * (k % 2 ? 0.75 : 1.0), k % 2 ? 0.45 : -0.45,
                  0.2, 0.3);
    }
}

void PadChord(Song& song, double bar, const std::string& chord, double velocity, double bars = 1) {
    for (int note : Chord(chord)) song.Play(Voice::Pad, bar * 4, 4 * bars - 0.1, note, velocity, 0, 0, 0.35);
}

}  // namespace

// Easy-going, 100 beats a minute in C major: bells and pads, a singing lead, brushed drums.
Sound MenuTheme() {
    constexpr int kBars = 28;
    Song song(100, kBars, 0x6d656e75);
    const char* progression[kBars] = {
        "C", "Am", "F", "G",   "C", "Am", "F", "G",   "C",  "Am", "F", "G", "F", "G",
        "Em", "Am", "Dm", "G", "C", "Am", "F", "C",   "Dm", "G",  "C", "Am", "F", "G",
    };
    const std::string melodyA = "E5/1 G5/1 C6/1.5 B5/0.5 A5/1 E5/1 C5/2 F5/1 A5/1 C6/1 A5/1 G5/1.5 F5/0.5 E5/1 D5/1";
    const std::string melodyA2 = "E5/1 G5/1 C6/1.5 D6/0.5 C6/1 A5/1 E5/2 F5/1 A5/1 C6/1 D6/1 B5/1 D6/1 G5/2";
    const std::string melodyB = "A5/1.5 G5/0.5 F5/1 E5/1 D5/1 E5/1 F5/1 G5/1 G5/1.5 E5/0.5 B4/2 C5/1 E5/1 A5/2";
    const std::string melodyB2 = "F5/1 E5/1 D5/1 A5/1 G5/2 F5/1 D5/1 E5/1 G5/1 C6/2 A5/3 r/1";
    const std::string counter = "C6/2 A5/2 G5/2 E5/2 F5/2 D5/2 B5/2 G5/1 D6/1";

    for (int bar = 0; bar < kBars; ++bar) {
        const std::string chord = progression[bar];
        bool intro = bar < 4, breakdown = bar >= 20 && bar < 24;
        PadChord(song, bar, chord, intro || breakdown ? 0.16 : 0.11);
        Arpeggio(song, bar, chord, intro || breakdown ? 0.16 : 0.09);
        if (!intro) {
            // Bass: the root with a push before the third beat and a lift to the octave.
            int root = Chord(chord)[0] - 24;
            double bassVelocity = breakdown ? 0.22 : 0.34;
            song.Play(Voice::Bass, bar * 4 + 0, 1.5, root, bassVelocity);
            song.Play(Voice::Bass, bar * 4 + 1.5, 0.5, root + 7, bassVelocity * 0.8);
            song.Play(Voice::Bass, bar * 4 + 2, 1.5, root, bassVelocity);
            song.Play(Voice::Bass, bar * 4 + 3.5, 0.5, root + (bar % 2 ? 12 : 10), bassVelocity * 0.8);
        }
        for (int e = 0; e < 8; ++e) {
            double at = bar * 4 + e * 0.5;
            song.Play(Voice::Shaker, at, 0.5, 0, (e % 2 ? 0.05 : 0.08) * (intro ? 0.6 : 1.0), 0.3);
            if (intro || breakdown) continue;
            if (e == 0 || e == 4 || (e == 5 && bar % 4 == 3)) song.Play(Voice::Kick, at, 1, 0, 0.55);
            if (e == 2 || e == 6) song.Play(Voice::Snare, at, 1, 0, 0.2, -0.1);
            song.Play(Voice::Hat, at + 0.25, 0.25, 0, 0.06, 0.35);
        }
    }
    // Back into the intro: a short snare run at the very end.
    for (int s = 0; s < 8; ++s) song.Play(Voice::Snare, (kBars - 1) * 4 + 2 + s * 0.25, 0.25, 0, 0.08 + 0.02 * s, -0.1);

    song.Melody(Voice::Lead, 4 * 4, melodyA, 0.2, 0, 0.1);
    song.Melody(Voice::Lead, 8 * 4, melodyA2, 0.2, 0, 0.1);
    song.Melody(Voice::Lead, 12 * 4, melodyB, 0.2, 0, -0.1);
    song.Melody(Voice::Lead, 16 * 4, melodyB2, 0.2, 0, -0.1);
    song.Melody(Voice::Bell, 20 * 4, counter, 0.2, 0, 0.2, 0.35, 0.4);
    song.Melody(Voice::Lead, 24 * 4, melodyA, 0.19, 0, 0.1);
    song.Melody(Voice::Bell, 24 * 4, melodyA, 0.1, 12, -0.3, 0.3, 0.4);
    return song.Finish(0.5);
}

// Urgent, 124 beats a minute in A minor: four-on-the-floor, a driving bass in eighths and a lead
// riff that comes back higher and fuller.
Sound DriveTheme() {
    constexpr int kBars = 36;
    Song song(124, kBars, 0x64726976);
    const char* progression[kBars] = {
        "Am", "F", "C",  "G",  "Am", "F", "C",  "G",  "Am", "F",  "C",  "G",
        "F",  "G", "Em", "Am", "Dm", "Am", "F", "E",  "Am", "Am", "F",  "G",
        "Am", "F", "C",  "G",  "F",  "G", "Em", "Am", "Dm", "F",  "G",  "E",
    };
    const std::string riff = "A4/0.5 C5/0.5 E5/0.5 A5/1 G5/0.5 E5/1 F5/0.5 E5/0.5 C5/0.5 A4/1 C5/0.5 F5/1 "
                             "E5/0.5 G5/0.5 C6/1 B5/0.5 G5/0.5 E5/1 D5/0.5 G5/0.5 B5/1 A5/0.5 G5/0.5 D5/1";
    const std::string riff2 = "A4/0.5 C5/0.5 E5/0.5 A5/1 B5/0.5 C6/1 A5/0.5 G5/0.5 F5/0.5 C5/1 F5/0.5 A5/1 "
                              "G5/0.5 E5/0.5 G5/1 C6/0.5 E6/0.5 D6/1 B5/1 D6/1 B5/0.5 G5/0.5 D5/1";
    const std::string melodyB = "C6/1.5 A5/0.5 F5/2 D6/1.5 B5/0.5 G5/2 B5/1 G5/1 E5/1 G5/1 A5/4";
    const std::string melodyC = "F5/1 A5/1 D6/1 C6/1 C6/1 B5/0.5 A5/0.5 E5/2 A5/1 C6/1 F6/1 E6/1 D6/1 B5/1 G#5/2";

    for (int bar = 0; bar < kBars; ++bar) {
        const std::string chord = progression[bar];
        bool breakdown = bar >= 20 && bar < 24, busy = (bar >= 12 && bar < 20) || bar >= 28;
        int root = Chord(chord)[0] - 24;
        if (bar < 4 || breakdown || (bar >= 12 && bar < 16) || bar >= 32) PadChord(song, bar, chord, breakdown ? 0.15 : 0.09);
        if ((bar >= 8 && bar < 12) || bar >= 32) Arpeggio(song, bar, chord, 0.08, 12);
        for (int e = 0; e < 8; ++e) {
            double at = bar * 4 + e * 0.5;
            // Eighths on the bass, the octave on every other off-beat.
            double bassVelocity = (breakdown ? 0.2 : 0.3) * (e % 2 ? 0.8 : 1.0);
            song.Play(Voice::Bass, at, 0.5, root + (e % 4 == 3 ? 12 : 0), bassVelocity);
            if (breakdown) {
                if (e == 0 || e == 4) song.Play(Voice::Kick, at, 1, 0, 0.45);
                continue;
            }
            if (e % 2 == 0) song.Play(Voice::Kick, at, 1, 0, 0.6);
            if (e == 2 || e == 6) song.Play(Voice::Snare, at, 1, 0, 0.3, -0.1);
            song.Play(e % 2 && bar >= 24 ? Voice::OpenHat : Voice::Hat, at, 0.5, 0, e % 2 ? 0.08 : 0.05, 0.35);
            if (busy) song.Play(Voice::Hat, at + 0.25, 0.25, 0, 0.04, 0.4);
        }
    }
    // The breakdown builds back up with a snare roll.
    for (int s = 0; s < 16; ++s) song.Play(Voice::Snare, 23 * 4 + s * 0.25, 0.25, 0, 0.05 + 0.015 * s, -0.1);
    for (int s = 0; s < 8; ++s) song.Play(Voice::Snare, (kBars - 1) * 4 + 2 + s * 0.25, 0.25, 0, 0.1 + 0.02 * s, -0.1);

    song.Melody(Voice::Lead, 4 * 4, riff, 0.18, 0, 0.15, 0.2);
    song.Melody(Voice::Lead, 8 * 4, riff2, 0.18, 0, 0.15, 0.2);
    song.Melody(Voice::Lead, 12 * 4, melodyB, 0.19, 0, -0.1, 0.3);
    song.Melody(Voice::Lead, 16 * 4, melodyC, 0.19, 0, -0.1, 0.3);
    song.Melody(Voice::Bell, 20 * 4, "A5/2 E5/2 C6/2 A5/2 F5/2 A5/2 D6/2 B5/2", 0.16, 0, 0.3, 0.4, 0.4);
    song.Melody(Voice::Lead, 24 * 4, riff, 0.17, 12, 0.15, 0.25);
    song.Melody(Voice::Lead, 24 * 4, riff, 0.1, 0, -0.4, 0.1);
    song.Melody(Voice::Lead, 28 * 4, melodyB, 0.19, 0, -0.1, 0.3);
    song.Melody(Voice::Bell, 28 * 4, melodyB, 0.08, 12, 0.4, 0.3);
    return song.Finish(0.5);
}

}  // namespace soundgen
