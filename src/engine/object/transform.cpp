/*
 * Derives world poses by recursing up the parent pointers, and edits the tree those pointers form.
 * Only local values are stored, so each world setter solves for the local value under the current
 * parent. A link is held twice, as the child's parent_ and as its entry in the parent's children_,
 * with siblingSlot_ giving that entry's index. Code that shifts the list must therefore renumber
 * it.
 */
#include "engine/object/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "engine/engine.h"
#include "engine/object/game_object.h"

namespace engine {

Vec3 Transform::position() const {
  return parent_ ? parent_->transformPoint(localPosition) : localPosition;
}

void Transform::setPosition(const Vec3& world) {
  localPosition = parent_ ? parent_->inverseTransformPoint(world) : world;
}

Quat Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation : localRotation;
}

void Transform::setRotation(const Quat& world) {
  // World is parent * local, so the parent's inverse goes on the left; quaternion products do not
  // commute.
  localRotation = parent_ ? glm::inverse(parent_->rotation()) * world : world;
}

// A per-axis product that ignores rotation, so under a rotated, unevenly scaled parent it only
// approximates what worldMatrix() does.
Vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale : localScale;
}

Mat4 Transform::localMatrix() const {
  Mat4 m = glm::translate(Mat4(1.0f), localPosition);
  m *= glm::mat4_cast(localRotation);
  return glm::scale(m, localScale);
}

Mat4 Transform::worldMatrix() const {
  return parent_ ? parent_->worldMatrix() * localMatrix() : localMatrix();
}

Vec3 Transform::transformPoint(const Vec3& local) const {
  return Vec3(worldMatrix() * Vec4(local, 1.0f));
}

// Needs an invertible chain: a zero scale on any axis leaves no local point to solve for.
Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
  return Vec3(glm::inverse(worldMatrix()) * Vec4(world, 1.0f));
}

void Transform::lookAt(const Vec3& worldTarget, const Vec3& worldUp) {
  Vec3 direction = worldTarget - position();
  if (glm::length(direction) < 1e-6f) return;
  direction = glm::normalize(direction);
  Vec3 up = worldUp;
  // An up vector parallel to the view direction spans no plane with it, as when looking straight
  // up with the default up; Z takes its place.
  if (std::abs(glm::dot(direction, glm::normalize(up))) > 0.9999f) up = Vec3(0, 0, 1);
  // quatLookAtLH: +Z forward, matching forward().
  setRotation(glm::quatLookAtLH(direction, up));
}

void Transform::setParent(Transform* newParent, bool keepWorldPose) {
  if (newParent == parent_) return;
  if (newParent && (newParent == this || newParent->isChildOf(*this))) return;  // no cycles
  // Read before relinking, since these walk the old parent_ chain.
  const Vec3 worldPosition = position();
  const Quat worldRotation = rotation();
  const Vec3 worldScale = lossyScale();
  const bool wasActive = owner_.activeInHierarchy();
  if (parent_) {
    parent_->children_.erase(parent_->children_.begin() +
                             static_cast<std::ptrdiff_t>(siblingSlot_));
    // Siblings after the gap have each moved down one place.
    parent_->renumberChildren(siblingSlot_);
  }
  parent_ = newParent;
  if (parent_) {
    siblingSlot_ = parent_->children_.size();
    parent_->children_.push_back(this);
  }
  if (keepWorldPose) {
    setPosition(worldPosition);
    setRotation(worldRotation);
    // World scale 2 under a parent of scale 4 becomes local 0.5. An axis where the parent's scale
    // is zero keeps the world value, avoiding the division.
    const Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3(1.0f);
    localScale = Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                      parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                      parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
  }
  owner_.parentChanged(wasActive);
}

void Transform::setSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(siblingSlot_));
  // Clamped after the removal, so size() means the end: among three siblings two remain, and index
  // 5 becomes 2.
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
  parent_->renumberChildren(0);
  owner_.engine().worldChanged();
}

void Transform::renumberChildren(size_t from) {
  for (size_t i = from; i < children_.size(); ++i) children_[i]->siblingSlot_ = i;
}

// Reads parent_ through each listed child, so children to be dropped must be unlinked but still
// alive.
void Transform::pruneChildren() {
  std::erase_if(children_, [this](const Transform* child) { return child->parent_ != this; });
  renumberChildren(0);
}

// An empty path yields this transform. The first sibling with a matching name is taken without
// backtracking: for "Arm/Hand", a second "Arm" is not searched when the first has no "Hand".
Transform* Transform::find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const Transform* next = nullptr;
    for (Transform* child : current->children_)
      if (child->owner_.name == name) {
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

bool Transform::isChildOf(const Transform& other) const {
  for (Transform* p = parent_; p; p = p->parent_)
    if (p == &other) return true;
  return false;
}

}  // namespace engine
