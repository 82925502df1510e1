#pragma once
// The process's one session with the DAW and the command retry around it.
#include <cstdint>
#include <string_view>

#include "ptsl_client/session.hpp"

namespace keywren::ptsl_client {

// Runs one command: connects when there is no session, and after a failed or
// refused first attempt drops the session and tries once more on a fresh one.
Outcome<Reply> send_raw(std::int32_t command, std::string_view body);

}  // namespace keywren::ptsl_client
