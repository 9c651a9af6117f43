/*
 * Keeps one list of limb solvers and one of hand posers, filled and emptied as the components turn
 * active and inactive. lateFrame() applies them in list order and beginFrame() undoes them in
 * reverse.
 */
#include "engine/animation/ik/ik_pass.h"

#include <algorithm>

#include "engine/animation/ik/full_body_ik.h"
#include "engine/animation/ik/hand_poser.h"

namespace engine {

namespace {
template <class T>
void addOnce(std::vector<Ref<T>>& list, T& item) {
  for (const auto& ref : list)
    if (ref.get() == &item) return;
  list.emplace_back(&item);
}

template <class T>
void removeFrom(std::vector<Ref<T>>& list, T& item) {
  // Refs that have become null are swept out here too.
  std::erase_if(list, [&](const Ref<T>& ref) { return !ref || ref.get() == &item; });
}
}  // namespace

void IkPass::add(FullBodyIK& solver) { addOnce(solvers_, solver); }
void IkPass::remove(FullBodyIK& solver) { removeFrom(solvers_, solver); }
void IkPass::add(HandPoser& poser) { addOnce(posers_, poser); }
void IkPass::remove(HandPoser& poser) { removeFrom(posers_, poser); }

void IkPass::beginFrame() {
  // Where two components changed one bone, the later one saved the earlier one's result, so it
  // must be undone first.
  for (auto it = posers_.rbegin(); it != posers_.rend(); ++it)
    if (HandPoser* poser = it->get()) poser->restorePose();
  for (auto it = solvers_.rbegin(); it != solvers_.rend(); ++it)
    if (FullBodyIK* solver = it->get()) solver->restorePose();
}

void IkPass::lateFrame() {
  for (size_t i = 0; i < solvers_.size(); ++i)
    if (FullBodyIK* solver = solvers_[i].get()) solver->solve();
  for (size_t i = 0; i < posers_.size(); ++i)
    if (HandPoser* poser = posers_[i].get()) poser->pose();
}

}  // namespace engine
