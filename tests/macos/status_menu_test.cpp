// The status item, its menu and the application loop through the bridge, against the simulated
// desktop.
#include "macos/platform_bridge/status_menu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "macos/platform_bridge/desktop_testing.hpp"
#include "macos/platform_bridge/global_hotkeys.h"
#include "macos/platform_bridge/hotkey_window.h"
#include "platform/clock.hpp"
#include "platform/dispatch.hpp"
#include "platform/event_tap.hpp"
#include "platform/menu.hpp"
#include "platform/sim/sim.hpp"

namespace sim = keywren::platform::sim;
namespace menu = keywren::platform::menu;
namespace bridge = keywren::bridge;

namespace {

// Passed to every build here; the header row shows it after "keywren v", as the first test
// expects.
constexpr const char* kVersion = "2026.4.39";

// One menu callback call as seen from inside it; mark_seen lets the tests check that the bridge
// flips the Enable Hotkeys mark before the callback runs, not after.
struct Click {
  std::int32_t tag;
  std::thread::id thread;
  bool on_main;
  menu::State mark_seen;  // of "Enable Hotkeys", as the callback saw it
};
// Guards g_clicks and g_hotkeys, which callbacks append to on the main thread while the test
// thread may read them.
std::mutex g_mu;
std::vector<Click> g_clicks;
std::vector<std::uint32_t> g_hotkeys;
// Atomic because one test writes it on a spawned thread while the bridge reads it through
// read_flag.
std::atomic<bool> g_flag{false};  // stands for the daemon's hotkeys_enabled

// Returns the first item titled exactly so in the menu as it would open with or without Option
// held, or null if none shows, so callers can also test for absence.
menu::ItemRef shown(std::string_view title, bool option_held = false) {
  for (auto& item : sim::status_menu(option_held))
    if (item->title == title) return item;
  return nullptr;
}

// Mixed stands for "not shown", so a missing item fails any On or Off expectation.
menu::State enable_mark() {
  auto item = shown("Enable Hotkeys");
  return item ? item->state : menu::State::Mixed;
}

// The mark is read before taking g_mu, since enable_mark queries the simulated menu rather than
// shared test state.
void record(std::int32_t tag) {
  Click c{tag, std::this_thread::get_id(), keywren::platform::dispatch::is_main_thread(), enable_mark()};
  std::lock_guard lock(g_mu);
  g_clicks.push_back(c);
}

// The daemon's side of tag 7: flip the flag.
void record_and_toggle(std::int32_t tag) {
  // Flips the flag before recording, so the reader sees the new value when the bridge sets the
  // mark after the callback.
  if (tag == MENU_TAG_ENABLE_HOTKEYS) g_flag = !g_flag;
  record(tag);
}

bool read_flag() { return g_flag; }

void record_hotkey(std::uint32_t id) {
  std::lock_guard lock(g_mu);
  g_hotkeys.push_back(id);
}

// Copies under the lock so callers get a snapshot they can compare without holding g_mu.
std::vector<std::int32_t> tags() {
  std::lock_guard lock(g_mu);
  std::vector<std::int32_t> out;
  for (auto& c : g_clicks) out.push_back(c.tag);
  return out;
}

class StatusMenu : public ::testing::Test {
 protected:
  // Resets the simulated desktop and forgets the bridge's status item so each test builds a fresh
  // one; with no reader installed, the mark starts from build_status_item's argument. Some tests
  // call this again inside their loops to start each case clean.
  void SetUp() override {
    sim::reset();
    bridge::forget_status_item_for_tests();
    std::lock_guard lock(g_mu);
    g_clicks.clear();
    g_hotkeys.clear();
    g_flag = false;
    set_menu_callback(record);
    set_hotkeys_enabled_reader(nullptr);
  }
  // Clears every callback and the reader so nothing set by this test runs during the next one.
  void TearDown() override {
    set_menu_callback(nullptr);
    set_hotkeys_enabled_reader(nullptr);
    set_hotkey_callback(nullptr);
    bridge::forget_status_item_for_tests();
    sim::reset();
  }
};

TEST_F(StatusMenu, ItemsOrderTagsAndTheOptionHeldAlternate) {
  bridge::build_status_item(kVersion, true);
  struct Row {
    const char* title;  // "-" for a separator
    std::int64_t tag;
    bool enabled;
  };
  // Header, separators and Quit carry tag 0; only the header is disabled.
  const std::vector<Row> plain = {
      {"keywren v2026.4.39", 0, false},
      {"-", 0, false},
      {"Export Config", 2, true},
      {"Reload Config File", 3, true},
      {"Open Config in Text Editor", 4, true},
      {"View Hotkeys", 8, true},
      {"View Documentation", 5, true},
      {"Install Stream Deck Plugin", 6, true},
      {"Enable Hotkeys", 7, true},
      {"-", 0, false},
      {"Quit", 0, true},
  };
  for (bool option_held : {false, true}) {
    auto expected = plain;
    // With Option held, the plain Export Config row at index 2 is replaced by its alternate, tag
    // 1, and every other row stays the same.
    if (option_held) expected[2] = {"Export Config (.zon)", 1, true};
    auto items = sim::status_menu(option_held);
    ASSERT_EQ(items.size(), expected.size()) << "option held " << option_held;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const auto& e = expected[i];
      SCOPED_TRACE(std::string(e.title) + (option_held ? " (Option held)" : ""));
      // Separators are matched by the "-" marker only; their titles are not compared.
      EXPECT_EQ(items[i]->separator, std::string_view(e.title) == "-");
      if (!items[i]->separator) {
        EXPECT_EQ(items[i]->title, e.title);
      }
      EXPECT_EQ(items[i]->tag, e.tag);
      EXPECT_EQ(items[i]->enabled(), e.enabled);
    }
  }
}

