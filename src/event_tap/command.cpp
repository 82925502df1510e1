/*
 * Runs an action on its own thread. A CommandContext is allocated, filled and passed to
 * start_command; the thread dispatches it, prints any failure with its prefix and deletes the
 * context. Ownership moves at start_command: the context is deleted there if the thread fails to
 * start, else by the thread. delete_command is for contexts never started.
 */
#include "event_tap/command.hpp"

#include <new>

#include "base/stderr_lines.hpp"
#include "base/thread.hpp"
#include "event_tap/hooks.hpp"

namespace keywren::event_tap {
namespace {

// The thread owns the context and deletes it after dispatch.
void command_thread(void* p) {
  auto* command = static_cast<CommandContext*>(p);
  const Error e = dispatch(command->action, command->arena);
  if (e != Error::None) base::print_failure(command->failure_prefix, e);
  delete command;
}

}  // namespace

CommandContext* new_command(std::string_view failure_prefix) noexcept {
  return new (std::nothrow) CommandContext(failure_prefix);
}

void delete_command(CommandContext* command) noexcept { delete command; }

bool start_command(CommandContext* command) noexcept {
  if (!command) return false;
  // Deleting here means a caller never frees a context it has handed over.
  if (!base::start_thread(command_thread, command)) {
    delete command;
    return false;
  }
  return true;
}

// Returns false when allocation or thread start fails; nothing is left allocated either way.
bool start_command(const action::Action& action, std::string_view failure_prefix) noexcept {
  CommandContext* command = new_command(failure_prefix);
  if (!command) return false;
  command->action = action;
  return start_command(command);
}

}  // namespace keywren::event_tap
