#pragma once
// One value of each type, made on first use. The engine keeps the game's state in one (scene
// singletons, a mode's flags and lists), so that state lives and dies with its engine and two
// engines in one process never share it. Values go newest first, so a value may use an older one
// while it is freed.
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class SlotTable {
 public:
  SlotTable() = default;
  SlotTable(const SlotTable&) = delete;
  SlotTable& operator=(const SlotTable&) = delete;
  ~SlotTable() { clear(); }

  template <class T>
  T& get() {
    if (auto it = index_.find(typeid(T)); it != index_.end())
      return static_cast<Holder<T>&>(*slots_[it->second].second).value;
    auto made = std::make_unique<Holder<T>>();
    T& value = made->value;
    index_.emplace(typeid(T), slots_.size());
    slots_.emplace_back(typeid(T), std::move(made));
    return value;
  }

  void clear() {
    while (!slots_.empty()) {
      std::unique_ptr<Slot> last = std::move(slots_.back().second);
      index_.erase(slots_.back().first);
      slots_.pop_back();
      last.reset();  // out of the table first, so its destructor still finds older values
    }
  }

 private:
  struct Slot {
    virtual ~Slot() = default;
  };
  template <class T>
  struct Holder : Slot {
    T value{};
  };

  std::unordered_map<std::type_index, size_t> index_;
  std::vector<std::pair<std::type_index, std::unique_ptr<Slot>>> slots_;
};

}  // namespace engine
