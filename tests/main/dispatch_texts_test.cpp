// An action's texts reach the desktop as C strings: a text holding a NUL would be cut there and
// the part before it run, so the dispatcher refuses it and nothing of the action runs.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "macos/platform_bridge/menu_bar_internal.hpp"
#include "main/dispatch.hpp"
#include "platform/accessibility.hpp"
#include "platform/sim/sim.hpp"

namespace keywren::main {
namespace {

namespace sim = platform::sim;
namespace ax = platform::ax;
using action::MacosCommand;
using namespace std::string_literals;

// Everything the program asks of the desktop, in order.
class DesktopRecord {
 public:
  DesktopRecord() {
    sim::set_trace([this](std::string_view line) {
      std::lock_guard lock(mu_);
      lines_.emplace_back(line);
    });
  }
  ~DesktopRecord() { sim::set_trace(nullptr); }
  std::vector<std::string> lines() {
    std::lock_guard lock(mu_);
    return lines_;
  }

 private:
  std::mutex mu_;
  std::vector<std::string> lines_;
};

// The DAW frontmost; Loomtag behind it with a window, a menu bar and a popup; Soundminer with
// its window and Transfer menu. Each text cut at its NUL names something here.
void desktop() {
  sim::add_app({.bundle_id = "com.avid.ProTools", .name = "DAW", .frontmost = true});
  auto loomtag =
      sim::add_app({.bundle_id = "com.thornfield.loomtag", .name = "Loomtag", .build = [](const ax::Element& app) {
                      sim::set_menu_bar(app, {{.title = "File", .submenu = {{.title = "Open"}}}});
                    }});
  const ax::Value unchecked{0.0};
  auto main_window = sim::add_window(loomtag, "Main", "AXStandardWindow",
                                     {{.role = "AXButton", .title = "OK"},
                                      {.role = "AXCheckBox", .title = "Loop", .value = unchecked},
                                      {.role = "AXButton", .subrole = "AXCloseButton", .title = "close"},
                                      {.role = "AXPopUpButton", .identifier = "pick"}});
  sim::attach_popup(loomtag, sim::find(main_window, "pick"), {{.title = "One"}}, 30);
  auto soundminer =
      sim::add_app({.bundle_id = "com.soundminer.v6", .name = "Soundminer", .build = [](const ax::Element& app) {
                      sim::set_menu_bar(app, {{.title = "Transfer", .submenu = {{.title = "Spot"}}}});
                    }});
  sim::add_window(soundminer, "Soundminer");
}

using MakeAction = std::function<action::Action(action::ZText)>;

// A command on Loomtag whose `field` is the text; its other texts name what is there.
MakeAction on_loomtag(MacosCommand command, action::ZText action::Macos::*field) {
  return [=](action::ZText text) {
    action::Macos m{.app = App::Loomtag, .window = "Main", .button = "OK", .checkbox = "Loop", .command = command};
    m.*field = text;
    return action::Action{m};
  };
}

action::Action popup(action::ZText id, std::span<const action::ZText> path) {
  return action::Protools{action::Menu{action::Popup{.id = id, .path = path, .target = App::Loomtag}}};
}

class ActionTexts : public ::testing::Test {
 protected:
  void SetUp() override { restart(); }
  void TearDown() override {
    bridge::menu_bar::forget_menu_cache();
    sim::reset();
  }
  void restart() {
    sim::reset();
    sim::use_virtual_clock(0);
    bridge::menu_bar::forget_menu_cache();
    desktop();
  }
  Error run(const action::Action& a) {
    base::Arena arena;
    ::testing::internal::CaptureStderr();
    const Error e = dispatch(a, arena);
    (void)::testing::internal::GetCapturedStderr();  // the bridge's own lines about a miss
    return e;
  }
};

TEST_F(ActionTexts, ATextHoldingANulIsRefusedAndNothingRuns) {
  struct Row {
    const char* what;
    std::string text;  // holds a NUL; cut there, it names something on the desktop
    MakeAction make;
  };
  using M = action::Macos;
  const Row rows[] = {
      {"applescript text", "beep\0 more"s,
       [](action::ZText t) { return M{.app = App::None, .text = t, .command = MacosCommand::applescript}; }},
      {"press_button window", "Main\0x"s, on_loomtag(MacosCommand::press_button, &M::window)},
      {"press_button button", "OK\0x"s, on_loomtag(MacosCommand::press_button, &M::button)},
      {"close_window window", "Main\0x"s, on_loomtag(MacosCommand::close_window, &M::window)},
      {"set_checkbox window", "Main\0x"s, on_loomtag(MacosCommand::set_checkbox, &M::window)},
      {"set_checkbox checkbox", "Loop\0x"s, on_loomtag(MacosCommand::set_checkbox, &M::checkbox)},
      {"focus_window window part", "Ma\0x"s, on_loomtag(MacosCommand::focus_window, &M::window)},
      {"click_menu last title, checked before the application is brought up", "Open\0x"s,
       [](action::ZText t) {
         static action::ZText path[2];
         path[0] = "File";
         path[1] = t;
         return M{.app = App::Loomtag, .menu_path = path, .command = MacosCommand::click_menu};
       }},
      {"soundminer send_to_daw menu title", "Spot\0x"s,
       [](action::ZText t) { return action::Soundminer{action::SendToDaw{.command = t}}; }},
      {"popup trigger identifier", "pick\0x"s,
       [](action::ZText t) {
         static constexpr action::ZText kOne[] = {"One"};
         return popup(t, kOne);
       }},
      {"popup item title", "One\0x"s,
       [](action::ZText t) {
         static action::ZText path[1];
         path[0] = t;
         return popup("pick", path);
       }},
      {"dump_popup trigger identifier", "pick\0x"s,
       [](action::ZText t) { return action::Protools{action::Menu{action::DumpPopup{.id = t}}}; }},
      {"dump_popup trigger value", "v\0x"s,
       [](action::ZText t) {
         return action::Protools{action::Menu{action::DumpPopup{.id = "pick", .match_value = t}}};
       }},
      {"find identifier", "pick\0x"s,
       [](action::ZText t) { return action::Protools{action::Menu{action::Find{.id = t, .target = App::Loomtag}}}; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string cut = row.text.substr(0, row.text.find('\0'));
    {
      // The part before the NUL does act on this desktop...
      restart();
      DesktopRecord record;
      EXPECT_EQ(run(row.make(action::ZText::terminated(cut))), Error::None);
      EXPECT_FALSE(record.lines().empty());
    }
    {
      // ...so the whole text is refused before the first call.
      restart();
      DesktopRecord record;
      EXPECT_EQ(run(row.make(action::ZText::terminated(row.text))), Error::InvalidCharacter);
      EXPECT_EQ(record.lines(), std::vector<std::string>{});
    }
  }
}

}  // namespace
}  // namespace keywren::main
