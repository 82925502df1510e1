// Applications and scripts through the bridge, against the simulated desktop.
#include "macos/platform_bridge/applications.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/sim/sim.hpp"

namespace sim = keywren::platform::sim;
using keywren::platform::workspace::Volume;

namespace {

// Resetting the simulated desktop before and after each test keeps apps, windows, volumes, scripts
// and the clock from leaking between tests.
class Applications : public ::testing::Test {
 protected:
  void SetUp() override { sim::reset(); }
  void TearDown() override { sim::reset(); }
};

// The identifier comes back as a C string that is empty when there is no frontmost application,
// when it has no identifier, or when the identifier is too long; 255 bytes still fit, and 256 give
// an empty string rather than a cut-off one.
TEST_F(Applications, FrontmostBundleIdentifier) {
  struct Case {
    const char* what;
    std::optional<std::string> bundle_id;  // of the frontmost application
    // False adds the application without making it frontmost, so nothing is frontmost.
    bool any_frontmost;
    std::string expected;
  };
  const std::string fits(255, 'a');
  const std::string too_long(256, 'b');
  const Case cases[] = {
      {"no frontmost application", "com.avid.ProTools", false, ""},
      {"frontmost without bundle identifier", std::nullopt, true, ""},
      {"ordinary identifier", "com.avid.ProTools", true, "com.avid.ProTools"},
      {"255 bytes fit", fits, true, fits},
      {"256 bytes do not fit", too_long, true, ""},
  };
  for (const auto& c : cases) {
    // Each case builds its own desktop with a single application.
    sim::reset();
    sim::add_app({.bundle_id = c.bundle_id, .name = "App", .frontmost = c.any_frontmost});
    EXPECT_EQ(get_frontmost_bundle_id(), c.expected) << c.what;
  }
}

// The returned pointer refers to a per-thread buffer, so the text one thread got stays intact
// after another thread asks.
TEST_F(Applications, EachThreadHasItsOwnFrontmostBuffer) {
  sim::add_app({.bundle_id = "com.cockos.reaper", .frontmost = true});
  // Kept as a pointer, not copied, so the check at the end sees whether the buffer behind it
  // changed.
  const char* mine = get_frontmost_bundle_id();
  ASSERT_STREQ(mine, "com.cockos.reaper");

  const auto pt = sim::add_app({.bundle_id = "com.avid.ProTools"});
  // The frontmost application changes before the other thread asks, so the two threads should get
  // different texts.
  sim::set_frontmost(keywren::platform::ax::pid_of(pt));
  std::string theirs;
  const char* their_ptr = nullptr;
  std::thread([&] {
    their_ptr = get_frontmost_bundle_id();
    theirs = their_ptr;
  }).join();
  EXPECT_EQ(theirs, "com.avid.ProTools");
  // Different addresses show that the two threads are not writing into one buffer.
  EXPECT_NE(their_ptr, mine);
  EXPECT_STREQ(mine, "com.cockos.reaper") << "another thread's call must not overwrite this thread's text";
}

// One thread keeps switching the frontmost application while two readers ask 2000 times each; any
// text that is neither identifier counts as torn.
TEST_F(Applications, TwoThreadsReadingAtOnceGetCompleteTexts) {
  const auto a = sim::add_app({.bundle_id = "com.avid.ProTools", .frontmost = true});
  const auto b = sim::add_app({.bundle_id = "com.thecargocult.envyeditor"});
  std::atomic<bool> stop{false};
  std::thread flipper([&] {
    bool flip = false;
    // Runs until both readers have joined; stop is set only after that.
    while (!stop) {
      sim::set_frontmost(keywren::platform::ax::pid_of(flip ? a : b));
      flip = !flip;
    }
  });
  std::atomic<int> torn{0};
  auto reader = [&] {
    for (int i = 0; i < 2000; ++i) {
      std::string s = get_frontmost_bundle_id();
      if (s != "com.avid.ProTools" && s != "com.thecargocult.envyeditor") ++torn;
    }
  };
  std::thread r1(reader), r2(reader);
  r1.join();
  r2.join();
  stop = true;
  flipper.join();
  EXPECT_EQ(torn, 0);
}

// A running application is activated, and the result is whether it accepted; launching happens
// only when it is not running, launch is true and the workspace knows where it is installed.
TEST_F(Applications, FocusOrLaunch) {
  struct Case {
    const char* what;
    bool running;
    bool installed;
    bool accepts;
    // In the refusing row launch is true, yet a running application is never launched, so refusal
    // gives false with no launch.
    bool launch;
    bool expected;
    bool expect_activation;
    bool expect_launch;
  };
  const Case cases[] = {
      {"running: activated", true, true, true, false, true, true, false},
      {"running, refuses activation", true, true, false, true, false, true, false},
      {"not running, launch false", false, true, true, false, false, false, false},
      {"not running, launch true", false, true, true, true, true, false, true},
      {"unknown to the workspace, launch true", false, false, true, true, false, false, false},
  };
  for (const auto& c : cases) {
    sim::reset();
    sim::add_app({.bundle_id = "com.soundminer.v7",
                  .location = c.installed ? std::optional<std::string>("/Applications/Soundminer.app") : std::nullopt,
                  .running = c.running,
                  .accepts_activation = c.accepts});
    EXPECT_EQ(focus_or_launch_app("com.soundminer.v7", c.launch), c.expected) << c.what;
    EXPECT_EQ(!sim::activations().empty(), c.expect_activation) << c.what;
    EXPECT_EQ(!sim::launched().empty(), c.expect_launch) << c.what;
    if (c.expect_activation) {
      // Exactly one activation is recorded, with the option value 1.
      EXPECT_EQ(sim::activation_options(), std::vector<std::uint32_t>{1}) << c.what;
    }
  }
}

// With two running instances only the first added is activated, and a launch returns true at once.
TEST_F(Applications, FocusActivatesTheFirstInstanceAndLaunchDoesNotWait) {
  // The virtual clock means the 500 ms launch delay passes only through sim::advance.
  sim::use_virtual_clock();
  const auto first = sim::add_app({.bundle_id = "com.izotope.RX11", .location = "/Applications/RX 11.app"});
  sim::add_app({.bundle_id = "com.izotope.RX11"});
  EXPECT_TRUE(focus_or_launch_app("com.izotope.RX11", false));
  EXPECT_EQ(sim::activations(), std::vector<std::int32_t>{keywren::platform::ax::pid_of(first)});

  sim::add_app({.bundle_id = "com.thornfield.loomtag",
                .location = "/Applications/Loomtag.app",
                .running = false,
                .launch_delay_ms = 500});
  EXPECT_TRUE(focus_or_launch_app("com.thornfield.loomtag", true));
  // Right after the launch call the application is not running yet, so no pid is found until the
  // clock moves.
  EXPECT_EQ(get_pid_for_bundle_id("com.thornfield.loomtag"), -1) << "the launch is not waited for";
  sim::advance(500);
  EXPECT_GT(get_pid_for_bundle_id("com.thornfield.loomtag"), 0);
}

// Installed means the workspace knows a location, running or not; the pid is the first running
// instance's, and -1 for a null identifier or one that does not run.
TEST_F(Applications, InstalledPidAndQuit) {
  sim::add_app({.bundle_id = "com.soundminer.v6", .location = "/Applications/Soundminer v6.app", .running = false});
  const auto one = sim::add_app({.bundle_id = "com.cockos.reaper", .location = "/Applications/REAPER.app"});
  const auto two = sim::add_app({.bundle_id = "com.cockos.reaper"});
  EXPECT_TRUE(is_app_installed("com.soundminer.v6"));
  EXPECT_FALSE(is_app_installed("com.soundminer.v7"));
  EXPECT_FALSE(is_app_installed(nullptr));

  EXPECT_EQ(get_pid_for_bundle_id("com.cockos.reaper"), keywren::platform::ax::pid_of(one));
  EXPECT_EQ(get_pid_for_bundle_id("com.soundminer.v6"), -1) << "installed but not running";
  EXPECT_EQ(get_pid_for_bundle_id(nullptr), -1);

  quit_app("com.avid.ProTools");  // nothing runs: nothing happens
  EXPECT_TRUE(sim::terminate_requests().empty());
  quit_app("com.cockos.reaper");
  // Every running instance is asked to terminate, in the order they were added.
  EXPECT_EQ(sim::terminate_requests(),
            (std::vector<std::int32_t>{keywren::platform::ax::pid_of(one), keywren::platform::ax::pid_of(two)}))
      << "every instance is asked, not only the first";
  // Once terminated, no running instance is left, so the pid lookup gives -1 again.
  EXPECT_EQ(get_pid_for_bundle_id("com.cockos.reaper"), -1);
}

// Scripts run with their error text thrown away: nothing reaches standard error or the system log,
// even for a failing script.
TEST_F(Applications, RunAppleScriptDropsResultAndErrors) {
  sim::set_script_handler([](std::string_view src) -> std::optional<std::string> {
    if (src == "bad") return "syntax error";
    return std::nullopt;
  });
  testing::internal::CaptureStderr();
  run_applescript("tell application \"Soundminer v7\" to «event SNDMrefo» 1");
  run_applescript("bad");
  // A null source is still run, recorded as an empty script.
  run_applescript(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(sim::scripts_run(),
            (std::vector<std::string>{"tell application \"Soundminer v7\" to «event SNDMrefo» 1", "bad", ""}));
  EXPECT_TRUE(sim::system_log().empty());
}

// All qualifying volumes are ejected with one Finder script; when none qualify, no script runs.
TEST_F(Applications, UnmountAllExternalDrives) {
  struct Case {
    const char* what;
    std::vector<std::pair<Volume, bool>> volumes;  // volume, hidden
    std::optional<std::string> script;
  };
  // Every volume gets the same path, since only the name and the flags decide whether it is
  // ejected; an absent optional flag stands for an unknown property.
  auto vol = [](std::optional<std::string> name, std::optional<bool> internal, std::optional<bool> local,
                std::optional<bool> browsable, bool readable = true) {
    Volume v;
    v.path = "/Volumes/x";
    v.name = std::move(name);
    v.is_internal = internal;
    v.is_local = local;
    v.is_browsable = browsable;
    v.readable = readable;
    return v;
  };
  // Internal volumes, network volumes (not local), unbrowsable, hidden and unreadable ones, and
  // those with an empty or absent name are skipped; absent flags do not exclude a volume, and
  // names are quoted with quote and backslash escaped, so My "Drive" \1 becomes My \"Drive\" \\1.
  const Case cases[] = {
      {"only the internal start-up disk", {{vol("Macintosh HD", true, true, true), false}}, std::nullopt},
      {"one external drive",
       {{vol("Macintosh HD", true, true, true), false}, {vol("SFX", false, true, true), false}},
       R"(tell application "Finder" to eject {disk "SFX"})"},
      {"names keep the list order",
       {{vol("B", false, true, true), false}, {vol("A", false, true, true), false}},
       R"(tell application "Finder" to eject {disk "B", disk "A"})"},
      {"quote and backslash are escaped",
       {{vol(R"(My "Drive" \1)", false, true, true), false}},
       R"(tell application "Finder" to eject {disk "My \"Drive\" \\1"})"},
      {"network, unbrowsable, hidden, unreadable and unnamed volumes are skipped",
       {{vol("Net", false, false, true), false},
        {vol("Recovery", false, true, false), false},
        {vol("Hidden", false, true, true), true},
        {vol("Broken", false, true, true, false), false},
        {vol("", false, true, true), false},
        {vol(std::nullopt, false, true, true), false}},
       std::nullopt},
      {"absent properties pass",
       {{vol("Loose", std::nullopt, std::nullopt, std::nullopt), false}},
       R"(tell application "Finder" to eject {disk "Loose"})"},
  };
  for (const auto& c : cases) {
    sim::reset();
    for (const auto& [v, hidden] : c.volumes) sim::add_volume(v, hidden);
    unmount_all_external_drives();
    auto scripts = sim::scripts_run();
    if (c.script) {
      EXPECT_EQ(scripts, std::vector<std::string>{*c.script}) << c.what;
    } else {
      EXPECT_TRUE(scripts.empty()) << c.what;
    }
    // A successful eject writes nothing to the system log.
    EXPECT_TRUE(sim::system_log().empty()) << c.what;
  }
}

// A failed eject is logged once for the whole batch, with the error text after a fixed prefix, and
// nothing goes to standard error.
TEST_F(Applications, FailedEjectGoesToTheSystemLogOnly) {
  // Only the name and the internal flag are set, and that is enough for the volume to be ejected.
  Volume v;
  v.name = "SFX";
  v.is_internal = false;
  sim::add_volume(v);
  // Every script fails with the same error text.
  sim::set_script_handler(
      [](std::string_view) { return std::optional<std::string>("{NSAppleScriptErrorNumber = -1728}"); });
  testing::internal::CaptureStderr();
  unmount_all_external_drives();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(sim::system_log(),
            std::vector<std::string>{"eject (Finder, batch) failed: {NSAppleScriptErrorNumber = -1728}"});
}

// The title is empty when there is no frontmost application or no window; otherwise it is the
// first window added until AXFocusedWindow names another, and a 256-byte title gives an empty
// string.
TEST_F(Applications, FrontmostWindowTitle) {
  EXPECT_STREQ(get_frontmost_window_title(), "") << "no frontmost application";
  auto app = sim::add_app({.bundle_id = "com.avid.ProTools", .frontmost = true});
  EXPECT_STREQ(get_frontmost_window_title(), "") << "no window";
  sim::add_window(app, "Edit: session");
  auto mix = sim::add_window(app, "Mix: session");
  EXPECT_STREQ(get_frontmost_window_title(), "Edit: session");
  keywren::platform::ax::set_attribute(app, "AXFocusedWindow", mix);
  EXPECT_STREQ(get_frontmost_window_title(), "Mix: session");
  sim::set_value(mix, "AXTitle", std::string(256, 't'));
  EXPECT_STREQ(get_frontmost_window_title(), "") << "a title that does not fit";
}

}  // namespace
