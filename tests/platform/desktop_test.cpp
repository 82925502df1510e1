// The simulated desktop's services: Accessibility details, the clock and queues, the event tap,
// Carbon hotkeys, MIDI, the status item and the application loop.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "platform/platform.hpp"
#include "platform/sim/sim.hpp"

namespace pf = keywren::platform;
namespace ax = pf::ax;
namespace ev = pf::events;
namespace sim = pf::sim;
using pf::Point;
using pf::Size;

namespace {

// Each test starts and ends with sim::reset(), so the apps, elements, clocks, hooks and records
// left by one test are not seen by the next.
class Desktop : public ::testing::Test {
 protected:
  void SetUp() override { sim::reset(); }
  void TearDown() override { sim::reset(); }
};

// Reads five attributes in one request. Each slot holds its own value or error, so the failure
// injected for AXSize and the unset AXSubrole (NoValue) do not spoil the role, title and position
// read beside them.
TEST_F(Desktop, SeveralAttributesInOneRequest) {
  auto app = sim::add_app({.bundle_id = "com.example.a"});
  auto win = sim::add_window(app, "Main");
  auto el = sim::add_child(win, {.role = "AXButton",
                                 .title = "OK",
                                 .identifier = "ok",
                                 .position = Point{1, 2},
                                 .failures = {{"AXSize", ax::AxError::CannotComplete}}});
  static constexpr std::string_view names[] = {"AXRole", "AXSubrole", "AXTitle", "AXPosition", "AXSize"};
  auto values = ax::copy_attributes(el, names);
  ASSERT_TRUE(values);
  ASSERT_EQ(values->size(), 5u);
  EXPECT_EQ(std::get<std::string>(*(*values)[0]), "AXButton");
  EXPECT_EQ((*values)[1].error(), ax::AxError::NoValue);
  EXPECT_EQ(std::get<std::string>(*(*values)[2]), "OK");
  EXPECT_EQ(std::get<Point>(*(*values)[3]), (Point{1, 2}));
  EXPECT_EQ((*values)[4].error(), ax::AxError::CannotComplete);
  // This button offers only AXPress, so asking it for AXShowMenu gives ActionUnsupported rather
  // than a silent success.
  EXPECT_EQ(ax::copy_action_names(el).value(), std::vector<std::string>{"AXPress"});
  EXPECT_EQ(ax::perform_action(el, "AXShowMenu"), ax::AxError::ActionUnsupported);

  // Once the element is removed, the whole request fails with InvalidUIElement instead of giving
  // per-slot errors, and the window no longer lists it among its children.
  sim::remove(el);
  EXPECT_EQ(ax::copy_attributes(el, names).error(), ax::AxError::InvalidUIElement);
  EXPECT_TRUE(ax::copy_elements(win, "AXChildren")->empty());
}

// A time-out belongs to the reference it was set on (and to its copies); elements read out of
// that reference's attributes start with it; every other reference keeps its own.
TEST_F(Desktop, MessagingTimeOutsBelongToTheReference) {
  // Under the virtual clock, a hung application makes each read wait out its time-out in virtual
  // time. The elapsed milliseconds then equal the time-out exactly: 0.3 s gives 300 and the
  // default gives 6000.
  sim::use_virtual_clock();
  auto app = sim::add_app({.bundle_id = "com.example.hung"});
  sim::add_window(app, "W");
  const auto pid = ax::pid_of(app);
  // Times one AXTitle read. With the application hung the read must fail with CannotComplete, and
  // the lambda returns how long it waited.
  auto waited = [](const ax::Element& e) {
    const auto before = pf::clock::now_ms();
    EXPECT_EQ(ax::copy_attribute(e, "AXTitle").error(), ax::AxError::CannotComplete);
    return pf::clock::now_ms() - before;
  };
  auto mine = ax::application_element(pid);
  ax::set_messaging_timeout(mine, 0.3f);
  auto window = ax::copy_elements(mine, "AXWindows")->front();
  // This window is read through a fresh application reference that never had a time-out set, so it
  // carries the default even though it compares equal to window.
  auto default_window = ax::copy_elements(ax::application_element(pid), "AXWindows")->front();
  EXPECT_EQ(window, default_window) << "two references to one element are equal";
  // The application is set hung only after the windows are read, so the reads above answer at
  // once.
  sim::set_hung(pid, true);

  EXPECT_EQ(waited(mine), 300);
  EXPECT_EQ(waited(window), 300) << "read out of the 0.3 s reference";
  EXPECT_EQ(waited(default_window), 6000) << "read out of a reference with the default";
  EXPECT_EQ(waited(ax::application_element(pid)), 6000) << "another reference, while the 0.3 s one is held";
  EXPECT_EQ(waited(app), 6000) << "the driver's own reference";

  auto copy = mine;  // retains the same reference
  // copy shares its reference with mine, so the change shows through mine too. window keeps the
  // 0.3 s it was given when it was read out.
  ax::set_messaging_timeout(copy, 2.0f);
  EXPECT_EQ(waited(mine), 2000);
  EXPECT_EQ(waited(window), 300) << "set before the change, on a reference of its own";
  EXPECT_FLOAT_EQ(sim::messaging_timeout(app), 2.0f) << "the last time-out set through any reference";

  // A time-out set on the system-wide element becomes the default for references without their
  // own. A fresh application reference now waits 1000 ms, while mine keeps its 2000.
  ax::set_messaging_timeout(ax::system_wide_element(), 1.0f);
  EXPECT_EQ(waited(ax::application_element(pid)), 1000) << "the global default, for references without one";
  EXPECT_EQ(waited(mine), 2000);
}

// A modal action answers when its modal state ends (a pop-up of the application closes) or
// when the reference's time-out passes. A thread that waits in one moves virtual time as a
// sleep would; a global-queue block waits for the threads that sleep to move it.
TEST_F(Desktop, ModalActionsAnswerWhenTheirPopupClosesOrTimeOut) {
  sim::use_virtual_clock();
  auto app = sim::add_app({.bundle_id = "com.example.popups"});
  auto trigger = sim::add_child(sim::add_window(app, "W"), {.role = "AXPopUpButton", .identifier = "p"});
  // Here the pop-up opens 10 ms after AXShowMenu, which is why the polling loop further down sees
  // it at exactly 10 ms.
  sim::attach_popup(app, trigger, {{.title = "One"}}, 10);
  auto timed = [](auto&& call) {
    const auto before = pf::clock::now_ms();
    auto r = call();
    return std::pair{r, pf::clock::now_ms() - before};
  };
  // The action goes through a reference read out of the application element, not through the sim's
  // own trigger handle, so only this reference carries the 2 s time-out set next.
  auto mine = ax::copy_elements(ax::application_element(ax::pid_of(app)), "AXWindows")->front();
  auto ref = ax::copy_elements(mine, "AXChildren")->front();
  ax::set_messaging_timeout(ref, 2.0f);

  // Nobody closes it: the call gives up after the reference's 2 s; the pop-up stays open.
  EXPECT_EQ(timed([&] { return ax::perform_action(ref, "AXShowMenu"); }),
            std::pair(ax::AxError::CannotComplete, std::int64_t{2000}));
  // After the 2 s give-up the pop-up is still open. Cancelling it here lets the next AXShowMenu
  // open a fresh one.
  ASSERT_TRUE(sim::open_popup(app));
  ax::perform_action(sim::open_popup(app), "AXCancel");

  // The user picks an item 500 ms in: the call answers then.
  sim::after(500, [&] { ax::perform_action(sim::find(sim::open_popup(app), "One"), "AXPress"); });
  // The reaction fires at virtual 500 ms while this thread waits inside perform_action, so the
  // call returns Success after 500 ms instead of after the 2 s time-out.
  EXPECT_EQ(timed([&] { return ax::perform_action(ref, "AXShowMenu"); }),
            std::pair(ax::AxError::Success, std::int64_t{500}));

  // From a global-queue block, while this thread polls and closes it at 30 ms.
  std::atomic<int> answer{-1};
  // The block runs on another thread, so answer is atomic and starts at -1 to mean no answer yet.
  // Meanwhile this thread moves the clock with 2 ms sleeps while the block waits.
  pf::dispatch::async_global(pf::dispatch::Qos::UserInteractive,
                             [&] { answer = static_cast<int>(ax::perform_action(ref, "AXShowMenu")); });
  const auto start = pf::clock::now_ms();
  while (!sim::open_popup(app)) pf::clock::sleep_ms(2);
  // The pop-up opens at 10 ms, and five 2 ms sleeps of this thread account for all of that time.
  // The block waiting in its modal action adds nothing.
  EXPECT_EQ(pf::clock::now_ms() - start, 10) << "the waiting block does not move the clock";
  // Twenty more milliseconds pass with the pop-up open and nobody closing it. The block's 2 s
  // time-out is still far off, so it has not answered.
  pf::clock::sleep_ms(20);
  EXPECT_EQ(answer, -1);
  // Ending the modal state lets the block answer. The loop that follows yields rather than sleeps,
  // so it waits without moving virtual time.
  sim::end_modal(trigger);
  while (answer == -1) std::this_thread::yield();
  EXPECT_EQ(answer, 0);

  // Once AXShowMenu is no longer modal on the trigger, the action answers at once and 0 ms elapse.
  sim::set_modal(trigger, "AXShowMenu", false);
  EXPECT_EQ(timed([&] { return ax::perform_action(ref, "AXShowMenu"); }),
            std::pair(ax::AxError::Success, std::int64_t{0}));
}

// A global-queue block's sleep ends at its own wake time, however late its thread is
// scheduled: here it is held inside its sleep until another thread's longer sleep has reached
// that time. The block runs on then, and the other sleep waits for it before time moves on.
TEST_F(Desktop, AGlobalBlockAsleepRunsOnAtItsWakeTimeHoweverLateItsThreadIs) {
  // The hook runs inside a block that is asleep, and here it spins until virtual time reaches 200.
  // Only this thread's 1000 ms sleep can bring that about, and 200 is also the block's own wake
  // time.
  sim::use_virtual_clock();
  sim::hold_global_blocks_asleep([] {
    while (pf::clock::now_ms() < 200) std::this_thread::yield();
  });
  std::atomic<std::int64_t> woke_at{-1};
  pf::dispatch::async_global(pf::dispatch::Qos::UserInteractive, [&] {
    pf::clock::sleep_ms(200);
    woke_at = pf::clock::now_ms();
  });
  // This sleep moves time to 200, where the held block resumes and records 200. The sleep then
  // waits for the block before running on to 1000.
  pf::clock::sleep_ms(1000);
  EXPECT_EQ(woke_at, 200) << "the block ran on at its wake time, before this sleep ended";
  EXPECT_EQ(pf::clock::now_ms(), 1000);
}

// A block waiting on an event runs on as soon as the event comes: a sleep that starts after
// the event waits for the block before it moves the clock.
TEST_F(Desktop, AGlobalBlockWhoseWaitEndedRunsBeforeTheClockMovesOn) {
  sim::use_virtual_clock();
  auto app = sim::add_app({.bundle_id = "com.example.popups"});
  auto trigger = sim::add_child(sim::add_window(app, "W"), {.role = "AXPopUpButton", .identifier = "p"});
  sim::attach_popup(app, trigger, {{.title = "One"}}, 10);
  std::promise<void> waiting;
  std::atomic<bool> once{false};
  // A std::promise can be set only once, so once lets just the first call of the hook signal that
  // the block has begun waiting; later calls do nothing.
  sim::hold_global_blocks_asleep([&] {
    if (!once.exchange(true)) waiting.set_value();
  });
  std::atomic<std::int64_t> answered_at{-1};
  pf::dispatch::async_global(pf::dispatch::Qos::UserInteractive, [&, trigger] {
    // The block sets a 5 s time-out on its trigger reference and then waits in the modal action.
    // answered_at records the virtual time at which the action returned.
    ax::set_messaging_timeout(trigger, 5.0f);
    ax::perform_action(trigger, "AXShowMenu");
    answered_at = pf::clock::now_ms();
  });
  // Waiting for the hook guarantees the block is already inside its wait before the modal state is
  // ended, so the ending reaches a waiting call.
  waiting.get_future().wait();
  sim::end_modal(trigger);
  // The block's wait ended at time 0, so this sleep lets it run and record 0 before moving the
  // clock on to 1000.
  pf::clock::sleep_ms(1000);
  EXPECT_EQ(answered_at, 0) << "the block answered when its modal state ended";
  EXPECT_EQ(pf::clock::now_ms(), 1000);
}

// A sleep cut short by reset() leaves the clock of whatever runs next alone.
TEST_F(Desktop, AGlobalBlockAsleepAcrossAResetDoesNotMoveTheNewClock) {
  // The hook tells the test that the block is asleep, then holds it until released. released is a
  // shared_future captured by value so the hook can wait on it.
  sim::use_virtual_clock();
  std::promise<void> asleep, release;
  std::shared_future<void> released = release.get_future().share();
  sim::hold_global_blocks_asleep([&, released] {
    asleep.set_value();
    released.wait();
  });
  std::promise<void> done;
  pf::dispatch::async_global(pf::dispatch::Qos::UserInteractive, [&] {
    pf::clock::sleep_ms(500);
    done.set_value();
  });
  asleep.get_future().wait();
  // The reset and the new clock at 0 both happen while the block is still held inside its 500 ms
  // sleep.
  sim::reset();
  sim::use_virtual_clock(0);
  // The block is released only after the reset. Its cut-short sleep must not carry its 500 ms into
  // the new clock, which stays at 0.
  release.set_value();
  done.get_future().wait();
  EXPECT_EQ(pf::clock::now_ms(), 0);
}

TEST_F(Desktop, PermissionElementAtAPointAndFocus) {
  auto back = sim::add_app({.bundle_id = "com.example.back"});
  // The back window covers 0 to 500 on both axes and the front window 0 to 100. Points inside both
  // therefore resolve in the frontmost application.
  sim::add_child(back, {.role = "AXWindow", .title = "Back", .position = Point{0, 0}, .size = Size{500, 500}});
  auto front = sim::add_app({.bundle_id = "com.example.front", .frontmost = true});
  auto fw =
      sim::add_child(front, {.role = "AXWindow", .title = "Front", .position = Point{0, 0}, .size = Size{100, 100}});
  auto btn = sim::add_child(fw, {.role = "AXButton", .title = "Go", .position = Point{10, 10}, .size = Size{20, 20}});
  auto sys = ax::system_wide_element();
  // Hit-testing returns the deepest element. 15,15 falls in the button (10 to 30), 50,50 only in
  // the front window, 300,300 only in the back window, and 900,900 in nothing, which gives
  // NoValue.
  EXPECT_EQ(ax::copy_element_at_position(sys, {15, 15}).value(), btn);
  EXPECT_EQ(ax::copy_element_at_position(sys, {50, 50}).value(), fw);
  EXPECT_EQ(ax::copy_string(ax::copy_element_at_position(sys, {300, 300}).value(), "AXTitle"), "Back");
  EXPECT_EQ(ax::copy_element_at_position(sys, {900, 900}).error(), ax::AxError::NoValue);

  // Focus is set through the application element and read back. The sim records each attribute
  // set, and the last record names this attribute.
  EXPECT_EQ(ax::set_attribute(front, "AXFocusedUIElement", btn), ax::AxError::Success);
  EXPECT_EQ(ax::copy_element(front, "AXFocusedUIElement"), btn);
  EXPECT_EQ(sim::attributes_set().back().attribute, "AXFocusedUIElement");

  // Without Accessibility trust, element reads fail with ApiDisabled and creating an event tap
  // gives nullptr.
  sim::set_accessibility_trusted(false);
  EXPECT_EQ(ax::copy_attribute(btn, "AXRole").error(), ax::AxError::ApiDisabled);
  EXPECT_EQ(pf::tap::create(pf::tap::Location::Session, pf::tap::Placement::HeadInsert, pf::tap::Options::Default,
                            0x1C00, [](auto, const ev::Event& e) { return std::optional(e); }),
            nullptr);
}

TEST_F(Desktop, VirtualClockRunsReactionsInTimeOrder) {
  // Reactions given to after are kept by due time, not by the order they were added, and each runs
  // when the clock passes it.
  sim::use_virtual_clock(100);
  std::vector<int> order;
  sim::after(20, [&] { order.push_back(2); });
  sim::after(10, [&] { order.push_back(1); });
  sim::after(50, [&] { order.push_back(3); });
  // Starting from 100, the 25 ms sleep ends at 125 and runs the reactions due at 110 and 120. The
  // one due at 150 waits until advance(25) brings the clock there.
  pf::clock::sleep_ms(25);
  EXPECT_EQ(pf::clock::now_ms(), 125);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  sim::advance(25);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(Desktop, RealClockReactionsRunOnTheTimerThread) {
  std::atomic<bool> ran{false};
  // Without the virtual clock the reaction runs on a timer thread. ran is therefore atomic, and
  // the test polls it for at most 200 rounds of 5 ms.
  sim::after(5, [&] { ran = true; });
  for (int i = 0; i < 200 && !ran; ++i) pf::clock::sleep_ms(5);
  EXPECT_TRUE(ran);
}

TEST_F(Desktop, TheApplicationLoopServesTheMainQueueTapHotkeysAndMenu) {
  std::thread::id loop_thread;
  std::atomic<bool> running{false};
  // This thread runs the application loop and becomes its main thread. running only says the
  // thread has started, not that the loop is serving.
  std::thread main([&] {
    loop_thread = std::this_thread::get_id();
    running = true;
    pf::app::run();
  });
  while (!running) std::this_thread::yield();
  // Only once a first block has run is the loop surely serving (and its thread the main one).
  std::promise<void> serving;
  pf::dispatch::async_main([&] { serving.set_value(); });
  serving.get_future().wait();
  // Blocks queued from another thread run on the loop's thread, in order.
  std::vector<int> seen;
  std::atomic<int> done{0};
  // Each block checks that it runs on the loop's thread. seen is read only after join, which
  // orders these writes before those reads.
  for (int i = 0; i < 3; ++i)
    pf::dispatch::async_main([&, i] {
      EXPECT_TRUE(pf::dispatch::is_main_thread());
      EXPECT_EQ(std::this_thread::get_id(), loop_thread);
      seen.push_back(i);
      ++done;
    });
  // The test's own thread is not the main thread, because the loop runs elsewhere.
  EXPECT_FALSE(pf::dispatch::is_main_thread());

  std::thread::id tap_thread;
  auto tap = pf::tap::create(pf::tap::Location::Session, pf::tap::Placement::HeadInsert, pf::tap::Options::Default,
                             0x1C00, [&](ev::EventType, const ev::Event& e) -> std::optional<ev::Event> {
                               tap_thread = std::this_thread::get_id();
                               return e;
                             });
  // Once the tap's source is on the main run loop, the callback for an injected key runs on the
  // loop's thread, and the injection returns the passed event.
  pf::tap::add_to_main_run_loop(pf::tap::create_run_loop_source(tap));
  EXPECT_TRUE(sim::inject_key(0, true).has_value());
  EXPECT_EQ(tap_thread, loop_thread);

  auto status = pf::status_item::create();
  auto m = pf::menu::create();
  pf::menu::add_item(m, {.title = "Quit", .key_equivalent = "q", .quits = true});
  pf::status_item::set_menu(status, m);
  // Choosing the quitting item ends pf::app::run, so join returns. By then the three queued blocks
  // have run, in the order they were queued.
  EXPECT_TRUE(sim::click_status_item("Quit"));
  main.join();
  EXPECT_TRUE(sim::terminated());
  EXPECT_EQ(done, 3);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
}

TEST_F(Desktop, EventTapPassesChangesOrDropsEvents) {
  // A tap without a callback cannot be created.
  ASSERT_EQ(pf::tap::create(pf::tap::Location::Session, pf::tap::Placement::HeadInsert, pf::tap::Options::Default,
                            0x1C00, nullptr),
            nullptr);
  std::vector<ev::EventType> seen;
  auto tap = pf::tap::create(pf::tap::Location::Session, pf::tap::Placement::HeadInsert, pf::tap::Options::Default,
                             0x1C00, [&](ev::EventType type, const ev::Event& e) -> std::optional<ev::Event> {
                               seen.push_back(type);
                               if (type == ev::EventType::KeyDown && e.keycode == 36) return std::nullopt;
                               if (type == ev::EventType::KeyDown && e.keycode == 0) {
                                 ev::Event changed = e;
                                 changed.keycode = 11;
                                 return changed;
                               }
                               return e;
                             });
  ASSERT_TRUE(tap);
  // Until the source joins the run loop, events pass unchanged and the callback is never called.
  EXPECT_EQ(sim::inject_key(36, true)->keycode, 36) << "no events before the source joins the run loop";
  EXPECT_TRUE(seen.empty());
  auto source = pf::tap::create_run_loop_source(tap);
  pf::tap::add_to_main_run_loop(source);
  // A callback that returns nullopt drops the event, so the injection comes back empty. The key-up
  // for 36 still passes because the callback drops key-downs only.
  EXPECT_FALSE(sim::inject_key(36, true, ev::kFlagCommand)) << "dropped";
  EXPECT_EQ(sim::inject_key(36, false)->keycode, 36) << "its key-up passes";
  EXPECT_EQ(sim::inject_key(0, true)->keycode, 11) << "changed";
  ev::Event click{.type = ev::EventType::LeftMouseDown};
  // A left mouse-down lies outside the tap's mask, so it passes without calling the callback. seen
  // therefore holds only the three key events.
  EXPECT_TRUE(sim::inject(click)) << "outside the mask";
  EXPECT_EQ(seen.size(), 3u);

  // A tap switched off with enable passes events untouched.
  pf::tap::enable(tap, false);
  EXPECT_EQ(sim::inject_key(36, true)->keycode, 36);
  pf::tap::enable(tap, true);

  // A simulated time-out calls the callback with TapDisabledByTimeout and leaves the tap disabled
  // until enable is called again.
  sim::tap_timeout();
  EXPECT_EQ(seen.back(), ev::EventType::TapDisabledByTimeout);
  EXPECT_FALSE(pf::tap::is_enabled(tap));
  EXPECT_EQ(sim::inject_key(36, true)->keycode, 36) << "a disabled tap sees nothing";

  // With run-loop sources set to fail, creating one gives nullptr.
  sim::fail_run_loop_source(true);
  EXPECT_EQ(pf::tap::create_run_loop_source(tap), nullptr);
}

// The system disables the taps when a tap callback or any other block on the main thread
// runs longer than a second (virtual time), and tells them; or when user input disables them.
TEST_F(Desktop, SlowMainThreadBlocksDisableTheTaps) {
  sim::use_virtual_clock();
  std::vector<ev::EventType> seen;
  // The callback reads callback_ms at each key-down, so changing it between injections sets how
  // long the next callback sleeps in virtual time.
  std::int64_t callback_ms = 0;
  auto tap = pf::tap::create(pf::tap::Location::Session, pf::tap::Placement::HeadInsert, pf::tap::Options::Default,
                             0x1C00, [&](ev::EventType type, const ev::Event& e) -> std::optional<ev::Event> {
                               seen.push_back(type);
                               if (type == ev::EventType::KeyDown) pf::clock::sleep_ms(callback_ms);
                               return e;
                             });
  pf::tap::add_to_main_run_loop(pf::tap::create_run_loop_source(tap));
  // A 1000 ms callback keeps the tap enabled. A 1200 ms one disables it, and the callback is told
  // with TapDisabledByTimeout.
  callback_ms = 1000;
  sim::inject_key(0, true);
  EXPECT_TRUE(pf::tap::is_enabled(tap));
  callback_ms = 1200;
  sim::inject_key(0, true);
  EXPECT_FALSE(pf::tap::is_enabled(tap));
  EXPECT_EQ(seen.back(), ev::EventType::TapDisabledByTimeout);

  pf::tap::enable(tap, true);
  // drain_main_queue runs the queued blocks and returns how many ran. A single 1001 ms block is
  // enough to disable the tap.
  pf::dispatch::async_main([] { pf::clock::sleep_ms(1001); });
  EXPECT_EQ(sim::drain_main_queue(), 1);
  EXPECT_FALSE(pf::tap::is_enabled(tap)) << "a main-queue block holds up the run loop too";

  pf::tap::enable(tap, true);
  // Disabling by user input also calls the callback, this time with TapDisabledByUserInput.
  sim::tap_disabled_by_user_input();
  EXPECT_FALSE(pf::tap::is_enabled(tap));
  EXPECT_EQ(seen.back(), ev::EventType::TapDisabledByUserInput);
}

TEST_F(Desktop, SyntheticKeyEventsArePostedWithTheirFlags) {
  // Both creators give a value that tests false when creation fails, as fail_event_creation shows
  // below.
  auto down = ev::create_keyboard_event(36, true);
  auto up = ev::create_keyboard_event(36, false);
  ASSERT_TRUE(down && up);
  down->flags = ev::kFlagShift;
  // The shift flag set on the created event survives posting. The sim records posts in order, each
  // with its stream or target process.
  ev::post(ev::Stream::Session, *down);
  ev::post_to_pid(4242, *up);
  auto posted = sim::posted();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].stream, ev::Stream::Session);
  EXPECT_EQ(posted[0].event.flags, ev::kFlagShift);
  EXPECT_EQ(posted[1].pid, 4242);
  EXPECT_EQ(posted[1].event.type, ev::EventType::KeyUp);
  sim::fail_event_creation(true);
  EXPECT_FALSE(ev::create_keyboard_event(36, true));
  EXPECT_FALSE(ev::create_event());
}

