/*
 * Derives session file names. split_session_path cuts a path into folder, file name and stem,
 * next_version_name turns a stem into the next version's name, and numbered_name puts a number
 * before a name's extension. Version numbers are incremented as decimal text by incremented, and
 * every result is built by concat as one NUL-terminated allocation in the caller's arena.
 */
#include "main/version_name.hpp"

#include <array>
#include <charconv>
#include <cstring>

namespace keywren::main {
namespace {

bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

bool all_digits(std::string_view s) noexcept {
  if (s.empty()) return false;
  for (char c : s)
    if (!is_digit(c)) return false;
  return true;
}

// The number after `digits`, as decimal text with two digits at least. Worked on the text,
// so no width of integer can wrap; the leading zeros of the old number do not count.
struct Number {
  std::array<char, kMaxVersionDigits> text{};
  std::size_t len = 0;
  std::string_view view() const noexcept { return {text.data(), len}; }
};
Result<Number> incremented(std::string_view digits) noexcept {
  while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
  // One digit more than the old number only when every digit carries.
  std::size_t len = digits.size();
  bool all_nines = true;
  for (char c : digits) all_nines = all_nines && c == '9';
  if (all_nines) ++len;
  if (len > kMaxVersionDigits) return fail(Error::NoSpaceLeft);
  Number n;
  // The result has at least two digits: "00" is stripped to nothing, padded to "00" and
  // incremented to "01", and "9" becomes "10".
  n.len = len < 2 ? 2 : len;
  std::memset(n.text.data(), '0', n.len);
  std::memcpy(n.text.data() + n.len - digits.size(), digits.data(), digits.size());
  // Adds one from the rightmost digit, turning nines into zeros until a digit below nine takes the
  // carry.
  for (std::size_t i = n.len; i-- > 0;) {
    if (n.text[i] != '9') {
      ++n.text[i];
      break;
    }
    n.text[i] = '0';
  }
  return n;
}

// Concatenates the pieces into the arena, NUL-terminated.
Result<std::string_view> concat(base::Arena& arena, std::initializer_list<std::string_view> pieces) noexcept {
  std::size_t len = 0;
  for (std::string_view p : pieces) len += p.size();
  char* out = static_cast<char*>(arena.allocate(len + 1, 1));
  if (!out) return fail(Error::OutOfMemory);
  std::size_t at = 0;
  for (std::string_view p : pieces) {
    if (!p.empty()) std::memcpy(out + at, p.data(), p.size());
    at += p.size();
  }
  out[at] = '\0';
  return std::string_view(out, len);
}

}  // namespace

SessionFile split_session_path(std::string_view path) noexcept {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  SessionFile f;
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) {
    f.folder = ".";
    f.name = path;
  } else {
    f.name = path.substr(slash + 1);
    std::string_view folder = path.substr(0, slash);
    while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
    // A folder that was all slashes is the root, so "/b.ptx" gives the folder "/".
    f.folder = folder.empty() ? path.substr(0, 1) : folder;
  }
  const std::size_t dot = f.name.rfind('.');
  // A name whose only dot is its first character, such as ".ptx", keeps the whole name as its
  // stem.
  f.stem = dot == std::string_view::npos || dot == 0 ? f.name : f.name.substr(0, dot);
  return f;
}

Result<std::string_view> next_version_name(std::string_view stem, std::optional<std::string_view> tag,
                                           base::Arena& arena) noexcept {
  const std::string_view tag_sep = tag ? "_" : "";
  const std::string_view tag_text = tag ? *tag : "";

  const std::size_t last_sep = stem.rfind('_');
  if (last_sep != std::string_view::npos) {
    const std::string_view last = stem.substr(last_sep + 1);
    const std::size_t prev_sep = last_sep == 0 ? std::string_view::npos : stem.rfind('_', last_sep - 1);
    const std::size_t prev_start = prev_sep == std::string_view::npos ? 0 : prev_sep + 1;
    const std::string_view prev = stem.substr(prev_start, last_sep - prev_start);

    std::size_t lead = 0;
    while (lead < prev.size() && is_digit(prev[lead])) ++lead;
    // Only with two parts or more: the second-to-last part exists when there is a "_".
    if (lead > 0) {
      auto n = incremented(prev.substr(0, lead));
      if (!n) return fail(n.error());
      return concat(arena, {stem.substr(0, prev_start), n->view(), "_", tag ? *tag : last});
    }
    const std::string_view whole = last.starts_with('+') ? last.substr(1) : last;
    // Otherwise a last part made of digits, with an optional leading plus that is dropped, is
    // incremented in place: "Mix_+12" gives "Mix_13", or "Mix_13_x" with the tag "x".
    if (all_digits(whole)) {
      auto n = incremented(whole);
      if (!n) return fail(n.error());
      return concat(arena, {stem.substr(0, last_sep + 1), n->view(), tag_sep, tag_text});
    }
  }
  // Any other stem gets a first version: "Mix" gives "Mix_01", or "Mix_01_x" with the tag "x".
  return concat(arena, {stem, "_01", tag_sep, tag_text});
}

Result<std::string_view> numbered_name(std::string_view name, unsigned n, base::Arena& arena) noexcept {
  const std::size_t dot = name.rfind('.');
  // For example, "take.wav" and 2 give "take-2.wav"; without an extension, or with only a leading
  // dot, the number goes at the end.
  const std::size_t cut = dot == std::string_view::npos || dot == 0 ? name.size() : dot;
  char digits[16];
  const auto r = std::to_chars(digits, digits + sizeof digits, n);
  return concat(arena, {name.substr(0, cut), "-", std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)),
                        name.substr(cut)});
}

}  // namespace keywren::main
