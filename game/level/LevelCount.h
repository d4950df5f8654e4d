#pragma once
// Written by tools/levels/build_content.py from tools/levels/levels.json; edit that instead.
namespace game::LevelRun {

inline constexpr int kLevelCount = 10;

}  // namespace game::LevelRun
