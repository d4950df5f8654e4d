/*
 * Checks the shop from its data file to the stored choice. Opening the panel builds one offer per
 * vehicle, and each offer shows its controls by a stored state: 0 for sale, 1 owned, 2 in use.
 * Buying takes the coins and moves an offer from 0 to 1; using moves it to 2 and puts the former
 * one back to 1. The tests press the buttons, then compare the visible controls with the
 * RunItemSkin and CurrentSkinNum preferences, which a reopened shop has to reproduce.
 */
#include "game/menu/ShopPanel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioService.h"
#include "engine/core/Preferences.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "game/host/LanguageTextComponent.h"
#include "game/menu/GetCoinsPanel.h"
#include "game/progress/BrawnManager.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"
#include "tests/game/host/HostFixture.h"
#include "tests/support/GameFixture.h"

namespace {
namespace fs = std::filesystem;
using game::ShopPanel;
using game::SkinItem;
using game::UIManager;

// The shop over its real template, an empty preference file, the scripted host and a sound player.
class ShopTest : public hosttest::HostTest {
protected:
    void SetUp() override {
        testsupport::UseStoreAndSilence(engine, dir);
        CreateReceiver();
        testsupport::CreateSoundPlayer();
        Frames(1);
    }

    // Runs a single frame, which is enough for states and texts. A test that measures positions
    // has to let the pop-in finish first.
    ShopPanel* Open() {
        ShopPanel* shop = UIManager::Instance().ShowPanel<ShopPanel>();
        Frames(1);
        return shop;
    }
    engine::Preferences& prefs() { return engine.prefs(); }
    int Sounds() const { return static_cast<int>(engine::GameObject::FindGameObjectsWithTag("TempSounds").size()); }

    // Which controls an offer shows, as "price buy use used" flags.
    static std::string Shown(const SkinItem* offer) {
        // Reads each control's own flag, so the result does not depend on whether a parent is
        // shown.
        auto flag = [](const engine::GameObject* o) { return o->activeSelf() ? '1' : '0'; };
        return {flag(offer->priceObj.Get()), flag(offer->buyBtn->gameObject()), flag(offer->UseBtn->gameObject()),
                flag(offer->UsedBtn->gameObject())};
    }
    // State 0: the price and the buy button, nothing to use yet.
    static constexpr const char* kPriceAndBuy = "1100";
    // State 1: owned, but another vehicle is in use.
    static constexpr const char* kUse = "0010";
    // State 2: the vehicle in use.
    static constexpr const char* kInUse = "0001";

    testsupport::ScratchFolder dir{"siren-shop"};
};

TEST_F(ShopTest, TheOffersAreTheVehicleListOfTheData) {
    auto list = engine.resources().LoadTemplate("Data/Vehicles");
    ASSERT_NE(list, nullptr);
    const auto& vehicles = list->root.at("vehicles");
    ShopPanel* shop = Open();

    // The other tests reach into the list by fixed index, up to 4, so a shorter list would break
    // them.
    ASSERT_GE(vehicles.size(), 6u);
    ASSERT_EQ(shop->skinItems.size(), vehicles.size());
    // Starts below zero so that the free first vehicle passes the strictly rising price check.
    int previous = -1;
    for (size_t i = 0; i < vehicles.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& vehicle = vehicles[i];
        const SkinItem* offer = shop->skinItems[i].Get();
        // Ids must equal list positions, because an offer is found by index and its preference key
        // ends in the same number.
        EXPECT_EQ(vehicle.at("id").get<int>(), static_cast<int>(i));
        EXPECT_EQ(offer->id, static_cast<int>(i));
        EXPECT_EQ(offer->price, vehicle.at("price").get<int>());
        EXPECT_EQ(offer->priceText->text, "X" + std::to_string(offer->price));
        EXPECT_GT(offer->price, previous);
        previous = offer->price;
        // The offer shows the vehicle's name from the list, in both languages.
        auto* name = offer->gameObject()->FindChild("Name")->GetComponent<game::LanguageTextComponent>();
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->ChineseText, vehicle.at("name").at("cn").get<std::string>());
        EXPECT_EQ(name->EnglishText, vehicle.at("name").at("en").get<std::string>());
        EXPECT_FALSE(name->ChineseText.empty());
        EXPECT_FALSE(name->EnglishText.empty());
        // Loading the picture catches a path in the data that leads nowhere.
        EXPECT_NE(engine.resources().LoadTemplate(vehicle.at("picture").get<std::string>()), nullptr);
    }
    EXPECT_EQ(shop->skinItems[0]->price, 0);
    // After the loop this holds the last price, which is the highest because prices rise.
    EXPECT_GE(previous, 2000);
}

