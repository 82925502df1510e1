#pragma once
// Threads the daemon starts: 16 MiB stack, 16 KiB guard, detached at once.
#include <cstddef>
#include <functional>

#include "base/error.hpp"

namespace keywren::base {

inline constexpr std::size_t kThreadStackBytes = 16u << 20;
inline constexpr std::size_t kThreadGuardBytes = 16u << 10;

// Starts `fn(arg)` on a new detached thread. On failure the thread does not
// exist and `arg` still belongs to the caller.
Result<void> start_thread(void (*fn)(void*), void* arg) noexcept;

// Convenience over start_thread for a callable; the callable is destroyed
// on the new thread when it returns.
Result<void> start_thread(std::move_only_function<void()> fn) noexcept;

}  // namespace keywren::base
