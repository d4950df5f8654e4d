#pragma once
// Measuring what the game sounds like: levels of a stereo recording, how alike two stretches of
// it are, and by how much the pitch of one stretch stands above another's.
#include <cstdint>
#include <span>
#include <vector>

namespace enginetest {

struct Stereo {
    int rate = 44100;
    std::vector<float> left, right;  // -1..1
    static Stereo FromInterleaved(std::span<const std::int16_t> samples, int rate);
    Stereo Slice(double fromSeconds, double toSeconds) const;
    double seconds() const { return static_cast<double>(left.size()) / rate; }
};

struct Levels {
    double peakDbfs = -200;   // the loudest sample of either side
    double dcLeft = 0, dcRight = 0;  // mean, as a share of full scale
    // How different the sides are: RMS of left - right over RMS of left + right.
    double sideToMid = 0;
};
Levels Measure(const Stereo& sound);

// The highest normalised correlation between any two `windowSeconds` stretches of `sound` that
// lie at least `minLagSeconds` and at most `maxLagSeconds` apart, taking the sound as a loop.
// A copy of a stretch reads 1; music that only returns to a tune reads clearly less.
double StrongestRepeat(const Stereo& sound, double windowSeconds, double minLagSeconds, double maxLagSeconds);

// How many times higher the pitch of `higher` is than that of `lower`, from the shift that best
// lines up their spectra between `fromHz` and `toHz` on a logarithmic axis (a sound played
// faster has the same spectrum moved up).
double PitchRatio(const std::vector<float>& lower, const std::vector<float>& higher, int rate, double fromHz,
                  double toHz);

}  // namespace enginetest