TEST_F(ShopTest, FirstOpeningGivesVehicleZeroAndOffersTheRest) {
    game::BrawnManager::Instance().Coins(750);
    ShopPanel* shop = Open();

    EXPECT_EQ(Shown(shop->skinItems[0].Get()), kInUse);
    for (size_t i = 1; i < shop->skinItems.size(); ++i) EXPECT_EQ(Shown(shop->skinItems[i].Get()), kPriceAndBuy) << i;
    EXPECT_EQ(prefs().GetInt("RunItemSkin0"), 2);
    // GetInt gives 0 for a missing key too, so only HasKey proves that the choice of vehicle 0 was
    // written.
    EXPECT_TRUE(prefs().HasKey("CurrentSkinNum"));
    EXPECT_EQ(prefs().GetInt("CurrentSkinNum"), 0);
    EXPECT_FALSE(prefs().HasUnsavedChanges());
    EXPECT_EQ(shop->coins->text, "750");
    EXPECT_EQ(CalledMethods().back(), "ADShowNative(101)");
}

TEST_F(ShopTest, ReopeningAfterAnotherVehicleWasChosenKeepsTheChoice) {
    // Stored before the shop opens: vehicle 0 owned but not in use, vehicle 3 in use. The gift of
    // vehicle 0 at first opening must not overwrite this.
    prefs().SetInt("RunItemSkin0", 1);
    prefs().SetInt("RunItemSkin3", 2);
    prefs().SetInt("CurrentSkinNum", 3);
    ShopPanel* shop = Open();

    EXPECT_EQ(Shown(shop->skinItems[0].Get()), kUse);
    EXPECT_EQ(Shown(shop->skinItems[3].Get()), kInUse);
    EXPECT_EQ(prefs().GetInt("RunItemSkin0"), 1);
    EXPECT_EQ(prefs().GetInt("CurrentSkinNum"), 3);
}

// The limit is inclusive. With exactly the price the purchase goes through and leaves 0 coins; one
// coin short leaves the coins as they were and opens GetCoinsPanel.
TEST_F(ShopTest, BuyingNeedsCoinsUpToExactlyThePrice) {
    struct Case {
        int coinsShort;  // how many coins below the price the player has
        bool bought;
    };
    for (Case c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.coinsShort);
        // Wiped before opening, so that the second case does not find the vehicle already bought
        // by the first.
        prefs().DeleteAll();
        ShopPanel* shop = Open();
        SkinItem* offer = shop->skinItems[1].Get();
        const int coins = offer->price - c.coinsShort;
        // Set after opening, because the price comes from the offer itself. The shop's label must
        // still read 0 after the purchase.
        game::BrawnManager::Instance().Coins(coins);
        const int soundsBefore = Sounds();

        ASSERT_TRUE(offer->buyBtn->Press());

        EXPECT_EQ(Sounds(), soundsBefore + 1);
        EXPECT_EQ(game::BrawnManager::Instance().Coins(), c.bought ? 0 : coins);
        EXPECT_EQ(prefs().GetInt("RunItemSkin1"), c.bought ? 1 : 0);
        EXPECT_EQ(Shown(offer), c.bought ? kUse : kPriceAndBuy);
        auto* coinsPanel = UIManager::Instance().Find("GetCoinsPanel");
        // The panel counts as not shown both when it was never created and when it exists but is
        // switched off.
        EXPECT_EQ(coinsPanel != nullptr && coinsPanel->gameObject()->activeSelf(), !c.bought);
        if (c.bought) {
            EXPECT_EQ(shop->coins->text, "0");
            EXPECT_FALSE(prefs().HasUnsavedChanges());
        }
        UIManager::Instance().HidePanel<game::GetCoinsPanel>();
        UIManager::Instance().HidePanel<ShopPanel>();
        RunSeconds(0.6f);
    }
}

TEST_F(ShopTest, BuyingDoesNotSelectAndUsingMovesTheInUseMarker) {
    // Enough coins for the purchase, so the test is about states and not about money.
    game::BrawnManager::Instance().Coins(5000);
    ShopPanel* shop = Open();
    SkinItem* first = shop->skinItems[0].Get();
    SkinItem* second = shop->skinItems[2].Get();

    ASSERT_TRUE(second->buyBtn->Press());
    EXPECT_EQ(Shown(second), kUse);
    EXPECT_EQ(Shown(first), kInUse);
    // Buying leaves the selection on vehicle 0; only the use button moves it.
    EXPECT_EQ(prefs().GetInt("CurrentSkinNum"), 0);

    const int sounds = Sounds();
    ASSERT_TRUE(second->UseBtn->Press());
    EXPECT_EQ(Sounds(), sounds + 1);
    EXPECT_EQ(Shown(second), kInUse);
    EXPECT_EQ(Shown(first), kUse);
    // The old vehicle goes back to 1, not 0, because it stays owned. Two offers must not be stored
    // as in use at the same time.
    EXPECT_EQ(prefs().GetInt("RunItemSkin0"), 1);
    EXPECT_EQ(prefs().GetInt("RunItemSkin2"), 2);
    EXPECT_EQ(prefs().GetInt("CurrentSkinNum"), 2);
    EXPECT_FALSE(prefs().HasUnsavedChanges());

    // A fresh shop shows the same from the stored states.
    UIManager::Instance().HidePanel<ShopPanel>();
    RunSeconds(0.6f);
    // The old panel and its offers are gone, so the pointers taken above must not be used from
    // here on.
    shop = Open();
    EXPECT_EQ(Shown(shop->skinItems[0].Get()), kUse);
    EXPECT_EQ(Shown(shop->skinItems[2].Get()), kInUse);
}

