#pragma once
// Path joining for the configuration folder and every path built on it:
// empty parts are skipped; exactly one "/" stands between two parts.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "base/arena.hpp"

namespace keywren::base {

// Joins into the arena (NUL-terminated after the view); OutOfMemory when it cannot.
Result<std::string_view> join_path(Arena& arena, std::span<const std::string_view> parts) noexcept;
Result<std::string_view> join_path(Arena& arena, std::initializer_list<std::string_view> parts) noexcept;

// The same join into an owned string.
std::string join_path(std::initializer_list<std::string_view> parts);

// True when `name` can stand as one file name inside a folder: not empty,
// not "." or "..", no "/" and no NUL.
bool is_single_file_name(std::string_view name) noexcept;

}  // namespace keywren::base
