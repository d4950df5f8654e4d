/*
 * Measures properties of recorded or generated sound: levels, how strongly a stretch repeats, and
 * the pitch ratio between two sounds. Samples enter through FromInterleaved as separate left and
 * right channels of equal length, which Slice can cut and Measure and StrongestRepeat read.
 * StrongestRepeat and PitchRatio both rest on the same in-place Fft, the first to correlate and
 * the second, through Spectrum, to compare the shape of two spectra. Nothing is kept between
 * calls.
 */
#include "tests/engine/audio/SoundAnalysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace enginetest {

namespace {

using Complex = std::complex<double>;

// Radix-2 transform in place; the size must be a power of two, which callers ensure through
// PowerOfTwo or a fixed frame size.
void Fft(std::vector<Complex>& a, bool inverse) {
    const size_t n = a.size();
    // Puts the values in bit-reversed order, with j counting as i does but from the top bit down.
    // For n = 8, i = 1 gives j = 4 and they are swapped; at i = 4, j is 1, and i < j keeps the
    // pair from being swapped back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        double angle = 2 * std::numbers::pi / static_cast<double>(len) * (inverse ? 1 : -1);
        Complex step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            Complex w(1);
            for (size_t k = 0; k < len / 2; ++k) {
                Complex u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
    // Dividing by n here makes a forward transform followed by an inverse one return the original
    // values.
    if (inverse)
        for (auto& x : a) x /= static_cast<double>(n);
}

// Smallest power of two not below n: 5 gives 8, 8 stays 8, and 0 gives 1.
size_t PowerOfTwo(size_t n) {
    size_t p = 1;
    while (p < n) p <<= 1;
    return p;
}

// Magnitudes of a Hann-windowed stretch, averaged over frames of `frame` samples.
std::vector<double> Spectrum(const std::vector<float>& x, size_t frame) {
    // Half the bins are enough, because the spectrum of a real signal mirrors itself in the upper
    // half.
    std::vector<double> sum(frame / 2, 0.0);
    int count = 0;
    // Frames overlap by half, so what one window fades out the next has near its middle. A tail
    // shorter than a frame is left out: 20000 samples at a frame of 8192 give three frames.
    for (size_t at = 0; at + frame <= x.size(); at += frame / 2, ++count) {
        std::vector<Complex> a(frame);
        for (size_t i = 0; i < frame; ++i)
            a[i] = x[at + i] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(frame)));
        Fft(a, false);
        for (size_t i = 0; i < frame / 2; ++i) sum[i] += std::abs(a[i]);
    }
    // A signal shorter than one frame leaves count at 0; dividing by 1 instead then returns zeros.
    for (auto& s : sum) s /= std::max(count, 1);
    return sum;
}

}  // namespace

Stereo Stereo::FromInterleaved(std::span<const std::int16_t> samples, int rate) {
    Stereo s;
    s.rate = rate;
    // A last sample without a partner is dropped, so both channels have the same length.
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        s.left.push_back(samples[i] / 32768.0f);
        s.right.push_back(samples[i + 1] / 32768.0f);
    }
    return s;
}

Stereo Stereo::Slice(double fromSeconds, double toSeconds) const {
    Stereo s;
    s.rate = rate;
    auto from = std::min(left.size(), static_cast<size_t>(std::max(0.0, fromSeconds) * rate));
    // Bounding the end by from as well as by the length makes a reversed range empty and cuts one
    // that runs past the end. In a 2 s sound, 1.5 to 9 gives the last half second.
    auto to = std::clamp(static_cast<size_t>(std::max(0.0, toSeconds) * rate), from, left.size());
    s.left.assign(left.begin() + static_cast<long>(from), left.begin() + static_cast<long>(to));
    s.right.assign(right.begin() + static_cast<long>(from), right.begin() + static_cast<long>(to));
    return s;
}

Levels Measure(const Stereo& sound) {
    Levels levels;
    double peak = 0, sumL = 0, sumR = 0, side = 0, mid = 0;
    for (size_t i = 0; i < sound.left.size(); ++i) {
        double l = sound.left[i], r = sound.right[i];
        peak = std::max({peak, std::abs(l), std::abs(r)});
        sumL += l, sumR += r;
        side += (l - r) * (l - r), mid += (l + r) * (l + r);
    }
    double n = std::max<double>(1, static_cast<double>(sound.left.size()));
    // Full scale is 0 dB and half scale about -6; silence, whose logarithm is not finite, reads as
    // -200.
    levels.peakDbfs = peak > 0 ? 20 * std::log10(peak) : -200;
    levels.dcLeft = sumL / n, levels.dcRight = sumR / n;
    // 0 for identical channels and 1 for a sound on one side alone. The sums need no division by
    // n, as it would cancel out.
    levels.sideToMid = mid > 0 ? std::sqrt(side / mid) : 0;
    return levels;
}

