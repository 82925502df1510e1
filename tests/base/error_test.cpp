/*
 * Checks that each Error value and its name convert into each other, that an unknown name gives
 * Error::None, and that errno codes map onto named errors. Names are compared as exact strings.
 */
#include "base/error.hpp"

#include <gtest/gtest.h>

#include <cerrno>

namespace keywren {
namespace {

TEST(Error, NamesAreExactAndRoundTrip) {
  const std::pair<Error, std::string_view> cases[] = {
      // clang-format off
      {Error::NoHomeDir, "NoHomeDir"},         {Error::SendFailed, "SendFailed"},
      {Error::PtCommandFailed, "PtCommandFailed"}, {Error::OutOfMemory, "OutOfMemory"},
      {Error::ParseZon, "ParseZon"},           {Error::UnexpectedEndOfInput, "UnexpectedEndOfInput"},
      {Error::PathAlreadyExists, "PathAlreadyExists"},
      // clang-format on
  };
  for (auto [e, name] : cases) {
    EXPECT_EQ(error_name(e), name);
    EXPECT_EQ(error_from_name(name), e);
  }
  EXPECT_EQ(error_from_name("NoSuchName"), Error::None);
}

TEST(Error, EveryDeclaredNameIsUnique) {
  // Walks every value from 1 to kErrorCount inclusive. If two errors shared a name, the lookup by
  // name would return the other one and the check would fail.
  for (std::size_t i = 1; i <= kErrorCount; ++i) {
    auto e = static_cast<Error>(i);
    EXPECT_EQ(error_from_name(error_name(e)), e) << error_name(e);
  }
}

TEST(Error, ErrnoMapping) {
  // Every failure a user can meet on the socket's and the sound library's paths has a name
  // that says what went wrong.
  const std::pair<int, std::string_view> cases[] = {
      {ENOENT, "FileNotFound"},
      {EEXIST, "PathAlreadyExists"},
      {ENOMEM, "OutOfMemory"},
      {EADDRINUSE, "AddressInUse"},
      {ELOOP, "SymLinkLoop"},
      {ENAMETOOLONG, "NameTooLong"},
      {EROFS, "ReadOnlyFileSystem"},
      {EMFILE, "ProcessFdQuotaExceeded"},
      {ENFILE, "SystemFdQuotaExceeded"},
      {ENOBUFS, "SystemResources"},
      {ENOTEMPTY, "DirNotEmpty"},
      {EXDEV, "RenameAcrossMountPoints"},
      {EBUSY, "DeviceBusy"},
      {EIO, "InputOutput"},
      {EDQUOT, "DiskQuota"},
  };
  for (auto [err, name] : cases) EXPECT_EQ(error_name(error_from_errno(err)), name) << err;
  // An errno with no specific entry, such as EPROTO, falls back to Error::Unexpected.
  EXPECT_EQ(error_from_errno(EPROTO), Error::Unexpected);
}

}  // namespace
}  // namespace keywren
