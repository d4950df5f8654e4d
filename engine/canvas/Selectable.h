#pragma once
#include <algorithm>
#include <vector>

#include "engine/canvas/EnumField.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/PointerEvents.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

enum class SelectableTransition { None, ColorTint };
SIREN_ENUM_FIELD(SelectableTransition, "None", "ColorTint");

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

// The common part of buttons and sliders: whether the player may use it, and its look for each
// state as a colour tint on its target graphic (the graphic on its own object unless set). The
// tint changes at once, without a fade.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    ~Selectable() override;

    bool interactable = true;
    SelectableTransition transition = SelectableTransition::ColorTint;
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;

    // interactable, and no fade group above says otherwise.
    bool IsInteractable() const;
    void SetInteractable(bool value);
    // Held down by at least one pointer.
    bool IsPressed() const { return !pressedBy_.empty(); }
    bool IsHighlighted() const { return !hoveredBy_.empty(); }
    SelectionState currentState() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnPointerEnter(const PointerEventData& eventData) override;
    void OnPointerExit(const PointerEventData& eventData) override;

protected:
    void ApplyTransition();

private:
    // The pointers pressing and hovering it: a few at most, kept in vectors with room for them
    // from the start, so pressing a button allocates nothing, the first time included.
    struct PointerIds {
        std::vector<int> ids;
        PointerIds() { ids.reserve(4); }
        void Add(int id) {
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        }
        void Remove(int id) { std::erase(ids, id); }
        void Clear() { ids.clear(); }
        bool empty() const { return ids.empty(); }
    };
    PointerIds pressedBy_, hoveredBy_;
};

}  // namespace engine
