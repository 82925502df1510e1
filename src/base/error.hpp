#pragma once
// Error values: one program-wide set of names. Fallible functions return
// std::expected<T, Error> (or Error alone, with Error::None for success).
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string_view>

namespace keywren {

enum class [[nodiscard]] Error : std::uint16_t{
    None = 0,
#define KEYWREN_ERROR(name) name,
#include "base/error_names.def"
#undef KEYWREN_ERROR
};

// How many names are declared (Error::None not counted).
inline constexpr std::size_t kErrorCount = 0
#define KEYWREN_ERROR(name) +1
#include "base/error_names.def"
#undef KEYWREN_ERROR
    ;

// The name exactly as declared ("OutOfMemory"); "None" for Error::None.
std::string_view error_name(Error e) noexcept;

// Inverse of error_name, for tests and tools; Error::None when unknown.
Error error_from_name(std::string_view name) noexcept;

// Maps an errno value to the closest program-wide name.
Error error_from_errno(int err) noexcept;

template <class T>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(Error e) { return std::unexpected<Error>(e); }

}  // namespace keywren
