#pragma once
// Enum descriptors: the one description of every enum's names and values.
// Readers, writers, the schema text and every lookup walk these tables.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace keywren::action {

struct EnumValue {
  std::string_view name;  // exactly as written in configuration files and requests
  std::int64_t value;     // the integer value (not always the position)
};

struct EnumDesc {
  std::string_view name;              // the enum's type name, as the schema text shows it
  std::span<const EnumValue> values;  // declaration order
  std::uint8_t bits;                  // width of the integer that holds it (8, 16, 32)
  bool is_signed;
  // A value written as decimal text allows only single underscores between digits
  // (the DAW's families); otherwise runs of underscores are accepted.
  bool single_underscores = false;
};

// Name to value, byte for byte with case.
constexpr std::optional<std::int64_t> enum_value(const EnumDesc& d, std::string_view name) noexcept {
  for (const EnumValue& v : d.values)
    if (v.name == name) return v.value;
  return std::nullopt;
}

// Value to name; empty when the value is not declared.
constexpr std::string_view enum_name(const EnumDesc& d, std::int64_t value) noexcept {
  for (const EnumValue& v : d.values)
    if (v.value == value) return v.name;
  return {};
}

}  // namespace keywren::action

// Defines, inside namespace `menu`, the descriptor and `tag_name` of an item enum
// `menu::Item` declared from the X-list `items` (rows `X(name, titles...)`); values are
// positions, held in 8 bits. `prefix` is the type name's start, e.g. "protools.menus.menubar.".
#define KEYWREN_ITEM_ENUM_OPTION(name, ...) {#name, static_cast<std::int64_t>(Item::name)},
#define KEYWREN_DEFINE_ITEM_ENUM(prefix, menu, items)                                             \
  namespace menu {                                                                                \
  namespace {                                                                                     \
  constexpr ::keywren::action::EnumValue kValues[] = {items(KEYWREN_ITEM_ENUM_OPTION)};           \
  }                                                                                               \
  constinit const ::keywren::action::EnumDesc Item_desc{prefix #menu ".Item", kValues, 8, false}; \
  std::string_view tag_name(Item item) noexcept {                                                 \
    return ::keywren::action::enum_name(Item_desc, static_cast<std::int64_t>(item));              \
  }                                                                                               \
  }
