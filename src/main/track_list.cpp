#include "main/track_list.hpp"

#include <cstdint>
#include <cstring>
#include <optional>

#include "base/utf8.hpp"
#include "ptsl/object_iterator.hpp"
#include "ptsl/records.hpp"
#include "ptsl/senders.hpp"

namespace keywren::main::tracks {
namespace {

bool is_blank(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The raw scan's text ends at the first quote, escaped or not; the whole string runs to the
// first quote that is not escaped (or the end of the object). `raw` is a slice of `object`.
std::string_view whole_string(std::string_view object, std::string_view raw) noexcept {
  std::size_t i = static_cast<std::size_t>(raw.data() - object.data());
  const std::size_t start = i;
  while (i < object.size() && object[i] != '"') i += object[i] == '\\' ? 2 : 1;
  return object.substr(start, (i < object.size() ? i : object.size()) - start);
}

int hex_digit(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::uint32_t> hex4(std::string_view s, std::size_t at) noexcept {
  if (at + 4 > s.size()) return std::nullopt;
  std::uint32_t v = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    const int d = hex_digit(s[at + k]);
    if (d < 0) return std::nullopt;
    v = v * 16 + static_cast<std::uint32_t>(d);
  }
  return v;
}

// Resolves the escapes of a JSON string body into `out`, which has room for s.size() bytes
// (no escape grows). The length written, or nothing when an escape is malformed.
std::optional<std::size_t> unescape(std::string_view s, char* out) noexcept {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out[n++] = s[i];
      continue;
    }
    if (++i >= s.size()) return std::nullopt;
    char simple = 0;
    switch (s[i]) {
      // clang-format off
      case '"': simple = '"'; break;
      case '\\': simple = '\\'; break;
      case '/': simple = '/'; break;
      case 'b': simple = '\b'; break;
      case 'f': simple = '\f'; break;
      case 'n': simple = '\n'; break;
      case 'r': simple = '\r'; break;
      case 't': simple = '\t'; break;
      // clang-format on
      case 'u': {
        auto hi = hex4(s, i + 1);
        if (!hi) return std::nullopt;
        i += 4;
        std::uint32_t cp = *hi;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          if (i + 2 >= s.size() || s[i + 1] != '\\' || s[i + 2] != 'u') return std::nullopt;
          auto lo = hex4(s, i + 3);
          if (!lo || *lo < 0xDC00 || *lo > 0xDFFF) return std::nullopt;
          i += 6;
          cp = 0x10000 + ((cp - 0xD800) << 10) + (*lo - 0xDC00);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
          return std::nullopt;
        }
        n += base::encode_utf8(cp, out + n);
        continue;
      }
      default:
        return std::nullopt;
    }
    out[n++] = simple;
  }
  return n;
}

// The name as the track's own text, NUL-terminated in the arena.
Result<std::string_view> read_name(std::string_view object, std::string_view raw, base::Arena& arena) noexcept {
  const std::string_view whole = whole_string(object, raw);
  char* text = static_cast<char*>(arena.allocate(whole.size() + 1, 1));
  if (!text) return fail(Error::OutOfMemory);
  std::size_t n = whole.size();
  if (auto len = unescape(whole, text)) {
    n = *len;
  } else if (!whole.empty()) {
    std::memcpy(text, whole.data(), whole.size());
  }
  text[n] = '\0';
  return std::string_view(text, n);
}

bool is_selected_text(std::string_view state) noexcept {
  return state.starts_with("TAState_Set") || state.starts_with("Set");
}

bool is_soloed_object(std::string_view object) noexcept {
  constexpr std::string_view kKey = "\"is_soloed\":";
  std::size_t at = object.find(kKey);
  if (at == std::string_view::npos) return false;
  at += kKey.size();
  while (at < object.size() && is_blank(object[at])) ++at;
  return at < object.size() && object[at] == 't';
}

}  // namespace

Result<std::span<const TrackState>> tracks_in(std::string_view reply, base::Arena& arena) noexcept {
  std::size_t count = 0;
  for (auto it = ptsl::json::ObjectIterator::init(reply, "track_list"); it.next();) ++count;
  auto list = arena.alloc_array<TrackState>(count);
  if (!list) return fail(list.error());

  std::size_t n = 0;
  for (auto it = ptsl::json::ObjectIterator::init(reply, "track_list"); it.next() && n < count;) {
    auto raw = it.getString("name");
    if (!raw) continue;
    const std::string_view object = it.json.substr(it.obj_start, it.obj_end - it.obj_start);
    auto name = read_name(object, *raw, arena);
    if (!name) return fail(name.error());
    auto state = it.getString("is_selected");
    (*list)[n++] = TrackState{*name, state && is_selected_text(*state), is_soloed_object(object)};
  }
  return std::span<const TrackState>(list->data(), n);
}

Result<std::span<const TrackState>> read_tracks(base::Arena& arena) noexcept {
  auto reply = ptsl::send_for_scan(arena, ptsl::cmd::kListTracks, ptsl::kListAllTracksRequest);
  if (!reply) return fail(reply.error());
  return tracks_in(*reply, arena);
}

}  // namespace keywren::main::tracks