TEST_F(StatusMenu, AlternateQuitAndButton) {
  bridge::build_status_item(kVersion, false);
  auto zon = shown("Export Config (.zon)", true);
  ASSERT_TRUE(zon);
  EXPECT_TRUE(zon->alternate);
  EXPECT_EQ(zon->modifier_mask, menu::kModOption);
  // The alternate shares the plain item's key equivalent and differs only in requiring Option.
  EXPECT_EQ(zon->key_equivalent, shown("Export Config")->key_equivalent);

  auto quit = shown("Quit");
  ASSERT_TRUE(quit);
  EXPECT_TRUE(quit->quits);
  EXPECT_EQ(quit->key_equivalent, "q");
  EXPECT_EQ(quit->modifier_mask, menu::kModCommand);

  // With the symbol available, the button shows it and no text title.
  EXPECT_EQ(sim::status_symbol(), "bolt.fill");
  EXPECT_EQ(sim::status_title(), "");
}

TEST_F(StatusMenu, WithoutTheSymbolTheButtonShowsABolt) {
  sim::set_missing_symbols(true);
  bridge::build_status_item(kVersion, false);
  EXPECT_EQ(sim::status_symbol(), "");
  // When the symbol cannot be loaded, the button falls back to a text title and sets no symbol.
  EXPECT_EQ(sim::status_title(), "\u26A1");
}

TEST_F(StatusMenu, TheVersionIsPlainText) {
  // Format directives in the version must appear literally, and a null version leaves only the
  // prefix.
  bridge::build_status_item("%s%n%%", false);
  EXPECT_TRUE(shown("keywren v%s%n%%"));
  // The item is forgotten first so the second build starts from nothing.
  bridge::forget_status_item_for_tests();
  bridge::build_status_item(nullptr, false);
  EXPECT_TRUE(shown("keywren v"));
}

TEST_F(StatusMenu, ClicksPassTheirTags) {
  bridge::build_status_item(kVersion, true);
  struct Case {
    const char* title;
    bool option_held;
    std::int32_t tag;
  };
  const Case cases[] = {
      // clang-format off
      {"Export Config", false, 2},       {"Export Config (.zon)", true, 1}, {"Reload Config File", false, 3},
      {"Open Config in Text Editor", false, 4}, {"View Hotkeys", false, 8},   {"View Documentation", false, 5},
      {"Install Stream Deck Plugin", false, 6}, {"Enable Hotkeys", false, 7},
      // clang-format on
  };
  for (const auto& c : cases) {
    {
      std::lock_guard lock(g_mu);
      g_clicks.clear();
    }
    // click_status_item returns true only when the titled item is shown and enabled in that Option
    // state.
    EXPECT_TRUE(sim::click_status_item(c.title, c.option_held)) << c.title;
    EXPECT_EQ(tags(), std::vector<std::int32_t>{c.tag}) << c.title;
  }
  // Hidden while Option is up / the plain one while Option is held / the header.
  EXPECT_FALSE(sim::click_status_item("Export Config (.zon)", false));
  EXPECT_FALSE(sim::click_status_item("Export Config", true));
  EXPECT_FALSE(sim::click_status_item("keywren v2026.4.39"));
}

