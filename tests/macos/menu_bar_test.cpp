// Menu-bar items against the simulated desktop.
#include "macos/platform_bridge/menu_bar.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/workspace.hpp"
#include "support/ax_desktop.hpp"

namespace keywren::test {
namespace {

using Items = std::vector<sim::MenuItemSpec>;
// The DAW's bundle identifier. Other applications in these tests use their own identifiers, so
// their cache entries stay apart.
constexpr const char* kBundle = "com.avid.ProTools";

class MenuBar : public AxDesktop {
 protected:
  // A DAW whose menu bar is rebuilt at each start.
  ax::Element add_daw(Items menus, bool frontmost = false) {
    // The menus are stored in the fixture because the build lambda, which captures this, rebuilds
    // the bar at every start. That includes a relaunch through open_application.
    menus_ = std::move(menus);
    return sim::add_app({.bundle_id = kBundle,
                         .name = "DAW",
                         .location = "/Applications/DAW.app",
                         .frontmost = frontmost,
                         .build = [this](const ax::Element& app) { sim::set_menu_bar(app, menus_); }});
  }
  // The bridge takes a null-terminated array of titles, so the terminator is appended here.
  static bool click(std::vector<const char*> titles) {
    titles.push_back(nullptr);
    return click_menu_item_for_app(kBundle, titles.data());
  }
  static bool checked(std::vector<const char*> titles) {
    titles.push_back(nullptr);
    return menu_item_checked_for_app(kBundle, titles.data());
  }

