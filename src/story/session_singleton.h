#pragma once
// The story managers' accessor: the registered instance; else the live one among the loaded
// scenes; else a new scene object carrying one, so a story scene also runs without it. A second
// instance in the scenes gives way: it does nothing and removes its object on its first frame.
#include <string>

#include "engine/singleton.h"

namespace Mowl {

template <class T>
T* sessionInstance(const std::string& objectName) {
  return engine::Singleton<T>::findOrCreate(objectName);
}

// Called when an instance is created: true when it takes the slot, false for a duplicate.
template <class T>
bool claimSessionInstance(T& self) {
  return engine::Singleton<T>::claim(self);
}

}  // namespace Mowl
