/*
 * Folds the enabled fade groups from an object up to its root into one alpha or one yes/no answer.
 * The three queries share one upward walk and differ only in the visitor they hand to it.
 */
#include "engine/canvas/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace engine {

SIREN_COMPONENT(CanvasGroup, NoBase) {
    t.Field("alpha", &CanvasGroup::alpha);
    t.Field("interactable", &CanvasGroup::interactable);
    t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

namespace {
// Walks the groups from the object upwards until one that ignores its parents; `visit` returns
// false to stop early.
template <class F>
void ForEachGroup(const GameObject* object, F visit) {
    for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        bool stop = false, ended = false;
        t->gameObject()->ForEachComponentOf<CanvasGroup>([&](CanvasGroup* g) {
            if (ended || !g->enabled()) return;
            if (!visit(*g)) {
                ended = true;
                return;
            }
            // The walk ends only after this object's remaining groups are visited, so when one
            // object carries several groups, ignoreParentGroups on one does not hide the others.
            stop = stop || g->ignoreParentGroups;
        });
        if (ended || stop) return;
    }
}
}  // namespace

float EffectiveAlpha(const GameObject* object) {
    float alpha = 1;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        alpha *= g.alpha;
        return true;
    });
    return alpha;
}

bool GroupsAllowInteraction(const GameObject* object) {
    bool allowed = true;
    // The assignment doubles as the visitor's result, so the first group that refuses ends the
    // walk. A null object or a chain without groups leaves the answer true.
    ForEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.interactable; });
    return allowed;
}

bool GroupsBlockRaycasts(const GameObject* object) {
    bool blocks = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { return blocks = g.blocksRaycasts; });
    return blocks;
}

CanvasGroup::~CanvasGroup() = default;

}  // namespace engine
