/*
 * Keeps the registered matcher and dispatcher as atomic function pointers. Release stores paired
 * with acquire loads let a caller on any thread see a whole pointer. Calls made before
 * registration return false or Unexpected instead.
 */
#include "event_tap/hooks.hpp"

#include <atomic>

namespace keywren::event_tap {
namespace {

std::atomic<Matcher> g_matcher{nullptr};
std::atomic<Dispatcher> g_dispatcher{nullptr};

}  // namespace

void set_matcher(Matcher matcher) noexcept { g_matcher.store(matcher, std::memory_order_release); }

void set_dispatcher(Dispatcher dispatcher) noexcept { g_dispatcher.store(dispatcher, std::memory_order_release); }

bool run(const Trigger& trigger) noexcept {
  Matcher m = g_matcher.load(std::memory_order_acquire);
  return m ? m(trigger) : false;
}

Error dispatch(const action::Action& action, base::Arena& arena) noexcept {
  Dispatcher d = g_dispatcher.load(std::memory_order_acquire);
  return d ? d(action, arena) : Error::Unexpected;
}

}  // namespace keywren::event_tap