TEST_F(Desktop, CarbonHotkeys) {
  std::vector<std::uint32_t> ids;
  const auto kwrn = pf::carbon::four_char('k', 'w', 'r', 'n');
  // The handler must run on the main thread and gets an empty id when the event carries no
  // readable one. It records an id only when one is present and always returns 0.
  EXPECT_EQ(pf::carbon::install_handler([&](std::optional<pf::carbon::HotKeyId> id) {
              EXPECT_TRUE(pf::dispatch::is_main_thread());
              if (id) ids.push_back(id->id);
              return 0;
            }),
            0);
  using namespace pf::carbon;
  // A combination already held cannot be registered: the call answers kHotKeyExistsErr and adds
  // nothing, which leaves two registrations.
  sim::hold_hotkey(49, kCmdKey);
  EXPECT_EQ(register_hotkey(49, kCmdKey, {kwrn, 3}), kHotKeyExistsErr);
  EXPECT_EQ(register_hotkey(36, kCmdKey | kOptionKey | kControlKey, {kwrn, 1}), 0);
  EXPECT_EQ(register_hotkey(36, kCmdKey | kShiftKey | kOptionKey, {kwrn, 2}), 0);
  // The three modifiers together make 0x1900, which the first press passes as a raw mask.
  EXPECT_EQ(kCmdKey | kOptionKey | kControlKey, 0x1900u);
  EXPECT_TRUE(sim::press_hotkey(36, 0x1900));
  EXPECT_TRUE(sim::press_hotkey(36, 0x0B00));
  // Command and Option alone match neither registration, so the press returns false and no id is
  // recorded.
  EXPECT_FALSE(sim::press_hotkey(36, kCmdKey | kOptionKey));
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{1, 2}));
  auto reg = sim::registered_hotkeys();
  ASSERT_EQ(reg.size(), 2u);
  EXPECT_EQ(reg[0].signature, 0x6B77726Eu);
  // deliver_hotkey_event returns the handler's results. An event without an id gives a single
  // result of 0 and records no id.
  EXPECT_EQ(sim::deliver_hotkey_event(std::nullopt), std::vector<std::int32_t>{0});
  EXPECT_EQ(ids.size(), 2u) << "an event without a readable id reaches the handler without one";
}

