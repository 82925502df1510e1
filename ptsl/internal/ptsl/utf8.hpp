#pragma once
#include <string_view>

namespace keywren::ptsl_client {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_utf8(std::string_view bytes) noexcept;

}  // namespace keywren::ptsl_client
