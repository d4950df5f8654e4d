/*
 * Runs a seven-day sign-in calendar that pays coins for each day signed and lets a video make up a
 * missed day. Preferences hold the sign-in count, the start date and a record per day; diffDay and
 * checkInRecords are the working copy. Refresh rebuilds that copy in a fixed order: find today's
 * index, load the records against it, show the days. Signing changes the working copy, pays, saves
 * and then refreshes; the save must come first, because the refresh reads the stored records
 * again.
 */
#include "game/menu/SignPanel.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Registry.h"
#include "engine/platform/Clock.h"
#include "game/host/AdShow.h"
#include "game/host/ClientIdeSystem.h"
#include "game/menu/DateText.h"
#include "game/menu/MainPanel.h"
#include "game/menu/TipsPanel.h"
#include "game/progress/BrawnManager.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(SignPanel, BasePanel) {
    t.Field("closeBtn", &SignPanel::closeBtn);
    t.Field("checkInButtons", &SignPanel::checkInButtons);
    t.Field("checkInRecords", &SignPanel::checkInRecords);
    t.Field("diffDay", &SignPanel::diffDay);
    t.Field("signId", &SignPanel::signId);
    t.Field("rewardDay", &SignPanel::rewardDay);
    t.Operation("Sign", &SignPanel::Sign);
    t.Operation("BuSign", &SignPanel::BuSign);
    t.Operation("GetReward", &SignPanel::GetReward);
}

namespace {

const std::string kCountKey = "checkDayCount";
const std::string kStartKey = "checkDay";
const std::string kRecordKey = "CheckInRecord";

constexpr int kLockedOverlay = 3;
constexpr int kHighlight = 4;
constexpr int kSignedMark = 5;
constexpr std::int32_t kCoinNotice = 1;

engine::LocalDateTime Now(engine::Engine& engine) { return engine.Service<engine::Clock>().Now(); }
std::string RecordKey(std::int32_t day) { return kRecordKey + std::to_string(day); }
bool IsCalendarDay(std::int32_t day) { return day >= 0 && day < 7; }

// Days count from 0, so day 0 pays 200 and day 6 pays 5000. A number outside the calendar pays 200
// instead of reading past the table.
std::int32_t CoinsOfDay(std::int32_t day) {
    constexpr std::int32_t kCoins[7] = {200, 400, 600, 700, 900, 1000, 5000};
    return IsCalendarDay(day) ? kCoins[day] : 200;
}

// Uses no panel state, so a make-up can be paid after the sign-in panel is gone. The coins are
// added before the notice opens, and the menu's labels are read again when it is confirmed.
void PayDay(std::int32_t day) {
    const std::int32_t coins = CoinsOfDay(day);
    BrawnManager::Instance().AddCoins(coins);
    auto& ui = UIManager::Instance();
    ui.ShowPanel<TipsPanel>();
    ui.GetPanel<TipsPanel>()->UpdateContext(kCoinNotice, coins, [] {
        auto* menu = UIManager::Instance().GetPanel<MainPanel>();
        menu->ChangeBrawn();
        menu->ChangeCoins();
    });
}

// The index is the child's position in the day's object, so the template's child order matters. A
// day with too few children is passed over.
void ShowChild(engine::GameObject& day, int index, bool shown) {
    if (index < day.transform()->childCount()) day.transform()->GetChild(index)->gameObject()->SetActive(shown);
}

}  // namespace

void SignPanel::Init() {
    Bind(*closeBtn, [] { UIManager::Instance().HidePanel<SignPanel>(); });
    Refresh();
}

void SignPanel::ShowPanel() {
    BasePanel::ShowPanel();
    AdShow::AdCom();
}

void SignPanel::HidePanel(std::function<void()> cellBack) {
    BasePanel::HidePanel(std::move(cellBack));
    AdShow::AdHome();
}

void SignPanel::Sign(std::int32_t id) {
    // The buttons number days from 1. This only notes which one was tapped: the day signed and
    // paid below is diffDay, whatever the id.
    signId = id - 1;
    auto& prefs = engine().prefs();
    // Covers the first day once it is signed, and a clock set back before the start. With a count
    // of 0 the very first sign-in passes; on later days the record of today decides.
    if (prefs.GetInt(kCountKey) >= 1 && diffDay <= 0) {
        AdShow::AdAlert("今日已签到!", "Signed in!");
        return;
    }
    // Past the calendar's end (or before its start, on a clock set back) there is no today.
    if (!IsCalendarDay(diffDay)) return;

    std::int32_t& today = checkInRecords[diffDay];
    // Today may still read as locked, because SaveRecords stored it that way on an earlier day and
    // LoadRecords leaves the entry at diffDay as it is.
    if (today == kNotSigned || today == kLocked) {
        today = kSigned;
        // Today is already marked and days ahead are locked, so this counts the missed days only:
        // on day 3 with days 0 and 1 signed it gives 1.
        const auto unsignedDays = std::count(checkInRecords.begin(), checkInRecords.end(), kNotSigned);
        engine::Log::Info("今日签到成功，未签到天数为" + std::to_string(unsignedDays));
        // A count above 0 makes FindToday read the start date, so on the first day both must be
        // set before Refresh. The save in SaveRecords below flushes them.
        prefs.SetInt(kCountKey, prefs.GetInt(kCountKey) + 1);
        if (diffDay == 0) prefs.SetString(kStartKey, ToDateText(Now(engine())));
        GetReward(diffDay);
    } else {
        engine::Log::Info("今日已签到");
    }
    SaveRecords();
    Refresh();
}

