// Multi-tap counting and playing in virtual time: presses are reactions scheduled on the
// simulated desktop's clock, which the timer thread moves by its 5 ms checks.
#include "event_tap/multitap.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "macos/platform_bridge/menu_bar_internal.hpp"
#include "platform/clock.hpp"
#include "platform/sim/sim.hpp"
#include "support/dispatch_recorder.hpp"
#include "support/stderr_capture.hpp"

namespace keywren::test {
namespace {

namespace sim = platform::sim;
namespace multitap = event_tap::multitap;
using config::Multitap;
using config::TapItem;

constexpr std::int64_t kStart = 1'000'000;  // the clock starts well past 0, like a real one

TapItem step(const char* label) {
  TapItem t;
  t.name = action::ZText("unused");
  t.command = labelled(label);
  return t;
}

const TapItem kOne[] = {step("one")};
const TapItem kThree[] = {step("s1"), step("s2"), step("s3")};
const TapItem kFour[] = {step("f1"), step("f2"), step("f3"), step("f4")};
const TapItem kOther[] = {step("b1"), step("b2"), step("b3")};

class MultitapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::reset();
    sim::use_virtual_clock(kStart);
    DispatchRecorder::install();
  }
  void TearDown() override {
    wait_idle();
    multitap::fail_timer_start_for_tests(false);
    sim::reset();
  }
  // Until no timer thread waits (they end on their own in virtual time).
  static void wait_idle() {
    for (int i = 0; i < 30000 && multitap::state_for_tests().timer_running; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  static void press_at(std::int64_t offset, const Multitap& m) {
    sim::after(offset - (platform::clock::now_ms() - kStart), [&m] { multitap::arm(m); });
  }
  // label@ms after the start, for every step played.
  static std::vector<std::string> played() {
    std::vector<std::string> out;
    for (auto& c : DispatchRecorder::taken()) out.push_back(c.label + "@" + std::to_string(c.at_ms - kStart));
    return out;
  }
};

TEST_F(MultitapTest, CountsPressesWithinTheQuietTimeAndPlaysThatStep) {
  struct Case {
    const char* what;
    std::span<const TapItem> list;
    std::vector<std::int64_t> presses;  // ms after the start; the first is 0
    std::string expected;
  };
  const Case cases[] = {
      {"one press plays the first step 200 ms later", kThree, {0}, "s1@200"},
      {"two presses 150 ms apart play the second, 200 ms after the second", kThree, {0, 150}, "s2@350"},
      {"the press that completes the list plays at the next check", kThree, {0, 150, 300}, "s3@300"},
      {"a press after the list is complete but before the check wraps", kThree, {0, 150, 300, 300}, "s1@300"},
      {"a list of one plays at once", kOne, {0}, "one@0"},
      // The checks fall at 0, 5, ..., 200, 205: the third press comes after the 200 ms mark
      // of the second (at 203) but before the check at 205, so it still counts.
      {"a press after the mark but before the check counts", kFour, {0, 3, 204}, "f3@405"},
  };
  for (const Case& c : cases) {
    SetUp();
    const Multitap m{c.list};
    for (std::size_t i = 1; i < c.presses.size(); ++i) press_at(c.presses[i], m);
    multitap::arm(m);
    ASSERT_TRUE(DispatchRecorder::wait_for(1)) << c.what;
    wait_idle();
    EXPECT_EQ(played(), std::vector<std::string>{c.expected}) << c.what;
    EXPECT_EQ(multitap::state_for_tests().tap_count, 0u) << c.what;
  }
}

TEST_F(MultitapTest, PressesOfTwoEntriesShareOneCountAndTheLastListIsUsed) {
  const Multitap a{kThree}, b{kOther};
  press_at(100, b);
  multitap::arm(a);
  ASSERT_TRUE(DispatchRecorder::wait_for(1));
  EXPECT_EQ(played(), std::vector<std::string>{"b2@300"});
}

TEST_F(MultitapTest, APressAfterTheSnapshotStartsANewCount) {
  const Multitap m{kThree};
  press_at(250, m);
  multitap::arm(m);
  ASSERT_TRUE(DispatchRecorder::wait_for(1));
  wait_idle();
  sim::advance(50);  // nothing else moves the clock now: the press at 250 falls due here
  ASSERT_TRUE(DispatchRecorder::wait_for(2));
  EXPECT_EQ(played(), (std::vector<std::string>{"s1@200", "s1@450"}));
}

TEST_F(MultitapTest, APressWhileAStepPlaysStartsAnotherTimer) {
  static const Multitap single{kOne};
  // The first step is still playing when the next press comes; that press must start a
  // timer of its own, which plays while the first step waits for it.
  std::atomic<bool> first_step_done{false};
  DispatchRecorder::set_during([&](const std::string& label) {
    if (label != "s1") return;
    multitap::arm(single);
    EXPECT_TRUE(DispatchRecorder::wait_for(2));
    first_step_done = true;
    first_step_done.notify_all();
  });
  const Multitap m{kThree};
  multitap::arm(m);
  ASSERT_TRUE(DispatchRecorder::wait_for(2));
  // The first step's thread must see both calls before the next test forgets them.
  first_step_done.wait(false);
  EXPECT_EQ(played(), (std::vector<std::string>{"s1@200", "one@200"}));
}

TEST_F(MultitapTest, AnEmptyListPlaysNothingAndLeavesTheCountReset) {
  const Multitap empty{}, single{kOne};
  StderrCapture err;
  multitap::arm(empty);
  wait_idle();
  EXPECT_EQ(multitap::state_for_tests().tap_count, 0u);
  multitap::arm(single);
  ASSERT_TRUE(DispatchRecorder::wait_for(1));
  wait_idle();
  EXPECT_EQ(played(), std::vector<std::string>{"one@0"});
  EXPECT_EQ(err.text(), "");
}

TEST_F(MultitapTest, ATimerThatCannotStartLeavesTheStateAsBeforeThePress) {
  const Multitap m{kThree};
  multitap::fail_timer_start_for_tests(true);
  multitap::arm(m);
  const auto s = multitap::state_for_tests();
  EXPECT_FALSE(s.timer_running);
  EXPECT_FALSE(s.pending);
  EXPECT_EQ(s.tap_count, 0u);
  multitap::fail_timer_start_for_tests(false);
  multitap::arm(m);
  ASSERT_TRUE(DispatchRecorder::wait_for(1));
  EXPECT_EQ(played(), std::vector<std::string>{"s1@200"});
}

TEST_F(MultitapTest, AFailingStepWritesTheMultitapLine) {
  DispatchRecorder::install(Error::SendFailed);
  StderrCapture err;
  const Multitap m{kOne};
  multitap::arm(m);
  EXPECT_TRUE(err.wait_for("multitap failed: error.SendFailed\n"));
}

// ---- a step that drives the DAW's AudioSuite plug-in window -------------------------------------

constexpr const char* kDaw = "com.avid.ProTools";

class PluginStep : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::reset();
    sim::use_virtual_clock(kStart);
    bridge::menu_bar::forget_menu_cache();
    DispatchRecorder::install();
    app_ = sim::add_app({.bundle_id = kDaw, .name = "DAW"});
  }
  void TearDown() override {
    bridge::menu_bar::forget_menu_cache();
    sim::reset();
  }
  void add_plugin_window(const std::string& title) {
    sim::add_window(app_, title, "AXStandardWindow",
                    {{.role = "AXButton", .title = "Analyze"},
                     {.role = "AXButton", .title = "Render"},
                     {.role = "AXButton", .subrole = "AXCloseButton", .title = "close"}});
  }
  // A menu bar whose plug-in items open their window 100 ms after the press.
  void add_menu_bar() {
    auto opens = [this](std::string title) {
      return [this, title] { sim::after(100, [this, title] { add_plugin_window(title); }); };
    };
    sim::set_menu_bar(
        app_, {{.title = "AudioSuite",
                .submenu = {{.title = "EQ", .submenu = {{.title = "EQ 3", .on_press = opens("Audio Suite: EQ 3")}}},
                            {.title = "Gain", .on_press = opens("Audio Suite: Gain")}}}});
  }
  static std::vector<std::string> actions() {
    std::vector<std::string> out;
    for (auto& r : sim::performed()) out.push_back(r.action + " " + r.title);
    return out;
  }
  platform::ax::Element app_;
};

