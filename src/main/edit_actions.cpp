// The `protools.edit` actions: work on the DAW's edit window and its timeline selection through
// DAW commands, the menu bar and key presses. Menu clicks and keys go to the DAW by bundle
// identifier and process, whether or not it is frontmost, and report nothing.
#include <cstdint>
#include <variant>

#include "macos/platform_bridge/windows.h"
#include "main/daw_menu_bar.hpp"
#include "main/frame_shift.hpp"
#include "main/macos_actions.hpp"
#include "main/protools_actions.hpp"
#include "protools/markers.hpp"
#include "protools/timecode.hpp"
#include "ptsl/records.hpp"
#include "ptsl/senders.hpp"
#include "ptsl/timeline_selection.hpp"

namespace keywren::main {
namespace {

using protools::timecode::Selection;
using protools::timecode::Timecode;

// The items these actions click, from the menu bar down.
constexpr const char* kTrimToSelection[] = {"Edit", "Trim Clip", "To Selection", nullptr};
constexpr const char* kTrimToFill[] = {"Edit", "Trim Clip", "To Fill Selection", nullptr};
constexpr const char* kTrimStartToFill[] = {"Edit", "Trim Clip", "Start to Fill Selection", nullptr};
constexpr const char* kTrimEndToFill[] = {"Edit", "Trim Clip", "End to Fill Selection", nullptr};
constexpr const char* kDeleteFades[] = {"Edit", "Fades", "Delete", nullptr};
constexpr const char* kWriteAutomation[] = {"Edit", "Automation", "Write to All Enabled", nullptr};

// The bridge's result is dropped, so a click that does not happen goes unreported and the action
// carries on.
void click(const char* const* path) noexcept { (void)click_daw_menu_item(path); }

// The four Trim Clip items in a fixed order: to selection, to fill, start to fill, end to fill;
// none is checked.
void click_all_trims() noexcept {
  click(kTrimToSelection);
  click(kTrimToFill);
  click(kTrimStartToFill);
  click(kTrimEndToFill);
}

// Virtual key codes and event flags of the keys these actions press.
constexpr std::uint64_t kCommand = 0x100000;
constexpr std::uint64_t kShift = 0x20000;
constexpr std::uint16_t kF1 = 122;
constexpr std::uint16_t kF4 = 118;
constexpr std::uint16_t kE = 14;
constexpr std::uint16_t kH = 4;
constexpr std::uint16_t kDelete = 51;

// Always aimed at the DAW's process, so the press lands there even when another application is
// frontmost; if the DAW does not run, nothing is posted.
void press(std::uint16_t key, std::uint64_t flags = 0) noexcept { macos::actions::keypress(key, flags, App::Protools); }

// Collapses a result into an Error: None on success, otherwise the carried error; the template
// does the same for results with a value, which is dropped.
Error error_of(const Result<void>& r) noexcept { return r ? Error::None : r.error(); }

template <class T>
Error error_of(const Result<T>& r) noexcept {
  return r ? Error::None : r.error();
}

// Command 7: the preset's fades over the selection, their bounds adjusted by the DAW.
Error fade(std::string_view preset, base::Arena& arena) noexcept {
  // An empty preset name is passed on as it is; crossfade sends one when no preset is given.
  ptsl::FadesFromPreset req;
  req.fade_preset_name = preset;
  req.auto_adjust_bounds = true;
  return error_of(ptsl::makeReqCmd(arena, req));
}

// Moves the start of `s` by -d frames and the end by +d (a positive d widens).
Error widen(Selection& s, double d) noexcept {
  // The end moves only if the start moved; a failing end leaves the start already moved. Example
  // at 25 fps, d = 2: start 00:00:01:01 becomes 00:00:00:24, end 00:00:02:00 becomes 00:00:02:02.
  if (Error e = frames::shift(s.start, -d); e != Error::None) return e;
  return frames::shift(s.end, d);
}

// Command 81 in timecode with only the two times; no "set_sel" line.
Error select_times(std::string_view in, std::string_view out, base::Arena& arena) noexcept {
  // The builder puts `in` in two slots; the three optional times it may fill are reset so only the
  // in and out times reach the DAW.
  ptsl::SetTimelineSelection req = ptsl::timeline_selection(in, in, out, ptsl::TLType::TimeCode);
  req.play_start_marker_time.reset();
  req.pre_roll_start_time.reset();
  req.post_roll_stop_time.reset();
  return error_of(ptsl::makeCmdNoRes(arena, req));
}

// Clears the narrowed span, then makes the preset's fades over a window 2a frames wide around
// each marker edge, leaving the selection on the later one.
Error clear_between(Selection s, double a, std::string_view preset, base::Arena& arena) noexcept {
  // Clear acts on the DAW's current selection, which between_markers has already narrowed by a on
  // each side.
  if (Error e = error_of(ptsl::sendTyped(arena, ptsl::cmd::kClear)); e != Error::None) return e;
  auto before_start = Timecode::to_str(s.start, arena);
  if (!before_start) return before_start.error();
  auto before_end = Timecode::to_str(s.end, arena);
  if (!before_end) return before_end.error();
  // Widening by 2a undoes the earlier narrowing by a and goes a further a past each marker edge.
  // Example at 25 fps, a = 2, markers at 00:00:10:00 and 00:00:20:00: the cleared span is 10:02 to
  // 19:23, and the fades cover 09:23 to 10:02 and 19:23 to 20:02.
  if (Error e = widen(s, 2 * a); e != Error::None) return e;
  auto after_start = Timecode::to_str(s.start, arena);
  if (!after_start) return after_start.error();
  auto after_end = Timecode::to_str(s.end, arena);
  if (!after_end) return after_end.error();

  // First window: from a before the start edge to a after it.
  if (Error e = select_times(*after_start, *before_start, arena); e != Error::None) return e;
  if (Error e = fade(preset, arena); e != Error::None) return e;
  // Second window, around the end edge; it is selected again after its fade, so the DAW is left
  // with it selected.
  if (Error e = select_times(*before_end, *after_end, arena); e != Error::None) return e;
  if (Error e = fade(preset, arena); e != Error::None) return e;
  return select_times(*before_end, *after_end, arena);
}

Error paste_to_fill(base::Arena& arena) noexcept {
  ptsl::PasteSpecial req;
  // Pastes the clipboard with the repeat-to-fill option over the current timeline selection.
  req.paste_special_option = ptsl::PSOptions::RepeatToFillSelection;
  return error_of(ptsl::makeCmdNoRes(arena, req));
}

Error between_markers(const action::BetweenMarkers& b, base::Arena& arena) noexcept {
  using Command = action::BetweenMarkersCommand;
  const double a = b.adjust_selection;
  const bool clear = b.command == Command::Clear;
  // Clear later moves each edge by 2a at once.
  if (Error e = frames::check_shift(clear ? 2 * a : a); e != Error::None) return e;

  auto original = Selection::get(arena);
  if (!original) return original.error();
  // Frames cannot be carried without the session's rate: stop before the selection moves.
  if (a != 0 && original->start.fps <= 0) return Error::InvalidNumber;
  // Clear narrows by a on each side, through a negative widen; every other command widens by a.
  const double s = clear ? -a : a;

  // Moves the DAW's selection to the span between markers on the given lane; the selection is then
  // read back.
  action::Goto between;
  between.direction = action::GotoDirection::Between;
  between.ruler = b.lane;
  between.select = false;
  if (Error e = error_of(protools::markers::execute(between, arena)); e != Error::None) return e;

  auto got = Selection::get(arena);
  if (!got) return got.error();
  Selection sel = *got;
  // Snapping comes before widening, so the shift starts from whole-frame edges; the selection is
  // sent back only when one of them took place.
  if (b.snap_to_grid) frames::snap(sel);
  if (a != 0) {
    if (Error e = widen(sel, s); e != Error::None) return e;
  }
  if (b.snap_to_grid || a != 0) {
    if (Error e = error_of(Selection::set(sel, arena)); e != Error::None) return e;
  }

  switch (b.command) {
    case Command::Copy:
      if (Error e = error_of(ptsl::sendTyped(arena, ptsl::cmd::kCopy)); e != Error::None) return e;
      // After copying, the selection returns to where it was before the marker move, and the fade
      // is made there.
      if (Error e = error_of(Selection::set(*original, arena)); e != Error::None) return e;
      return fade(b.preset, arena);
    case Command::Paste:
      if (Error e = paste_to_fill(arena); e != Error::None) return e;
      return fade(b.preset, arena);
    case Command::Trim:
      // Trim clicks all four trim items, while TrimStart and TrimEnd click only the fill item for
      // their edge; each is followed by a fade over the selection.
      click_all_trims();
      return fade(b.preset, arena);
    case Command::TrimStart:
      click(kTrimStartToFill);
      return fade(b.preset, arena);
    case Command::TrimEnd:
      click(kTrimEndToFill);
      return fade(b.preset, arena);
    case Command::Clear:
      // Gets the narrowed selection, from which clear_between widens again.
      return clear_between(sel, a, b.preset, arena);
  }
  // Reached only for a command value outside the listed cases.
  return Error::None;
}

// A fixed key sequence sent to the DAW, with Command-Shift-E for Insert and Delete otherwise; no
// press is confirmed, so conform cannot fail.
void conform(action::Conform c) noexcept {
  press(kF1);
  press(kF1, kCommand);
  press(kF1);
  if (c == action::Conform::Insert) {
    press(kE, kCommand | kShift);
  } else {
    press(kDelete);
  }
  press(kF4);
  press(kF1, kCommand);
}

Error clip_reset(base::Arena& arena) noexcept {
  // Clip gain first, then clip effects; the first failure returns before the fades are deleted.
  for (ptsl::ADOptions option : {ptsl::ADOptions::ClipGain, ptsl::ADOptions::ClipEffects}) {
    ptsl::AutomationData req;
    req.automation_data_option = option;
    if (Error e = error_of(ptsl::makeCmdNoRes(arena, req)); e != Error::None) return e;
  }
  // Clicked last, and its outcome is not checked.
  click(kDeleteFades);
  return Error::None;
}

Error clear_heal(base::Arena& arena) noexcept {
  auto got = Selection::get(arena);
  if (!got) return got.error();
  Selection sel = *got;
  // The one-frame move needs the session's rate; without it nothing is cleared.
  if (sel.start.fps <= 0) return Error::InvalidNumber;
  // Clear is sent before the selection is widened by one frame on each side, so a failing widen or
  // set still leaves the clear done; Command-H then acts on the widened span.
  if (Error e = error_of(ptsl::sendTyped(arena, ptsl::cmd::kClear)); e != Error::None) return e;
  if (Error e = widen(sel, 1); e != Error::None) return e;
  if (Error e = error_of(Selection::set(sel, arena)); e != Error::None) return e;
  press(kH, kCommand);
  return Error::None;
}

Error crossfade(const action::Crossfade& c, base::Arena& arena) noexcept {
  const double a = c.adjust_selection;
  // There is no separate rate check here: with an unknown rate and a nonzero a, widen fails before
  // anything is set.
  if (Error e = frames::check_shift(a); e != Error::None) return e;
  auto got = Selection::get(arena);
  if (!got) return got.error();
  Selection sel = *got;
  if (c.snap_to_grid) frames::snap(sel);
  if (a != 0) {
    if (Error e = widen(sel, a); e != Error::None) return e;
  }
  if (c.snap_to_grid || a != 0) {
    if (Error e = error_of(Selection::set(sel, arena)); e != Error::None) return e;
  }
  // The fill trims for both edges are clicked on the adjusted selection, before the fade.
  if (c.fill_selection) {
    click(kTrimStartToFill);
    click(kTrimEndToFill);
  }
  if (Error e = fade(c.fade_preset.value_or(std::string_view{}), arena); e != Error::None) return e;
  if (c.fade_automation) {
    // The menu item is clicked first, then an AutomationData request with the all-automation
    // option is sent.
    click(kWriteAutomation);
    ptsl::AutomationData req;
    req.automation_data_option = ptsl::ADOptions::AllAutomation;
    if (Error e = error_of(ptsl::makeCmdNoRes(arena, req)); e != Error::None) return e;
  }
  // The adjusted selection is set again at the end, even when neither snapping nor a changed it.
  return error_of(Selection::set(sel, arena));
}

void hover_mode(const action::HoverMode& h) noexcept {
  // mouseClick is called first, then h.key is cast to a key code and pressed in the DAW.
  mouseClick();
  press(static_cast<std::uint16_t>(h.key));
}

}  // namespace

Error run_edit(const action::Edit& edit, base::Arena& arena) noexcept {
  // Holds the arena for the handlers; the alternatives that cannot fail (conform, trims, hover
  // mode) report None. std::visit needs an overload for every alternative of action::Edit.
  struct Visitor {
    base::Arena& arena;
    Error operator()(const action::BetweenMarkers& b) const noexcept { return between_markers(b, arena); }
    Error operator()(action::Conform c) const noexcept {
      conform(c);
      return Error::None;
    }
    Error operator()(action::TrimToSelection) const noexcept {
      click_all_trims();
      return Error::None;
    }
    Error operator()(action::ClipReset) const noexcept { return clip_reset(arena); }
    Error operator()(action::ClearHeal) const noexcept { return clear_heal(arena); }
    Error operator()(const action::Crossfade& c) const noexcept { return crossfade(c, arena); }
    Error operator()(const action::HoverMode& h) const noexcept {
      hover_mode(h);
      return Error::None;
    }
  };
  return std::visit(Visitor{arena}, edit);
}

}  // namespace keywren::main
