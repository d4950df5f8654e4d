#pragma once
#include "engine/core/Component.h"

namespace engine {

class GameObject;

// A fade group: its alpha multiplies the opacity of its object and everything below it, and it
// can take its subtree out of interaction (buttons below read as not interactable) or out of hit
// tests (pointers pass through to what lies behind). A group with ignoreParentGroups starts the
// chain afresh. Disabled groups have no effect.
class CanvasGroup : public Component {
public:
    ~CanvasGroup() override;
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

// The product of the alphas of every enabled group on the object and its ancestors.
float EffectiveAlpha(const GameObject* object);
// False when an enabled group on the object or above it is not interactable.
bool GroupsAllowInteraction(const GameObject* object);
// False when an enabled group on the object or above it does not block raycasts.
bool GroupsBlockRaycasts(const GameObject* object);

}  // namespace engine
