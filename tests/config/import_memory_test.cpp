// What an import leaves in the arena it is given, the process arena in the daemon: a file
// that cannot be read as configuration leaves nothing, however often it is reloaded.
#include "action/action.hpp"
#include "config/default_hotkeys.hpp"
#include "temp_home.hpp"

namespace keywren::config {
namespace {

using test::TempHome;

class ImportMemory : public TempHome {
 protected:
  // The exported built-in list with one bad entry after the 82 good ones, so that the
  // whole list is read before the read fails.
  void write_broken(bool json) {
    make_config_dir();
    ASSERT_EQ(export_config(json, paths_), Error::None);
    const std::string name = json ? "config.json" : "config.zon";
    std::string text = read(name);
    const std::size_t end = text.rfind(json ? ']' : '}');
    ASSERT_NE(end, std::string::npos);
    text.insert(end, json ? ", {\"name\": \"last\", \"unknown\": 1}\n" : "    .{ .name = \"last\", .unknown = 1 },\n");
    write(name, text);
  }
};

TEST_F(ImportMemory, FailedReloadsLeaveTheProcessArenaAsItWas) {
  for (bool json : {false, true}) {
    SCOPED_TRACE(json ? "config.json" : "config.zon");
    write_broken(json);
    base::Arena& arena = base::process_arena();
    const std::size_t before = arena.mapped_bytes();
    for (int i = 0; i < 100; ++i) {
      auto list = import_config(arena, paths_);
      ASSERT_TRUE(list);
      ASSERT_EQ(list->data(), default_hotkeys().data());
    }
    EXPECT_EQ(arena.mapped_bytes(), before);
    std::filesystem::remove(file(json ? "config.json" : "config.zon"));
  }
}

// A good list joins the arena with what it uses, not with the chunks it was read into;
// it stays whole after later reads, good or bad.
TEST_F(ImportMemory, AGoodListKeepsOnlyWhatItUses) {
  make_config_dir();
  write("config.zon", ".{ .{ .name = \"first\" } }");
  base::Arena arena;
  const std::size_t before = arena.mapped_bytes();
  auto first = import_config(arena, paths_);
  ASSERT_TRUE(first);
  EXPECT_LE(arena.mapped_bytes() - before, std::size_t{64} << 10);
  write_broken(true);
  std::filesystem::remove(file("config.zon"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(import_config(arena, paths_)->data(), default_hotkeys().data());
  ASSERT_EQ(first->size(), 1u);
  EXPECT_EQ(*(*first)[0].name, "first");
}

}  // namespace
}  // namespace keywren::config
