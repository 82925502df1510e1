#pragma once
// A path copied onto the stack with a zero byte after it, for the POSIX calls.
#include <climits>
#include <cstring>
#include <string_view>

namespace keywren::config::detail {

struct PathBuffer {
  char text[PATH_MAX];
  bool fits = false;

  explicit PathBuffer(std::string_view path) noexcept {
    if (path.size() >= sizeof text || path.find('\0') != std::string_view::npos) return;
    std::memcpy(text, path.data(), path.size());
    text[path.size()] = '\0';
    fits = true;
  }
};

}  // namespace keywren::config::detail
