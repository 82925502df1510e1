// Carbon global hotkeys through the bridge, against the simulated desktop.
#include "macos/platform_bridge/global_hotkeys.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "platform/carbon_hotkeys.hpp"
#include "platform/dispatch.hpp"
#include "platform/sim/desktop.hpp"  // the installed handler itself
#include "platform/sim/sim.hpp"

namespace sim = keywren::platform::sim;
namespace carbon = keywren::platform::carbon;

namespace {

// The key code and the two modifier masks are passed unchanged both to registration and to the
// simulated presses.
constexpr std::uint32_t kReturn = 36;
constexpr std::uint32_t kCmdOptCtrl = 0x1900;
constexpr std::uint32_t kCmdShiftOpt = 0x0B00;

// One delivered press: the identifier the callback received and whether it ran on the main thread.
struct Press {
  std::uint32_t id;
  bool on_main;
};
// Guards g_presses, which the callback writes and the test reads.
std::mutex g_mu;
std::vector<Press> g_presses;

// The callback under test. Recording is_main_thread here lets the tests check where each delivery
// ran.
void record(std::uint32_t id) {
  std::lock_guard lock(g_mu);
  g_presses.push_back({id, keywren::platform::dispatch::is_main_thread()});
}

// Copies just the identifiers under the lock, in delivery order, so tests can compare against a
// plain vector.
std::vector<std::uint32_t> ids() {
  std::lock_guard lock(g_mu);
  std::vector<std::uint32_t> out;
  for (auto& p : g_presses) out.push_back(p.id);
  return out;
}

class GlobalHotkeys : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::reset();
    std::lock_guard lock(g_mu);
    g_presses.clear();
  }
  void TearDown() override {
    // Clears the callback before the reset, so that no test leaves record installed for the next.
    set_hotkey_callback(nullptr);
    sim::reset();
  }
  // What start-up does, in its order.
  static void start_up() {
    // The handler is installed before the callback is set and both registrations made. Identifiers
    // 1 and 2 follow registration order.
    ASSERT_EQ(install_carbon_handler(), 0);
    set_hotkey_callback(record);
    EXPECT_EQ(register_carbon_hotkey(kReturn, kCmdOptCtrl, 1), 0);
    EXPECT_EQ(register_carbon_hotkey(kReturn, kCmdShiftOpt, 2), 0);
  }
};

TEST_F(GlobalHotkeys, RegisteredWithSignatureKwrnAndTheirIds) {
  start_up();
  auto registered = sim::registered_hotkeys();
  ASSERT_EQ(registered.size(), 2u);
  for (std::size_t i = 0; i < registered.size(); ++i) {
    // The signature is the same on every registration. The identifiers are 1 and 2 in the order
    // start_up registered them.
    EXPECT_EQ(registered[i].signature, 0x6B77726Eu) << i;  // 'kwrn'
    EXPECT_EQ(registered[i].id, i + 1);
  }
}

TEST_F(GlobalHotkeys, EachPressCallsTheCallbackOnceWithItsIdOnTheMainThread) {
  start_up();
  struct Case {
    const char* what;
    std::uint32_t modifiers;
    bool delivered;
    std::vector<std::uint32_t> ids;
  };
  // Here delivered is what press_hotkey returns: whether a registered combination took the press.
  // The list holds the identifiers the callback should have seen.
  const Case cases[] = {
      {"Return with Command, Option and Control", kCmdOptCtrl, true, {1}},
      {"Return with Command, Shift and Option", kCmdShiftOpt, true, {2}},
      {"Return with Command alone is not ours", carbon::kCmdKey, false, {}},
      {"Return with every modifier is not ours", 0x1B00, false, {}},
  };
  for (const auto& c : cases) {
    {
      std::lock_guard lock(g_mu);
      g_presses.clear();
    }
    EXPECT_EQ(sim::press_hotkey(kReturn, c.modifiers), c.delivered) << c.what;
    EXPECT_EQ(ids(), c.ids) << c.what;
    std::lock_guard lock(g_mu);
    for (auto& p : g_presses) EXPECT_TRUE(p.on_main) << c.what;
  }
}

TEST_F(GlobalHotkeys, ACombinationHeldElsewhereIsRefusedAndNeverFires) {
  // The combination is already held elsewhere, so the registration of identifier 1 below fails
  // while identifier 2 still succeeds.
  sim::hold_hotkey(kReturn, kCmdOptCtrl);
  ASSERT_EQ(install_carbon_handler(), 0);
  set_hotkey_callback(record);
  EXPECT_NE(register_carbon_hotkey(kReturn, kCmdOptCtrl, 1), 0);
  EXPECT_EQ(register_carbon_hotkey(kReturn, kCmdShiftOpt, 2), 0);

  sim::press_hotkey(kReturn, kCmdOptCtrl);
  sim::press_hotkey(kReturn, kCmdShiftOpt);
  EXPECT_EQ(ids(), std::vector<std::uint32_t>{2});
}

TEST_F(GlobalHotkeys, PressesWithoutACallbackAreConsumed) {
  start_up();
  set_hotkey_callback(nullptr);
  // The press still counts as delivered, even though no callback exists to receive it.
  EXPECT_TRUE(sim::press_hotkey(kReturn, kCmdOptCtrl));
  EXPECT_TRUE(ids().empty());

  // A later callback replaces the missing one.
  set_hotkey_callback(record);
  sim::press_hotkey(kReturn, kCmdOptCtrl);
  EXPECT_EQ(ids(), std::vector<std::uint32_t>{1});
}

TEST_F(GlobalHotkeys, TheHandlerAlwaysReportsTheEventHandled) {
  start_up();
  std::vector<carbon::Handler> handlers;
  {
    // Copies the installed handlers under the desktop's own lock, so they can be called directly.
    std::lock_guard lock(keywren::platform::desktop().mu);
    handlers = keywren::platform::desktop().hotkey_handlers;
  }
  ASSERT_EQ(handlers.size(), 1u);
  // An event whose hot-key identifier cannot be read calls nothing.
  EXPECT_EQ(handlers[0](std::nullopt), 0);
  EXPECT_TRUE(ids().empty());
  // The signature is not compared: only our own registrations reach our target.
  EXPECT_EQ(handlers[0](carbon::HotKeyId{carbon::four_char('o', 't', 'h', 'r'), 9}), 0);
  EXPECT_EQ(ids(), std::vector<std::uint32_t>{9});
}

}  // namespace
