// The simulated desktop's clock, dispatch queues and application loop.
#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

#include "base/thread.hpp"
#include "platform/app.hpp"
#include "platform/clock.hpp"
#include "platform/dispatch.hpp"
#include "platform/sim/desktop.hpp"
#include "platform/sim/trace.hpp"

namespace keywren::platform {
namespace {

thread_local bool t_in_global = false;
thread_local int t_acting_main = 0;
thread_local Desktop::Asleep* t_asleep = nullptr;  // this thread's own sleep, while it lasts

std::int64_t real_now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Serves timers under the real clock.
void timer_thread() {
  Desktop& d = desktop();
  std::unique_lock lock(d.mu);
  for (;;) {
    if (d.virtual_clock || d.timers.empty()) {
      d.cv.wait_for(lock, std::chrono::milliseconds(50));
      continue;
    }
    auto due = d.timers.begin()->first.first;
    auto now = real_now_ms();
    if (due > now) {
      d.cv.wait_for(lock, std::chrono::milliseconds(due - now));
      continue;
    }
    auto fn = std::move(d.timers.begin()->second);
    d.timers.erase(d.timers.begin());
    lock.unlock();
    fn();
    lock.lock();
  }
}

void global_worker() {
  Desktop& d = desktop();
  std::unique_lock lock(d.mu);
  for (;;) {
    ++d.global_idle;
    d.cv.wait(lock, [&] { return !d.global_queue.empty(); });
    --d.global_idle;
    auto block = std::move(d.global_queue.front());
    d.global_queue.pop_front();
    lock.unlock();
    t_in_global = true;
    block();
    t_in_global = false;
    lock.lock();
    --d.busy_global;
    d.cv.notify_all();
  }
}

struct MainScope {
  MainScope() { ++t_acting_main; }
  ~MainScope() { --t_acting_main; }
};

// The process's first thread is the main thread until an application loop runs elsewhere.
const bool g_main_recorded = [] {
  desktop().main_thread = std::this_thread::get_id();
  return true;
}();

// Marks running again every sleeping block whose wake time has come, whose event came or
// whose test ended (lock held).
void wake_due(Desktop& d) {
  for (Desktop::Asleep* a : d.asleep) {
    if (a->woken) continue;
    if (d.virtual_now >= a->wake || a->generation != d.generation || !d.virtual_clock || (a->event && (*a->event)())) {
      a->woken = true;
      ++d.busy_global;
    }
  }
}

// What the calling thread itself adds to busy_global: a global-queue block that is not asleep.
int own_busy() { return t_in_global && (!t_asleep || t_asleep->woken) ? 1 : 0; }

// Lets the global queue settle: waits until every other block has run to its end or to a
// sleep, or until the caller's own sleep is over. The real wait is bounded so nothing hangs.
void settle(Desktop& d, std::unique_lock<std::recursive_mutex>& lock) {
  d.cv.wait_for(lock, std::chrono::seconds(2), [&] {
    wake_due(d);
    return (t_asleep && t_asleep->woken) || d.busy_global <= own_busy();
  });
}

// The calling global-queue block falls asleep: its wake time is recorded in the same locked
// step in which it stops counting as running. Returns the sleep it interrupts, if any.
Desktop::Asleep* fall_asleep(Desktop& d, std::unique_lock<std::recursive_mutex>& lock, Desktop::Asleep& self) {
  d.asleep.push_back(&self);
  --d.busy_global;
  Desktop::Asleep* outer = std::exchange(t_asleep, &self);
  d.cv.notify_all();
  if (d.hold_asleep) {
    auto hold = d.hold_asleep;
    lock.unlock();
    hold();
    lock.lock();
  }
  return outer;
}

// The block runs on; a sleep nobody ended (one cut short) counts it as running here.
void wake_up(Desktop& d, Desktop::Asleep& self, Desktop::Asleep* outer) {
  if (!self.woken) {
    self.woken = true;
    ++d.busy_global;
  }
  std::erase(d.asleep, &self);
  t_asleep = outer;
}

}  // namespace

Desktop& desktop() {
  static Desktop* d = new Desktop;  // never destroyed: worker threads outlive main()
  return *d;
}

void set_in_global_block(bool on) { t_in_global = on; }

void run_main_block(const std::function<void()>& fn) {
  Desktop& d = desktop();
  bool measured;
  std::int64_t start;
  {
    std::lock_guard lock(d.mu);
    // Under the real clock the machine's own speed would decide: only virtual time counts.
    measured = d.virtual_clock;
    start = d.virtual_now;
  }
  MainScope scope;
  fn();
  if (!measured) return;
  bool slow;
  {
    std::lock_guard lock(d.mu);
    slow = d.virtual_clock && d.virtual_now - start > kTapTimeoutMs;
  }
  if (slow) disable_taps(events::EventType::TapDisabledByTimeout);
}

bool block_until(std::int64_t deadline, const std::function<bool()>& done) {
  Desktop& d = desktop();
  std::unique_lock lock(d.mu);
  const std::uint64_t generation = d.generation;
  auto over = [&] { return done() || d.generation != generation; };
  if (!d.virtual_clock) {
    using namespace std::chrono;
    d.cv.wait_until(lock, steady_clock::time_point(milliseconds(deadline)), over);
    return done();
  }
  if (t_in_global) {
    // Waiting on an event, not sleeping a set time: asleep as far as settling is concerned, and
    // woken by whoever sees the event come or moves the clock to the deadline.
    Desktop::Asleep self{.wake = deadline, .event = &done, .generation = generation};
    Desktop::Asleep* outer = fall_asleep(d, lock, self);
    d.cv.wait(lock, [&] {
      wake_due(d);
      return self.woken;
    });
    wake_up(d, self, outer);
    return done();
  }
  for (;;) {
    if (over()) return done();
    settle(d, lock);
    if (over() || d.virtual_now >= deadline) return done();
    std::int64_t next = deadline;
    if (!d.timers.empty()) next = std::min(next, std::max(d.timers.begin()->first.first, d.virtual_now));
    lock.unlock();
    advance_to(next);
    lock.lock();
  }
}

void schedule(std::int64_t delay_ms, std::function<void()> fn) {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  std::int64_t now = d.virtual_clock ? d.virtual_now : real_now_ms();
  d.timers.emplace(std::pair{now + std::max<std::int64_t>(delay_ms, 0), d.timer_seq++}, std::move(fn));
  if (!d.virtual_clock && !d.timer_thread_started) {
    d.timer_thread_started = true;
    (void)base::start_thread([] { timer_thread(); });
  }
  d.cv.notify_all();
}

void advance_to(std::int64_t target) {
  Desktop& d = desktop();
  std::unique_lock lock(d.mu);
  const std::uint64_t generation = d.generation;
  // After a reset() the clock belongs to whatever runs next.
  while (d.generation == generation) {
    if (t_asleep && t_asleep->woken) return;  // the caller's own sleep is over
    std::int64_t wake = std::numeric_limits<std::int64_t>::max();
    for (const Desktop::Asleep* a : d.asleep)
      if (!a->woken) wake = std::min(wake, a->wake);
    const bool timer_due = !d.timers.empty() && d.timers.begin()->first.first <= target;
    if (wake <= target && (!timer_due || wake < d.timers.begin()->first.first)) {
      // A sleeping block wakes first: it runs on before time moves further, as it would on a
      // real desktop however its thread were scheduled.
      if (wake > d.virtual_now) d.virtual_now = wake;
      wake_due(d);
      d.cv.notify_all();
      settle(d, lock);
      continue;
    }
    if (timer_due) {
      auto due = d.timers.begin()->first.first;
      auto fn = std::move(d.timers.begin()->second);
      d.timers.erase(d.timers.begin());
      if (due > d.virtual_now) d.virtual_now = due;
      lock.unlock();
      fn();
      lock.lock();
      continue;
    }
    if (target > d.virtual_now) d.virtual_now = target;
    wake_due(d);
    d.cv.notify_all();
    return;
  }
}

namespace clock {

std::int64_t now_ms() noexcept {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  return d.virtual_clock ? d.virtual_now : real_now_ms();
}

void sleep_ms(std::int64_t ms) noexcept {
  Desktop& d = desktop();
  std::unique_lock lock(d.mu);
  if (!d.virtual_clock) {
    lock.unlock();
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  const std::int64_t target = d.virtual_now + std::max<std::int64_t>(ms, 0);
  if (!t_in_global) {
    // Let the global queue settle first, so a block queued before the sleep has run (or is
    // itself asleep) before time moves on.
    settle(d, lock);
    lock.unlock();
    advance_to(target);
    return;
  }
  // A global-queue block wakes at its own wake time: it moves the clock there itself only when
  // nobody else has reached it once the queue settled.
  Desktop::Asleep self{.wake = target, .event = nullptr, .generation = d.generation};
  Desktop::Asleep* outer = fall_asleep(d, lock, self);
  settle(d, lock);
  if (!self.woken) {
    lock.unlock();
    advance_to(target);
    lock.lock();
  }
  wake_up(d, self, outer);
}

}  // namespace clock

namespace dispatch {

void async_main(std::function<void()> block) {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  d.main_queue.push_back(std::move(block));
  d.cv.notify_all();
}

void async_global(Qos, std::function<void()> block) {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  d.global_queue.push_back(std::move(block));
  ++d.busy_global;
  if (d.global_idle == 0 && d.global_workers < 8) {
    ++d.global_workers;
    (void)base::start_thread([] { global_worker(); });
  }
  d.cv.notify_all();
}

bool is_main_thread() {
  if (t_acting_main > 0) return true;
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  return std::this_thread::get_id() == d.main_thread;
}

}  // namespace dispatch

namespace app {

void ensure_shared() {}

ActivationPolicy activation_policy() {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  return d.policy;
}

void set_activation_policy(ActivationPolicy policy) {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  d.policy = policy;
}

void run() {
  if (tracing()) trace("app loop running");
  Desktop& d = desktop();
  std::unique_lock lock(d.mu);
  d.main_thread = std::this_thread::get_id();
  d.loop_running = true;
  d.terminate_requested = false;
  d.cv.notify_all();
  for (;;) {
    d.cv.wait(lock, [&] { return !d.main_queue.empty() || d.terminate_requested; });
    if (d.terminate_requested) break;
    auto block = std::move(d.main_queue.front());
    d.main_queue.pop_front();
    lock.unlock();
    run_main_block(block);
    lock.lock();
  }
  d.loop_running = false;
  d.cv.notify_all();
}

void terminate() {
  if (tracing()) trace("app terminate");
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  d.terminate_requested = true;
  d.cv.notify_all();
}

void activate_ignoring_other_apps() {
  if (tracing()) trace("app activate itself");
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  ++d.self_activations;
}

void hide() {
  if (tracing()) trace("app hide");
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  ++d.self_hides;
}

}  // namespace app

namespace sim {

int drain_main_queue() {
  Desktop& d = desktop();
  MainScope scope;
  int ran = 0;
  for (;;) {
    std::function<void()> block;
    {
      std::lock_guard lock(d.mu);
      if (d.main_queue.empty()) return ran;
      block = std::move(d.main_queue.front());
      d.main_queue.pop_front();
    }
    run_main_block(block);
    ++ran;
  }
}

void run_on_main(const std::function<void()>& fn) {
  Desktop& d = desktop();
  bool inline_run;
  {
    std::lock_guard lock(d.mu);
    inline_run = !d.loop_running || t_acting_main > 0 || std::this_thread::get_id() == d.main_thread;
  }
  if (inline_run) {
    run_main_block(fn);
    return;
  }
  bool done = false;
  dispatch::async_main([&] {
    fn();
    std::lock_guard lock(d.mu);
    done = true;
    d.cv.notify_all();
  });
  std::unique_lock lock(d.mu);
  d.cv.wait(lock, [&] { return done; });
}

bool terminated() {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  return d.terminate_requested;
}

void use_virtual_clock(std::int64_t start_ms) {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  d.virtual_clock = true;
  d.virtual_now = start_ms;
  d.timers.clear();
}

void advance(std::int64_t ms) {
  Desktop& d = desktop();
  std::int64_t target;
  {
    std::lock_guard lock(d.mu);
    target = d.virtual_now + ms;
  }
  advance_to(target);
}

void after(std::int64_t delay_ms, std::function<void()> fn) { schedule(delay_ms, std::move(fn)); }

void hold_global_blocks_asleep(std::function<void()> hold) {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  d.hold_asleep = std::move(hold);
}

}  // namespace sim
}  // namespace keywren::platform