TEST_F(Desktop, MidiReachesConnectedPortsOnTheReceiveThread) {
  auto keys = sim::add_midi_source("nanoKEY2");
  // A source may have no name, in which case source_name returns nullopt.
  auto nameless = sim::add_midi_source(std::nullopt);
  auto client = pf::midi::create_client("keywren");
  ASSERT_TRUE(client);
  struct Got {
    std::uintptr_t ref;
    std::vector<std::uint32_t> words;
    std::thread::id thread;
  };
  std::vector<Got> got;
  std::mutex mu;
  // The callback runs on the receive thread, so mu guards got. Each call gathers the words of all
  // its packets, in order.
  auto port = pf::midi::create_input_port(*client, "Input", [&](const pf::midi::EventList& list, std::uintptr_t ref) {
    std::lock_guard lock(mu);
    Got g{ref, {}, std::this_thread::get_id()};
    for (auto& p : list.packets) g.words.insert(g.words.end(), p.words.begin(), p.words.end());
    got.push_back(g);
  });
  ASSERT_TRUE(port);
  ASSERT_EQ(pf::midi::source_count(), 2u);
  EXPECT_EQ(pf::midi::source_name(pf::midi::source_at(0)), "nanoKEY2");
  EXPECT_EQ(pf::midi::source_name(pf::midi::source_at(1)), std::nullopt);
  // An index past the last source gives 0.
  EXPECT_EQ(pf::midi::source_at(2), 0u);
  // The third argument comes back to the callback as ref, so each batch can be traced to its
  // source.
  EXPECT_TRUE(pf::midi::connect_source(*port, keys, keys));
  auto late = sim::add_midi_source("Late");  // not connected

  sim::send_midi(keys, {{{{0x20903C64, 0x20803C40}}, {{0x20B20764}}}});
  sim::send_midi(nameless, {{{{0x20903C64}}}});
  sim::send_midi(late, {{{{0x20903C64}}}});
  // Only the connected source reaches the port: nameless was never connected and late was added
  // after connecting. Exactly one batch arrives, holding three words from two packets.
  std::lock_guard lock(mu);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].ref, keys);
  EXPECT_EQ(got[0].words, (std::vector<std::uint32_t>{0x20903C64, 0x20803C40, 0x20B20764}));
  EXPECT_NE(got[0].thread, std::this_thread::get_id());
}

