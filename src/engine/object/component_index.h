#pragma once
// The live components of an engine by type, so that finding the components of a type costs the
// components of that type rather than a walk over every object. Each concrete type has a list;
// a query (a type asked for, with its derived types) keeps the lists of the types that are one,
// decided once per list with one cast.
#include <cstdint>
#include <deque>
#include <functional>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;

class ComponentIndex {
 public:
  using Test = std::function<bool(const Component&)>;
  struct Query {
    Test test;
    std::vector<uint32_t> lists;  // the lists whose type passes the test
    std::vector<char> matches;    // by list: passes the test (decided lists only)
  };

  void add(Component& component);
  void remove(Component& component);
  // The query for `key` (made on first use with `test`, which must say whether a component is a
  // `key`).
  const Query& query(std::type_index key, const Test& test);
  const std::vector<Component*>& list(uint32_t id) const { return lists_[id].items; }
  bool matches(const Query& query, const Component& component) const;

 private:
  struct List {
    std::vector<Component*> items;
    std::vector<uint32_t> undecided;  // queries made while this list was empty
  };
  void decide(Query& query, uint32_t list, const Component& sample);

  std::unordered_map<std::type_index, uint32_t> listOfType_;
  const std::type_info* lastType_ = nullptr;
  uint32_t lastList_ = 0;
  std::vector<List> lists_;
  std::unordered_map<std::type_index, uint32_t> queryOfKey_;
  std::deque<Query> queries_;  // a deque: a query given out stays where it is
};

}  // namespace engine
