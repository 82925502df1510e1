#pragma once
// Stands for the keychain: small protected values by name. The simulation keeps each in a file
// of mode 0600 inside a folder of mode 0700 (see sim.hpp for where).
#include <cstddef>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace keywren::platform::secrets {

// The largest value read: far above any text typed in one go.
inline constexpr std::size_t kMaxValueBytes = 4096;

// FileNotFound when nothing is stored under the name; WrongType when something other than a
// plain file is (a folder, a named pipe, a link); FileTooBig, before anything is read, for a
// value over kMaxValueBytes; NameTooLong/InvalidCharacter for a name that is not one plain file
// name. The value read leaves no copy behind in the store's own buffers.
Result<std::string> read(std::string_view name);
Result<void> write(std::string_view name, std::string_view value);
Result<void> remove(std::string_view name);

}  // namespace keywren::platform::secrets
