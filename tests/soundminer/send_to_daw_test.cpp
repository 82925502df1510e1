// The transfer to a DAW, step by step, on the simulated desktop with the DAW simulator behind
// the selection step: one log holds the scripts run, the menu items pressed and the DAW
// commands sent, in the order they happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "macos/platform_bridge/menu_bar_internal.hpp"
#include "platform/clock.hpp"
#include "platform/sim/sim.hpp"
#include "soundminer/soundminer.hpp"
#include "support/daw_fixture.hpp"

namespace keywren::ptsl_layer_test {
namespace {

namespace sim = platform::sim;
namespace ax = platform::ax;
using Items = std::vector<sim::MenuItemSpec>;

constexpr const char* kSmLocation = "/Applications/Soundminer v7.app";
constexpr const char* kDawLocation = "/Applications/DAW.app";
// This is the start of every Apple event script sent to v7, up to the event code.
const std::string kEvent = "tell application \"Soundminer v7\" to \u00ABevent SNDM";

// The compact log form of an Apple event, for example "script refo 0".
std::string script(const std::string& id, int param) { return "script " + id + " " + std::to_string(param); }

// `sim->` is the DAW fixture's simulator, while `sim::` is the desktop simulator namespace.
// captured, bodies, lines and arena also come from DawTest.
class SendToDaw : public DawTest {
 protected:
  // Table tests call this again for each case. Each call clears the log, empties the desktop,
  // restarts virtual time at 0, forgets the menu cache and installs a new script handler.
  void SetUp() override {
    DawTest::SetUp();
    log_.clear();
    sim::reset();
    sim::use_virtual_clock(0);
    bridge::menu_bar::forget_menu_cache();
    // An event script such as ending "«event SNDMrefo» 0" is rewritten: the text between the
    // prefix and "»" gives "refo", and the last character gives 0, so the log reads "script refo
    // 0". Any other script is logged verbatim.
    sim::set_script_handler([this](std::string_view source) -> std::optional<std::string> {
      std::string s(source);
      if (s.starts_with(kEvent)) {  // "script refo 0"
        const auto close = s.find("\u00BB");
        s = script(s.substr(kEvent.size(), close - kEvent.size()), s.back() - '0');
      }
      log(s);
      return std::nullopt;
    });
    // Every DAW request is logged by its command number except 70, so the expected sequences leave
    // 70 out.
    sim->on_request([this](const daw_sim::Request& r) {
      if (r.command != 70) log("daw " + std::to_string(r.command));
    });
  }
  void TearDown() override {
    // The callback captures this, so it is cleared before the fixture goes away.
    sim->on_request({});
    bridge::menu_bar::forget_menu_cache();
    sim::reset();
  }

  // Both the script handler and the DAW request callback append here, so log and logged take mu_.
  void log(const std::string& line) {
    std::lock_guard lock(mu_);
    log_.push_back(line);
  }
  std::vector<std::string> logged() {
    std::lock_guard lock(mu_);
    return log_;
  }

  // Builds one top-level menu whose items each log "press Top > Title" when pressed.
  Items menu(const std::string& top, std::vector<std::string> titles) {
    Items items;
    for (auto& t : titles)
      items.push_back({.title = t, .on_press = [this, top, t] { log("press " + top + " > " + t); }});
    return {{.title = top, .submenu = items}};
  }
  // Soundminer v7, installed; its window appears `window_after_ms` after it starts (-1: never).
  ax::Element add_soundminer(bool running = true, std::int64_t window_after_ms = 0, std::int64_t launch_delay_ms = 0) {
    return sim::add_app({.bundle_id = "com.soundminer.v7",
                         .name = "Soundminer",
                         .location = kSmLocation,
                         .running = running,
                         .launch_delay_ms = launch_delay_ms,
                         .build = [this, window_after_ms](const ax::Element& app) {
                           // The padded title of the last item is kept exactly, since the
                           // App::None case expects it.
                           Items bar = menu("DAW", {"Pro Tools", "Soundminer Reaper Extension", "    No DAW    "});
                           for (auto& m : menu("Transfer", {"Spot To DAW", "Bring Into DAW"})) bar.push_back(m);
                           sim::set_menu_bar(app, bar);
                           // A delay of 0 adds the window at once, a positive delay adds it later
                           // in virtual time, and a negative one never adds it.
                           if (window_after_ms == 0) sim::add_window(app, "Soundminer v7 - Library");
                           if (window_after_ms > 0)
                             sim::after(window_after_ms, [app] { sim::add_window(app, "Soundminer v7 - Library"); });
                         }});
  }
  std::int32_t pid_of(const char* bundle) { return sim::pid_of(bundle); }

  Error send(const action::SendToDaw& s) { return soundminer::send_to_daw(s, arena); }

