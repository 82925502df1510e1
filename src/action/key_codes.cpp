/*
 * Expands the key list into a table of name and code pairs, then builds two lookups from it at
 * compile time: an array indexed by code that holds each key's table index, and a copy sorted by
 * name length with the offset where each length begins. Code lookups index the array, name lookups
 * scan only names of the text's own length, and text lookups try a name before a decimal code. A
 * static assertion checks the list before any lookup relies on it.
 */
#include "action/key_codes.hpp"

#include <algorithm>
#include <array>

#include "action/enum_text.hpp"

namespace keywren::event_tap::keys {
namespace {

using ::keywren::action::EnumValue;

constexpr EnumValue kKeys[] = {
#define KEYWREN_KEY(ident, name, code) {name, code},
#include "action/key_code_list.inc"
#undef KEYWREN_KEY
};
constexpr std::size_t kKeyCount = std::size(kKeys);

// Virtual key codes run from 0 to 126; index of each code's entry, or -1.
constexpr std::size_t kCodeSpace = 128;
// Slots stay -1 unless a key has that code. An int8 holds every index because the check below
// allows only distinct codes under 128, so there are at most 128 keys.
constexpr auto kIndexByCode = [] {
  std::array<std::int8_t, kCodeSpace> index{};
  index.fill(-1);
  for (std::size_t i = 0; i < kKeyCount; ++i)
    index[static_cast<std::size_t>(kKeys[i].value)] = static_cast<std::int8_t>(i);
  return index;
}();

// Names grouped by length, with where each length's group starts, so a lookup compares
// the text only with names of its own length.
constexpr auto kByLength = [] {
  std::array<EnumValue, kKeyCount> sorted{};
  std::copy(std::begin(kKeys), std::end(kKeys), sorted.begin());
  std::sort(sorted.begin(), sorted.end(),
            [](const EnumValue& a, const EnumValue& b) { return a.name.size() < b.name.size(); });
  return sorted;
}();
// start[n] is the first sorted index whose name is at least n bytes long, so the names of length n
// occupy [start[n], start[n+1]). With, say, four one-byte names and no empty ones, start[1] is 0
// and start[2] is 4. The extra slot gives the longest length its end.
constexpr auto kLengthStart = [] {
  std::array<std::uint8_t, kMaxKeyNameLength + 2> start{};
  std::size_t i = 0;
  for (std::size_t len = 0; len <= kMaxKeyNameLength + 1; ++len) {
    while (i < kKeyCount && kByLength[i].name.size() < len) ++i;
    start[len] = static_cast<std::uint8_t>(i);
  }
  return start;
}();

// Rejects a code outside 0..127, a longest name that differs from kMaxKeyNameLength (which sizes
// kLengthStart), and two keys sharing a code, since the later one overwrites a slot and fewer
// slots end up filled.
constexpr bool table_is_sound() {
  std::size_t longest = 0;
  for (const EnumValue& k : kKeys) {
    if (k.value < 0 || k.value >= static_cast<std::int64_t>(kCodeSpace)) return false;
    longest = std::max(longest, k.name.size());
  }
  std::size_t codes = 0;
  for (std::int8_t i : kIndexByCode) codes += i >= 0;
  return longest == kMaxKeyNameLength && codes == kKeyCount;  // no code named twice
}
static_assert(table_is_sound());

}  // namespace

constinit const ::keywren::action::EnumDesc Code_desc{"event_tap.keys.Code", kKeys, 16, false};

std::optional<Code> key_from_code(std::uint32_t code) noexcept {
  if (code >= kCodeSpace || kIndexByCode[code] < 0) return std::nullopt;
  return static_cast<Code>(code);
}

std::string_view key_name(Code code) noexcept {
  const auto raw = static_cast<std::uint32_t>(code);
  if (raw >= kCodeSpace || kIndexByCode[raw] < 0) return {};
  return kKeys[static_cast<std::size_t>(kIndexByCode[raw])].name;
}

// The length is checked first so that name.size() + 1 stays inside kLengthStart.
std::optional<Code> key_from_name(std::string_view name) noexcept {
  if (name.empty() || name.size() > kMaxKeyNameLength) return std::nullopt;
  for (std::size_t i = kLengthStart[name.size()]; i < kLengthStart[name.size() + 1]; ++i)
    if (kByLength[i].name == name) return static_cast<Code>(kByLength[i].value);
  return std::nullopt;
}

// A text that is both a declared name and a valid number resolves by name. A number that parses
// but names no key also ends in InvalidEnumTag.
Result<Code> key_from_text(std::string_view text) noexcept {
  if (auto by_name = key_from_name(text)) return *by_name;
  auto number = ::keywren::action::enum_integer_from_text(text, Code_desc.bits, Code_desc.is_signed);
  if (number)
    if (auto key = key_from_code(static_cast<std::uint32_t>(*number))) return *key;
  return fail(Error::InvalidEnumTag);
}

std::string_view key_display_text(Code code) noexcept {
  switch (code) {
    // clang-format off
    case Code::return_key: return "\xE2\x8F\x8E";      // ⏎
    case Code::tab: return "\xE2\x87\xA5";             // ⇥
    case Code::space: return "space";
    case Code::delete_: return "\xE2\x8C\xAB";         // ⌫
    case Code::escape: return "esc";
    case Code::forward_delete: return "\xE2\x8C\xA6";  // ⌦
    case Code::left: return "\xE2\x86\x90";            // ←
    case Code::right: return "\xE2\x86\x92";           // →
    case Code::down: return "\xE2\x86\x93";            // ↓
    case Code::up: return "\xE2\x86\x91";              // ↑
    default: return key_name(code);
      // clang-format on
  }
}

}  // namespace keywren::event_tap::keys