TEST_F(ShopTest, AVehicleNumberOutsideTheListChangesNothing) {
    // With plenty of coins, a refusal cannot come from a lack of money.
    game::BrawnManager::Instance().Coins(5000);
    ShopPanel* shop = Open();
    const int count = static_cast<int>(shop->skinItems.size());

    // One below the list, the first number past its end, and one far beyond.
    for (int id : {-1, count, 99}) {
        shop->Buy(id);
        shop->Use(id);
    }

    EXPECT_EQ(game::BrawnManager::Instance().Coins(), 5000);
    EXPECT_EQ(prefs().GetInt("CurrentSkinNum"), 0);
    EXPECT_EQ(prefs().GetInt("RunItemSkin0"), 2);
    EXPECT_TRUE(log.Contains("no vehicle offer 99"));
}

TEST_F(ShopTest, OfferStatesOutsideZeroToTwoLeaveTheControlsAlone) {
    ShopPanel* shop = Open();
    SkinItem* offer = shop->skinItems[4].Get();
    // The order matters: 7 and -1 follow 2, so "left alone" means the in-use marker is still
    // showing. The closing 0 proves that the controls still react. The state field takes the odd
    // values all the same.
    const std::pair<int, const char*> cases[] = {{1, kUse}, {2, kInUse}, {7, kInUse}, {-1, kInUse}, {0, kPriceAndBuy}};
    for (auto [state, shown] : cases) {
        offer->UpdateState(state);
        EXPECT_EQ(Shown(offer), shown) << state;
        EXPECT_EQ(offer->state, state);
    }
}

TEST_F(ShopTest, EveryControlSitsInsideTheShopWindow) {
    ShopPanel* shop = Open();
    // The window has to reach its final size before its corners mean anything.
    RunSeconds(0.5f);
    auto rect = [](const engine::GameObject* object) {
        engine::Vec3 corners[4];
        object->rectTransform()->GetWorldCorners(corners);
        // Corners 0 and 2 lie diagonally opposite, lower left and upper right, so they bound the
        // whole rectangle.
        return std::pair{corners[0], corners[2]};
    };
    const auto [windowMin, windowMax] = rect(shop->gameObject()->FindChild("Form/Window"));
    // Each offer adds all four of its controls, hidden ones included, because another state would
    // show them in the same place.
    std::vector<const engine::GameObject*> controls{shop->coins->gameObject(), shop->getCoinsBtn->gameObject()};
    for (const auto& offer : shop->skinItems)
        for (const engine::GameObject* control : {offer->priceObj.Get(), offer->buyBtn->gameObject(),
                                                  offer->UseBtn->gameObject(), offer->UsedBtn->gameObject()})
            controls.push_back(control);

    for (const engine::GameObject* control : controls) {
        SCOPED_TRACE(control->name());
        const auto [low, high] = rect(control);
        EXPECT_GE(low.x, windowMin.x);
        EXPECT_GE(low.y, windowMin.y);
        EXPECT_LE(high.x, windowMax.x);
        EXPECT_LE(high.y, windowMax.y);
    }
}

TEST_F(ShopTest, CloseAndGetCoinsButtons) {
    ShopPanel* shop = Open();
    ASSERT_TRUE(shop->getCoinsBtn->Press());
    EXPECT_TRUE(UIManager::Instance().Find("GetCoinsPanel")->gameObject()->activeSelf());

    ASSERT_TRUE(shop->closeBtn->Press());
    // The host is told at the press itself, before the closing frames run.
    EXPECT_EQ(CalledMethods().back(), "ADShowNative(106)");
    RunSeconds(0.6f);
    EXPECT_EQ(UIManager::Instance().Find("ShopPanel"), nullptr);
    // One click for each of the two buttons; the first is still alive because less than a second
    // has passed.
    EXPECT_EQ(Sounds(), 2);
}

}  // namespace