  std::mutex mu_;
  std::vector<std::string> log_;
};

// These are the option events the defaults send, in this order.
const std::vector<std::string> kDefaultOptions = {script("refo", 0), script("orig", 0), script("sprn", 1)};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Options go out as events in the order refo, orig, sprn, and only those not absent are sent. Next
// comes the DAW menu item if a daw is given, then the Transfer item. Without a selection, the DAW
// simulator gets no request.
TEST_F(SendToDaw, Sequences) {
  struct Case {
    const char* what;
    action::SendToDaw send;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"defaults", {}, kDefaultOptions + std::vector<std::string>{"press Transfer > Spot To DAW"}},
      {"options absent are not sent",
       {.reference_original = std::nullopt, .spot_as_region = std::nullopt},
       {script("orig", 0), "press Transfer > Spot To DAW"}},
      {"options as given",
       {.command = "Bring Into DAW", .reference_original = true, .original_sample_rate = true, .spot_as_region = false},
       {script("refo", 1), script("orig", 1), script("sprn", 0), "press Transfer > Bring Into DAW"}},
      {"with a daw",
       {.daw = App::Reaper},
       kDefaultOptions +
           std::vector<std::string>{"press DAW > Soundminer Reaper Extension", "press Transfer > Spot To DAW"}},
      {"None has its own item",
       {.daw = App::None},
       kDefaultOptions + std::vector<std::string>{"press DAW >     No DAW    ", "press Transfer > Spot To DAW"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Re-running SetUp gives each case an empty log and desktop.
    SetUp();
    add_soundminer();
    EXPECT_EQ(send(c.send), Error::None);
    EXPECT_EQ(logged(), c.log);
    EXPECT_EQ(sim::activations(), std::vector<std::int32_t>{pid_of("com.soundminer.v7")});
    EXPECT_TRUE(sim->requests().empty()) << "no selection asked for, no DAW command";
  }
}

// With launch set, a DAW that is not running is launched, and Pro Tools is chosen when no daw is
// given. A running DAW is activated instead, just before Soundminer.
TEST_F(SendToDaw, LaunchStartsTheDawFirst) {
  add_soundminer();
  sim::add_app({.bundle_id = "com.avid.ProTools", .name = "DAW", .location = kDawLocation, .running = false});
  EXPECT_EQ(send({.launch = true}), Error::None);
  EXPECT_EQ(sim::launched(), std::vector<std::string>{kDawLocation}) << "Pro Tools when no daw is given";
  EXPECT_EQ(logged(), kDefaultOptions + std::vector<std::string>{"press Transfer > Spot To DAW"});

  // A running DAW is activated, before Soundminer.
  log_.clear();
  // Only the activations are checked for this second send.
  auto reaper = sim::add_app({.bundle_id = "com.cockos.reaper", .name = "Reaper"});
  const auto before = sim::activations().size();
  EXPECT_EQ(send({.daw = App::Reaper, .launch = true}), Error::None);
  auto activations = sim::activations();
  ASSERT_EQ(activations.size(), before + 2);
  EXPECT_EQ(activations[before], ax::pid_of(reaper));
  EXPECT_EQ(activations[before + 1], pid_of("com.soundminer.v7"));
}

// The window appears at 400 ms. The clock shows the send waited for it and ended well before the
// 1000 ms give-up seen below.
TEST_F(SendToDaw, WaitsForSoundminersWindow) {
  add_soundminer(true, 400);
  EXPECT_EQ(send({}), Error::None);
  EXPECT_EQ(logged(), kDefaultOptions + std::vector<std::string>{"press Transfer > Spot To DAW"});
  EXPECT_GE(platform::clock::now_ms(), 400);
  EXPECT_LT(platform::clock::now_ms(), 1000);
}

TEST_F(SendToDaw, NotRunningIsLaunchedAndNothingElseDone) {
  // The launch is not waited for: the window wait finds no running instance and gives up.
  add_soundminer(false, 0, 500);
  EXPECT_EQ(send({.daw = App::Protools}), Error::None);
  EXPECT_EQ(sim::launched(), std::vector<std::string>{kSmLocation});
  EXPECT_TRUE(logged().empty());
}

TEST_F(SendToDaw, NoWindowInTimeEndsWithSuccessAndNothingDone) {
  add_soundminer(true, -1);
  EXPECT_EQ(send({.daw = App::Protools, .selection = true}), Error::None);
  EXPECT_TRUE(logged().empty());
  EXPECT_TRUE(sim->requests().empty());
  // No window ever appears, so the wait gives up at exactly 1000 ms, and nothing is sent even
  // though a selection was asked for.
  EXPECT_EQ(platform::clock::now_ms(), 1000) << "100 polls of 10 ms";
}

// The 82 reply (timecode) read back after the marker request, and the 81 times written.
struct SelectionCase {
  const char* what;
  std::string read_in, read_out;
  std::string written_in, written_out;
};

// This is the exact body the second 81 must carry. in is used for the play start, in and pre-roll
// start times; out is used for the out and post-roll stop times.
std::string request81(const std::string& in, const std::string& out) {
  return R"({"play_start_marker_time":")" + in + R"(","in_time":")" + in + R"(","out_time":")" + out +
         R"(","pre_roll_start_time":")" + in + R"(","post_roll_stop_time":")" + out +
         R"(","pre_roll_enabled":"TBool_False","post_roll_enabled":"TBool_False","update_video_to":"TUVideo_In",)"
         R"("propagate_to_satellites":"TBool_False","location_type":"TLType_TimeCode"})";
}

// The first 82 reads 2000–3000. The first 81 then sets 1000–5000, the start times of the two BG
// markers; the FX marker at 1500 lies between them but is not used. 38 gives 25 fps, the second 82
// reads the timecode, and the second 81 writes it widened by a frame.
TEST_F(SendToDaw, SelectionNarrowedToTheBackgroundMarkers) {
  const SelectionCase cases[] = {
      {"rounded and widened", "01:00:10:05.6", "01:00:20:12.2", "01:00:10:05", "01:00:20:13"},
      {"clamped at zero", "00:00:00:00", "00:00:04:00", "00:00:00:00", "00:00:04:01"},
      {"borrowing", "01:00:00:00", "01:00:59:24", "00:59:59:24", "01:01:00:00"},
  };
  int attempt = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++attempt;
    SetUp();
    add_soundminer();
    // Replies are numbered per command, so the first and second 82 requests get different answers.
    sim->script(82, 1, Reply::ok(R"({"in_time":"2000","out_time":"3000"})"));
    sim->script(69, 1,
                Reply::ok(R"({"memory_locations":[{"number":1,"start_time":"1000","track_name":"BG"},)"
                          R"({"number":2,"start_time":"1500","track_name":"FX"},)"
                          R"({"number":3,"start_time":"5000","track_name":"BG"}]})"));
    sim->script(38, 1, Reply::ok(R"({"current_setting":"STCRate_Fps25"})"));
    sim->script(82, 2, Reply::ok(R"({"in_time":")" + c.read_in + R"(","out_time":")" + c.read_out + R"("})"));
    auto r = captured([&] { return send({.daw = App::Protools, .selection = true}); });
    EXPECT_EQ(r, Error::None);
    const std::vector<std::string> steps = {
        "press DAW > Pro Tools",       "daw 82", "daw 69", "daw 81", "daw 38", "daw 82", "daw 81",
        "press Transfer > Spot To DAW"};
    EXPECT_EQ(logged(), kDefaultOptions + steps);
    const auto sent81 = bodies(81);
    ASSERT_EQ(sent81.size(), 2u);
    EXPECT_NE(sent81[0].find(R"("in_time":"1000","out_time":"5000")"), std::string::npos) << sent81[0];
    EXPECT_EQ(sent81[1], request81(c.written_in, c.written_out));
    // For "rounded and widened", frame 05.6 becomes 05 and frame 12.2 becomes 13, as in the
    // widening arithmetic.
    EXPECT_EQ(lines, std::vector<std::string>{"set_sel: st=" + c.written_in + " et=" + c.written_out});
  }
}

