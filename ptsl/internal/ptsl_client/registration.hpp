#pragma once
// The registration request and the one thing read from its reply.
#include <expected>
#include <string>
#include <string_view>

namespace keywren::ptsl_client {

inline constexpr std::string_view kRegistrationJson =
    R"({"company_name":"Bramble Works","application_name":"glade-cli"})";

// The reply must be one JSON value (blanks around it allowed). A top-level
// "session_id" string gives the id, escapes resolved; anything else gives "".
// Not JSON: the reader's message.
std::expected<std::string, std::string> read_session_id(std::string_view reply);

}  // namespace keywren::ptsl_client
