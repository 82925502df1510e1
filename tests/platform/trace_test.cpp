// The simulated desktop's trace: one line for each thing the program asks of it, none without
// a sink, and never with the desktop's lock held.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.hpp"
#include "platform/sim/desktop.hpp"
#include "platform/sim/sim.hpp"

namespace pf = keywren::platform;
namespace ax = pf::ax;
namespace ev = pf::events;
namespace sim = pf::sim;

namespace {

class Trace : public ::testing::Test {
 protected:
  void SetUp() override { sim::reset(); }
  void TearDown() override { sim::reset(); }

  void record() {
    sim::set_trace([this](std::string_view line) {
      std::lock_guard lock(mu_);
      lines_.emplace_back(line);
    });
  }
  std::vector<std::string> lines() {
    std::lock_guard lock(mu_);
    return lines_;
  }

  // A little of everything the program does to the desktop.
  static void act() {
    auto app = sim::add_app({.bundle_id = "com.example.a", .name = "A"});
    auto win = sim::add_window(app, "Main");
    auto ok = sim::add_child(win, {.role = "AXButton", .title = "OK", .identifier = "ok"});
    const std::int32_t pid = ax::pid_of(app);
    EXPECT_EQ(ax::perform_action(ok, "AXPress"), ax::AxError::Success);
    EXPECT_EQ(ax::perform_action(ok, "AXShowMenu"), ax::AxError::ActionUnsupported);  // not performed
    EXPECT_EQ(ax::set_attribute(win, "AXMain", ax::Value{true}), ax::AxError::Success);
    auto down = ev::create_keyboard_event(36, true);
    down->flags = ev::kFlagCommand;
    ev::post_to_pid(pid, *down);
    ev::post(ev::Stream::Session, *ev::create_mouse_event(ev::EventType::LeftMouseUp, {10, 20.5}, {}));
    EXPECT_TRUE(pf::workspace::activate(pid, pf::workspace::kActivateIgnoringOtherApps));
    EXPECT_FALSE(pf::workspace::activate(4242, 0));
    pf::applescript::run("tell app \"A\"\nquit");
    pf::pasteboard::set_string("copied");
    pf::system_log::write("hello");
    auto tap = pf::tap::create(pf::tap::Location::Session, pf::tap::Placement::HeadInsert, pf::tap::Options::Default,
                               0x1C00, [](ev::EventType, const ev::Event& e) { return e; });
    pf::tap::enable(tap, false);
    EXPECT_EQ(pf::carbon::register_hotkey(36, 0x1900, {1, 1}), 0);
    EXPECT_NE(pf::carbon::register_hotkey(36, 0x1900, {1, 2}), 0);
  }

  std::mutex mu_;
  std::vector<std::string> lines_;
};

TEST_F(Trace, OneLinePerThingTheProgramAsks) {
  record();
  act();
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         R"(ax perform pid=1000 AXPress role=AXButton title="OK" id="ok")",
                         R"(ax set pid=1000 AXMain=true on title="Main")",
                         "post pid=1000 key-down keycode=36 flags=0x100000",
                         "post session left-mouse-up at=(10,20.5) flags=0x0",
                         "activate pid=1000 com.example.a options=0x2",
                         "activate pid=4242 options=0x0 refused",
                         R"(script "tell app \"A\"\nquit")",
                         R"(pasteboard set "copied")",
                         R"(system log "hello")",
                         "tap created mask=0x1c00",
                         "tap disabled",
                         "hotkey register id=1 keycode=36 modifiers=0x1900",
                         "hotkey register id=2 keycode=36 modifiers=0x1900 refused: already taken",
                     }));
}

TEST_F(Trace, NothingWithoutASinkAndResetRemovesIt) {
  record();
  sim::set_trace(nullptr);
  act();
  EXPECT_TRUE(lines().empty());

  sim::reset();
  record();
  sim::reset();
  act();
  EXPECT_TRUE(lines().empty()) << "reset() took the sink away";
}

// The sink runs outside the desktop's lock: another thread can take it meanwhile, so a sink
// that calls back into the desktop (or waits on a thread that does) cannot deadlock. A worker
// or timer thread of the desktop may hold the lock for a moment, so the other thread tries for
// a while; a lock held by the tracing thread would stay held for all of it.
TEST_F(Trace, TheSinkRunsWithoutTheDesktopLock) {
  std::vector<bool> free_while_tracing;
  sim::set_trace([&](std::string_view) {
    bool got = false;
    std::thread other([&] {
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(1);
      while (!(got = pf::desktop().mu.try_lock()) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::yield();
      if (got) pf::desktop().mu.unlock();
    });
    other.join();
    free_while_tracing.push_back(got);
  });
  act();
  ASSERT_EQ(free_while_tracing.size(), 13u);
  for (std::size_t i = 0; i < free_while_tracing.size(); ++i) EXPECT_TRUE(free_while_tracing[i]) << "line " << i;
}

}  // namespace