TEST_F(PluginStep, WindowTitleIsAudioSuiteAndTheName) {
  base::Arena arena;
  auto w = multitap::window("EQ 3", arena);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->view(), "Audio Suite: EQ 3");
  EXPECT_EQ(w->c_str()[w->view().size()], '\0');
  base::Arena none(4096, 0);
  EXPECT_EQ(multitap::window("EQ 3", none).error(), Error::OutOfMemory);
}

TEST_F(PluginStep, OpensTheWindowFromTheMenuAndPressesInOrder) {
  add_menu_bar();
  TapItem t;
  t.name = action::ZText("EQ 3");
  t.parent_menu = action::ZText("EQ");
  t.analyze = t.render = t.close = true;
  base::Arena arena;
  EXPECT_EQ(multitap::call(t, arena), Error::None);
  EXPECT_EQ(actions(),
            (std::vector<std::string>{"AXPress EQ 3", "AXPress Analyze", "AXPress Render", "AXPress close"}));
}

TEST_F(PluginStep, WithoutAParentTheMenuPathHasTwoLevels) {
  add_menu_bar();
  TapItem t;
  t.name = action::ZText("Gain");
  t.render = true;
  base::Arena arena;
  EXPECT_EQ(multitap::call(t, arena), Error::None);
  EXPECT_EQ(actions(), (std::vector<std::string>{"AXPress Gain", "AXPress Render"}));
}

