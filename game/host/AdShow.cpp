/*
 * Turns moments of play and small service requests into named calls on ClientIdeSystem. The
 * placements differ in the code they pass and in the test prefix, while AdQuitFrom and AdIsOppo
 * hand over a callback and act only when the channel configuration comes back. The day difference
 * is worked out locally from the two dates. The class holds no state, so its methods can be called
 * in any order.
 */
#include "game/host/AdShow.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "game/host/ChannelObj.h"
#include "game/host/ClientIdeSystem.h"
#include "game/host/LanguageManager.h"

namespace game {
namespace {

void Native(const char* code) { ClientIdeSystem::Control("ADShowNative", code); }
// The two result placements go out with the bridge's test prefix.
void TestNative(const char* code) { ClientIdeSystem::Control("ADShowNative", code, true); }

std::string DateText(const engine::LocalDateTime& when) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", when.year, when.month, when.day);
    return text;
}

// Cuts the time back to midnight before dividing, so 23:59 and 00:01 of the next day count as one
// day apart although two minutes pass.
long long DayNumber(const engine::LocalDateTime& when) {
    engine::LocalDateTime midnight{when.year, when.month, when.day, 0, 0, 0};
    return midnight.ToSeconds() / 86400;
}

}  // namespace

void AdShow::AdCom() { Native("101"); }

void AdShow::AdPause() {
    AdCom();
    ClientIdeSystem::Control("ADInterstitial", "", true);
}

void AdShow::AdLoad() { Native("102"); }
void AdShow::AdLoadEnd() { Native("144"); }
void AdShow::AdWin() { TestNative("103"); }
void AdShow::AdLost() { TestNative("104"); }
void AdShow::AdLevelChoose() { Native("105"); }
void AdShow::AdHome() { Native("106"); }
void AdShow::AdOther() { Native("107"); }
void AdShow::AdInGame() { Native("108"); }
void AdShow::AdInGamePause() { Native("109"); }
void AdShow::AdStartToGame() { Native("110"); }

void AdShow::AdQuit() { ClientIdeSystem::Control("ADShowQuit"); }
void AdShow::AdLogout() { ClientIdeSystem::Control("onLogout"); }
void AdShow::AdYscl() { ClientIdeSystem::Control("YinSiZhengCe"); }
void AdShow::AdMore() { ClientIdeSystem::Control("ADShowMoreExciting"); }
void AdShow::AdSideBar() { ClientIdeSystem::Control("onShowSideCardView"); }
void AdShow::AdVibLong() { ClientIdeSystem::Control("onVibrateLong"); }
void AdShow::AdVibShort() { ClientIdeSystem::Control("onVibrateShort"); }

void AdShow::AdAlert(const std::string& cn, const std::string& en) {
    ClientIdeSystem::Control("ADShowAlert", AdFanYi(cn, en));
}

std::string AdShow::AdFanYi(const std::string& cn, const std::string& en) {
    // Every language other than Chinese gets the English text.
    return LanguageManager::mLanguage() == Language::Chinese ? cn : en;
}

void AdShow::AdQuitFrom(std::function<void()> action, std::function<void()> exitAction) {
    // Both actions are captured by value, because the answer may arrive after this call has
    // returned.
    ClientIdeSystem::Control("onChannelInfo", ChannelCallback([action, exitAction](ChannelObj channel) {
        const auto& chosen = channel.showExit ? action : exitAction;
        if (chosen) chosen();
    }));
}

void AdShow::AdIsOppo(std::function<void()> action) {
    ClientIdeSystem::Control("onChannelInfo", ChannelCallback([action](ChannelObj channel) {
        engine::Log::Info(std::string(ChannelName(channel.initChannel)));
        // Matches plain oppo alone; on oppo_rpk and oppo_o_rpk the action does not run.
        if (channel.initChannel == Channel::oppo && action) action();
    }));
}

std::int32_t AdShow::AdDayDiff(const engine::LocalDateTime& start, const engine::LocalDateTime& end) {
    // From 31 January to 1 February gives 1; with the two swapped it gives -1.
    auto days = static_cast<std::int32_t>(DayNumber(end) - DayNumber(start));
    engine::Log::Info(DateText(end) + "-" + DateText(start) + "=" + std::to_string(days));
    return days;
}

}  // namespace game
