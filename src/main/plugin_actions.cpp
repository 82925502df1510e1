// The `protools.plugin` actions: buttons of the DAW's AudioSuite window, and handing audio to
// iZotope RX or SpectraLayers and back. Which way a hand-over goes depends on which
// application is frontmost when the action runs.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/stderr_lines.hpp"
#include "config/hotkey.hpp"
#include "event_tap/multitap.hpp"
#include "macos/platform_bridge/applications.h"
#include "macos/platform_bridge/windows.h"
#include "main/macos_actions.hpp"
#include "main/protools_actions.hpp"
#include "protools/menus.hpp"

namespace keywren::main {
namespace {

constexpr const char* kDaw = protools::menus::kDawBundleId;
constexpr std::uint16_t kReturn = 36;
constexpr std::uint64_t kCommand = 0x100000;
constexpr std::uint64_t kControl = 0x40000;
// The bridge's wait units: 50 per round of 10 ms, so about two seconds.
constexpr std::int32_t kProgressWait = 10000;
constexpr std::int32_t kFocusWaitMs = 500;

struct HandOver {
  const char* plugin;   // the AudioSuite plug-in that sends to the partner
  const char* maker;    // its submenu under "AudioSuite"
  App partner;          // the application the audio goes to
  std::uint64_t flags;  // with Return, sends the audio back from the partner
};
constexpr HandOver kRx{"RX 11 Connect", "iZotope", App::Rx, kCommand};
constexpr HandOver kSpectraLayers{"SpectraLayers Bridge: Edit", "Steinberg", App::Spectralayers, kCommand | kControl};

// Waits until the partner is done with the audio; writes what happened, without a line feed.
bool partner_done(const HandOver& h) noexcept {
  if (h.partner == App::Rx) {
    const bool closed =
        waitForElementToClose(macos::actions::bundle_id(App::Rx).data(), "TaskProgressView Cancel", kProgressWait);
    base::write_stderr(closed ? "Element Closed" : "Element Timeout");
    return closed;
  }
  const bool focused = waitForFocus(kDaw, kFocusWaitMs);
  base::write_stderr(focused ? "Protools is focused" : "Timeout, Protools did not focus");
  return focused;
}

Error hand_over(const HandOver& h, base::Arena& arena) noexcept {
  // The bridge's buffer is overwritten by its next call: keep a copy.
  char front[256];
  std::strncpy(front, get_frontmost_bundle_id(), sizeof front - 1);
  front[sizeof front - 1] = '\0';
  const std::string_view frontmost(front);

  if (frontmost == kDaw) {
    event_tap::multitap::TapItem step;
    step.name = action::ZText::terminated(h.plugin);
    step.parent_menu = action::ZText::terminated(h.maker);
    step.analyze = true;
    return event_tap::multitap::call(step, arena);
  }
  if (frontmost != macos::actions::bundle_id(h.partner)) return Error::None;

  macos::actions::keypress(kReturn, h.flags, h.partner);
  if (!partner_done(h)) return Error::None;
  auto title = event_tap::multitap::window(h.plugin, arena);
  if (!title) return title.error();
  pressButton(kDaw, title->c_str(), "Render");
  return Error::None;
}

}  // namespace

Error run_plugin(action::Plugin plugin, base::Arena& arena) noexcept {
  (void)focusWindow(kDaw, "Audio Suite:");
  switch (plugin) {
    case action::Plugin::Render:
      pressButton(kDaw, "", "Render");
      return Error::None;
    case action::Plugin::Preview:
      pressButton(kDaw, "", "Preview Processing");
      return Error::None;
    case action::Plugin::RXConnect:
      return hand_over(kRx, arena);
    case action::Plugin::Spectralayers:
      return hand_over(kSpectraLayers, arena);
  }
  return Error::None;
}

}  // namespace keywren::main