TEST_F(StatusMenu, TheEnableMarkFlipsBeforeTheCallback) {
  for (bool initially : {false, true}) {
    // Re-run by hand so each initial state starts from a fresh simulated desktop and an empty
    // click log.
    SetUp();
    bridge::build_status_item(kVersion, initially);
    const auto before = initially ? menu::State::On : menu::State::Off;
    const auto after = initially ? menu::State::Off : menu::State::On;
    EXPECT_EQ(enable_mark(), before);
    ASSERT_TRUE(sim::click_status_item("Enable Hotkeys"));
    EXPECT_EQ(enable_mark(), after);
    ASSERT_TRUE(sim::click_status_item("Enable Hotkeys"));
    EXPECT_EQ(enable_mark(), before);
    std::lock_guard lock(g_mu);
    ASSERT_EQ(g_clicks.size(), 2u);
    // For example, starting Off: the first click shows On and the callback already saw On; the
    // second returns to Off and the callback saw Off.
    EXPECT_EQ(g_clicks[0].mark_seen, after);
    EXPECT_EQ(g_clicks[1].mark_seen, before);
  }
}

TEST_F(StatusMenu, ClicksWithoutACallbackOnlyFlipTheMark) {
  set_menu_callback(nullptr);
  bridge::build_status_item(kVersion, false);
  // Clicks still succeed; the mark goes from Off to On even though no tag reaches the daemon.
  EXPECT_TRUE(sim::click_status_item("Reload Config File"));
  EXPECT_TRUE(sim::click_status_item("Enable Hotkeys"));
  EXPECT_EQ(enable_mark(), menu::State::On);
  EXPECT_TRUE(tags().empty());
}

TEST_F(StatusMenu, TheMarkFollowsTheFlagWhenAnActionSwitchesIt) {
  set_menu_callback(record_and_toggle);
  set_hotkeys_enabled_reader(read_flag);
  g_flag = true;
  bridge::build_status_item(kVersion, true);

  // An action on a command thread switches hotkeys off and tells the bridge.
  std::thread([] {
    g_flag = false;
    // From a non-main thread the refresh is only queued on the main queue, so the mark changes
    // when that queue is drained.
    refresh_hotkeys_enabled_mark();
  }).join();
  EXPECT_EQ(enable_mark(), menu::State::On);  // the main queue has not run yet
  sim::drain_main_queue();
  EXPECT_EQ(enable_mark(), menu::State::Off);

  // Told on the main thread, the mark follows at once.
  g_flag = true;
  refresh_hotkeys_enabled_mark();
  EXPECT_EQ(enable_mark(), menu::State::On);

  // Switched without telling: a click still leaves the mark showing the flag.
  g_flag = false;
  // The mark is On while the flag is false; the click's callback flips the flag to true, and the
  // mark is then set from the reader (On) rather than simply flipped to Off.
  ASSERT_TRUE(sim::click_status_item("Enable Hotkeys"));
  EXPECT_TRUE(g_flag);
  EXPECT_EQ(enable_mark(), menu::State::On);
  ASSERT_TRUE(sim::click_status_item("Enable Hotkeys"));
  EXPECT_FALSE(g_flag);
  EXPECT_EQ(enable_mark(), menu::State::Off);
}

TEST_F(StatusMenu, RefreshBeforeTheMenuExistsDoesNothing) {
  set_hotkeys_enabled_reader(read_flag);
  // Both refreshes, the direct one and the queued one, find no menu yet and change nothing.
  refresh_hotkeys_enabled_mark();
  std::thread([] { refresh_hotkeys_enabled_mark(); }).join();
  sim::drain_main_queue();
  bridge::build_status_item(kVersion, true);
  // g_flag is false here, yet the mark is On.
  EXPECT_EQ(enable_mark(), menu::State::On);  // the argument, not the reader, starts the mark
}

// The loop runs on this thread; another thread clicks as the user would, then quits.
TEST_F(StatusMenu, TheLoopDeliversClicksAndHotkeysOnTheMainThreadUntilQuit) {
  ASSERT_EQ(install_carbon_handler(), 0);
  set_hotkey_callback(record_hotkey);
  ASSERT_EQ(register_carbon_hotkey(36, 0x1900, 1), 0);
  ASSERT_EQ(register_carbon_hotkey(36, 0x0B00, 2), 0);

  std::promise<void> running;
  // This block runs only once the loop is serving the main queue, so the user thread never clicks
  // before the loop has started.
  keywren::platform::dispatch::async_main([&] { running.set_value(); });
  std::thread user([&] {
    running.get_future().wait();
    sim::click_status_item("View Hotkeys");
    sim::click_status_item("Enable Hotkeys");  // hotkeys off: the global ones still fire
    sim::press_hotkey(36, 0x1900);
    sim::press_hotkey(36, 0x0B00);
    sim::click_status_item("Export Config (.zon)", true);
    sim::click_status_item("Quit");
  });
  const auto main_id = std::this_thread::get_id();
  bridge::run_status_loop(kVersion, true);
  user.join();

  EXPECT_TRUE(sim::terminated());
  // Quit passes no tag to the callback; the hotkeys stay off the click log and arrive in press
  // order.
  EXPECT_EQ(tags(), (std::vector<std::int32_t>{8, 7, 1}));
  {
    std::lock_guard lock(g_mu);
    for (auto& c : g_clicks) {
      EXPECT_EQ(c.thread, main_id) << c.tag;
      EXPECT_TRUE(c.on_main) << c.tag;
    }
    EXPECT_EQ(g_hotkeys, (std::vector<std::uint32_t>{1, 2}));
  }
  // The mark started On and the single Enable Hotkeys click turned it Off.
  EXPECT_EQ(enable_mark(), menu::State::Off);
}

