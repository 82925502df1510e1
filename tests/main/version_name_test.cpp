// The name rules of version-up: the session path split, the next version name and the
// numbered name a move falls back to.
#include "main/version_name.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace keywren::test {
namespace {

using main::next_version_name;
using main::split_session_path;

std::string next(std::string_view stem, std::optional<std::string_view> tag = std::nullopt) {
  base::Arena arena(4096);
  auto got = next_version_name(stem, tag, arena);
  if (!got) return "error " + std::string(error_name(got.error()));
  EXPECT_EQ(got->data()[got->size()], '\0') << stem;
  return std::string(*got);
}

TEST(VersionName, TheRulesWithAndWithoutATag) {
  struct Case {
    const char* stem;
    const char* plain;
    const char* tagged;  // with the tag MIX
  };
  const Case cases[] = {
      {"Reel1", "Reel1_01", "Reel1_01_MIX"},
      {"Reel1_03", "Reel1_04", "Reel1_04_MIX"},
      {"Reel1_03_AB", "Reel1_04_AB", "Reel1_04_MIX"},
      {"Reel1_9x_AB", "Reel1_10_AB", "Reel1_10_MIX"},
      {"Reel1_v3_AB", "Reel1_v3_AB_01", "Reel1_v3_AB_01_MIX"},
      {"Reel1_v3_7", "Reel1_v3_08", "Reel1_v3_08_MIX"},
      {"Show_00", "Show_01", "Show_01_MIX"},
      {"Show_99", "Show_100", "Show_100_MIX"},
      {"Show", "Show_01", "Show_01_MIX"},
      // The last part read whole: a "+" is allowed, leading zeros do not widen the number.
      {"Show_+7", "Show_08", "Show_08_MIX"},
      {"Show_0007", "Show_08", "Show_08_MIX"},
      {"Show_+", "Show_+_01", "Show_+_01_MIX"},
      {"Show_7a", "Show_7a_01", "Show_7a_01_MIX"},
      // Only the second-to-last part is looked at for leading digits.
      {"12_Show", "13_Show", "13_MIX"},
      {"3_4_5", "3_05_5", "3_05_MIX"},
      // Empty parts between "_" stay where they were.
      {"Show_", "Show__01", "Show__01_MIX"},
      {"_03", "_04", "_04_MIX"},
      {"Show__03", "Show__04", "Show__04_MIX"},
      {"", "_01", "_01_MIX"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(next(c.stem), c.plain) << c.stem;
    EXPECT_EQ(next(c.stem, "MIX"), c.tagged) << c.stem;
  }
}

TEST(VersionName, NumbersUpToTwentyDigitsNeverWrap) {
  // The largest 64-bit value and one past it are numbers like any other.
  EXPECT_EQ(next("Show_18446744073709551615"), "Show_18446744073709551616");
  EXPECT_EQ(next("Show_18446744073709551615_AB"), "Show_18446744073709551616_AB");
  EXPECT_EQ(next("Show_99999999999999999998"), "Show_99999999999999999999");
  // A twenty-first digit is no space left, in either place, also from a carry.
  EXPECT_EQ(next("Show_99999999999999999999"), "error NoSpaceLeft");
  EXPECT_EQ(next("Show_123456789012345678901"), "error NoSpaceLeft");
  EXPECT_EQ(next("Show_123456789012345678901x_AB", "MIX"), "error NoSpaceLeft");
  EXPECT_EQ(next("Show_+123456789012345678901"), "error NoSpaceLeft");
  // Leading zeros are not digits of the number.
  EXPECT_EQ(next("Show_00000000000000000000000000007"), "Show_08");
}

TEST(VersionName, OutOfMemoryWhenTheArenaIsFull) {
  base::Arena arena(4096, 4096);
  while (arena.allocate(1, 1)) {
  }
  auto got = next_version_name("Show_12", std::nullopt, arena);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error(), Error::OutOfMemory);
}

TEST(SessionPath, FolderNameAndStem) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
    const char* stem;
  };
  const Case cases[] = {
      {"/Sessions/Show/Show_12.ptx", "/Sessions/Show", "Show_12.ptx", "Show_12"},
      {"/Sessions/Show//Show_12.ptx", "/Sessions/Show", "Show_12.ptx", "Show_12"},
      {"/Sessions/Show/Show_12.ptx/", "/Sessions/Show", "Show_12.ptx", "Show_12"},
      {"/Sessions/Show/Show.v2.ptx", "/Sessions/Show", "Show.v2.ptx", "Show.v2"},
      {"/Sessions/Show/Show", "/Sessions/Show", "Show", "Show"},
      {"/Sessions/.ptx", "/Sessions", ".ptx", ".ptx"},
      {"/Sessions/Show.", "/Sessions", "Show.", "Show"},
      {"/Show.ptx", "/", "Show.ptx", "Show"},
      {"Show.ptx", ".", "Show.ptx", "Show"},
      {"/", "/", "", ""},
      {"", ".", "", ""},
  };
  for (const auto& c : cases) {
    const auto f = split_session_path(c.path);
    EXPECT_EQ(f.folder, c.folder) << c.path;
    EXPECT_EQ(f.name, c.name) << c.path;
    EXPECT_EQ(f.stem, c.stem) << c.path;
  }
}

TEST(NumberedName, BeforeTheLastExtension) {
  base::Arena arena(4096);
  EXPECT_EQ(*main::numbered_name("Show_12.ptx", 1, arena), "Show_12-1.ptx");
  EXPECT_EQ(*main::numbered_name("Show.v2.ptx", 12, arena), "Show.v2-12.ptx");
  EXPECT_EQ(*main::numbered_name("Show", 3, arena), "Show-3");
  EXPECT_EQ(*main::numbered_name(".ptx", 2, arena), ".ptx-2");
}

}  // namespace
}  // namespace keywren::test
