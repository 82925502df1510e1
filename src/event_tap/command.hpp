#pragma once
// Command threads: one detached thread per command, which runs one action through the
// dispatcher and writes the failure line when it fails. Each command has an arena of its own,
// released as a whole when its thread ends; its chunks come back from the chunk cache, so a
// command start makes no system call for memory in the steady state.
#include <string_view>

#include "action/action.hpp"
#include "base/arena.hpp"

namespace keywren::event_tap {

// Failure-line prefixes of the three kinds of command thread.
inline constexpr std::string_view kHotkeyFailurePrefix = "hotkey command failed: ";
inline constexpr std::string_view kSocketRunFailurePrefix = "socket cmd failed: ";
inline constexpr std::string_view kSocketExecFailurePrefix = "socket exec failed: ";

// One command: a heap block made by the thread that starts the command and released by the
// command thread. `action` may refer into `arena` (a socket EXEC reads its action there) or into
// a hotkey list, which is never released.
struct CommandContext {
  action::Action action{};
  base::Arena arena;
  std::string_view failure_prefix;  // a constant of the program

  explicit CommandContext(std::string_view prefix) noexcept : failure_prefix(prefix) {}
};

// Null when the block cannot be allocated.
CommandContext* new_command(std::string_view failure_prefix) noexcept;
// Releases a command that was never started.
void delete_command(CommandContext* command) noexcept;

// Starts the command thread, which owns `command` from then on. When the thread cannot be
// started the command is released here and false is returned; nothing is printed either way.
bool start_command(CommandContext* command) noexcept;

// A command for an action whose texts outlive it (a hotkey entry's): copies the action into a
// new context and starts it. False when the block or the thread could not be made.
bool start_command(const action::Action& action, std::string_view failure_prefix) noexcept;

}  // namespace keywren::event_tap
