// The file-descriptor owner: closes once, on destruction or when asked, and hands on by move.
#include "base/fd.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <type_traits>
#include <utility>

namespace keywren::base {
namespace {

bool is_open(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(UniqueFd, ClosesOnceWhereverOwnershipEnds) {
  static_assert(!std::is_copy_constructible_v<UniqueFd> && !std::is_copy_assignable_v<UniqueFd>);
  int raw;
  {
    UniqueFd a(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(a.valid());
    raw = a.get();
    UniqueFd b(std::move(a));
    EXPECT_FALSE(a.valid());
    EXPECT_EQ(b.get(), raw);
    UniqueFd c;
    c = std::move(b);
    EXPECT_TRUE(is_open(raw));
  }
  EXPECT_FALSE(is_open(raw));

  UniqueFd d(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  raw = d.get();
  d.reset(::open("/dev/null", O_RDONLY | O_CLOEXEC));  // opened before the first one is closed
  EXPECT_NE(d.get(), raw);
  EXPECT_FALSE(is_open(raw));
  raw = d.get();
  EXPECT_EQ(d.close(), 0);
  EXPECT_FALSE(d.valid());
  EXPECT_FALSE(is_open(raw));
  EXPECT_EQ(d.close(), 0);  // nothing held: nothing closed

  UniqueFd e(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  const int kept = e.release();
  EXPECT_FALSE(e.valid());
  EXPECT_TRUE(is_open(kept));
  ::close(kept);
}

}  // namespace
}  // namespace keywren::base
