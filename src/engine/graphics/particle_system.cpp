/*
 * Simulates particle effects on the CPU and keeps the list of systems to step. A system joins
 * ParticleWorld when it becomes active, plays or emits by hand, and ParticleWorld::frame() then
 * calls simulate() on each active one. A step ages and moves the live particles, drops the dead
 * and only then spawns new ones. Every spawn draws from the one random sequence the world owns, so
 * the order of systems and draws decides the result.
 */
#include "engine/graphics/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/object/game_object.h"
#include "engine/object/transform.h"

namespace engine {

namespace {

constexpr float gravityAcceleration = 9.81f;
constexpr float pi = 3.14159265358979f;

// Uniform height plus uniform angle spreads directions evenly over the sphere. The max() keeps
// rounding from putting a negative number under the root.
Vec3 randomDirection(Random& random) {
  const float z = random.range(-1.0f, 1.0f);
  const float a = random.range(0.0f, 2 * pi);
  const float s = std::sqrt(std::max(0.0f, 1 - z * z));
  return Vec3(s * std::cos(a), z, s * std::sin(a));
}

}  // namespace

// Resets the clock, the owed fractions and the burst index, but leaves live particles alone.
// Dropping the last position keeps a move made before this call from counting as travelled
// distance.
void ParticleSystem::Play() {
  playing_ = true;
  emitting_ = true;
  time_ = 0;
  emitCarry_ = 0;
  distanceCarry_ = 0;
  nextBurst_ = 0;
  hasLastPosition_ = false;
  engine().system<ParticleWorld>().add(*this);
}

// The system stays registered with the world, which is what lets the remaining particles go on
// moving and ageing.
void ParticleSystem::Stop() {
  playing_ = false;
  emitting_ = false;
}

void ParticleSystem::Clear() { particles_.clear(); }

// Works without Play(): registering with the world is enough for the new particles to be stepped.
// A zero or negative count spawns nothing.
void ParticleSystem::Emit(int count) {
  ParticleWorld& world = engine().system<ParticleWorld>();
  world.add(*this);
  // Past the cap every spawn is refused: no need to try more.
  for (int i = 0; i < std::min(count, maxParticles); ++i) spawn(world.random());
}

void ParticleSystem::onActive() {
  engine().system<ParticleWorld>().add(*this);
  if (playOnAwake) {
    Clear();
    Play();
  }
}

// Uses findSystem() and checks the result, so going inactive is fine when there is no
// ParticleWorld to leave.
void ParticleSystem::onInactive() {
  Stop();
  Clear();
  if (auto* world = engine().findSystem<ParticleWorld>()) world->remove(*this);
}

// World-space particles were placed in the world at birth and stay behind when the object moves;
// local ones follow the transform.
Vec3 ParticleSystem::worldPosition(const Particle& particle) const {
  if (simulationSpace == SimulationSpace::World) return particle.position;
  return transform().transformPoint(particle.position);
}

Color ParticleSystem::colorOf(const Particle& particle) const {
  const float t = std::clamp(particle.life01(), 0.0f, 1.0f);
  auto mix = [t](float a, float b) { return a + (b - a) * t; };
  return Color{mix(startColor.r, endColor.r), mix(startColor.g, endColor.g),
               mix(startColor.b, endColor.b), mix(startColor.a, endColor.a)};
}

// endSize is a factor, not a size: a particle born at 0.2 with endSize 0 measures 0.1 halfway
// through its life.
float ParticleSystem::sizeOf(const Particle& particle) const {
  const float t = std::clamp(particle.life01(), 0.0f, 1.0f);
  return particle.startSize * (1.0f + (endSize - 1.0f) * t);
}

void ParticleSystem::spawn(Random& random) {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  Particle p;
  Vec3 position(0.0f), direction(0, 1, 0);
  switch (shape) {
    case ParticleShape::Point:
      direction = randomDirection(random);
      break;
    case ParticleShape::Sphere:
      direction = randomDirection(random);
      // The cube root fills the ball evenly: half the radius holds an eighth of the volume, and a
      // draw of 0.125 gives exactly 0.5.
      position = direction * shapeRadius * std::cbrt(random.value());
      break;
    case ParticleShape::Hemisphere:
      direction = randomDirection(random);
      // Folds the lower half onto the upper, which keeps the directions evenly spread.
      direction.y = std::abs(direction.y);
      position = direction * shapeRadius * std::cbrt(random.value());
      break;
    case ParticleShape::Cone: {
      const float a = random.range(0.0f, 2 * pi);
      const float spread = glm::radians(shapeAngle) * std::sqrt(random.value());
      // The square root spreads points evenly over the disc: a draw of 0.25 lands at half the
      // radius.
      const float ring = shapeRadius * std::sqrt(random.value());
      position = Vec3(ring * std::cos(a), 0, ring * std::sin(a));
      // Uses the same angle as the ring position, so each particle leans outwards from the axis
      // and paths do not cross it.
      direction =
          Vec3(std::sin(spread) * std::cos(a), std::cos(spread), std::sin(spread) * std::sin(a));
      break;
    }
    case ParticleShape::Box:
      position =
          Vec3(random.range(-0.5f, 0.5f), random.range(-0.5f, 0.5f), random.range(-0.5f, 0.5f)) *
          shapeBox;
      break;
    case ParticleShape::Circle: {
      const float a = random.range(0.0f, 2 * pi);
      const float ring = shapeRadius * std::sqrt(random.value());
      position = Vec3(ring * std::cos(a), 0, ring * std::sin(a));
      break;
    }
  }
  // Randomness only slows particles: speed 2 with randomness 0.3 gives 1.4 to 2.
  const float speed = startSpeed * (1.0f - speedRandomness * random.value());
  p.velocity = direction * speed;
  p.position = position;
  // Shape and direction are worked out in local axes, so world-space particles are converted once,
  // here.
  if (simulationSpace == SimulationSpace::World) {
    p.position = transform().transformPoint(position);
    p.velocity = transform().transformDirection(p.velocity);
  }
  // The floor keeps a lifetime above zero whatever the settings, so life01() has a real divisor.
  p.lifetime = std::max(0.01f, startLifetime * (1.0f - lifetimeRandomness * random.value()));
  p.startSize = startSize;
  p.spin = random.range(0.0f, 360.0f);
  particles_.push_back(p);
}

void ParticleSystem::simulate(float deltaTime, Random& random) {
  if (deltaTime <= 0) return;
  // Age and move the live particles.
  Vec3 pull = constantVelocity;
  Vec3 fall(0, -gravity * gravityAcceleration, 0);
  if (simulationSpace == SimulationSpace::Local) {
    // Gravity and wind act in the world; express them in the system's own axes.
    const Quat inverse = glm::inverse(transform().rotation());
    fall = inverse * fall;
    pull = inverse * pull;
  }
  // Without the floor, strong drag would reverse the motion: drag 3 over 0.5 s gives -0.5, which
  // becomes 0.
  const float keep = std::max(0.0f, 1.0f - drag * deltaTime);
  for (Particle& p : particles_) {
    p.age += deltaTime;
    p.velocity = p.velocity * keep + fall * deltaTime;
    // The constant velocity is added to the move and not stored in the particle, so drag does not
    // wear it down and it does not build up.
    p.position += (p.velocity + pull) * deltaTime;
  }
  // Removing the dead before emission frees room under maxParticles for this step's new particles.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());

  if (emitting_) {
    time_ += deltaTime;
    // Negative while the start delay runs, which holds back all emission below.
    const float t = cycleTime();
    if (t >= 0) {
      // Bursts of this cycle.
      while (nextBurst_ < static_cast<int>(bursts.size()) && bursts[nextBurst_].time <= t) {
        for (int i = 0; i < bursts[nextBurst_].count; ++i) spawn(random);
        // Moving on makes each burst fire once per cycle. The list is read in order and stops at
        // the first burst not yet due, so it must be sorted by time.
        ++nextBurst_;
      }
      // Rate over time.
      const float activeTime = std::min(deltaTime, t);
      emitCarry_ += emissionRate * activeTime;
      // Whole particles are spawned and the fraction is carried over: at 10 per second and 0.016 s
      // steps, 0.16 builds up to 1.12 on the seventh step, leaving 0.12. The debt falls even when
      // spawn() refuses, so a full system does not save up a rush.
      while (emitCarry_ >= 1.0f) {
        spawn(random);
        emitCarry_ -= 1.0f;
      }
      // Rate over distance.
      const Vec3 here = transform().position();
      if (hasLastPosition_ && emissionPerDistance > 0) {
        distanceCarry_ += glm::length(here - lastPosition_) * emissionPerDistance;
        while (distanceCarry_ >= 1.0f) {
          spawn(random);
          distanceCarry_ -= 1.0f;
        }
      }
      // Recorded even when distance emission is off, so that turning it on later measures from the
      // previous step.
      lastPosition_ = here;
      hasLastPosition_ = true;
      if (t >= duration) {
        if (loop) {
          // Subtracting keeps the overshoot and skips the delay on later cycles: with delay 0.5
          // and duration 1, a clock of 1.52 becomes 0.52, so the next cycle is already 0.02 in.
          time_ -= duration;
          nextBurst_ = 0;
        } else {
          emitting_ = false;
        }
      }
    }
  }
  // A one-shot effect counts as playing until its last particle dies. During the start delay
  // emitting_ is still true, so an empty system does not end early.
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

// Adding twice has no effect; a second entry would step the system twice per frame.
void ParticleWorld::add(ParticleSystem& system) {
  for (auto& ref : systems_)
    if (ref.get() == &system) return;
  systems_.emplace_back(&system);
}

void ParticleWorld::remove(ParticleSystem& system) {
  std::erase_if(systems_, [&](const Ref<ParticleSystem>& ref) { return ref.get() == &system; });
}

void ParticleWorld::frame() {
  std::erase_if(systems_, [](const Ref<ParticleSystem>& ref) { return !ref; });
  const Time& time = engine_.time();
  // Copy: a system may add others while it runs (none do today, but it stays safe).
  const auto running = systems_;
  for (const auto& ref : running) {
    ParticleSystem* system = ref.get();
    // The reference is tested again because a system in the copied list may have gone away while
    // an earlier one ran.
    if (!system || !system->isActiveAndEnabled()) continue;
    system->simulate(system->useUnscaledTime ? time.unscaledDeltaTime : time.deltaTime, random_);
  }
}

// Leaves out references whose system is gone. The pointers do not own anything, so use them at
// once and do not store them.
std::vector<ParticleSystem*> ParticleWorld::systems() const {
  std::vector<ParticleSystem*> out;
  for (const auto& ref : systems_)
    if (ParticleSystem* s = ref.get()) out.push_back(s);
  return out;
}

int ParticleWorld::totalParticles() const {
  int total = 0;
  for (ParticleSystem* s : systems()) total += s->particleCount();
  return total;
}

}  // namespace engine
