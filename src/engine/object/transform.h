#pragma once
// Position, rotation and scale of an object relative to its parent, and the hierarchy itself.
// World values are computed on demand from the parent chain (hierarchies are shallow).
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }

  Vec3 localPosition{0.0f};
  Quat localRotation{1, 0, 0, 0};
  Vec3 localScale{1.0f};

  Vec3 position() const;
  void setPosition(const Vec3& world);
  Quat rotation() const;
  void setRotation(const Quat& world);
  Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
  void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }
  Vec3 localEulerAngles() const { return eulerFromQuat(localRotation); }
  void setLocalEulerAngles(const Vec3& degrees) { localRotation = quatFromEuler(degrees); }
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

  Mat4 localMatrix() const;
  Mat4 worldMatrix() const;
  Vec3 transformPoint(const Vec3& local) const;
  Vec3 inverseTransformPoint(const Vec3& world) const;
  Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }

  void translate(const Vec3& delta) { setPosition(position() + delta); }
  void lookAt(const Vec3& worldTarget, const Vec3& worldUp = Vec3(0, 1, 0));

  Transform* parent() const { return parent_; }
  // keepWorldPose: the object stays where it is in the world (its local values change);
  // otherwise the local values stay and the object moves with its new parent.
  void setParent(Transform* newParent, bool keepWorldPose = true);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* child(int index) const { return children_.at(index); }
  int siblingIndex() const { return parent_ ? static_cast<int>(siblingSlot_) : 0; }
  void setSiblingIndex(int index);
  Transform* find(std::string_view path) const;  // "Child/Grandchild"
  Transform* root();
  bool isChildOf(const Transform& other) const;

 private:
  friend class GameObject;
  friend class Engine;
  void renumberChildren(size_t from);
  // Drops the children that no longer name this as their parent (all at once, for a batch of
  // destroyed objects).
  void pruneChildren();

  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  size_t siblingSlot_ = 0;  // place among the parent's children
};

}  // namespace engine