TEST_F(Desktop, StatusMenuAlternatesMarksAndMissingSymbols) {
  auto item = pf::status_item::create();
  // With symbol images missing, set_symbol_image fails and a title is set instead.
  sim::set_missing_symbols(true);
  EXPECT_FALSE(pf::status_item::set_symbol_image(item, "bolt.fill", "keywren"));
  pf::status_item::set_title(item, "\u26A1");
  EXPECT_EQ(sim::status_title(), "\u26A1");

  std::vector<std::int64_t> tags;
  // The item with tag 7 toggles its own state when chosen. Every chosen item appends its tag, so
  // tags records the order of choices.
  auto clicked = [&](pf::menu::Item& sender) {
    if (sender.tag == 7)
      pf::menu::set_state(sender, sender.state == pf::menu::State::On ? pf::menu::State::Off : pf::menu::State::On);
    tags.push_back(sender.tag);
  };
  auto m = pf::menu::create();
  pf::menu::add_item(m, {.title = "keywren v1"});
  pf::menu::add_separator(m);
  pf::menu::add_item(m, {.title = "Export Config", .tag = 2, .action = clicked});
  pf::menu::add_item(m, {.title = "Export Config (.zon)",
                         .tag = 1,
                         .alternate = true,
                         .modifier_mask = pf::menu::kModOption,
                         .action = clicked});
  auto enable = pf::menu::add_item(m, {.title = "Enable Hotkeys", .tag = 7, .action = clicked});
  pf::status_item::set_menu(item, m);

  // Without Option the alternate is hidden, leaving four rows: title, separator, Export Config and
  // Enable Hotkeys. With Option the alternate takes row 2.
  auto shown = sim::status_menu(false);
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[2]->title, "Export Config");
  EXPECT_EQ(sim::status_menu(true)[2]->title, "Export Config (.zon)");
  // A click fails on an item without an action, and on an alternate while Option is not held.
  EXPECT_FALSE(sim::click_status_item("keywren v1")) << "an item without an action cannot be chosen";
  EXPECT_FALSE(sim::click_status_item("Export Config (.zon)")) << "not shown without Option";
  EXPECT_TRUE(sim::click_status_item("Export Config (.zon)", true));
  EXPECT_TRUE(sim::click_status_item("Export Config"));
  EXPECT_TRUE(sim::click_status_item("Enable Hotkeys"));
  // One click moved the tag-7 item from its starting state to On.
  EXPECT_EQ(enable->state, pf::menu::State::On);
  EXPECT_EQ(tags, (std::vector<std::int64_t>{1, 2, 7}));

  // Items change through the setters; what is shown follows.
  pf::menu::set_title(*enable, "Hotkeys On");
  // Making the item an Option alternate hides it without Option and shows it in place of the row
  // before it with Option. Either way three rows are shown.
  pf::menu::set_alternate(*enable, true, pf::menu::kModOption);
  auto with_option = sim::status_menu(true);
  ASSERT_EQ(with_option.size(), 3u);
  EXPECT_EQ(with_option[2]->title, "Hotkeys On") << "now the alternate of the item before it";
  EXPECT_EQ(sim::status_menu(false).back()->title, "Export Config");
}