// The daemon's callbacks run synchronously inside a click or a hotkey press, on the main
// thread: one that takes longer than a second holds up the event taps' run loop, and the
// system disables the taps and tells them, as it would for a slow tap callback.
std::atomic<std::int64_t> g_callback_ms{0};

TEST_F(StatusMenu, ACallbackLongerThanASecondDisablesTheEventTaps) {
  namespace pf = keywren::platform;
  // Virtual time lets sleep_ms inside the callbacks advance the clock without real waiting.
  sim::use_virtual_clock();
  std::vector<pf::events::EventType> notices;
  auto tap = pf::tap::create(pf::tap::Location::Session, pf::tap::Placement::HeadInsert, pf::tap::Options::Default,
                             0x1C00, [&](pf::events::EventType type, const pf::events::Event& e) {
                               notices.push_back(type);
                               // Passes every event through unchanged; only the notice types are
                               // recorded.
                               return std::optional(e);
                             });
  pf::tap::add_to_main_run_loop(pf::tap::create_run_loop_source(tap));
  bridge::build_status_item(kVersion, true);
  set_menu_callback([](std::int32_t) { pf::clock::sleep_ms(g_callback_ms); });

  // Exactly 1000 ms keeps the taps enabled and 1001 ms disables them, so the limit is inclusive of
  // one second.
  g_callback_ms = 1000;
  EXPECT_TRUE(sim::click_status_item("Reload Config File"));
  EXPECT_TRUE(pf::tap::is_enabled(tap)) << "a second is still within the limit";
  g_callback_ms = 1001;
  EXPECT_TRUE(sim::click_status_item("Reload Config File"));
  EXPECT_FALSE(pf::tap::is_enabled(tap));
  EXPECT_EQ(notices, std::vector{pf::events::EventType::TapDisabledByTimeout});

  pf::tap::enable(tap, true);
  install_carbon_handler();
  set_hotkey_callback([](std::uint32_t) { pf::clock::sleep_ms(1500); });
  register_carbon_hotkey(36, 0x1900, 1);
  EXPECT_TRUE(sim::press_hotkey(36, 0x1900));
  EXPECT_FALSE(pf::tap::is_enabled(tap));
  // The slow hotkey callback adds a second timeout notice, the same as a slow click.
  EXPECT_EQ(notices.size(), 2u);

  // A quick click, and the hotkey list window's block on the main queue: the taps stay enabled.
  pf::tap::enable(tap, true);
  g_callback_ms = 0;
  EXPECT_TRUE(sim::click_status_item("View Hotkeys"));
  const HotkeyRow row{"R", "\u2318", "", "Reload"};
  show_hotkey_window(&row, 1);
  // Only the hotkey window's block is queued; running it is quick, so the taps stay on.
  EXPECT_EQ(sim::drain_main_queue(), 1);
  EXPECT_TRUE(pf::tap::is_enabled(tap));
  // Forgotten so the window does not carry over into the next test.
  bridge::forget_hotkey_window_for_tests();
}

// Other threads still run at Quit, so nothing is torn down (no static destructor runs), but
// what standard output holds is written.
struct TornDownSays {
  // Prints only if static destructors run at exit.
  ~TornDownSays() { std::fputs("torn down\n", stderr); }
};

TEST_F(StatusMenu, QuitEndsTheProcessFromInsideTheLoop) {
  // The threadsafe style re-runs the test binary for the child, so the loop starts in a fresh
  // process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // stdout is pointed at stderr, which the matcher reads, and fully buffered, so "buffered output"
  // appears only if the exit flushes it; the Quit click is queued so it runs from inside the loop,
  // and the process must exit with code 0 without the destructor's line.
  EXPECT_EXIT(
      {
        static TornDownSays canary;
        ::dup2(2, 1);
        std::setvbuf(stdout, nullptr, _IOFBF, 4096);
        std::fputs("buffered output", stdout);
        keywren::platform::dispatch::async_main([] { sim::click_status_item("Quit"); });
        run_app_loop_menu_item(kVersion, true);
      },
      ::testing::ExitedWithCode(0),
      ::testing::AllOf(::testing::HasSubstr("buffered output"), ::testing::Not(::testing::HasSubstr("torn down"))));
}

}  // namespace
