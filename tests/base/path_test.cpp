/*
 * Checks join_path, which joins parts with exactly one slash between them into arena memory, and
 * is_single_file_name.
 */
#include "base/path.hpp"

#include <gtest/gtest.h>

namespace keywren::base {
namespace {

TEST(JoinPath, Table) {
  struct Case {
    std::vector<std::string_view> parts;
    std::string_view want;
  };
  // A trailing slash on one part and a leading slash on the next collapse into one separator, so
  // {"a/", "/b"} gives "a/b". Empty parts add nothing, so {"a", "", "b"} gives "a/b".
  const Case cases[] = {
      {{"/Users/ann", "Library/Application Support/keywren"}, "/Users/ann/Library/Application Support/keywren"},
      {{"/Users/ann/", "Library/Application Support/keywren"}, "/Users/ann/Library/Application Support/keywren"},
      {{"", "Library/Application Support/keywren"}, "Library/Application Support/keywren"},
      {{"/Users/ann/Library/Application Support/keywren", "/config.zon"},
       "/Users/ann/Library/Application Support/keywren/config.zon"},
      {{"a/", "/b"}, "a/b"},
      {{"a", "", "b"}, "a/b"},
      {{"", ""}, ""},
      {{"/", "x"}, "/x"},
      {{"a", "b/", "c"}, "a/b/c"},
  };
  Arena arena;
  for (const Case& c : cases) {
    auto got = join_path(arena, std::span<const std::string_view>(c.parts));
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, c.want);
    // Reads one byte past the end: the result must carry a terminating NUL.
    EXPECT_EQ(got->data()[got->size()], '\0');
  }
  EXPECT_EQ(join_path({"/home/u/", "Library", "/keywren.sock"}), "/home/u/Library/keywren.sock");
}

TEST(JoinPath, OutOfMemory) {
  Arena tiny(4096, 1);  // cannot map even one page
  // The failure comes back as the error of the result, not as a crash or an empty path.
  EXPECT_EQ(join_path(tiny, {"a", "b"}).error(), Error::OutOfMemory);
}

TEST(SingleFileName, Table) {
  EXPECT_TRUE(is_single_file_name("config_default.zon"));
  // The last case is built with an explicit length of 3, so its NUL byte stays inside the view.
  for (std::string_view bad : {std::string_view(""), std::string_view("."), std::string_view(".."),
                               std::string_view("a/b"), std::string_view("/x"), std::string_view("a\0b", 3)})
    EXPECT_FALSE(is_single_file_name(bad)) << bad;
}

}  // namespace
}  // namespace keywren::base