TEST_F(Desktop, WorkspaceLogPasteboardAndPolicy) {
  auto a = sim::add_app({.bundle_id = "com.example.a", .frontmost = true});
  auto b = sim::add_app({.name = "No Bundle"});
  // b has no bundle id. After activation it is frontmost, so frontmost_application reports no
  // bundle id.
  EXPECT_TRUE(pf::workspace::activate(ax::pid_of(b), pf::workspace::kActivateAllWindows));
  auto front = pf::workspace::frontmost_application();
  ASSERT_TRUE(front);
  EXPECT_EQ(front->bundle_id, std::nullopt);
  // Terminating the frontmost application leaves none frontmost, and a second terminate of the
  // same pid fails.
  EXPECT_TRUE(pf::workspace::terminate(ax::pid_of(b)));
  EXPECT_FALSE(pf::workspace::frontmost_application());
  EXPECT_FALSE(pf::workspace::terminate(ax::pid_of(b)));
  EXPECT_EQ(pf::workspace::running_applications("com.example.a").size(), 1u);
  (void)a;

  pf::system_log::write("MIDI: Connected to 0 source(s)");
  EXPECT_EQ(sim::system_log(), std::vector<std::string>{"MIDI: Connected to 0 source(s)"});

  // After clear_contents no string can be read. Each set_string is added to the pasteboard
  // history.
  pf::pasteboard::clear_contents();
  EXPECT_FALSE(pf::pasteboard::get_string());
  EXPECT_TRUE(pf::pasteboard::set_string("AMBForst_"));
  EXPECT_EQ(pf::pasteboard::get_string(), "AMBForst_");
  EXPECT_EQ(sim::pasteboard_history(), std::vector<std::string>{"AMBForst_"});

  // The activation policy starts out as Regular.
  EXPECT_EQ(pf::app::activation_policy(), pf::app::ActivationPolicy::Regular);
  pf::app::set_activation_policy(pf::app::ActivationPolicy::Accessory);
  EXPECT_EQ(pf::app::activation_policy(), pf::app::ActivationPolicy::Accessory);
}

}  // namespace

