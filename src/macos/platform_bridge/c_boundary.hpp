#pragma once
// The C boundary of the bridge: nothing may unwind into a C caller, so each entry point runs its
// body here and answers a fixed value when the body throws. Internal to the bridge.
#include <utility>

namespace keywren::bridge {

// `body()`, or `fallback` when it throws.
template <class T, class Body>
T c_boundary(T fallback, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return fallback;
  }
}

// Runs `body()`; whatever it throws stops here.
template <class Body>
void c_boundary(Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
  }
}

}  // namespace keywren::bridge
