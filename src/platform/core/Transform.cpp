/*
 * Keeps a tree of local poses and derives world poses from them on demand. Setters write the local
 * fields and call LocalChanged, which marks the subtree stale and counts the change on the
 * ancestors; world getters call Recompute, which refreshes stale ancestors first. World setters
 * convert into the parent's space and then use the local setters. A stale node never has an
 * up-to-date child, and both the marking and the refreshing rely on that.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Object.h"

// changeCount_ rises only when a node goes from fresh to stale, so several writes with no world
// read between them count once.
void Transform::MarkDirty() {
    // A stale node's subtree is stale already.
    if (dirty_) return;
    dirty_ = true;
    ++changeCount_;
    for (Transform* child : children_) child->MarkDirty();
}

// Every write counts on the ancestors, even when this node was stale already. Code that writes the
// local fields directly must call this afterwards.
void Transform::LocalChanged() {
    MarkDirty();
    for (Transform* t = parent_; t; t = t->parent_) ++t->descendantChangeCount_;
}

void Transform::Recompute() const {
    if (!dirty_) return;
    Mat4 local = math::Compose(localPosition_, localRotation_, localScale_);
    if (parent_) {
        // The parent must be fresh before its matrix is used, and refreshing it first also keeps a
        // fresh node from sitting under a stale one.
        parent_->Recompute();
        world_ = parent_->world_ * local;
        // Rotation is carried apart from the matrix, so scale does not get into it; normalizing
        // stops rounding errors from building up down the chain.
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    LocalChanged();
}

void Transform::SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    LocalChanged();
}

void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    LocalChanged();
}

// One LocalChanged covers both values, so ancestors count one change instead of two.
void Transform::SetLocalPositionAndRotation(const Vec3& p, const Quat& q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    LocalChanged();
}

Vec3 Transform::Position() const {
    Recompute();
    return Vec3(world_[3]);
}

Quat Transform::Rotation() const {
    Recompute();
    return worldRotation_;
}

// Takes the lengths of the matrix's axis columns, so the sign is lost: a root with local scale -2
// on x reports 2.
Vec3 Transform::LossyScale() const {
    Recompute();
    return {glm::length(Vec3(world_[0])), glm::length(Vec3(world_[1])), glm::length(Vec3(world_[2]))};
}

const Mat4& Transform::LocalToWorld() const {
    Recompute();
    return world_;
}

Mat4 Transform::WorldToLocal() const {
    return glm::inverse(LocalToWorld());
}

void Transform::SetPosition(const Vec3& p) {
    if (parent_)
        SetLocalPosition(parent_->InverseTransformPoint(p));
    else
        SetLocalPosition(p);
}

void Transform::SetRotation(const Quat& q) {
    // Takes the parent's turn out first: under a parent turned 90 degrees about Y, a world turn of
    // 120 about Y is stored as 30.
    if (parent_)
        SetLocalRotation(glm::inverse(parent_->Rotation()) * q);
    else
        SetLocalRotation(q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    if (parent_)
        SetLocalPositionAndRotation(parent_->InverseTransformPoint(p), glm::inverse(parent_->Rotation()) * q);
    else
        SetLocalPositionAndRotation(p, q);
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    // With w = 1 the translation applies; the vector versions below use w = 0, so only rotation
    // and scale act.
    return Vec3(LocalToWorld() * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(glm::inverse(LocalToWorld()) * Vec4(world, 1.0f));
}

Vec3 Transform::TransformVector(const Vec3& local) const {
    return Vec3(LocalToWorld() * Vec4(local, 0.0f));
}

Vec3 Transform::InverseTransformVector(const Vec3& world) const {
    return Vec3(glm::inverse(LocalToWorld()) * Vec4(world, 0.0f));
}

// Multiplying on the right turns about the object's own axes, on the left about the world axes.
void Transform::Rotate(const Vec3& eulerDegrees, bool local) {
    Quat r = math::Euler(eulerDegrees);
    if (local)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * Rotation());
}

// Turns the offset from the point, then the object by the same amount. Half a turn about Y around
// (1,0,0) takes (3,0,0) to (-1,0,0): the offset (2,0,0) becomes (-2,0,0).
void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    Quat q = math::AngleAxis(degrees, axis);
    SetPositionAndRotation(point + q * (Position() - point), q * Rotation());
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& worldUp) {
    Vec3 d = worldTarget - Position();
    // A target within about 1e-6 units gives no usable direction, so the rotation is kept.
    if (math::SqrLength(d) > 1e-12f) SetRotation(math::LookRotation(d, worldUp));
}

// Only unlinks: the local pose stays as it was and nothing is marked stale, which SetParent does
// afterwards.
void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    assert(parent != this && (!parent || !parent->IsChildOf(*this)) && "SetParent would make a cycle");
    // The world pose is read while the old parent is still linked, since it depends on that
    // parent.
    Vec3 p = Position();
    Quat r = Rotation();
    Vec3 s = LossyScale();
    for (Transform* t = parent_; t; t = t->parent_) ++t->descendantChangeCount_;  // it leaves them
    DetachFromParent();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
    }
    if (worldPositionStays) {
        if (parent_) {
            // World scale 6 under a parent of scale 2 becomes local 3. An axis where the parent's
            // scale is 0 cannot be divided, so it takes the world value.
            Vec3 ps = parent_->LossyScale();
            localScale_ = Vec3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y,
                               ps.z != 0 ? s.z / ps.z : s.z);
            localPosition_ = parent_->InverseTransformPoint(p);
            localRotation_ = glm::normalize(glm::inverse(parent_->Rotation()) * r);
        } else {
            localScale_ = s;
            localPosition_ = p;
            localRotation_ = r;
        }
    }
    // Needed even when the world pose stays: the fields were written directly, and the new
    // ancestors must count the arrival.
    LocalChanged();
    owner_->OnParentChanged();
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// Walks one child name per path part; empty parts and "." are skipped, so "a//b/./c" equals
// "a/b/c" and an empty path gives this transform. Among children of the same name the first is
// taken, with no way back to try the others.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        const Transform* next = nullptr;
        for (Transform* child : current->children_)
            if (child->owner_->name == part) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

// Direct children win over deeper ones. After that each child's subtree is searched in turn, so a
// deep match under the first child beats a shallower one under the second.
Transform* Transform::FindDescendant(std::string_view name) const {
    for (Transform* child : children_)
        if (child->owner_->name == name) return child;
    for (Transform* child : children_)
        if (Transform* t = child->FindDescendant(name)) return t;
    return nullptr;
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

size_t Transform::SiblingIndex() const {
    if (!parent_) return 0;
    auto& siblings = parent_->children_;
    return static_cast<size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(size_t index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    // The index counts places after the removal: in [a, b, c, d], moving a to 2 gives [b, c, a,
    // d]. An index past the end puts it last.
    siblings.erase(siblings.begin() + static_cast<long>(SiblingIndex()));
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<long>(index), this);
}