namespace {

// Counts the direct children with the given role. If the children cannot be read, the count is 0.
std::size_t children_with_role(const ax::Element& app, std::string_view role) {
  std::size_t n = 0;
  for (auto& c : ax::copy_elements(app, "AXChildren").value_or(std::vector<ax::Element>{}))
    if (ax::copy_string(c, "AXRole").value_or("") == role) ++n;
  return n;
}

// Replacing a menu bar and closing pop-ups remove children while walking them.
TEST_F(Desktop, ReplacedMenuBarsAndClosedPopupsLeaveNoStaleChildren) {
  // The window added after the first bar means the replaced bar is no longer the last child. The
  // second set_menu_bar must still remove it, leave one AXMenuBar and keep the window, and the
  // first bar's element becomes stale.
  auto app = sim::add_app({.bundle_id = "com.example.bars"});
  auto first = sim::set_menu_bar(app, {{.title = "File"}});
  sim::add_window(app, "Main");  // the bar is no longer the last child
  auto second = sim::set_menu_bar(app, {{.title = "Edit"}});
  EXPECT_EQ(children_with_role(app, "AXMenuBar"), 1u);
  EXPECT_FALSE(ax::copy_string(first, "AXRole"));
  EXPECT_EQ(ax::copy_string(second, "AXRole").value_or(""), "AXMenuBar");
  EXPECT_EQ(children_with_role(app, "AXWindow"), 1u);
}

}  // namespace