void SignPanel::BuSign(std::int32_t id) {
    signId = id - 1;
    engine::Log::Info("补签" + std::to_string(signId));
    if (!IsCalendarDay(signId)) {
        engine::Log::Warning("补签: no calendar day " + std::to_string(signId));
        return;
    }
    // A copy for the callback: another tap may change signId before the video's answer comes.
    const std::int32_t day = signId;
    engine::Ref<SignPanel> self = this;
    engine::Engine* owner = &engine();
    ClientIdeSystem::Control("ADShowVideo", "sign", true, VideoCallback([self, owner, day](bool watched) {
                                 if (!watched) {
                                     AdShow::AdAlert("观看完整视频才能补签成功!",
                                                     "Only by watching the complete video can the endorsement be successful!");
                                     return;
                                 }
                                 if (self) {
                                     self->OnMadeUp(day);
                                     return;
                                 }
                                 // The panel was closed while the video ran: the player still
                                 // gets what was watched for.
                                 owner->prefs().SetInt(RecordKey(day), kSigned);
                                 owner->prefs().Save();
                                 PayDay(day);
                             }));
}

// BuSign has checked that the day is 0 to 6, and the list has seven entries since Init ran
// Refresh.
void SignPanel::OnMadeUp(std::int32_t day) {
    checkInRecords[day] = kSigned;
    GetReward(day);
    SaveRecords();
    Refresh();
}

void SignPanel::GetReward(std::int32_t today) { PayDay(today); }

void SignPanel::Refresh() {
    FindToday();
    LoadRecords();
    ShowDays();
}

void SignPanel::FindToday() {
    auto& prefs = engine().prefs();
    // Before the first sign-in there is no start date to measure from, so diffDay keeps the value
    // it has.
    if (prefs.GetInt(kCountKey) > 0) {
        const engine::LocalDateTime now = Now(engine());
        const std::string stored = prefs.GetString(kStartKey);
        auto start = ParseDateText(stored);
        if (!start) {
            // Nothing but a first-day sign-in writes the start, so an unreadable one would keep
            // the calendar shut for good: a new calendar begins today instead.
            engine::Log::Warning("签到日期无法读取, 从今天重新开始: " + stored);
            prefs.SetString(kStartKey, ToDateText(now));
            prefs.Save();
            start = now;
        }
        // Only the upper end is capped, at rewardDay. A start in the future can leave a negative
        // index, which Sign refuses and which makes LoadRecords lock every unsigned day.
        diffDay = std::min(rewardDay, AdShow::AdDayDiff(*start, now));
    }
    engine::Log::Info(std::to_string(diffDay));
}

void SignPanel::LoadRecords() {
    auto& prefs = engine().prefs();
    checkInRecords.assign(7, kNotSigned);
    for (std::int32_t i = 0; i < 7; ++i) {
        std::int32_t state = prefs.GetInt(RecordKey(i));
        // A signed day stays signed wherever it lies. With diffDay at 2, unsigned days 3 to 6
        // become locked, days 0 and 1 become missed, and day 2 keeps its stored state.
        if (i > diffDay && state != kSigned) state = kLocked;
        // Days ahead were stored as locked; once they have passed unsigned they are missed days
        // that a video can make up, not locked ones.
        if (i < diffDay && state != kSigned) state = kNotSigned;
        checkInRecords[i] = state;
    }
}

void SignPanel::ShowDays() {
    const std::size_t days = std::min(checkInButtons.size(), checkInRecords.size());
    for (std::size_t i = 0; i < days; ++i) {
        engine::GameObject* day = checkInButtons[i].Get();
        if (!day) continue;
        const std::int32_t state = checkInRecords[i];
        const bool today = static_cast<std::int32_t>(i) == diffDay;
        const bool isSigned = state == kSigned;
        const bool signNow = today && (state == kNotSigned || state == kLocked);
        // At most one of the three marks is on: the overlay excludes today, the highlight needs
        // today unsigned, and the signed mark needs kSigned.
        const bool locked = !today && state == kLocked;
        // A missed day shows none of the three, which uncovers its make-up button.
        ShowChild(*day, kLockedOverlay, locked);
        ShowChild(*day, kHighlight, signNow);
        ShowChild(*day, kSignedMark, isSigned);
    }
}

// Needs the seven entries LoadRecords makes. The locks of days ahead are stored too, which is why
// loading judges each day afresh against diffDay.
void SignPanel::SaveRecords() {
    auto& prefs = engine().prefs();
    for (std::int32_t i = 0; i < 7; ++i) prefs.SetInt(RecordKey(i), checkInRecords[i]);
    prefs.Save();
}

}  // namespace game
