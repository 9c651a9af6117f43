#pragma once
// A weak reference to an engine object. It reads as null once the object is destroyed, so
// singletons and references that outlive a scene never point at freed memory.
#include <memory>

namespace engine {

// Every GameObject and Component carries one of these; Ref watches it.
using Lifeline = std::shared_ptr<const void>;

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) { *this = object; }
  Ref& operator=(T* object) {
    pointer_ = object;
    life_ = object ? std::weak_ptr<const void>(object->lifeline()) : std::weak_ptr<const void>();
    return *this;
  }
  T* get() const { return life_.expired() ? nullptr : pointer_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }

 private:
  T* pointer_ = nullptr;
  std::weak_ptr<const void> life_;
};

}  // namespace engine
