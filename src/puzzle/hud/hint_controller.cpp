/*
 * Rebuilds the board from the animals' live positions, has the solver find a way through and shows
 * the first step of it as a tutorial. HintButton checks that a hint is possible before it takes
 * coins or offers a video, and ShowHint then works the move out again. Nothing is kept between the
 * two, so each call answers for the board as it is at that moment.
 */
#include "puzzle/hud/hint_controller.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/object/game_object.h"
#include "engine/singleton.h"
#include "puzzle/animal/movable_controller.h"
#include "puzzle/flow/game_audio_controller.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/flow/level_objects_spawner.h"
#include "puzzle/hud/rewarded_ad_offer.h"
#include "puzzle/input/tutorial_controller.h"

namespace puzzle {

namespace {

// The board as the player sees it: each animal on the cells it stands on, those on their way out
// gone. Nothing while one walks or bumps.
std::optional<BoardModel> liveBoard(const Level& level) {
  // The model starts with the animals on the level's start cells; the loop moves each to where it
  // stands now or takes it off the board.
  BoardModel board(level);
  for (int i = 0; i < board.animalCount(); ++i) {
    const MovableController* animal = LevelObjectsSpawner::FindByDataIndex(i);
    if (!animal || animal->IsFinishing) {
      board.removeAnimal(i);
      continue;
    }
    if (animal->isMoving || animal->isCollisionMovement) return std::nullopt;
    // The cells under the animal's centre, of the size its start cells have.
    const CellRect start = board.cells(i);
    const int w = start.x1 - start.x0, h = start.y1 - start.y0;
    const engine::Vec3 at = animal->Position();
    // The position is the animal's centre, so half its size is taken off to get the first cell.
    // Rows count against world z, hence the flip: on a board 8 high, an animal 2 wide and 1 high
    // at x 3, z 2.5 gets x0 = 3 - 1 = 2 and y0 = 8 - 2.5 - 0.5 = 5.
    const int x0 = static_cast<int>(std::lround(at.x - w / 2.0f));
    const int y0 = static_cast<int>(std::lround(level.size.y - at.z - h / 2.0f));
    // One refused placement gives up the whole board, as a move solved on a wrong board could
    // mislead.
    if (!board.placeAnimal(i, {x0, y0, x0 + w, y0 + h})) return std::nullopt;
  }
  return board;
}

}  // namespace

HintController* HintController::instance() { return engine::Singleton<HintController>::find(true); }

void HintController::onCreated() { engine::Singleton<HintController>::set(*this); }

void HintController::onDestroyed() { engine::Singleton<HintController>::clear(*this); }

bool HintController::Wanted() {
  const GameController::State& game = GameController::state();
  return !game.StartStage && !game.WinStage && !TutorialController::state().Active &&
         !LevelObjectsSpawner::IsMovablesEmpty();
}

void HintController::onFrame() {
  if (hintButton && hintButton->activeSelf() != Wanted()) hintButton->setActive(Wanted());
}

std::optional<SolutionStep> HintController::NextMove() const {
  const Level* level = LevelController::CurrentLevel();
  if (!level) return std::nullopt;
  const std::optional<BoardModel> board = liveBoard(*level);
  if (!board) return std::nullopt;
  SearchLimits limits;
  // Kept at 1 or more, because a negative int would become a huge size_t and lift the limit.
  limits.states = static_cast<size_t>(std::max(1, searchStates));
  SearchResult search = board->solve(limits);
  if (search.outcome == SearchOutcome::LimitReached) {  // then any way through will do
    limits.shortest = false;
    search = board->solve(limits);
  }
  if (!search.solved() || search.solution.steps.empty()) return std::nullopt;
  return search.solution.steps.front();
}

void HintController::HintButton() {
  GameAudioController::PlayButtonAudio();
  if (!Wanted()) return engine::debugLog("HintController: no hint now");
  // Asked before any coins are taken, so a board without a findable move costs nothing.
  if (!NextMove()) return engine::debugLog("HintController: no next move to show");
  if (GameController::CoinsCount() < price) {
    engine::debugLog("HintController: " + std::to_string(price) + " coins needed, a video offered");
    if (offer) offer->Offer();
    return;
  }
  GameController::SpendCoins(price);
  ShowHint();
}

void HintController::ShowHint() {
  // Asked again here because a video's reward arrives later, when the level may be won or a
  // tutorial running.
  if (!Wanted()) return;
  const std::optional<SolutionStep> step = NextMove();
  if (!step) return engine::debugLog("HintController: no next move to show");
  MovableController* animal = LevelObjectsSpawner::FindByDataIndex(step->animal);
  if (!animal) return;
  engine::debugLog("HintController: animal " + std::to_string(step->animal) + " " +
                   swipeDirectionName(swipeDirectionOf(step->direction)));
  TutorialController::ShowHint(animal, swipeDirectionOf(step->direction));
}

}  // namespace puzzle
