#pragma once
// The name rules of protools.version_up: where the session file lies, and the name of its
// next version. Pure text work; every text made lives in the caller's arena.
#include <cstddef>
#include <optional>
#include <string_view>

#include "base/arena.hpp"
#include "base/error.hpp"

namespace keywren::main {

// A version number is at most this many digits; one more is NoSpaceLeft, never a wrap.
inline constexpr std::size_t kMaxVersionDigits = 20;

// A session file's path split by the POSIX rules ("/" the only separator, trailing slashes
// ignored). Views into the path.
struct SessionFile {
  std::string_view folder;  // "." without a slash, "/" for a file at the root
  std::string_view name;    // the last component; empty for "" and "/"
  std::string_view stem;    // the name without its last extension; a leading dot is no extension
};
SessionFile split_session_path(std::string_view path) noexcept;

// The next version name of `stem`, split at every "_":
//   no "_"                                  append "01" (then the tag)
//   second-to-last part starts with digits  that number + 1; the tag replaces the last part
//   last part is a whole number ("+" ok)    that number + 1; the tag is appended
//   otherwise                               append "01" (then the tag)
// Numbers are written with two digits at least. NoSpaceLeft when the new number would pass
// kMaxVersionDigits digits; OutOfMemory when the arena runs out.
Result<std::string_view> next_version_name(std::string_view stem, std::optional<std::string_view> tag,
                                           base::Arena& arena) noexcept;

// `name` with "-<n>" put before its extension ("Show_12.ptx", 2 -> "Show_12-2.ptx"),
// NUL-terminated in the arena.
Result<std::string_view> numbered_name(std::string_view name, unsigned n, base::Arena& arena) noexcept;

}  // namespace keywren::main