TEST_F(PluginStep, AnOpenWindowIsRaisedAndNoMenuItemIsClicked) {
  add_menu_bar();
  add_plugin_window("Audio Suite: Gain");
  TapItem t;
  t.name = action::ZText("Gain");
  t.analyze = true;
  base::Arena arena;
  EXPECT_EQ(multitap::call(t, arena), Error::None);
  EXPECT_EQ(actions(), (std::vector<std::string>{"AXRaise Audio Suite: Gain", "AXPress Analyze"}));
}

TEST_F(PluginStep, AWindowThatNeverAppearsEndsQuietlyWithSuccess) {
  sim::set_menu_bar(app_, {{.title = "AudioSuite", .submenu = {{.title = "Gain"}}}});
  TapItem t;
  t.name = action::ZText("Gain");
  t.analyze = t.render = t.close = true;
  StderrCapture err;
  base::Arena arena;
  EXPECT_EQ(multitap::call(t, arena), Error::None);
  EXPECT_EQ(actions(), std::vector<std::string>{"AXPress Gain"});
  EXPECT_EQ(err.text(), "");
}

// The step's titles reach the desktop as C strings: one holding a NUL would be cut there and
// the part before it pressed, so the step is refused before it touches the DAW.
TEST_F(PluginStep, ATitleHoldingANulIsRefusedAndNothingIsPressed) {
  struct Case {
    const char* what;
    std::string name, parent, root;  // one of them holds a NUL; cut there, they name an item
  };
  using namespace std::string_literals;
  const Case cases[] = {
      {"name", "Gain\0x"s, "", "AudioSuite"},
      {"parent menu", "EQ 3", "EQ\0x"s, "AudioSuite"},
      {"root menu", "Gain", "", "AudioSuite\0x"s},
  };
  auto cut = [](const std::string& s) { return s.substr(0, s.find('\0')); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool whole : {false, true}) {
      SetUp();
      add_menu_bar();
      const std::string name = whole ? c.name : cut(c.name);
      const std::string parent = whole ? c.parent : cut(c.parent);
      const std::string root = whole ? c.root : cut(c.root);
      TapItem t;
      t.name = action::ZText::terminated(name);
      if (!parent.empty()) t.parent_menu = action::ZText::terminated(parent);
      t.root_menu = action::ZText::terminated(root);
      base::Arena arena;
      if (whole) {
        EXPECT_EQ(multitap::call(t, arena), Error::InvalidCharacter);
        EXPECT_EQ(actions(), std::vector<std::string>{});
        EXPECT_TRUE(sim::attributes_set().empty());
      } else {  // the cut titles do press an item here
        EXPECT_EQ(multitap::call(t, arena), Error::None);
        EXPECT_FALSE(actions().empty());
      }
    }
  }
}

TEST_F(PluginStep, AStepWithACommandRunsOnlyTheCommand) {
  add_menu_bar();
  TapItem t = step("cmd");
  t.name = action::ZText("Gain");
  t.analyze = true;
  base::Arena arena;
  EXPECT_EQ(multitap::call(t, arena), Error::None);
  EXPECT_EQ(DispatchRecorder::taken().size(), 1u);
  EXPECT_TRUE(actions().empty());
}

}  // namespace
}  // namespace keywren::test
