// The trail offer: the animals show the chosen trail, on the board at once and as each comes
// on; a trail behind its video badge needs the video; a new run starts with the first trail.
#include <gtest/gtest.h>

#include "engine/object/game_object.h"
#include "puzzle/hud/particle_class.h"
#include "puzzle_game_support.h"

namespace puzzle::testing {
namespace {

// The trail each animal on the board shows: the position of its one active trail, -1 for none
// or more than one.
std::vector<int> shownTrails(engine::Engine& engine) {
  std::vector<int> out;
  for (auto* animal : engine.findAll<MovableController>()) {
    int shown = -1, count = 0;
    for (size_t i = 0; i < animal->Particle.size(); ++i)
      if (animal->Particle[i] && animal->Particle[i]->gameObject().activeSelf()) {
        shown = static_cast<int>(i);
        ++count;
      }
    out.push_back(count == 1 ? shown : -1);
  }
  return out;
}

TEST(TrailOffer, TheVideoTrailReachesEveryAnimalAndLastsForTheRunOnly) {
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    PuzzleGame game;
    ASSERT_TRUE(game.booted());
    game.startPlaying();
    auto* offer = game.engine().findFirst<ParticleClass>(true);
    ASSERT_NE(offer, nullptr);
    const std::vector<int> first(shownTrails(game.engine()).size(), 0);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(shownTrails(game.engine()), first);  // every run starts with trail 0
    EXPECT_EQ(ParticleClass::_particleIndex(), 0);
    engine::GameObject* badge = offer->AdsImage.at(1);
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->activeSelf());

    offer->ChooseTrail(1);  // no ad layer here: no video, so nothing changes
    EXPECT_EQ(ParticleClass::_particleIndex(), 0);
    EXPECT_TRUE(badge->activeSelf());

    offer->setParticleNew(1);
    offer->RewardedvideoComplete();  // what the watched video's reward runs
    EXPECT_EQ(ParticleClass::_particleIndex(), 1);
    EXPECT_FALSE(badge->activeSelf());
    EXPECT_EQ(shownTrails(game.engine()), std::vector<int>(first.size(), 1));

    offer->ChooseTrail(0);  // trail 0 and an earned trail need no video
    EXPECT_EQ(shownTrails(game.engine()), first);
    offer->ChooseTrail(1);
    EXPECT_EQ(ParticleClass::_particleIndex(), 1);
  }
}

}  // namespace
}  // namespace puzzle::testing
