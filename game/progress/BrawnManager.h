#pragma once
// The player's lasting progress: coins, stamina ("brawns"), the last refill time, the two volumes
// and the unlocked-level count, each cached in memory and written through to the preference
// store with a flush on every change, so a crash right after a purchase or reward loses nothing.
// Also carries the level chosen for the next level scene (memory only).
#include <string>

namespace engine {
class Engine;
}

namespace game {

class BrawnManager {
public:
    // One per running engine: every launch (and every test) starts from the not-loaded markers.
    static BrawnManager& Instance();
    explicit BrawnManager(engine::Engine& engine);

    // Each cache holds a marker value while nothing has been read yet (coins 0, stamina -1,
    // levels 1, refill time empty). The markers are legal values too: a cache holding one simply
    // reads the store again, which gives the same answer.
    int coins = 0;
    const std::string CoinsPPName = "TestCoins";
    int brawns = -1;
    const std::string BrawnsPPName = "TestBrawns";
    const int BrawnsMax = 10;
    const int BrawnsTime = 300;
    std::string getBrawnsTime;
    const std::string BrawnsTimePPName = "TestBrawnsTime";
    float musicValue = 1.0f;
    const std::string MusicPPName = "GameMusicValue";
    float soundValue = 1.0f;
    const std::string SoundPPName = "GameSoundValue";
    // 1-based; never persisted, so every launch starts with level 1 chosen.
    int tempLevelId = 1;
    const std::string levelSaveName = "TestLevels";
    int levels = 1;

    int Coins();
    void Coins(int value);
    // No check for a negative result: callers look at Coins first. The adders stop at the
    // limits of int instead of overflowing.
    void AddCoins(int coinsNum);
    void DelCoins(int coinsNum);

    int Brawns();
    void Brawns(int value);
    // The refill clock's step: up to BrawnsMax and never past it; stamina a reward lifted above
    // the cap stays where it is.
    void AddBrawnByTime(int brawnNum);
    // Rewards: no cap.
    void AddBrawns(int brawnNum);

    const std::string& GetBrawnsTime();
    void GetBrawnsTime(const std::string& value);

    // The volumes always come from the store (the settings panel and the sound player share them).
    float MusicValue();
    void MusicValue(float value);
    float SoundValue();
    void SoundValue(float value);

    int Levels();
    void Levels(int value);
    void NextLevel();

private:
    void StoreInt(const std::string& key, int value);
    engine::Engine& engine_;
};

}  // namespace game