// Each failure ends the send before the Transfer item is pressed. The count of 81 bodies shows how
// far the selection step got.
TEST_F(SendToDaw, SelectionFailuresStopBeforeTheTransfer) {
  struct Case {
    const char* what;
    std::function<void(daw_sim::Simulator&)> script;
    Error error;
    std::size_t sent81;
  };
  const Case cases[] = {
      {"no DAW", [](daw_sim::Simulator& s) { s.stop(); }, Error::SendFailed, 0},
      // The marker request has moved the selection; the rate leaves nothing to widen by.
      {"unknown frame rate",
       [](daw_sim::Simulator& s) { s.script(38, 1, Reply::ok(R"({"current_setting":"STCRate_Unknown"})")); },
       Error::InvalidNumber, 1},
      {"selection write refused",
       [](daw_sim::Simulator& s) {
         s.script(81, 2, Reply::refuse(R"({"e":"no"})"));
         s.script(81, 3, Reply::refuse(R"({"e":"no"})"));
       },
       Error::PtCommandFailed, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    add_soundminer();
    c.script(*sim);
    auto r = captured([&] { return send({.selection = true}); });
    EXPECT_EQ(r, c.error);
    const auto log = logged();
    // The first three log entries must be the option events, showing they are sent before the
    // selection step even when that step fails.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 3), kDefaultOptions);
    EXPECT_EQ(std::count(log.begin(), log.end(), "press Transfer > Spot To DAW"), 0);
    EXPECT_EQ(bodies(81).size(), c.sent81);
  }
}

}  // namespace
}  // namespace keywren::ptsl_layer_test
