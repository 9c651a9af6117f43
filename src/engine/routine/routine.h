#pragma once
// Timed routines on C++20 coroutines.
//
//   Routine Door::OpenSlowly() {
//     co_await wait(0.5f);                 // game seconds: holds while the time scale is 0
//     co_await waitReal(1.0f);             // real seconds
//     co_await nextFrame();
//     co_await waitUntil([this] { return opened; });
//     co_await OtherRoutine();             // runs a nested routine to its end
//   }
//   startRoutine(OpenSlowly());
//
// A routine belongs to a component and is stopped when the component's object is deactivated
// or destroyed. A started routine runs at once up to its first wait, so what it does before
// waiting happens in the frame that started it, not one frame late.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class RoutineScheduler;
struct RoutineEntry;

enum class TimeKind { Game, Real };

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    Handle parent;
    RoutineEntry* entry = nullptr;  // the scheduler's record of the routine this one runs in
    RoutineScheduler* scheduler = nullptr;

    // Frames side by side with the engine's other small things (engine/object/small_blocks.h).
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle finished) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  Handle release() { return std::exchange(handle_, {}); }

  // Awaiting a routine runs it as a child; the parent resumes when the child ends.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const& noexcept { return Awaiter{handle_}; }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Awaitables.
struct WaitSeconds {
  double seconds;
  TimeKind kind = TimeKind::Game;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const noexcept;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle handle) noexcept;
  void await_resume() const noexcept {}
};

inline WaitSeconds wait(double gameSeconds) { return {gameSeconds, TimeKind::Game}; }
inline WaitSeconds waitReal(double realSeconds) { return {realSeconds, TimeKind::Real}; }
inline NextFrame nextFrame() { return {}; }
inline WaitUntil waitUntil(std::function<bool()> condition) { return {std::move(condition)}; }

// A handle to a started routine: stop it, or ask whether it still runs.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(uint64_t id) : id_(id) {}
  uint64_t id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  bool operator==(const RoutineHandle&) const = default;

 private:
  uint64_t id_ = 0;
};

}  // namespace engine
