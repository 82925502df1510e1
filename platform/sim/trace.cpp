// The simulated desktop's trace: one short line for each thing the program asks of it.
#include "platform/sim/trace.hpp"

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <mutex>

#include "platform/sim/sim.hpp"

namespace keywren::platform {
namespace {

// The flag keeps the common case (no sink) to one relaxed load; the sink itself is swapped
// under a lock of its own, never the desktop's, and called outside it.
std::atomic<bool> g_tracing{false};
// Guards only the sink pointer, held just long enough to copy or swap it, so tracing never waits
// on the desktop's lock.
std::mutex g_sink_mu;
// Shared ownership lets a trace call keep running the sink it copied even if set_trace swaps in
// another one meanwhile.
std::shared_ptr<const sim::TraceSink> g_sink;

constexpr std::size_t kMaxQuoted = 200;  // longer texts are cut, so a line stays readable

}  // namespace

bool tracing() noexcept { return g_tracing.load(std::memory_order_relaxed); }

void trace(std::string_view line) {
  // Empty lines are dropped, and with no sink nothing past the relaxed flag load runs.
  if (line.empty() || !tracing()) return;
  std::shared_ptr<const sim::TraceSink> sink;
  {
    std::lock_guard lock(g_sink_mu);
    // Copied under the lock and called after it is released, so a sink may itself call set_trace
    // without deadlocking.
    sink = g_sink;
  }
  // The flag can be seen as set while the pointer is already null after a reset, so both the
  // pointer and the function are checked.
  if (sink && *sink) (*sink)(line);
}

// Escapes quote, backslash and newline, writes other control bytes and DEL as \xNN, and passes
// bytes from 0x80 up unchanged; for example a"b becomes "a\"b".
std::string quoted(std::string_view text) {
  std::string out = "\"";
  const std::size_t n = std::min(text.size(), kMaxQuoted);
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  // The ellipsis goes after the closing quote, only when more than 200 bytes were cut off.
  if (text.size() > n) out += "...";
  return out;
}

std::string hex(std::uint64_t value) {
  char buf[24];
  // Lowercase without padding: 255 gives 0xff; 24 bytes fit the 18 characters of the largest value
  // plus the terminator.
  std::snprintf(buf, sizeof buf, "0x%" PRIx64, value);
  return buf;
}

std::string event_text(const events::Event& e) {
  using T = events::EventType;
  std::string out;
  switch (e.type) {
    case T::KeyDown:
      out = "key-down";
      break;
    case T::KeyUp:
      out = "key-up";
      break;
    case T::FlagsChanged:
      out = "flags-changed";
      break;
    case T::LeftMouseDown:
      out = "left-mouse-down";
      break;
    case T::LeftMouseUp:
      out = "left-mouse-up";
      break;
    case T::RightMouseDown:
      out = "right-mouse-down";
      break;
    case T::RightMouseUp:
      out = "right-mouse-up";
      break;
    case T::MouseMoved:
      out = "mouse-moved";
      break;
    default:
      // Types without a name here show their number.
      out = "event-" + std::to_string(static_cast<std::uint32_t>(e.type));
      break;
  }
  // Key events show their keycode, every other type its location.
  if (e.type == T::KeyDown || e.type == T::KeyUp || e.type == T::FlagsChanged) {
    out += " keycode=" + std::to_string(e.keycode);
  } else {
    char at[64];
    std::snprintf(at, sizeof at, " at=(%g,%g)", e.location.x, e.location.y);
    out += at;
  }
  out += " flags=" + hex(e.flags);
  return out;
}

std::string value_text(const ax::Value& v) {
  if (auto s = std::get_if<std::string>(&v)) return quoted(*s);
  if (auto b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  if (auto d = std::get_if<double>(&v)) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", *d);
    return buf;
  }
  if (std::holds_alternative<ax::Element>(v)) return "<element>";
  if (std::holds_alternative<std::vector<ax::Element>>(v)) return "<elements>";
  if (auto p = std::get_if<Point>(&v)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%g,%g)", p->x, p->y);
    return buf;
  }
  if (auto s = std::get_if<Size>(&v)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%gx%g", s->width, s->height);
    return buf;
  }
  return "<none>";
}

namespace sim {

void set_trace(TraceSink sink) {
  auto next = sink ? std::make_shared<const TraceSink>(std::move(sink)) : nullptr;
  std::lock_guard lock(g_sink_mu);
  g_sink = std::move(next);
  // Set under the same lock as the swap, so the flag follows the last sink stored.
  g_tracing.store(g_sink != nullptr, std::memory_order_relaxed);
}

}  // namespace sim
}  // namespace keywren::platform
