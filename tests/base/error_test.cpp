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
  for (std::size_t i = 1; i <= kErrorCount; ++i) {
    auto e = static_cast<Error>(i);
    EXPECT_EQ(error_from_name(error_name(e)), e) << error_name(e);
  }
}

TEST(Error, ErrnoMapping) {
  EXPECT_EQ(error_from_errno(ENOENT), Error::FileNotFound);
  EXPECT_EQ(error_from_errno(EEXIST), Error::PathAlreadyExists);
  EXPECT_EQ(error_from_errno(ENOMEM), Error::OutOfMemory);
}

}  // namespace
}  // namespace keywren
