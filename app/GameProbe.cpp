#include "app/GameProbe.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/progress/BrawnManager.h"
#include "game/ui/UIManager.h"

namespace app {
namespace {

// The in-memory level choice that carries the level from the menu to the level scene.
int ChosenLevel(engine::Engine& engine) { return engine.Service<game::BrawnManager>().tempLevelId; }

// Shown: the manager holds the panel and it is active; hidden: it holds an inactive one. The
// manager is looked up, not created: creating it would build its canvas as a side effect.
game::PanelState PanelStateOf(engine::Engine& engine, const std::string& panelType) {
    auto* manager = engine.FindService<game::UIManager>();
    if (!manager) return game::PanelState::Absent;
    auto entry = manager->panelDic.find(panelType);
    if (entry == manager->panelDic.end() || !entry->second || entry->second->IsDestroying())
        return game::PanelState::Absent;
    return entry->second->gameObject()->activeInHierarchy() ? game::PanelState::Shown : game::PanelState::Hidden;
}

}  // namespace

game::ScenarioProbes GameProbes() { return {ChosenLevel, PanelStateOf}; }

}  // namespace app