// Compares windows of the sound with every other place in it and returns the best normalised
// match: near 1 for a copy, even a louder or softer one, and 0 if nothing matches or the sound is
// shorter than two windows.
double StrongestRepeat(const Stereo& sound, double windowSeconds, double minLagSeconds, double maxLagSeconds) {
    // Mono at an eighth of the rate is plenty to tell a copied bar from a new one.
    constexpr int kDecimate = 8;
    const double rate = static_cast<double>(sound.rate) / kDecimate;
    std::vector<double> x;
    for (size_t i = 0; i + kDecimate <= sound.left.size(); i += kDecimate) {
        double s = 0;
        for (int k = 0; k < kDecimate; ++k) s += sound.left[i + static_cast<size_t>(k)] + sound.right[i + static_cast<size_t>(k)];
        x.push_back(s);
    }
    const size_t n = x.size(), w = static_cast<size_t>(windowSeconds * rate);
    if (w == 0 || n < 2 * w) return 0;
    const size_t minLag = static_cast<size_t>(minLagSeconds * rate);
    const size_t maxLag = std::min(n - 1, static_cast<size_t>(maxLagSeconds * rate));
    // Round the loop: the signal followed by its own start, so stretches across the join count.
    std::vector<double> loop(x);
    loop.insert(loop.end(), x.begin(), x.begin() + static_cast<long>(w));
    // Running sums of squares: energy[b] - energy[a] is the energy of samples a to b - 1, found
    // without summing them again for each position.
    std::vector<double> energy(loop.size() + 1, 0.0);
    for (size_t i = 0; i < loop.size(); ++i) energy[i + 1] = energy[i] + loop[i] * loop[i];

    // The transform correlates in a circle; zeros up to this size keep a window placed at any q
    // below n from running off the end into the start.
    const size_t size = PowerOfTwo(loop.size() + w);
    std::vector<Complex> whole(size);
    for (size_t i = 0; i < loop.size(); ++i) whole[i] = loop[i];
    Fft(whole, false);

    double strongest = 0;
    for (size_t start = 0; start + w <= n; start += w / 2) {
        double own = energy[start + w] - energy[start];
        // A nearly silent window would mean dividing by almost nothing and could score high by
        // chance.
        if (own <= 1e-9) continue;
        std::vector<Complex> a(size);
        for (size_t i = 0; i < w; ++i) a[i] = loop[start + i];
        Fft(a, false);
        for (size_t i = 0; i < size; ++i) a[i] = whole[i] * std::conj(a[i]);
        Fft(a, true);  // a[q] = sum over i of loop[q + i] * window[i]
        for (size_t q = 0; q < n; ++q) {
            size_t lag = q > start ? q - start : start - q;
            // The shorter way round counts: with n = 100, positions 10 and 95 are 85 apart one way
            // and 15 the other, so the lag is 15.
            lag = std::min(lag, n - lag);  // round the loop either way
            if (lag < minLag || lag > maxLag) continue;
            double other = energy[q + w] - energy[q];
            if (other <= 1e-9) continue;
            strongest = std::max(strongest, a[q].real() / std::sqrt(own * other));
        }
    }
    return strongest;
}

// On a logarithmic frequency axis a change of pitch is a plain shift, so the ratio comes from the
// shift at which the two spectra match best.
double PitchRatio(const std::vector<float>& lower, const std::vector<float>& higher, int rate, double fromHz,
                  double toHz) {
    constexpr size_t kFrame = 8192;
    auto a = Spectrum(lower, kFrame), b = Spectrum(higher, kFrame);
    // Resampled onto 48 steps an octave; the ratio is 2^(best shift / 48).
    constexpr int kPerOctave = 48;
    const int steps = static_cast<int>(std::log2(toHz / fromHz) * kPerOctave);
    auto onLog = [&](const std::vector<double>& spectrum) {
        std::vector<double> out(static_cast<size_t>(steps));
        for (int i = 0; i < steps; ++i) {
            double hz = fromHz * std::pow(2.0, static_cast<double>(i) / kPerOctave);
            // Bins are rate / 8192 Hz apart. At 44100, 440 Hz falls on bin 81.73, so the value is
            // blended from bins 81 and 82.
            double bin = hz * kFrame / rate;
            auto k = static_cast<size_t>(bin);
            double f = bin - static_cast<double>(k);
            double v = k + 1 < spectrum.size() ? spectrum[k] * (1 - f) + spectrum[k + 1] * f : 0;
            // The small addend keeps the logarithm finite where the spectrum is zero.
            out[static_cast<size_t>(i)] = std::log(v + 1e-6);
        }
        // Only the shape counts, not the loudness.
        double mean = 0;
        for (double v : out) mean += v;
        mean /= static_cast<double>(out.size());
        for (double& v : out) v -= mean;
        return out;
    };
    auto la = onLog(a), lb = onLog(b);
    int best = 0;
    double bestScore = -1e300;
    // Two octaves either way, so the result lies between 0.25 and 4.
    for (int shift = -2 * kPerOctave; shift <= 2 * kPerOctave; ++shift) {
        double score = 0;
        int count = 0;
        for (int i = 0; i < steps; ++i) {
            int j = i + shift;
            if (j < 0 || j >= steps) continue;
            score += la[static_cast<size_t>(i)] * lb[static_cast<size_t>(j)];
            ++count;
        }
        // With less than half the range overlapping, a few steps that happen to agree could win.
        // The rest are averaged, so that a longer overlap has no advantage.
        if (count < steps / 2) continue;
        score /= count;
        if (score > bestScore) bestScore = score, best = shift;
    }
    // A best shift of 48 gives 2, an octave, and 28 gives about 1.5; neighbouring results differ
    // by some 1.5 percent.
    return std::pow(2.0, static_cast<double>(best) / kPerOctave);
}

}  // namespace enginetest
