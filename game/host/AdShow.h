#pragma once
// The ad placements: the game only tells the host at which moment of play it is, one fixed host
// call per moment, and the host decides what to show. Also the game's other small host services,
// the calendar-day difference of the sign-in, and the bilingual text choice.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/platform/Clock.h"

namespace game {

class AdShow {
public:
    AdShow() = delete;

    // ---- placements ("ADShowNative" with the placement code unless noted) ----
    static void AdCom();          // 101
    static void AdPause();        // 101, then "TestADInterstitial"
    static void AdLoad();         // 102
    static void AdLoadEnd();      // 144
    static void AdWin();          // "TestADShowNative" 103
    static void AdLost();         // "TestADShowNative" 104
    static void AdLevelChoose();  // 105
    static void AdHome();         // 106
    static void AdOther();        // 107
    static void AdInGame();       // 108
    static void AdInGamePause();  // 109
    static void AdStartToGame();  // 110

    // ---- host services ----
    static void AdQuit();
    static void AdLogout();
    static void AdYscl();
    static void AdMore();
    static void AdSideBar();
    static void AdVibLong();
    static void AdVibShort();

    // Sends the host's alert the one text of the two that suits the game's language.
    static void AdAlert(const std::string& cn, const std::string& en);
    static std::string AdFanYi(const std::string& cn, const std::string& en);
    // Once the channel configuration arrives: `action` where the channel asks for an exit
    // confirmation, `exitAction` elsewhere. An empty action is skipped.
    static void AdQuitFrom(std::function<void()> action, std::function<void()> exitAction);
    static void AdIsOppo(std::function<void()> action);
    // Calendar days from the start's date to the end's date (negative when the end is earlier);
    // the times of day do not count.
    static std::int32_t AdDayDiff(const engine::LocalDateTime& start, const engine::LocalDateTime& end);
};

}  // namespace game
