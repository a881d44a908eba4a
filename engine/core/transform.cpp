/*
 * Places objects in a tree: local values are stored, world values are derived from the parent
 * chain. The local setters end in MarkDirty, which flags the subtree, and the next read of a world
 * value lets Refresh recompute it, first bringing the parents up to date. World setters convert
 * into the parent's space and go through the local setters. SetParent relinks both sides and tells
 * the world if the object's active state changed.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace rd {

namespace {
unsigned long long g_transformVersion = 0;
}

// Visits the whole subtree even where it is dirty already, because each transform's version must
// still rise. One counter serves all transforms, so two changed transforms do not share a version
// number.
void Transform::MarkDirty() {
    dirty_ = true;
    version_ = ++g_transformVersion;
    for (Transform* c : children_) c->MarkDirty();
}

unsigned long long Transform::version() const {
    return version_;
}

void Transform::Refresh() const {
    if (!dirty_) return;
    Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
        // Asking the parent for its matrix refreshes it first, so the recursion climbs until it
        // meets a clean ancestor.
        world_ = parent_->localToWorldMatrix() * local;
        worldRotation_ = (parent_->rotation() * localRotation_).normalized();
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(Quat q) {
    localRotation_ = q.normalized();
    MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
    Refresh();
    return world_;
}

Vec3 Transform::position() const {
    return localToWorldMatrix().translation();
}

Quat Transform::rotation() const {
    Refresh();
    return worldRotation_;
}

Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    Vec3 ps = parent_->lossyScale();
    return {ps.x * localScale_.x, ps.y * localScale_.y, ps.z * localScale_.z};
}

void Transform::SetPosition(Vec3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quat q) {
    SetLocalRotation(parent_ ? Quat::Inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::Translate(Vec3 d, Space space) {
    // A Self offset is turned but not scaled: one unit along a local axis is one world unit,
    // whatever the parent's scale.
    SetPosition(position() + (space == Space::Self ? TransformDirection(d) : d));
}

void Transform::Rotate(Vec3 eulerDeg, Space space) {
    Quat r = Quat::Euler(eulerDeg);
    // A local turn multiplies on the right of the local rotation, a world turn on the left of the
    // world rotation.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * rotation());
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat r = Quat::AngleAxis(degrees, axis);
    SetPosition(point + r * (position() - point));
    SetRotation(r * rotation());
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
    Vec3 d = target - position();
    // Closer than a millionth of a unit there is no usable direction, so the rotation stays.
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quat::LookRotation(d, worldUp));
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error(Str("SetParent: '", sceneObject()->name, "' cannot become a child of its own ",
                       "descendant '", newParent->sceneObject()->name, "'"));
        return;
    }
    SceneObject* go = sceneObject();
    // These are read before relinking, since they depend on the old parent.
    bool wasActive = go->activeInTree();
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    // An object that becomes a root takes the scene of its former root, so a child of a persistent
    // root stays persistent.
    int scene = root()->sceneObject()->sceneId_;

    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = newParent;
    if (parent_)
        parent_->children_.push_back(this);
    else
        go->sceneId_ = scene;

    if (worldPositionStays) {
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        // World scale 2 under a parent of scale 4 becomes 0.5; a parent axis of zero leaves the
        // world value undivided.
        auto safeDiv = [](float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; };
        localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
        localRotation_ = parent_ ? (Quat::Inverse(parent_->rotation()) * wr).normalized() : wr;
        localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
    }
    MarkDirty();
    bool nowActive = go->activeInTree();
    if (wasActive != nowActive) go->world().PropagateActivation(go, nowActive);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    // Empty parts are skipped, so an empty path gives this transform. The first child with a
    // matching name is taken, with no return to a later namesake.
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->sceneObject()->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // The index counts after removal: moving A to 2 in A, B, C gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

}  // namespace rd
