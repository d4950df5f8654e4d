/*
 * Maintains the object hierarchy and converts between local and world space by walking parent_
 * links. World values are computed on each call and not stored, so moving a parent shows in its
 * descendants at the next read. Local position goes through a virtual getter and setter, which
 * lets the same world-space code serve RectTransform, whose position comes from its anchors.
 * Objects without a parent sit in the engine's root list instead of a children_ list.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Transform::~Transform() = default;

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index];
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (Transform* t = newParent; t; t = t->parent_)
        if (t == this) return;  // would make a cycle
    // World values and the active state depend on the parent chain, so they must be read before
    // the links change.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    bool wasActive = gameObject()->activeInHierarchy();

    auto& engine = gameObject()->engine();
    auto& roots = const_cast<std::vector<GameObject*>&>(engine.roots());
    if (parent_)
        std::erase(parent_->children_, this);
    else
        std::erase(roots, gameObject());
    parent_ = newParent;
    if (parent_)
        parent_->children_.push_back(this);
    else
        roots.push_back(gameObject());

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // lossyScale multiplies scales axis by axis, so dividing undoes it: world scale 2 under a
        // parent scale of 4 gives local 0.5. A zero parent axis keeps the world value instead of
        // dividing by zero.
        Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3::One();
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale_ = {div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y), div(worldScale.z, parentScale.z)};
    }
    engine.OnActiveChanged(gameObject(), wasActive);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        auto& roots = gameObject()->engine().roots();
        return static_cast<int>(std::find(roots.begin(), roots.end(), gameObject()) - roots.begin());
    }
    auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    std::erase(siblings, this);
    // Clamped after the removal, when the size no longer counts this transform: among three
    // siblings the highest index is 2, which appends.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    gameObject()->engine().HierarchyChanged();
}

// Passes one past the last index and relies on the clamp. Roots are left where they are.
void Transform::SetAsLastSibling() { SetSiblingIndex(parent_ ? parent_->childCount() : 0); }

void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Doubled or leading slashes and "." are skipped, so "A//B" equals "A/B"; an empty path
        // returns this transform.
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            current = current->parent_;
            if (!current) return nullptr;
            continue;
        }
        const Transform* next = nullptr;
        // The first live match in sibling order wins, and the search does not come back to try a
        // second child of the same name.
        for (auto* child : current->children_)
            if (!child->gameObject()->IsDestroying() && child->gameObject()->name() == part) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// A transform counts as a child of itself; null gives false.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    // Scale, then rotate, then translate, then the same in each ancestor. Unrotated, with scale 2
    // and position 3, a local x of 1 becomes 5.
    Vec3 p = localRotation_ * Vec3::Scale(local, localScale_) + localPosition();
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    // Undoes TransformPoint in reverse order, outermost ancestor first.
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = localRotation_.Inverse() * (p - localPosition());
    // A zero scale flattens its axis and cannot be inverted, so that coordinate becomes 0.
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(p.x, localScale_.x), div(p.y, localScale_.y), div(p.z, localScale_.z)};
}

Vec3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition()) : localPosition(); }

void Transform::SetPosition(Vec3 world) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world); }

Quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(Quat world) {
    // Removing the parent's rotation from the left leaves the local part; normalising stops
    // rounding from building up over repeated turns.
    localRotation_ = (parent_ ? parent_->rotation().Inverse() * world : world).Normalized();
}

Vec3 Transform::lossyScale() const {
    return parent_ ? Vec3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::RotateAround(Vec3 worldAxis, float degrees) {
    // The turn is multiplied on the left, so the axis is read in world space. Only the orientation
    // changes, not the position.
    SetRotation(Quat::AngleAxis(degrees, worldAxis) * rotation());
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
    Vec3 f = (target - position()).Normalized();
    // Without a direction to face, the rotation stays as it was.
    if (f.Length() < 1e-6f) return;
    Vec3 r = Vec3::Cross(worldUp, f).Normalized();
    // The cross product vanishes when the view runs along worldUp, so a fixed right axis stands
    // in.
    if (r.Length() < 1e-6f) r = Vec3::Right();
    Vec3 u = Vec3::Cross(f, r);
    // Rotation matrix with columns r, u, f to a quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z, m22 = f.z;
    // Each branch solves first for a quaternion component that is large enough to divide by. No
    // rotation has trace 3, so s is 4 and w is 1; a half turn about y has trace -1 and takes the
    // m11 branch, giving y = 1 and w = 0.
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    SetRotation(q);
}

// ---- RectTransform ----------------------------------------------------------------------------------

Vec2 RectTransform::ParentSize() const {
    // Without a rectangular parent the size is zero, so anchors contribute nothing and sizeDelta
    // alone sets the size.
    auto* p = parent();
    if (p && p->IsRect()) {
        Rect r = static_cast<RectTransform*>(p)->rect();
        return {r.width, r.height};
    }
    return {0, 0};
}

Rect RectTransform::rect() const {
    Vec2 ps = ParentSize();
    // Anchors at 0 and 1 in a parent 200 wide with sizeDelta -20 give 180; a centred pivot then
    // puts the left edge at -90. Equal anchors cancel the parent's share.
    float w = ps.x * (anchorMax.x - anchorMin.x) + sizeDelta.x;
    float h = ps.y * (anchorMax.y - anchorMin.y) + sizeDelta.y;
    return {-pivot.x * w, -pivot.y * h, w, h};
}

Vec2 RectTransform::AnchorReference() const {
    auto* p = parent();
    if (!p || !p->IsRect()) return {0, 0};
    Rect pr = static_cast<RectTransform*>(p)->rect();
    // Picks the point between the anchors at the pivot's fraction, in the parent's local space. In
    // a centred parent 200 wide, both anchors at 1 give x = 100.
    float ax = anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x;
    float ay = anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y;
    return {pr.x + pr.width * ax, pr.y + pr.height * ay};
}

Vec3 RectTransform::localPosition() const {
    Vec2 ref = AnchorReference();
    return {ref.x + anchoredPosition.x, ref.y + anchoredPosition.y, localPosition_.z};
}

void RectTransform::SetLocalPosition(Vec3 value) {
    // Inverts localPosition(): the anchors stay and anchoredPosition absorbs the move. Only z is
    // stored directly.
    Vec2 ref = AnchorReference();
    anchoredPosition = {value.x - ref.x, value.y - ref.y};
    localPosition_.z = value.z;
}

void RectTransform::SetOffsetMin(Vec2 value) {
    // Moves the lower-left edges while offsetMax stays put. With width 100, pivot 0.5 and position
    // 0, raising the minimum from -50 to -30 gives width 80 and position 10, so the maximum is
    // still 50.
    Vec2 offset = value - offsetMin();
    sizeDelta = sizeDelta - offset;
    anchoredPosition = anchoredPosition + Vec2{offset.x * (1 - pivot.x), offset.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMax(Vec2 value) {
    // The mirror case: growth is shared out by the pivot so that offsetMin stays put.
    Vec2 offset = value - offsetMax();
    sizeDelta = sizeDelta + offset;
    anchoredPosition = anchoredPosition + Vec2{offset.x * pivot.x, offset.y * pivot.y};
}

void RectTransform::SetSizeWithCurrentAnchors(Vec2 size) {
    Vec2 ps = ParentSize();
    // Solves rect() for sizeDelta: 150 wanted across a fully stretched 200 gives -50.
    sizeDelta = {size.x - ps.x * (anchorMax.x - anchorMin.x), size.y - ps.y * (anchorMax.y - anchorMin.y)};
}

void RectTransform::GetWorldCorners(Vec3 corners[4]) const {
    // The pivot is the local origin, so the rectangle's corners can go straight through
    // TransformPoint.
    Rect r = rect();
    corners[0] = TransformPoint({r.x, r.y, 0});
    corners[1] = TransformPoint({r.x, r.y + r.height, 0});
    corners[2] = TransformPoint({r.x + r.width, r.y + r.height, 0});
    corners[3] = TransformPoint({r.x + r.width, r.y, 0});
}

}  // namespace engine
