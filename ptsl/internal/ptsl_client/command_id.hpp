#pragma once
// The command ids the scripting service knows; anything else never leaves the process.
#include <cstdint>

namespace keywren::ptsl_client {

inline constexpr std::int32_t kRegisterConnection = 70;

bool is_command_id(std::int32_t id) noexcept;

}  // namespace keywren::ptsl_client
