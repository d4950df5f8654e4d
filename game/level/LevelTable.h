#pragma once
// Written by tools/levels/build_content.py from tools/levels/levels.json; edit that instead.
#include <array>

namespace game::LevelRun {

inline constexpr int kLevelCount = 10;

// Seconds of game time from the level scene's load; index i belongs to level i + 1.
inline constexpr std::array<float, kLevelCount> kTimeLimits = {130, 130, 130, 130, 200, 200, 100, 100, 50, 50};

}  // namespace game::LevelRun
