#pragma once
// Test hooks: internal to the library and its tests, never part of ptsl.h.
#include <chrono>
#include <functional>
#include <string>

namespace keywren::ptsl_client::testing {

// Points the client at another target ("ipv4:127.0.0.1:PORT") and empties the
// session slot, so the next command connects afresh.
void set_target(std::string target);

// Bounds on connecting+registering and on each command attempt.
void set_deadlines(std::chrono::milliseconds connect, std::chrono::milliseconds command);

// Back to the library's own bounds (5 s and 30 s): a test whose case is not a time-out
// uses these, so that its outcome never depends on how fast the machine is.
void reset_deadlines();

// Whether the slot holds a session now.
bool has_session();

// Called on the commanding thread between a failed first attempt and the resend,
// with the session lock released; empty to remove.
void set_gap_hook(std::function<void()> hook);

}  // namespace keywren::ptsl_client::testing
