/*
 * Each LateUpdate makes two passes over the children: the first sums the shown heights and gaps,
 * the second places the entries downward from half that total.
 */
#include "engine/canvas/ColumnLayout.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"

namespace engine {

SIREN_COMPONENT(ColumnLayout, NoBase) { t.Field("spacing", &ColumnLayout::spacing); }

namespace {
RectTransform* ShownEntry(Transform* child) {
    return child->gameObject()->activeSelf() && child->IsRect() ? static_cast<RectTransform*>(child) : nullptr;
}
}  // namespace

void ColumnLayout::LateUpdate() {
    Transform* column = transform();
    float height = 0;
    int shown = 0;
    for (int i = 0; i < column->childCount(); ++i)
        if (RectTransform* entry = ShownEntry(column->GetChild(i))) height += entry->rect().height, ++shown;
    // With no entries the gap count below would be -1.
    if (shown == 0) return;
    height += spacing * static_cast<float>(shown - 1);
    // Entries 40 and 20 high with spacing 10 total 70, so top starts at 35; with centred pivots
    // they land at y 15 and -25.
    float top = height / 2;
    for (int i = 0; i < column->childCount(); ++i) {
        RectTransform* entry = ShownEntry(column->GetChild(i));
        if (!entry) continue;
        const float entryHeight = entry->rect().height;
        // From the entry's middle to its pivot, which is what the anchored position places.
        entry->anchoredPosition.y = top - entryHeight / 2 + (entry->pivot.y - 0.5f) * entryHeight;
        top -= entryHeight + spacing;
    }
}

}  // namespace engine
