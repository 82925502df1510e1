#pragma once
// Stands for the monotonic clock and sleeping. Every polling sleep goes through here so that
// tests run in virtual time (see sim.hpp: use_virtual_clock, advance).
#include <cstdint>

namespace keywren::platform::clock {

// Milliseconds on the monotonic clock (virtual milliseconds under the simulation's virtual clock).
std::int64_t now_ms() noexcept;

// Sleeps the calling thread. Under the virtual clock the time advances at once by `ms` after
// the global dispatch queue has settled (every queued block has finished or is itself asleep;
// the real wait for that is bounded at 2 s), and every reaction that falls due runs. Virtual
// time is one shared clock: two threads sleeping at once both move it.
void sleep_ms(std::int64_t ms) noexcept;

}  // namespace keywren::platform::clock
