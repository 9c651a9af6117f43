#pragma once
// The listeners of one notification. `add` returns an id for `remove` (ids start at 1, so 0 can
// mean "none"). A call reaches the listeners present when it starts, in the order they were
// added: one removed meanwhile is skipped, one added meanwhile waits for the next call. The call
// holds its own references to the listeners, so a listener may add or remove listeners, or free
// the list with its owner, while it runs; once the list is gone the rest of that call is skipped.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class Signature>
class ListenerList {
  struct Entry {
    Entry(int entryId, std::function<Signature> entryListener)
        : id(entryId), listener(std::move(entryListener)) {}
    int id;
    std::function<Signature> listener;
    bool removed = false;
  };
  using Entries = std::vector<std::shared_ptr<Entry>>;

 public:
  using Listener = std::function<Signature>;

  // The listeners present when it was taken, to be called later: for an owner that first does
  // other work that may change the list or free it.
  class Snapshot {
   public:
    explicit Snapshot(Entries entries) : entries_(std::move(entries)) {}
    // Calls every listener with `args` (each gets the same values, so they are not moved from).
    template <class... Args>
    void call(Args&&... args) const {
      forEach([&](const Listener& listener) { listener(args...); });
    }
    // Hands every listener to `visit` (for listeners whose results the caller combines).
    template <class Visit>
    void forEach(Visit&& visit) const {
      for (const auto& entry : entries_)
        if (!entry->removed) visit(entry->listener);
    }

   private:
    Entries entries_;
  };

  ListenerList() = default;
  // A copy has the same listeners and ids; removing from one leaves the other alone.
  ListenerList(const ListenerList& other) : nextId_(other.nextId_) {
    for (const auto& entry : other.entries_)
      entries_.push_back(std::make_shared<Entry>(entry->id, entry->listener));
  }
  ListenerList& operator=(const ListenerList& other) {
    if (this == &other) return *this;
    ListenerList copy(other);
    clear();
    entries_ = std::move(copy.entries_);
    nextId_ = copy.nextId_;
    return *this;
  }
  ~ListenerList() { clear(); }

  int add(Listener listener) {
    entries_.push_back(std::make_shared<Entry>(nextId_, std::move(listener)));
    return nextId_++;
  }
  void remove(int id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if ((*it)->id == id) {
        (*it)->removed = true;
        entries_.erase(it);
        return;
      }
  }
  void clear() {
    for (const auto& entry : entries_) entry->removed = true;
    entries_.clear();
  }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  Snapshot snapshot() const { return Snapshot(entries_); }
  template <class... Args>
  void call(Args&&... args) const {
    snapshot().call(args...);
  }
  template <class Visit>
  void forEach(Visit&& visit) const {
    snapshot().forEach(visit);
  }

 private:
  Entries entries_;
  int nextId_ = 1;
};

}  // namespace engine