  Items menus_;
};

// Options holds an item with a mark, one with an empty mark and one without any. Edit holds a
// disabled Copy before an enabled one with the same title.
Items daw_menus() {
  return {
      // clang-format off
      {.title = "File", .submenu = {{.title = "Save Session Copy In..."}, {.title = "Bounce", .submenu = {{.title = "Disk..."}}}}},
      {.title = "Options",
       .submenu = {{.title = "Link Track and Edit Selection", .mark_char = "\u2713"},
                   {.title = "Loop Playback", .mark_char = ""},
                   {.title = "Pre/Post-Roll Playback"}}},
      {.title = "Edit", .submenu = {{.title = "Copy", .enabled = false}, {.title = "Copy"}, {.title = "Paste"}}},
      // clang-format on
  };
}

TEST_F(MenuBar, PressesEnabledItemsAtTheEndOfAPath) {
  add_daw(daw_menus());
  EXPECT_TRUE(click({"File", "Save Session Copy In..."}));
  EXPECT_TRUE(click({"File", "Bounce", "Disk..."}));
  EXPECT_EQ(actions(), (std::vector<std::string>{"AXPress Save Session Copy In...", "AXPress Disk..."}));
}

TEST_F(MenuBar, TitlesMustMatchExactly) {
  add_daw(daw_menus());
  const std::vector<std::vector<const char*>> misses = {
      {"File", "Save Session Copy In... "},       // trailing blank
      {"File", "\u2713Save Session Copy In..."},  // leading check mark
      {"file", "Save Session Copy In..."},        // case
      {"File", "Bounce"},                         // has a submenu but is itself an item: found, enabled
      {"File", "Bounce", "Disk...", "More"},      // deeper than the menus go
      {"Window"},                                 // not there
  };
  for (std::size_t i = 0; i < misses.size(); ++i) {
    // Only index 3 ("File", "Bounce") should press. Each of the others must miss.
    bool expected = i == 3;
    EXPECT_EQ(click(misses[i]), expected) << i;
  }
}

TEST_F(MenuBar, OnlyTheFirstOfEqualTitlesIsReached) {
  add_daw(daw_menus());
  // The search stops at the first item titled Copy and does not fall back to the second.
  EXPECT_FALSE(click({"Edit", "Copy"})) << "the first Copy is disabled; the second is never tried";
  EXPECT_TRUE(actions().empty());
}

TEST_F(MenuBar, DisabledItemIsCachedAndPressedOnceEnabled) {
  auto app = add_daw(daw_menus());
  EXPECT_FALSE(click({"Edit", "Copy"}));
  // One entry is in the cache after a lookup that found a disabled item.
  EXPECT_EQ(bridge::menu_bar::menu_cache_size(), 1u) << "found items are cached whether enabled or not";
  auto edit = sim::find(app, "Edit");
  auto copy = sim::find(edit, "Copy");
  // Once the cached item is enabled, the same path presses it exactly once.
  sim::set_value(copy, "AXEnabled", true);
  EXPECT_TRUE(click({"Edit", "Copy"}));
  EXPECT_EQ(count_of("AXPress Copy"), 1);
  // The press leaves a 0.3-second messaging timeout on the item itself.
  EXPECT_FLOAT_EQ(sim::messaging_timeout(copy), 0.3f);
}

TEST_F(MenuBar, UnreadableEnabledIsNotPressed) {
  auto app = add_daw(daw_menus());
  auto paste = sim::find(sim::find(app, "Edit"), "Paste");
  // The AXEnabled read fails, and the click then returns false without pressing.
  sim::fail_attribute(paste, "AXEnabled", ax::AxError::CannotComplete);
  EXPECT_FALSE(click({"Edit", "Paste"}));
  EXPECT_TRUE(actions().empty());
}

TEST_F(MenuBar, RelaunchedApplicationDropsTheStaleEntry) {
  auto app = add_daw(daw_menus());
  const auto old_pid = ax::pid_of(app);
  EXPECT_TRUE(click({"File", "Save Session Copy In..."}));
  // After the quit the click fails. The relaunch below starts a new process, whose menu bar the
  // build lambda creates again.
  sim::quit(old_pid);
  EXPECT_FALSE(click({"File", "Save Session Copy In..."}));
  platform::workspace::open_application("/Applications/DAW.app");
  const auto new_pid = sim::pid_of(kBundle);
  ASSERT_NE(new_pid, -1);
  ASSERT_NE(new_pid, old_pid);
  EXPECT_TRUE(click({"File", "Save Session Copy In..."}));
  auto performed = sim::performed();
  ASSERT_EQ(performed.size(), 2u);
  // The second press goes to the new process, and the cache still holds one entry, not two.
  EXPECT_EQ(performed[1].pid, new_pid);
  EXPECT_EQ(bridge::menu_bar::menu_cache_size(), 1u) << "nothing of the old process stays";
}

TEST_F(MenuBar, RebuiltMenuIsFoundAfresh) {
  auto app = add_daw(daw_menus());
  EXPECT_TRUE(click({"File", "Save Session Copy In..."}));
  // The old items go stale. (The bar is removed through a reference of our own: the
  // simulation's set_menu_bar erases the old bar while iterating over the children.)
  sim::remove(ax::copy_element(app, "AXMenuBar"));
  sim::set_menu_bar(app, daw_menus());
  EXPECT_TRUE(click({"File", "Save Session Copy In..."}));
  EXPECT_EQ(count_of("AXPress Save Session Copy In..."), 2);
}

TEST_F(MenuBar, MarkTestReadsOnlyTheMarkCharacter) {
  add_daw(daw_menus());
  EXPECT_TRUE(checked({"Options", "Link Track and Edit Selection"}));
  // Loop Playback has an empty mark_char, which must read as unchecked.
  EXPECT_FALSE(checked({"Options", "Loop Playback"})) << "an empty mark is no mark, enabled or not";
  EXPECT_FALSE(checked({"Options", "Pre/Post-Roll Playback"}));
  EXPECT_FALSE(checked({"Options", "Nope"}));
  EXPECT_TRUE(actions().empty());
}

// Found is enough, enabled or not, and nothing is cached or pressed.
TEST_F(MenuBar, ExistenceAsksOnlyWhetherThePathLeadsToAnItem) {
  // Wraps menu_item_exists_for_app with the null terminator appended. An optional bundle argument
  // covers the missing-application case.
  add_daw(daw_menus());
  auto exists = [](std::vector<const char*> titles, const char* bundle = kBundle) {
    titles.push_back(nullptr);
    return menu_item_exists_for_app(bundle, titles.data());
  };
  EXPECT_TRUE(exists({"Edit", "Copy"})) << "the first Copy is disabled";
  EXPECT_TRUE(exists({"File", "Bounce"})) << "an item that opens a submenu";
  EXPECT_FALSE(exists({"File", "Nope"}));
  EXPECT_FALSE(exists({"File", "Bounce", "Disk...", "More"}));
  EXPECT_FALSE(exists({"File", "Save Session Copy In..."}, "com.example.absent"));
  // A null path array returns false.
  EXPECT_FALSE(menu_item_exists_for_app(kBundle, nullptr));
  // No existence check, whether hit or miss, puts anything in the cache.
  EXPECT_EQ(bridge::menu_bar::menu_cache_size(), 0u);
  EXPECT_TRUE(actions().empty());
}

TEST_F(MenuBar, FrontmostApplicationVariants) {
  auto app = add_daw(daw_menus(), true);
  const char* link[] = {"Options", "Link Track and Edit Selection", nullptr};
  const char* save[] = {"File", "Save Session Copy In...", nullptr};
  EXPECT_TRUE(menu_item_checked(link));
  EXPECT_TRUE(click_menu_item(save));
  // A pid of -1 leaves no frontmost application, so both frontmost calls below fail.
  sim::set_frontmost(-1);
  EXPECT_FALSE(menu_item_checked(link));
  EXPECT_FALSE(click_menu_item(save));
  EXPECT_EQ(bridge::menu_bar::menu_cache_size(), 0u) << "the frontmost variant keeps nothing";
  (void)app;
}

TEST_F(MenuBar, EmptyPathsAndMissingApplications) {
  add_daw(daw_menus(), true);
  // A null in the first slot is an empty path, even though a title follows it.
  const char* empty[] = {nullptr, "File"};
  const char* save[] = {"File", "Save Session Copy In...", nullptr};
  EXPECT_FALSE(click_menu_item_for_app(kBundle, empty));
  EXPECT_FALSE(click_menu_item_for_app(kBundle, nullptr));
  EXPECT_FALSE(click_menu_item(empty));
  EXPECT_FALSE(menu_item_checked(empty));
  EXPECT_FALSE(menu_item_checked_for_app(kBundle, nullptr));
  EXPECT_FALSE(click_menu_item_for_app("com.example.absent", save));
  EXPECT_FALSE(menu_item_checked_for_app("com.example.absent", save));
  // None of these early failures adds to the cache or presses anything.
  EXPECT_EQ(bridge::menu_bar::menu_cache_size(), 0u);
  EXPECT_TRUE(actions().empty());
}

TEST_F(MenuBar, CacheKeepsApplicationsApart) {
  add_daw(daw_menus());
  Items other = {{.title = "File", .submenu = {{.title = "Save Session Copy In..."}}}};
  // The build lambda captures other by reference, so other must outlive the application.
  auto reaper = sim::add_app({.bundle_id = "com.cockos.reaper", .name = "Reaper", .build = [&](const ax::Element& a) {
                                sim::set_menu_bar(a, other);
                              }});
  const char* save[] = {"File", "Save Session Copy In...", nullptr};
  EXPECT_TRUE(click_menu_item_for_app(kBundle, save));
  EXPECT_TRUE(click_menu_item_for_app("com.cockos.reaper", save));
  auto performed = sim::performed();
  ASSERT_EQ(performed.size(), 2u);
  EXPECT_EQ(performed[1].pid, ax::pid_of(reaper));
  // Identical paths in two applications give two cache entries, one for each.
  EXPECT_EQ(bridge::menu_bar::menu_cache_size(), 2u);
}

TEST_F(MenuBar, NoOutputAtAll) {
  add_daw(daw_menus());
  // Neither misses, disabled items nor mark checks write anything to standard error.
  EXPECT_EQ(stderr_of([] {
              click({"File", "Nope"});
              click({"Edit", "Copy"});
              checked({"Options", "Loop Playback"});
            }),
            "");
}

TEST_F(MenuBar, ConcurrentCachedLookupsPressEachTime) {
  add_daw(daw_menus());
  std::vector<std::thread> threads;
  std::atomic<int> pressed{0};
  // Eight threads make 20 clicks each, 160 in all. Odd threads use one path, even threads the
  // other, and every click must press.
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      for (int k = 0; k < 20; ++k)
        pressed += i % 2 ? click({"File", "Save Session Copy In..."}) : click({"File", "Bounce", "Disk..."});
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(pressed, 160);
  // Two paths give exactly two cache entries, however many threads race to fill them.
  EXPECT_EQ(bridge::menu_bar::menu_cache_size(), 2u);
}

// A lookup stuck inside an Accessibility call of one application (hung, or slow to answer)
// holds up no cached click of another: the cache's lock covers only the map.
TEST_F(MenuBar, ALookupStuckInOneApplicationHoldsUpNoOtherClick) {
  add_daw(daw_menus());
  EXPECT_TRUE(click({"File", "Save Session Copy In..."}));  // now cached
  Items rx_menus = {{.title = "Process", .submenu = {{.title = "Render"}}}};
  auto rx = sim::add_app({.bundle_id = "com.izotope.RX", .name = "RX", .build = [&](const ax::Element& a) {
                            sim::set_menu_bar(a, rx_menus);
                          }});
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // The hook blocks the RX lookup inside its read of the Process title. It signals entered first,
  // then waits for release.
  sim::on_reads(sim::find(rx, "Process"), "AXTitle", 1, [&, released] {
    entered.set_value();
    released.wait();
  });
  std::thread stuck([] {
    const char* render[] = {"Process", "Render", nullptr};
    EXPECT_TRUE(click_menu_item_for_app("com.izotope.RX", render));
  });
  // Waits until the RX lookup is really stuck before starting the cached DAW click.
  entered.get_future().wait();
  auto other = std::async(std::launch::async, [] { return click({"File", "Save Session Copy In..."}); });
  // Only a cached click that waits for the stuck lookup can take this long.
  const bool finished = other.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  EXPECT_TRUE(finished) << "the cached click waited for the other application's lookup";
  // The release must come before stuck.join(), or the join would wait forever on the blocked read.
  release.set_value();
  stuck.join();
  EXPECT_TRUE(other.get());
  EXPECT_EQ(count_of("AXPress Save Session Copy In..."), 2);
  EXPECT_EQ(count_of("AXPress Render"), 1);
  // One cache entry for the DAW and one for RX, once the stuck lookup has finished.
  EXPECT_EQ(bridge::menu_bar::menu_cache_size(), 2u);
}

}  // namespace
}  // namespace keywren::test
