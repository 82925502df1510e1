#pragma once
// A stand-in dispatcher for tests of what starts commands: it records a label for each action
// it is given (a `macos` action whose `window` text is the label), answers with a chosen error,
// and lets the test wait for the calls that other threads make.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "action/action.hpp"
#include "event_tap/hooks.hpp"

namespace keywren::test {

// An action that carries `label` (a literal: it must live as long as the action).
inline action::Action labelled(const char* label) {
  action::Macos m;
  m.window = action::ZText::terminated(label);
  return action::Action{m};
}

class DispatchRecorder {
 public:
  struct Call {
    std::string label;
    std::int64_t at_ms;  // the platform clock when it ran
  };

  // Registers the recorder as the dispatcher and forgets earlier calls.
  static void install(Error answer = Error::None) {
    std::lock_guard lock(mu());
    calls().clear();
    answer_() = answer;
    during() = nullptr;
    event_tap::set_dispatcher(&dispatch);
  }
  // Runs on the dispatching thread inside each call, after it was recorded (outside the lock).
  static void set_during(std::function<void(const std::string& label)> fn) {
    std::lock_guard lock(mu());
    during() = std::move(fn);
  }
  static std::vector<Call> taken() {
    std::lock_guard lock(mu());
    return calls();
  }
  // Waits until `n` calls were recorded; false after the bound, which only keeps a broken
  // test from hanging.
  static bool wait_for(std::size_t n, std::chrono::seconds limit = std::chrono::seconds(30)) {
    std::unique_lock lock(mu());
    return cv().wait_for(lock, limit, [&] { return calls().size() >= n; });
  }

 private:
  static Error dispatch(const action::Action& a, base::Arena&) noexcept;
  // Never destroyed: command threads that nobody joins may still use them at exit.
  static std::mutex& mu() {
    static auto* m = new std::mutex;
    return *m;
  }
  static std::condition_variable& cv() {
    static auto* c = new std::condition_variable;
    return *c;
  }
  static std::vector<Call>& calls() {
    static auto* v = new std::vector<Call>;
    return *v;
  }
  static Error& answer_() {
    static auto* e = new Error(Error::None);
    return *e;
  }
  static std::function<void(const std::string&)>& during() {
    static auto* f = new std::function<void(const std::string&)>;
    return *f;
  }
};

}  // namespace keywren::test

#include "platform/clock.hpp"

inline keywren::Error keywren::test::DispatchRecorder::dispatch(const action::Action& a, base::Arena&) noexcept {
  std::string label;
  if (const auto* m = std::get_if<action::Macos>(&a)) label = std::string(m->window.view());
  std::function<void(const std::string&)> fn;
  Error answer;
  {
    std::lock_guard lock(mu());
    calls().push_back({label, platform::clock::now_ms()});
    fn = during();
    answer = answer_();
  }
  cv().notify_all();
  if (fn) fn(label);
  return answer;
}
