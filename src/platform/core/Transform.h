#pragma once
// Position, rotation and scale of an object, relative to its parent. World
// values are computed on demand and cached; a change marks the whole subtree
// stale at once (stopping at subtrees already stale), so reading is cheap and
// writing costs only what it touches.
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

class Object;

class Transform {
public:
    explicit Transform(Object& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& object() const { return *owner_; }

    // Local pose.
    const Vec3& LocalPosition() const { return localPosition_; }
    const Quat& LocalRotation() const { return localRotation_; }
    const Vec3& LocalScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    void SetLocalPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 LocalEulerAngles() const { return math::EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(math::Euler(degrees)); }

    // World pose.
    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 LossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 EulerAngles() const { return math::EulerAngles(Rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(math::Euler(degrees)); }
    const Mat4& LocalToWorld() const;
    Mat4 WorldToLocal() const;

    Vec3 Forward() const { return Rotation() * math::FORWARD; }
    Vec3 Right() const { return Rotation() * math::RIGHT; }
    Vec3 Up() const { return Rotation() * math::UP; }
    void SetForward(const Vec3& forward) { SetRotation(math::LookRotation(forward)); }

    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(Rotation()) * world; }
    Vec3 TransformVector(const Vec3& local) const;
    Vec3 InverseTransformVector(const Vec3& world) const;

    void Translate(const Vec3& worldOffset) { SetPosition(Position() + worldOffset); }
    // Rotates by Euler degrees about the local axes (or world axes when !local).
    void Rotate(const Vec3& eulerDegrees, bool local = true);
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void LookAt(const Vec3& worldTarget, const Vec3& worldUp = math::UP);

    // Hierarchy. Keeping the world pose is the default, as when an editor reparents.
    Transform* Parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& Root();
    size_t ChildCount() const { return children_.size(); }
    Transform& Child(size_t index) const { return *children_[index]; }
    const std::vector<Transform*>& Children() const { return children_; }
    // Direct children by name, "a/b/c" for deeper ones; null when absent.
    Transform* Find(std::string_view path) const;
    // The first descendant named `name` at any depth: children before grandchildren
    // of the same child; null when absent.
    Transform* FindDescendant(std::string_view name) const;
    bool IsChildOf(const Transform& ancestor) const;
    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);

    // Counts changes of the world pose; systems that mirror transforms (physics)
    // compare it with the value they saw last.
    uint32_t ChangeCount() const { return changeCount_; }
    // Counts changes of local poses anywhere below this node (not its own, and
    // not its parents'): while it stays, every descendant keeps its pose
    // relative to this node, and a mirror of those poses has nothing to follow.
    uint32_t DescendantChangeCount() const { return descendantChangeCount_; }

private:
    friend class Object;
    friend class Scene;
    void MarkDirty();
    void LocalChanged();  // MarkDirty, and tell the ancestors
    void Recompute() const;
    void DetachFromParent();

    Object* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    mutable Mat4 world_{1.0f};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable bool dirty_ = true;
    uint32_t changeCount_ = 0;
    uint32_t descendantChangeCount_ = 0;
};
