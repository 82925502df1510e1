/*
 * Maps between Error values and their declared names, and turns errno codes into Error values. The
 * name table is built from the same list that defines the enum, so the entry at index i is the
 * name of the Error whose value is i.
 */
#include "base/error.hpp"

#include <array>
#include <cerrno>

namespace keywren {
namespace {

// Index 0 holds "None" to match Error::None = 0, and later entries follow the list's order exactly
// as the enum does; the two stay aligned only while both include the same list.
constexpr std::array kNames = {
    std::string_view{"None"},
#define KEYWREN_ERROR(name) std::string_view{#name},
#include "base/error_names.def"
#undef KEYWREN_ERROR
};

}  // namespace

std::string_view error_name(Error e) noexcept {
  auto i = static_cast<std::size_t>(e);
  // A value past the table, such as a cast from an out-of-range integer, gives "Unexpected"
  // instead of reading past the end.
  return i < kNames.size() ? kNames[i] : std::string_view{"Unexpected"};
}

Error error_from_name(std::string_view name) noexcept {
  // The search starts at 1, so "None" is never matched: an unknown name and "None" both come back
  // as Error::None.
  for (std::size_t i = 1; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<Error>(i);
  return Error::None;
}

Error error_from_errno(int err) noexcept {
  switch (err) {
    // clang-format off
    case 0: return Error::None;
    case ENOENT: return Error::FileNotFound;
    case EEXIST: return Error::PathAlreadyExists;
    // clang-format on
    case EACCES:
    // clang-format off
    case EPERM: return Error::AccessDenied;
    case ENOTDIR: return Error::NotDir;
    case EISDIR: return Error::IsDir;
    case ENAMETOOLONG: return Error::NameTooLong;
    case ENOMEM: return Error::OutOfMemory;
    case ENOSPC: return Error::NoSpaceLeft;
    case EFBIG: return Error::FileTooBig;
    case EAGAIN: return Error::SystemResources;
    case ENOBUFS: return Error::SystemResources;
    case EADDRINUSE: return Error::AddressInUse;
    case ELOOP: return Error::SymLinkLoop;
    case EROFS: return Error::ReadOnlyFileSystem;
    case EMFILE: return Error::ProcessFdQuotaExceeded;
    case ENFILE: return Error::SystemFdQuotaExceeded;
    case ENOTEMPTY: return Error::DirNotEmpty;
    case EXDEV: return Error::RenameAcrossMountPoints;
    case EBUSY: return Error::DeviceBusy;
    case EIO: return Error::InputOutput;
    case EDQUOT: return Error::DiskQuota;
    // Any errno not listed, including EACCES's neighbours not named here, becomes Unexpected.
    default: return Error::Unexpected;
      // clang-format on
  }
}

}  // namespace keywren
