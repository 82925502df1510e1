// The Accessibility walks over another application's tree, which can be arbitrarily deep: a
// chain of nested groups must neither overflow the stack nor change the order of the walk.
#include "macos/platform_bridge/ax_diagnostics.h"
#include "macos/platform_bridge/popup_menus.h"
#include "macos/platform_bridge/windows.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>
#include <vector>

#include "support/ax_desktop.hpp"

namespace keywren::test {
namespace {

using platform::Point;
using platform::Size;
constexpr const char* kBundle = "com.avid.ProTools";
constexpr int kDeep = 200'000;

// Runs `fn` on a thread with a small stack: deep enough a walk that recursed once per level
// would overflow it, shallow enough that what the walk prints stays small.
void on_small_stack(const std::function<void()>& fn) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  auto run = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&fn)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

class DeepTree : public AxDesktop {
 protected:
  void SetUp() override {
    AxDesktop::SetUp();
    app_ = sim::add_app({.bundle_id = kBundle, .name = "DAW"});
    window_ = sim::add_window(app_, "Edit: deep");
  }
  // `depth` nested groups under the window; returns the innermost.
  ax::Element chain(int depth, const ax::Element& from = {}) {
    ax::Element at = from ? from : window_;
    for (int i = 0; i < depth; ++i) at = sim::add_child(at, {.role = "AXGroup"});
    return at;
  }
  ax::Element app_, window_;
};

TEST_F(DeepTree, TriggerSearchReachesTheBottomOfADeepChain) {
  auto bottom = chain(kDeep);
  auto trigger = sim::add_child(bottom, {.role = "AXPopUpButton", .identifier = "ARlc"});
  sim::attach_popup(app_, trigger, {{.title = "Clear..."}}, 0);
  // A sibling after the chain with the same identifier: the walk still meets the deep one first.
  auto later = sim::add_child(window_, {.role = "AXPopUpButton", .title = "later", .identifier = "ARlc"});
  sim::attach_popup(app_, later, {{.title = "Clear..."}}, 0);
  const char* path[] = {"Clear...", nullptr};
  EXPECT_TRUE(ax_popup_select_by_id(kBundle, "ARlc", nullptr, path, 0, 2000));
  EXPECT_EQ(count_of("AXShowMenu #ARlc"), 1);
  EXPECT_EQ(count_of("AXShowMenu later"), 0);

  sim::add_child(bottom, {.role = "AXButton", .title = "deep", .identifier = "SHlb"});
  EXPECT_EQ(stderr_of([] { EXPECT_TRUE(ax_find_by_id(kBundle, "SHlb")); }),
            "ax_find_by_id: 'SHlb' -> role=AXButton title=\"deep\" desc=\"\"\n");
}

TEST_F(DeepTree, ButtonAndCheckboxSearchesReachTheBottom) {
  auto bottom = chain(kDeep);
  sim::add_child(bottom, {.role = "AXButton", .title = "Render"});
  sim::add_child(bottom, {.role = "AXCheckBox", .title = "Audio Files", .value = ax::Value{0.0}});
  EXPECT_EQ(stderr_of([] { pressButton(kBundle, "Edit: deep", "Render"); }),
            "[pressButton] window: 'Edit: deep' (looking for 'Edit: deep')\n"
            "[pressButton] found button: 'Render'\n"
            "[pressButton] button 'Render' PRESSED\n");
  setCheckbox(kBundle, "Edit: deep", "Audio Files", true);
  EXPECT_EQ(actions(), (std::vector<std::string>{"AXPress Render", "AXPress Audio Files"}));
}

TEST_F(DeepTree, ElementUnderTheMouseAtTheBottom) {
  auto bottom = chain(kDeep);
  sim::add_child(bottom, {.role = "AXButton", .title = "Solo", .position = Point{10, 10}, .size = Size{5, 5}});
  sim::set_cursor({12, 12});
  EXPECT_EQ(stderr_of([] { ax_probe_mouse(); }),
            "ax_probe_mouse @(12,12): role=AXButton sub= id= title=\"Solo\" desc=\"\"  actions: AXPress\n");
  EXPECT_TRUE(sim::find(app_, "Solo"));
  sim::remove(window_);  // the whole chain goes stale at once
  EXPECT_FALSE(ax::copy_string(bottom, "AXRole"));
}

TEST_F(DeepTree, TreeDumpOfADeepChain) {
  constexpr int kDepth = 4000;
  sim::add_child(chain(kDepth), {.role = "AXButton", .title = "bottom"});
  std::string out;
  on_small_stack([&] { out = stderr_of([] { ax_dump_tree(kBundle, -1, 0, false); }); });
  // Header, application, window, the groups, the button, footer.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), kDepth + 5);
  const std::string last = std::string(2 * (kDepth + 2), ' ') + "AXButton \"bottom\"\n=== end AX tree ===\n";
  ASSERT_GE(out.size(), last.size());
  EXPECT_EQ(out.substr(out.size() - last.size()), last);
}

TEST_F(DeepTree, PopupDumpOfDeeplyNestedOpenSubmenus) {
  constexpr int kDepth = 4000;
  auto trigger = sim::add_child(window_, {.role = "AXPopUpButton", .identifier = "sta0"});
  // As the popup opens, hang a chain of open submenus under its item. Both fall due at the same
  // virtual moment, so the thread that moves the clock (the dump's own poll) runs them back to
  // back and never sees the popup before the chain is whole; at once they would run on the
  // thread that shows the menu, while the dump already walks the popup.
  constexpr std::int64_t kOpensAfterMs = 10;
  sim::attach_popup(app_, trigger, {{.title = "Top"}}, kOpensAfterMs);
  sim::on_action(trigger, "AXShowMenu", kOpensAfterMs, [this] {
    ax::Element item = sim::find(sim::open_popup(app_), "Top");
    for (int i = 0; i < kDepth; ++i) {
      auto sub = sim::add_child(item, {.role = "AXWindow", .subrole = "AXMenu"});
      item = sim::add_child(sub, {.role = "AXMenuItem", .title = "Level " + std::to_string(i + 1)});
    }
  });
  std::string out;
  on_small_stack([&] { out = stderr_of([] { ax_dump_popup_by_id(kBundle, "sta0", nullptr, 100); }); });
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), kDepth + 3);
  EXPECT_TRUE(out.starts_with("=== popup id=sta0 ===\n- Top\n  - Level 1\n    - Level 2\n")) << out.substr(0, 200);
  const std::string last =
      std::string(2 * kDepth, ' ') + "- Level " + std::to_string(kDepth) + "\n=== end popup id=sta0 ===\n";
  ASSERT_GE(out.size(), last.size());
  EXPECT_EQ(out.substr(out.size() - last.size()), last);
}

}  // namespace
}  // namespace keywren::test
