#pragma once
// Stands for Quartz event services: creating synthetic keyboard and mouse events, their flags
// and fields, posting them to the HID or session event stream or to one process, and the cursor.
#include <cstdint>
#include <optional>

#include "platform/geometry.hpp"

namespace keywren::platform::events {

// Event types, with the desktop's numbering (the tap's event mask is 1 << type).
enum class EventType : std::uint32_t {
  Null = 0,
  LeftMouseDown = 1,
  LeftMouseUp = 2,
  RightMouseDown = 3,
  RightMouseUp = 4,
  MouseMoved = 5,
  KeyDown = 10,
  KeyUp = 11,
  FlagsChanged = 12,
  TapDisabledByTimeout = 0xFFFFFFFE,
  TapDisabledByUserInput = 0xFFFFFFFF,
};

constexpr std::uint64_t event_mask_bit(EventType t) { return std::uint64_t{1} << static_cast<std::uint32_t>(t); }

// Modifier flags of an event.
inline constexpr std::uint64_t kFlagShift = 0x20000;
inline constexpr std::uint64_t kFlagControl = 0x40000;
inline constexpr std::uint64_t kFlagOption = 0x80000;
inline constexpr std::uint64_t kFlagCommand = 0x100000;

enum class MouseButton : std::uint32_t { Left = 0, Right = 1, Center = 2 };

// One event, a plain value (the desktop's event objects are copied into it).
struct Event {
  EventType type = EventType::Null;
  std::uint16_t keycode = 0;  // keyboard events: the virtual key code
  std::uint64_t flags = 0;    // modifier flags
  Point location{};           // mouse events and empty events: screen position
  MouseButton button = MouseButton::Left;
  bool autorepeat = false;  // key-down made by holding the key
  friend bool operator==(const Event&, const Event&) = default;
};

// A keyboard event for a virtual key code (no event source); nothing when it cannot be made.
std::optional<Event> create_keyboard_event(std::uint16_t keycode, bool key_down);

// A mouse event at a position with a button; nothing when it cannot be made.
std::optional<Event> create_mouse_event(EventType type, Point where, MouseButton button);

// An empty event; its location is the cursor position. Nothing when it cannot be made.
std::optional<Event> create_event();

enum class Stream { Hid, Session };

// Posts into the HID or the session event stream (reaches whatever is frontmost or under the pointer).
void post(Stream stream, const Event& event);

// Posts to one process.
void post_to_pid(std::int32_t pid, const Event& event);

// The cursor position (same as create_event()->location).
Point cursor_location();

// Moves the cursor without generating events.
void warp_cursor(Point where);

}  // namespace keywren::platform::events
