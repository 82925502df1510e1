#pragma once
// The matcher and the dispatcher live in src/main, above this room. Start-up registers them
// here, and the triggers, the multi-tap steps and the command threads call up through these.
#include "action/action.hpp"
#include "base/arena.hpp"
#include "base/error.hpp"
#include "event_tap/trigger.hpp"

namespace keywren::event_tap {

using Matcher = bool (*)(const Trigger& trigger) noexcept;
using Dispatcher = Error (*)(const action::Action& action, base::Arena& arena) noexcept;

void set_matcher(Matcher matcher) noexcept;
void set_dispatcher(Dispatcher dispatcher) noexcept;

// main.run: true when an entry matched. False while no matcher is registered.
bool run(const Trigger& trigger) noexcept;

// main.dispatch: runs the action to its end on the calling thread. Unexpected while no
// dispatcher is registered.
Error dispatch(const action::Action& action, base::Arena& arena) noexcept;

}  // namespace keywren::event_tap
