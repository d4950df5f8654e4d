#pragma once
// The legacy two-page level select: lock overlays from the legacy flags, page arrows, and the
// please-wait overlay while the level scene loads in the background. Scenes go by build position.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

class SelectioScript : public engine::Component {
public:
    // Found by name ("loading") when the script starts.
    engine::Ref<engine::GameObject> pleaswait;
    engine::Ref<engine::GameObject> level1;
    engine::Ref<engine::GameObject> level2;
    engine::Ref<engine::GameObject> left;
    engine::Ref<engine::GameObject> right;
    // Entry n - 1 covers the button of level n.
    std::vector<engine::Ref<engine::GameObject>> locked;

    void Start() override;

    void load();
    void backbtn();
    void next();
    void back();
};

}  // namespace game
