/*
 * Checks the player's saved progress: coins, stamina, unlocked levels, volumes and flags. The
 * tests write through BrawnManager or BoolPrefs and compare the result with the preference store
 * underneath, or change the store directly to see whether a getter reads it or answers from
 * memory. The fixture can relaunch the engine over the same preference file, which separates what
 * was saved from what was merely held in memory. Case tables hold the inputs as small functions,
 * and some of them run on one shared state, so their order counts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>

#include "engine/core/Preferences.h"
#include "game/progress/AppConstants.h"
#include "game/progress/BoolPrefs.h"
#include "game/progress/BrawnManager.h"
#include "game/progress/GameManager.h"
#include "engine/core/Engine.h"
#include "tests/support/GameFixture.h"

using game::BrawnManager;

namespace {

// A running engine over a preference file of its own. Relaunch ends the engine without a flush,
// as a killed process would, and starts a new one over the same file.
class ProgressTest : public testing::Test {
protected:
    // The first launch takes the same path as later ones; there is no engine yet, so the reset
    // inside does nothing.
    void SetUp() override { Relaunch(); }
    void TearDown() override { engine.reset(); }
    void Relaunch() {
        // The old engine must end first. Assigning alone would build the new one while the old one
        // still existed.
        engine.reset();
        engine = std::make_unique<engine::Engine>();
        testsupport::UseStoreIn(*engine, dir);
    }

    engine::Preferences& prefs() { return engine->prefs(); }
    // Fetched on every call and not kept, because a relaunch is expected to start the manager's
    // state afresh.
    BrawnManager& store() { return BrawnManager::Instance(); }

    // Declared before the engine, so it is destroyed after it and the folder outlasts the engine
    // that uses it.
    testsupport::ScratchFolder dir{"siren-progress"};
    std::unique_ptr<engine::Engine> engine;
};

TEST_F(ProgressTest, FreshInstallReadsEveryValueAsItsTypeDefault) {
    EXPECT_EQ(store().Coins(), 0);
    EXPECT_EQ(store().Brawns(), 0);
    EXPECT_EQ(store().Levels(), 0);
    EXPECT_EQ(store().GetBrawnsTime(), "");
    EXPECT_EQ(store().MusicValue(), 0.0f);
    EXPECT_EQ(store().SoundValue(), 0.0f);
    // The chosen level starts at 1, unlike the stored numbers above, which start at 0.
    EXPECT_EQ(store().tempLevelId, 1);
    EXPECT_EQ(&BrawnManager::Instance(), &store());
}

TEST_F(ProgressTest, EveryWriteReachesTheDiskAtOnce) {
    struct Case {
        const char* what;
        std::function<void(BrawnManager&)> write;
        std::function<void(const engine::Preferences&)> check;
    };
    // The rows build on each other, so they can't be reordered: coins go 120, 2120, 2100, stamina
    // 4, 6, 7 and levels 3, 4. Each check also relies on the earlier rows having survived their
    // relaunches.
    const Case cases[] = {
        {"Coins", [](BrawnManager& b) { b.Coins(120); },
         [](const engine::Preferences& p) { EXPECT_EQ(p.GetInt("TestCoins"), 120); }},
        {"AddCoins", [](BrawnManager& b) { b.AddCoins(2000); },
         [](const engine::Preferences& p) { EXPECT_EQ(p.GetInt("TestCoins"), 2120); }},
        {"DelCoins", [](BrawnManager& b) { b.DelCoins(20); },
         [](const engine::Preferences& p) { EXPECT_EQ(p.GetInt("TestCoins"), 2100); }},
        {"Brawns", [](BrawnManager& b) { b.Brawns(4); },
         [](const engine::Preferences& p) { EXPECT_EQ(p.GetInt("TestBrawns"), 4); }},
        {"AddBrawns", [](BrawnManager& b) { b.AddBrawns(2); },
         [](const engine::Preferences& p) { EXPECT_EQ(p.GetInt("TestBrawns"), 6); }},
        {"AddBrawnByTime", [](BrawnManager& b) { b.AddBrawnByTime(1); },
         [](const engine::Preferences& p) { EXPECT_EQ(p.GetInt("TestBrawns"), 7); }},
        {"GetBrawnsTime", [](BrawnManager& b) { b.GetBrawnsTime("2024/05/01 10:00:00"); },
         [](const engine::Preferences& p) { EXPECT_EQ(p.GetString("TestBrawnsTime"), "2024/05/01 10:00:00"); }},
        {"MusicValue", [](BrawnManager& b) { b.MusicValue(1.0f); },
         [](const engine::Preferences& p) { EXPECT_EQ(p.GetFloat("GameMusicValue"), 1.0f); }},
        {"SoundValue", [](BrawnManager& b) { b.SoundValue(1.0f); },
         [](const engine::Preferences& p) { EXPECT_EQ(p.GetFloat("GameSoundValue"), 1.0f); }},
        {"Levels", [](BrawnManager& b) { b.Levels(3); },
         [](const engine::Preferences& p) { EXPECT_EQ(p.GetInt("TestLevels"), 3); }},
        {"NextLevel", [](BrawnManager& b) { b.NextLevel(); },
         [](const engine::Preferences& p) { EXPECT_EQ(p.GetInt("TestLevels"), 4); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.write(store());
        // Ends the engine without a flush between write and check, so a value passes only if the
        // setter itself saved it.
        Relaunch();
        c.check(prefs());
    }
}

TEST_F(ProgressTest, MarkerValuesAreReadAgainAndOthersAreServedFromMemory) {
    // Each case leaves the cache at some value, then changes the store behind the cache's back.
    struct Case {
        const char* what;
        std::function<void(BrawnManager&)> prepare;
        const char* key;
        std::function<int(BrawnManager&)> read;
        int expected;  // after the store was set to 5 behind the cache
    };
    // Coins of 0 and a level count of 1 make the getter go back to the store, so these rows expect
    // the 5 written behind it. Other cached values win over the store: 30 coins stay 30, and
    // NextLevel from 1 leaves 2. Stamina differs from coins, as its 0 stays cached after the first
    // read.
    const Case cases[] = {
        {"zero coins are read again", [](BrawnManager& b) { b.Coins(0); }, "TestCoins",
         [](BrawnManager& b) { return b.Coins(); }, 5},
        {"coins held in memory", [](BrawnManager& b) { b.Coins(30); }, "TestCoins",
         [](BrawnManager& b) { return b.Coins(); }, 30},
        {"a stored stamina of 0 stays cached", [](BrawnManager& b) { b.Brawns(); }, "TestBrawns",
         [](BrawnManager& b) { return b.Brawns(); }, 0},
        {"one unlocked level is read again", [](BrawnManager& b) { b.Levels(1); }, "TestLevels",
         [](BrawnManager& b) { return b.Levels(); }, 5},
        {"after NextLevel the count is in memory", [](BrawnManager& b) { b.Levels(1); b.NextLevel(); },
         "TestLevels", [](BrawnManager& b) { return b.Levels(); }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the keys the last case left behind. The save is needed because the relaunch does
        // not flush, and the relaunch then empties the cache.
        prefs().DeleteAll();
        prefs().Save();
        Relaunch();
        c.prepare(store());
        // Goes to the preferences and not through the manager, so the manager's cached value is
        // left untouched.
        prefs().SetInt(c.key, 5);
        EXPECT_EQ(c.read(store()), c.expected);
    }
}

TEST_F(ProgressTest, TimeRefillStopsAtTheCapWhileRewardsAreUncapped) {
    struct Case {
        int stamina;
        std::function<void(BrawnManager&)> change;
        int expected;
    };
    // The cap is 10 and binds the timed refill alone. From 8, three refill points would make 11
    // and stop at 10, while a reward of 5 gives 13. A refill on top of 13 leaves 13, and a
    // negative reward is stored as it is, even below zero.
    const Case cases[] = {
        // More points than fit fill up to the cap instead of being dropped.
        {8, [](BrawnManager& b) { b.AddBrawnByTime(3); }, 10},
        {0, [](BrawnManager& b) { b.AddBrawnByTime(11); }, 10},
        // 2100 s away from 4: seven points earned, so a longer absence never gives less.
        {4, [](BrawnManager& b) { b.AddBrawnByTime(7); }, 10},
        {7, [](BrawnManager& b) { b.AddBrawnByTime(3); }, 10},
        {4, [](BrawnManager& b) { b.AddBrawnByTime(2); }, 6},
        {10, [](BrawnManager& b) { b.AddBrawnByTime(0); }, 10},
        {8, [](BrawnManager& b) { b.AddBrawns(5); }, 13},
        // Above the cap from a reward: the refill never takes anything away.
        {8, [](BrawnManager& b) { b.AddBrawns(5); b.AddBrawnByTime(1); }, 13},
        {0, [](BrawnManager& b) { b.AddBrawns(-2); }, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.stamina << " expecting " << c.expected);
        // Sets the starting value afresh for each row, so these cases do not depend on one
        // another.
        store().Brawns(c.stamina);
        c.change(store());
        EXPECT_EQ(store().Brawns(), c.expected);
        // The store must hold the capped value too, not just the getter's answer.
        EXPECT_EQ(prefs().GetInt("TestBrawns"), c.expected);
    }
}

TEST_F(ProgressTest, SpendingMoreThanTheBalanceIsStoredUnchecked) {
    store().Coins(30);
    store().DelCoins(50);
    // 30 - 50 is kept as -20, with no check against the balance. A caller has to compare the price
    // with the coins before spending.
    EXPECT_EQ(store().Coins(), -20);
    Relaunch();
    EXPECT_EQ(store().Coins(), -20);
}

// A reward on a balance near the top stops there instead of wrapping round to a huge negative
// balance (and the store keeps its 32-bit values).
TEST_F(ProgressTest, AddersStopAtTheLimitsOfInt) {
    // Being constexpr, both limits can be used in the lambdas below without a capture.
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    struct Case {
        const char* what;
        std::function<void(BrawnManager&)> act;
        std::function<int(BrawnManager&)> read;
        int expected;
    };
    // Each row would leave the range of int if simply added. The first starts at 2147482647, and
    // 2000 more would be 2147484647, above the maximum of 2147483647. Subtracting the lowest int
    // from 5 overflows upwards, and that int has no positive counterpart, so negating it first
    // would overflow as well. The refill row must end at the stamina cap of 10 instead of the int
    // limit.
    const Case cases[] = {
        {"coins reward at the top", [](BrawnManager& s) { s.Coins(kMax - 1000); s.AddCoins(2000); },
         [](BrawnManager& s) { return s.Coins(); }, kMax},
        {"coins spent at the bottom", [](BrawnManager& s) { s.Coins(kMin + 10); s.DelCoins(50); },
         [](BrawnManager& s) { return s.Coins(); }, kMin},
        {"coins taken away by a negative price", [](BrawnManager& s) { s.Coins(5); s.DelCoins(kMin); },
         [](BrawnManager& s) { return s.Coins(); }, kMax},
        {"stamina reward", [](BrawnManager& s) { s.Brawns(kMax - 5); s.AddBrawns(10); },
         [](BrawnManager& s) { return s.Brawns(); }, kMax},
        {"refill of a huge absence", [](BrawnManager& s) { s.Brawns(9); s.AddBrawnByTime(kMax); },
         [](BrawnManager& s) { return s.Brawns(); }, 10},
        {"next level at the top", [](BrawnManager& s) { s.Levels(kMax); s.NextLevel(); },
         [](BrawnManager& s) { return s.Levels(); }, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act(store());
        EXPECT_EQ(c.read(store()), c.expected);
        Relaunch();
        // Reads again after the relaunch, so the clamped value must have reached the file and not
        // just the cache.
        EXPECT_EQ(c.read(store()), c.expected);
    }
}

TEST_F(ProgressTest, ChosenLevelAndFlagsStartAfreshWithEveryLaunch) {
    store().tempLevelId = 7;
    store().Levels(7);
    // Both flags are set to the opposite of their starting values, so the checks after the
    // relaunch can't pass by leftover state.
    game::GameManager::Instance().timerStart = false;
    game::GameManager::Instance().ismenuclickable = true;
    Relaunch();
    EXPECT_EQ(store().tempLevelId, 1);
    // The unlocked count is saved, whereas the chosen level, also set to 7, falls back to 1.
    EXPECT_EQ(store().Levels(), 7);
    EXPECT_TRUE(game::GameManager::Instance().timerStart);
    EXPECT_FALSE(game::GameManager::Instance().ismenuclickable);
}

TEST_F(ProgressTest, VolumesAreReadFromTheStoreOnEveryCall) {
    store().MusicValue(1.0f);
    // Changes the volume behind the manager. Coins of 30 would still be answered from memory, but
    // a volume must follow the store at once.
    prefs().SetFloat("GameMusicValue", 0.0f);
    EXPECT_EQ(store().MusicValue(), 0.0f);
    // The getter also writes what it read into the field, so the field is current after a call.
    EXPECT_EQ(store().musicValue, 0.0f);
}

TEST_F(ProgressTest, BoolPrefsTrueOnlyForAStoredOne) {
    using game::BoolPrefs;
    prefs().SetInt("one", 1);
    prefs().SetInt("zero", 0);
    prefs().SetInt("two", 2);
    struct Case {
        const char* key;
        bool plain;
        bool withDefaultTrue;
    };
    // A stored 2 is false even when the default is true: the default applies to an absent key
    // alone, and a stored value counts as true just when it equals 1.
    const Case cases[] = {{"one", true, true}, {"zero", false, false}, {"two", false, false}, {"absent", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(BoolPrefs::GetBool(c.key), c.plain);
        EXPECT_EQ(BoolPrefs::GetBool(c.key, true), c.withDefaultTrue);
    }
    BoolPrefs::SetBool(game::AppConstants::CHECK_LEVEL_15_LOCKED, true);
    BoolPrefs::SetBool(game::AppConstants::IS_FIRST_TIME, false);
    EXPECT_EQ(prefs().GetInt("LEVEL_15_LOCKED"), 1);
    // An absent key would read as 0 as well, so this check proves that false was really written.
    EXPECT_TRUE(prefs().HasKey("first_time_lock_items"));
    EXPECT_EQ(prefs().GetInt("first_time_lock_items"), 0);
}

}  // namespace
