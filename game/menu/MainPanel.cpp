#include "game/menu/MainPanel.h"

#include <cmath>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Registry.h"
#include "engine/platform/Clock.h"
#include "engine/tween/UiTweens.h"
#include "game/host/AdShow.h"
#include "game/menu/DateText.h"
#include "game/progress/BrawnManager.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(MainPanel, BasePanel) {
    t.Field("coins", &MainPanel::coins);
    t.Field("brawns", &MainPanel::brawns);
    t.Field("brawnsTime", &MainPanel::brawnsTime);
    t.Field("playOneBtn", &MainPanel::playOneBtn);
    t.Field("privacyBtn", &MainPanel::privacyBtn);
    t.Field("moveBtn", &MainPanel::moveBtn);
    t.Field("settingBtn", &MainPanel::settingBtn);
    t.Field("coinsBtn", &MainPanel::coinsBtn);
    t.Field("brawnBtn", &MainPanel::brawnBtn);
    t.Field("signBtn", &MainPanel::signBtn);
    t.Field("shopBtn", &MainPanel::shopBtn);
    t.Field("turnBtn", &MainPanel::turnBtn);
    t.Field("packBtn", &MainPanel::packBtn);
    t.Field("bgImg", &MainPanel::bgImg);
    t.Operation("ChangeCoins", &MainPanel::ChangeCoins);
    t.Operation("ChangeBrawn", &MainPanel::ChangeBrawn);
    t.Operation("GetBrawn", &MainPanel::GetBrawn);
}

namespace {

constexpr std::int32_t kBackgroundPicture = 3;
constexpr float kBackgroundFade = 1.0f;

engine::LocalDateTime Now(engine::Engine& engine) { return engine.Service<engine::Clock>().Now(); }

// By type name, as the panel manager keys its panels: the menu needs none of their classes.
void Open(std::string_view panel) { UIManager::Instance().ShowPanel(panel); }

}  // namespace

void MainPanel::Init() {
    FirstRunGift();
    engine::Ref<MainPanel> self = this;
    ClientIdeSystem::Control("onChannelInfo", ChannelCallback([self](ChannelObj channel) {
                                 if (self) self->OnChannel(channel);
                             }));
    WireButtons();
    ChangeCoins();
    ChangeBrawn();
}

void MainPanel::FirstRunGift() {
    auto& prefs = engine().prefs();
    // A flag that is there but unreadable (stored as text by some other build) still means the
    // gift was given: giving it again would put the unlocked levels back to 1.
    const int given = prefs.HasKey(firstValueName) ? prefs.GetInt(firstValueName, 1) : 0;
    if (given != 0) return;
    auto& store = BrawnManager::Instance();
    store.Brawns(store.BrawnsMax);
    store.GetBrawnsTime(ToDateTimeText(Now(engine())));
    store.Levels(1);
    prefs.SetInt(firstValueName, 1);
    prefs.Save();
}

void MainPanel::OnChannel(const ChannelObj& channel) {
    if (moveBtn) moveBtn->gameObject()->SetActive(channel.moreGames);
    if (privacyBtn) privacyBtn->gameObject()->SetActive(channel.ysclBtn);
}

void MainPanel::WireButtons() {
    const std::pair<engine::Ref<engine::Button>*, std::function<void()>> wiring[] = {
        {&playOneBtn, [] { Open("LevelPanel"); }},
        {&privacyBtn, [] { AdShow::AdYscl(); }},
        {&moveBtn, [] { AdShow::AdMore(); }},
        {&settingBtn, [] { Open("SettingPanel"); }},
        {&coinsBtn, [] { Open("GetCoinsPanel"); }},
        {&brawnBtn, [] { Open("BrawnPanel"); }},
        {&signBtn, [] { Open("SignPanel"); }},
        {&shopBtn, [] { Open("ShopPanel"); }},
        {&turnBtn, [] { Open("TurnPanel"); }},
        {&packBtn, [] { Open("PackPanel"); }},
    };
    for (const auto& [button, action] : wiring) {
        if (!*button) continue;
        Bind(**button, action);
    }
}

void MainPanel::ShowPanel() {
    gameObject()->SetActive(true);
    bgImg->color = engine::Color{0, 0, 0, 0};
    engine::Ref<MainPanel> self = this;
    RequestPicture(kBackgroundPicture, [self](Picture picture) {
        if (self) self->OnBackground(std::move(picture));
    });
    AdShow::AdHome();
}

void MainPanel::OnBackground(Picture picture) {
    if (picture) {
        bgImg->color = engine::Color{1, 1, 1, 0};
        bgImg->SetSprite(std::move(picture));
    } else {
        // The colour stays black: the template's picture fades to black.
        engine::Log::Info("未获得主菜单页面图片");
    }
    engine::Tweens::Fade(bgImg.Get(), 1, kBackgroundFade)->SetEase(engine::Ease::OutCirc)->SetRealtime(true);
}

void MainPanel::HidePanel(std::function<void()> cellBack) {
    gameObject()->SetActive(false);
    BasePanel::HidePanel(std::move(cellBack));
}

void MainPanel::Update() { GetBrawn(); }

void MainPanel::ChangeCoins() { coins->text = std::to_string(BrawnManager::Instance().Coins()); }

void MainPanel::ChangeBrawn() {
    auto& store = BrawnManager::Instance();
    const int stamina = store.Brawns();
    brawns->text = std::to_string(stamina) + "/" + std::to_string(store.BrawnsMax);
    brawnsTime->gameObject()->SetActive(stamina < store.BrawnsMax);
}

void MainPanel::GetBrawn() {
    auto& store = BrawnManager::Instance();
    const double nowSeconds = engine().Service<engine::Clock>().NowSeconds();
    // The stamp is stored to whole seconds: a new period begins at the current whole second.
    const engine::LocalDateTime now = engine::LocalDateTime::FromSeconds(static_cast<long long>(std::floor(nowSeconds)));
    auto stamp = ParseDateTimeText(store.GetBrawnsTime());
    if (!stamp) {
        // Nothing else ever writes a stamp, so one that does not read (another device's form, a
        // damaged store) would stop the refill for good: begin a new period now instead.
        engine::Log::Warning("体力时间无法读取, 重新计时: " + store.GetBrawnsTime());
        store.GetBrawnsTime(ToDateTimeText(now));
        stamp = now;
    }
    // In fractions of a second: the refill comes in the first frame past the period, and every
    // period is as long as the next.
    timeSpan = std::chrono::duration<double>(nowSeconds - static_cast<double>(stamp->ToSeconds()));

    // Minutes and seconds components as they stand, each cut toward zero: the label counts up
    // through the period, and a stamp in the future shows both with a minus sign.
    const long long whole = static_cast<long long>(timeSpan.count());
    brawnsTime->text = std::to_string(whole / 60 % 60) + ":" + std::to_string(whole % 60);

    if (timeSpan.count() <= store.BrawnsTime) return;
    store.AddBrawnByTime(static_cast<int>(whole / store.BrawnsTime));
    // Seconds beyond the last whole period are dropped with the new period.
    store.GetBrawnsTime(ToDateTimeText(now));
    ChangeBrawn();
}

}  // namespace game
