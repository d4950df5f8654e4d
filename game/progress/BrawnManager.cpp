#include "game/progress/BrawnManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"

namespace game {

namespace {

// A reward on top of a huge balance stops at the largest count instead of wrapping round to a
// negative one; the stored value keeps its 32-bit form.
int Saturated(std::int64_t sum) {
    return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

BrawnManager& BrawnManager::Instance() { return engine::Engine::Current().Service<BrawnManager>(); }

BrawnManager::BrawnManager(engine::Engine& engine) : engine_(engine) {}

void BrawnManager::StoreInt(const std::string& key, int value) {
    auto& prefs = engine_.prefs();
    prefs.SetInt(key, value);
    prefs.Save();
}

int BrawnManager::Coins() {
    if (coins == 0) coins = engine_.prefs().GetInt(CoinsPPName);
    return coins;
}

void BrawnManager::Coins(int value) {
    coins = value;
    StoreInt(CoinsPPName, coins);
}

void BrawnManager::AddCoins(int coinsNum) { Coins(Saturated(std::int64_t{Coins()} + coinsNum)); }

void BrawnManager::DelCoins(int coinsNum) { Coins(Saturated(std::int64_t{Coins()} - coinsNum)); }

int BrawnManager::Brawns() {
    if (brawns == -1) brawns = engine_.prefs().GetInt(BrawnsPPName);
    return brawns;
}

void BrawnManager::Brawns(int value) {
    brawns = value;
    StoreInt(BrawnsPPName, brawns);
}

void BrawnManager::AddBrawnByTime(int brawnNum) {
    // Up to the cap and never past it, so a longer absence never gives less than a shorter one;
    // stamina a reward already lifted above the cap is left where it is.
    const int current = Brawns();
    if (current >= BrawnsMax || brawnNum <= 0) return;
    Brawns(std::min<std::int64_t>(BrawnsMax, std::int64_t{current} + brawnNum));
}

void BrawnManager::AddBrawns(int brawnNum) { Brawns(Saturated(std::int64_t{Brawns()} + brawnNum)); }

const std::string& BrawnManager::GetBrawnsTime() {
    if (getBrawnsTime.empty()) getBrawnsTime = engine_.prefs().GetString(BrawnsTimePPName);
    return getBrawnsTime;
}

void BrawnManager::GetBrawnsTime(const std::string& value) {
    getBrawnsTime = value;
    auto& prefs = engine_.prefs();
    prefs.SetString(BrawnsTimePPName, getBrawnsTime);
    prefs.Save();
}

float BrawnManager::MusicValue() {
    musicValue = engine_.prefs().GetFloat(MusicPPName);
    return musicValue;
}

void BrawnManager::MusicValue(float value) {
    musicValue = value;
    auto& prefs = engine_.prefs();
    prefs.SetFloat(MusicPPName, musicValue);
    prefs.Save();
}

float BrawnManager::SoundValue() {
    soundValue = engine_.prefs().GetFloat(SoundPPName);
    return soundValue;
}

void BrawnManager::SoundValue(float value) {
    soundValue = value;
    auto& prefs = engine_.prefs();
    prefs.SetFloat(SoundPPName, soundValue);
    prefs.Save();
}

int BrawnManager::Levels() {
    if (levels == 1) levels = engine_.prefs().GetInt(levelSaveName);
    return levels;
}

void BrawnManager::Levels(int value) {
    levels = value;
    StoreInt(levelSaveName, levels);
}

void BrawnManager::NextLevel() { Levels(Saturated(std::int64_t{Levels()} + 1)); }

}  // namespace game
