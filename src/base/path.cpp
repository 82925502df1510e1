/*
 * Joins path parts by running one walk over them twice in the arena form. The first pass only
 * counts bytes and the second copies them, so the arena gives a single block of exactly len + 1
 * bytes. The string form appends the same pieces.
 */
#include "base/path.hpp"

namespace keywren::base {
namespace {

// Calls `put` with each piece of the joined path, in order.
template <class Put>
void walk(std::span<const std::string_view> parts, Put&& put) {
  bool any = false;
  bool ends_slash = false;
  for (std::string_view part : parts) {
    if (part.empty()) continue;
    if (any) {
      bool starts_slash = part.front() == '/';
      // For example, "a/" then "/b" drops b's leading slash to give "a/b", and "a" then "b" puts
      // "/" between them to give "a/b"; "a/" then "b" adds nothing.
      if (ends_slash && starts_slash)
        part.remove_prefix(1);
      else if (!ends_slash && !starts_slash)
        put(std::string_view{"/"});
    }
    put(part);
    // A part that was just "/" can be emptied by the prefix removal; ends_slash then keeps its
    // earlier value.
    if (!part.empty()) ends_slash = part.back() == '/';
    any = true;
  }
}

}  // namespace

Result<std::string_view> join_path(Arena& arena, std::span<const std::string_view> parts) noexcept {
  std::size_t len = 0;
  walk(parts, [&](std::string_view s) { len += s.size(); });
  // The extra byte holds the NUL after the view, and alignment 1 suits chars.
  auto* out = static_cast<char*>(arena.allocate(len + 1, 1));
  if (!out) return fail(Error::OutOfMemory);
  std::size_t at = 0;
  walk(parts, [&](std::string_view s) {
    for (char c : s) out[at++] = c;
  });
  out[at] = '\0';
  return std::string_view(out, at);
}

Result<std::string_view> join_path(Arena& arena, std::initializer_list<std::string_view> parts) noexcept {
  return join_path(arena, std::span<const std::string_view>(parts.begin(), parts.size()));
}

std::string join_path(std::initializer_list<std::string_view> parts) {
  std::string out;
  walk(std::span<const std::string_view>(parts.begin(), parts.size()), [&](std::string_view s) { out.append(s); });
  return out;
}

bool is_single_file_name(std::string_view name) noexcept {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\0') return false;
  return true;
}

}  // namespace keywren::base
