#pragma once
// Where the host's icon ad goes: asks the host for one as soon as it starts. The ad itself comes
// back through the receiver and is drawn by the icon ad view.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace game {

class AdShowNotBtnView : public engine::Component {
public:
    engine::Ref<engine::Camera> iconCamera;

    void Start() override;
};

}  // namespace game
