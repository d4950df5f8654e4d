#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Position, rotation and scale relative to the parent, and the children in sibling order (draw
// order for the canvas). A transform is created with its object and dies with it.
class Transform : public Component {
public:
    ~Transform() override;

    Transform* parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world position, rotation and scale are kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);

    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Finds a descendant by "Child/Grandchild" path (inactive ones included).
    Transform* Find(std::string_view path) const;
    Transform* root();
    bool IsChildOf(const Transform* other) const;

    virtual Vec3 localPosition() const { return localPosition_; }
    virtual void SetLocalPosition(Vec3 value) { localPosition_ = value; }
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat value) { localRotation_ = value.Normalized(); }
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 degrees) { localRotation_ = Quat::Euler(degrees); }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 value) { localScale_ = value; }

    Vec3 position() const;
    void SetPosition(Vec3 world);
    Quat rotation() const;
    void SetRotation(Quat world);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
    Vec3 lossyScale() const;
    // Rotates by `degrees` about an axis given in world space.
    void RotateAround(Vec3 worldAxis, float degrees);
    void LookAt(Vec3 worldTarget, Vec3 worldUp = Vec3::Up());

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }

    virtual bool IsRect() const { return false; }

protected:
    Vec3 localPosition_{};

private:
    friend class Engine;
    friend class GameObject;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
};

// A transform laid out as a rectangle relative to its parent's rectangle: anchors (fractions of
// the parent), pivot (fraction of itself), anchored position and size delta, in canvas units. Its
// local position is derived from the anchors, so tweens that move local positions and layouts
// that set anchored positions agree.
class RectTransform : public Transform {
public:
    bool IsRect() const override { return true; }

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};

    Vec3 localPosition() const override;
    void SetLocalPosition(Vec3 value) override;

    Vec2 offsetMin() const { return anchoredPosition - Vec2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y}; }
    Vec2 offsetMax() const {
        return anchoredPosition + Vec2{sizeDelta.x * (1 - pivot.x), sizeDelta.y * (1 - pivot.y)};
    }
    void SetOffsetMin(Vec2 value);
    void SetOffsetMax(Vec2 value);
    void SetSizeWithCurrentAnchors(Vec2 size);

    // The rectangle in local space (relative to the pivot).
    Rect rect() const;
    // Corners in world space: lower-left, upper-left, upper-right, lower-right.
    void GetWorldCorners(Vec3 corners[4]) const;

private:
    Vec2 ParentSize() const;
    Vec2 AnchorReference() const;
};

}  // namespace engine
