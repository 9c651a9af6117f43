/*
 * Keeps attached components in one list per concrete type and answers queries by remembering which
 * lists match. Adding and querying meet in decide, which tests one sample for a whole list. A
 * query made while a list is empty has no sample, so it waits there until the next add.
 */
#include "engine/object/component_index.h"

#include "engine/object/component.h"

namespace engine {

void ComponentIndex::add(Component& component) {
  // Components come in runs of one type (a scene's, a pool's): the last type's list is kept at
  // hand, sparing the hash of the type's name.
  const std::type_info& type = typeid(component);
  uint32_t id;
  bool made = false;
  if (&type == lastType_) {
    id = lastList_;
  } else {
    auto [it, added] = listOfType_.try_emplace(type, static_cast<uint32_t>(lists_.size()));
    id = it->second;
    made = added;
    lastType_ = &type;
    lastList_ = id;
  }
  if (made) {
    lists_.emplace_back();
    for (Query& query : queries_) decide(query, id, component);
  } else if (!lists_[id].undecided.empty()) {
    for (uint32_t q : lists_[id].undecided) decide(queries_[q], id, component);
    lists_[id].undecided.clear();
  }
  List& list = lists_[id];
  list.items.push_back(&component);
  component.indexBucket_ = id;
  // Taken after the push, so slots count from 1 and 0 can mean unlisted.
  component.indexSlot_ = static_cast<uint32_t>(list.items.size());
}

void ComponentIndex::remove(Component& component) {
  if (component.indexSlot_ == 0) return;
  auto& items = lists_[component.indexBucket_].items;
  Component* last = items.back();
  // The last item fills the gap, so removal takes constant time but changes the order. Clearing
  // the slot must come last: when the component is itself the last item, the line below writes its
  // slot again.
  items[component.indexSlot_ - 1] = last;
  last->indexSlot_ = component.indexSlot_;
  items.pop_back();
  component.indexSlot_ = 0;
}

// Must run once per query and list, or the list would appear twice in query.lists.
void ComponentIndex::decide(Query& query, uint32_t list, const Component& sample) {
  if (query.matches.size() <= list) query.matches.resize(list + 1, 0);
  const bool match = query.test(sample);
  query.matches[list] = match;
  if (match) query.lists.push_back(list);
}

const ComponentIndex::Query& ComponentIndex::query(std::type_index key, const Test& test) {
  auto [it, made] = queryOfKey_.try_emplace(key, static_cast<uint32_t>(queries_.size()));
  if (!made) return queries_[it->second];
  queries_.push_back({test, {}, {}});
  Query& query = queries_.back();
  for (uint32_t id = 0; id < lists_.size(); ++id) {
    if (lists_[id].items.empty())
      lists_[id].undecided.push_back(it->second);
    else
      decide(query, id, *lists_[id].items.front());
  }
  return query;
}

bool ComponentIndex::matches(const Query& query, const Component& component) const {
  return component.indexSlot_ != 0 && component.indexBucket_ < query.matches.size() &&
         query.matches[component.indexBucket_];
}

}  // namespace engine
