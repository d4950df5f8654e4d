/*
 * Builds a bonus event named by the host and holds the prize logic its panel uses later. The
 * receiver's hook finds the live component, and AcceptOperate maps the type to a template path and
 * instantiates it. After a watched video, the panels call GrantOperatePrize to pay and
 * ShowOperatePrize to announce the result.
 */
#include "game/host/KOperateFunction.h"

#include <array>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "game/host/ClientIdeMessage.h"
#include "game/menu/MainPanel.h"
#include "game/menu/TipsPanel.h"
#include "game/progress/BrawnManager.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(KOperateFunction, engine::NoBase) {
    t.Field("LBR", &KOperateFunction::LBR);
    t.Field("RP", &KOperateFunction::RP);
    t.Operation("AcceptOperate", &KOperateFunction::AcceptOperate);
}

void KOperateFunction::InstallHook(engine::Engine& engine) {
    // The component is looked up per message, so the hook stays valid after the one that installed
    // it is gone.
    engine.Service<ReceiverHooks>().acceptOperate = [](const std::string& type) {
        if (auto* live = engine::FindObjectOfType<KOperateFunction>()) live->AcceptOperate(type);
    };
}

void KOperateFunction::Awake() { InstallHook(engine()); }

void KOperateFunction::AcceptOperate(std::string type) {
    engine::Log::Info("接收到类型" + type + ",请求显示");
    const std::string* path = nullptr;
    if (type == "Lucky bag rain") {
        engine::Log::Info("福袋雨事件处理");
        path = &LBR;
    } else if (type == "Random props") {
        engine::Log::Info("随机道具事件处理");
        path = &RP;
    } else {
        // Types are compared exactly, so any other spelling ends here with no event.
        return;
    }
    if (path->empty()) return;
    auto tmpl = engine().resources().LoadTemplate(*path);
    if (!tmpl) {
        engine::Log::Warning("operate event template missing: " + *path);
        return;
    }
    engine::GameObject* copy = engine::Instantiate(*tmpl, transform(), false);
    // Activated explicitly, so a template stored inactive still comes to life.
    copy->SetActive(true);
}

namespace {

struct PrizeRow {
    OperatePrize prize;
    const char* log;
};

constexpr std::array<PrizeRow, 6> kPrizeTable{{
    {{1, 100}, "奖励100金币"},
    {{2, 1}, "奖励1体力"},
    {{1, 200}, "奖励200金币"},
    {{2, 2}, "奖励2体力"},
    {{1, 300}, "奖励300金币"},
    {{2, 3}, "奖励3体力"},
}};

}  // namespace

OperatePrize GrantOperatePrize(engine::Engine& engine) {
    // Each row is equally likely, and half of them pay coins. A roll of 3, for example, picks the
    // fourth row and pays 2 stamina.
    const int r = engine.random().RangeInclusive(0, static_cast<int>(kPrizeTable.size()) - 1);
    const PrizeRow& row = kPrizeTable[static_cast<std::size_t>(r)];
    auto& progress = BrawnManager::Instance();
    // Any kind other than 1 is paid as stamina, so a new kind of prize needs its own branch here.
    if (row.prize.kind == 1)
        progress.AddCoins(row.prize.amount);
    else
        progress.AddBrawns(row.prize.amount);
    engine::Log::Info(row.log);
    return row.prize;
}

void ShowOperatePrize(const OperatePrize& prize) {
    auto& ui = UIManager::Instance();
    // The panel has to be shown before GetPanel can hand it over for filling in.
    ui.ShowPanel<TipsPanel>();
    ui.GetPanel<TipsPanel>()->UpdateContext(prize.kind, prize.amount, [] {
        auto* menu = UIManager::Instance().GetPanel<MainPanel>();
        menu->ChangeBrawn();
        menu->ChangeCoins();
    });
}

}  // namespace game
