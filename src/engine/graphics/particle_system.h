#pragma once
// Particle effects (confetti, trails, hits, rain) as data plus a headless simulation, so tests
// read the live particles and the renderer draws them as coloured billboards.
//   {"type": "ParticleSystem", "loop": false, "bursts": [{"time": 0, "count": 30}],
//    "startSpeed": 4, "gravity": 1, "startColor": [1, 0.8, 0.2, 1], "endColor": [1, 0.3, 0.1, 0],
//    "shape": "Cone", "shapeAngle": 25}
// Emission directions: Cone and Hemisphere around local +Y, Sphere and Point in every
// direction, Box and Circle straight along local +Y from a random point of the shape.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/engine.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"

namespace engine {

enum class ParticleShape { Point, Sphere, Hemisphere, Cone, Box, Circle };
enum class SimulationSpace { Local, World };

struct ParticleBurst {
  float time = 0;  // seconds after Play
  int count = 10;
};

struct Particle {
  Vec3 position{0.0f};  // in the system's simulation space
  Vec3 velocity{0.0f};
  float age = 0;
  float lifetime = 1;
  float startSize = 0.1f;
  float spin = 0;  // degrees
  float life01() const { return lifetime > 0 ? age / lifetime : 1.0f; }
};

class ParticleSystem : public Component {
 public:
  // Main.
  float duration = 1.0f;  // one cycle of emission and bursts
  bool loop = true;
  bool playOnAwake = true;  // plays (from the start) whenever the object becomes active
  float startDelay = 0;
  float startLifetime = 1.0f;
  float lifetimeRandomness = 0.2f;  // 0..1 share the lifetime may be shortened by
  float startSpeed = 2.0f;
  float speedRandomness = 0.3f;
  float startSize = 0.15f;
  float endSize = 1.0f;  // size at the end of life, as a factor of the start size
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};   // colour over life runs from startColor to endColor
  float gravity = 0;            // multiples of 9.81 m/s^2 downwards
  Vec3 constantVelocity{0.0f};  // added to every particle (wind, rain fall)
  float drag = 0;               // share of the speed lost per second
  int maxParticles = 500;
  SimulationSpace simulationSpace = SimulationSpace::Local;
  bool useUnscaledTime = false;
  // Emission.
  float emissionRate = 10;        // particles per second while emitting
  float emissionPerDistance = 0;  // particles per metre the object moves (trails)
  std::vector<ParticleBurst> bursts;
  // Shape.
  ParticleShape shape = ParticleShape::Cone;
  float shapeRadius = 0.2f;
  float shapeAngle = 25;  // cone half-angle, degrees
  Vec3 shapeBox{1.0f};

  // Operations (also for scene events).
  void Play();   // starts a new cycle (keeps live particles)
  void Stop();   // stops emitting; live particles finish their lives
  void Clear();  // removes every particle
  void Emit(int count);
  // Stop + Clear.
  void StopAndClear() {
    Stop();
    Clear();
  }

  // Playing from Play until Stop, or until a non-looping cycle has ended and its last
  // particle has died.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float playTime() const { return time_; }
  const std::vector<Particle>& particles() const { return particles_; }
  // Where a particle is in the world and its current colour and size.
  Vec3 worldPosition(const Particle& particle) const;
  Color colorOf(const Particle& particle) const;
  float sizeOf(const Particle& particle) const;

  // Advances the simulation (called by ParticleWorld every frame).
  void simulate(float deltaTime, Random& random);

  void onActive() override;
  void onInactive() override;

 private:
  void spawn(Random& random);
  float cycleTime() const { return time_ - startDelay; }

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float time_ = 0;       // since Play
  float emitCarry_ = 0;  // fractional particles owed by the rate
  float distanceCarry_ = 0;
  int nextBurst_ = 0;
  Vec3 lastPosition_{0.0f};
  bool hasLastPosition_ = false;
};

// Steps every live particle system after the frame's callbacks; its own random sequence, so
// effects never change the game's random draws.
class ParticleWorld : public System {
 public:
  explicit ParticleWorld(Engine& engine) : engine_(engine), random_(0x9a27) {}
  void add(ParticleSystem& system);
  void remove(ParticleSystem& system);
  void frame() override;
  std::vector<ParticleSystem*> systems() const;
  int totalParticles() const;
  Random& random() { return random_; }

 private:
  Engine& engine_;
  Random random_;
  std::vector<Ref<ParticleSystem>> systems_;
};

}  // namespace engine
