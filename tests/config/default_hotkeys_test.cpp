// The built-in list, checked row by row against a table written in the notation of the
// hotkey reference (not derived from the list itself), and the shared triggers that make
// its order matter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "action/descriptor.hpp"
#include "config/default_hotkeys.hpp"

namespace keywren::config {
namespace {

using action::FieldDesc;
using action::Kind;
using action::TypeDesc;

constexpr std::string_view kTable =
#include "default_hotkeys_table.inc"
    ;

// A value in the table's notation: enums by name, texts quoted, lists in brackets,
// whole floats with ".0".
std::string value_text(const TypeDesc& t, const void* p);

std::string action_text(const TypeDesc& t, const void* p) {
  std::string path;
  const TypeDesc* type = &t;
  const void* value = p;
  while (type->kind == Kind::Union) {
    const action::VariantDesc& v = type->union_desc->variants[type->union_desc->active(value)];
    if (!path.empty()) path += '.';
    path += v.name;
    value = type->union_desc->payload(value);
    type = v.type;
  }
  return "`" + path + "` " + value_text(*type, value);
}

std::string fields_text(const TypeDesc& t, const void* p, std::string_view skip = {}) {
  std::string out = "{";
  for (const FieldDesc& f : t.record->fields) {
    if (f.name == skip || action::is_default(f, p)) continue;
    if (out.size() > 1) out += ", ";
    out += std::string(f.name) + ": ";
    const TypeDesc* ft = f.type;
    const void* fv = f.at_const(p);
    if (ft->kind == Kind::Optional) {
      fv = ft->optional->get(fv);
      ft = ft->inner;
    }
    out += ft->kind == Kind::Union ? action_text(*ft, fv) : value_text(*ft, fv);
  }
  return out + "}";
}

std::string value_text(const TypeDesc& t, const void* p) {
  switch (t.kind) {
    // clang-format off
    case Kind::Bool: return action::read_bool(t, p) ? "true" : "false";
    case Kind::Int: return std::to_string(action::read_int(t, p));
    // clang-format on
    case Kind::Float: {
      const float f = action::read_float(t, p);
      char buf[64];
      std::snprintf(buf, sizeof buf, f == std::floor(f) ? "%.1f" : "%g", static_cast<double>(f));
      return buf;
    }
    // clang-format off
    case Kind::Text: return "\"" + std::string(action::read_text(t, p)) + "\"";
    case Kind::Enum: return std::string(action::enum_name(*t.enum_desc, action::read_enum(t, p)));
    case Kind::Optional: return t.optional->has(p) ? value_text(*t.inner, t.optional->get(p)) : "null";
    // clang-format on
    case Kind::List: {
      const action::ListView l = action::get_list(t, p);
      std::string out = "[";
      for (std::size_t i = 0; i < l.count; ++i) {
        if (i) out += ", ";
        out += value_text(*t.inner, static_cast<const char*>(l.data) + i * t.inner->size);
      }
      return out + "]";
    }
    // clang-format off
    case Kind::Record: return fields_text(t, p);
    case Kind::Union: return action_text(t, p);
      // clang-format on
  }
  return "?";
}

template <class E>
std::string names(std::span<const E> values, const action::EnumDesc& d) {
  std::string out;
  for (E v : values) {
    if (!out.empty()) out += ", ";
    out += action::enum_name(d, static_cast<std::int64_t>(v));
  }
  return out;
}

std::vector<std::string> rows_of(std::span<const Hotkey> list) {
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Hotkey& h = list[i];
    std::string trigger = h.key ? std::string(event_tap::keys::key_name(*h.key)) : "";
    if (h.modifiers) trigger += " + " + names(*h.modifiers, Modifier_desc);
    if (h.midi)
      trigger += "; MIDI " + std::string(action::enum_name(MidiMessage_desc, static_cast<int>(h.midi->msg))) + " " +
                 std::to_string(h.midi->note);
    const std::string apps = h.apps ? names(*h.apps, App_desc) : "";
    const std::string window = h.window ? "\"" + std::string(*h.window) + "\"" : "";
    std::string what;
    if (h.command) what = action_text(action::action_type(), &*h.command);
    if (h.multitap) {
      const std::size_t n = h.multitap->items.size();
      what = "multi-tap, " + std::to_string(n) + (n == 1 ? " step:" : " steps:");
    }
    rows.push_back("| " + std::to_string(i + 1) + " | \"" + std::string(h.name.value_or("")) + "\" | " + trigger +
                   " | " + apps + " | " + window + " | " + what + " |");
    if (!h.multitap) continue;
    const TypeDesc& step_type = action::type_of<TapItem>();
    for (std::size_t s = 0; s < h.multitap->items.size(); ++s) {
      const TapItem& step = h.multitap->items[s];
      rows.push_back("|  |  |  |  |  | step " + std::to_string(s + 1) + ": \"" +
                     std::string(step.name ? step.name->view() : "") + "\" " + fields_text(step_type, &step, "name") +
                     " |");
    }
  }
  return rows;
}

TEST(DefaultHotkeys, EveryRowMatchesTheTable) {
  std::vector<std::string> expected;
  std::istringstream in{std::string(kTable)};
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) expected.push_back(line);
  const std::vector<std::string> actual = rows_of(default_hotkeys());
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << "row " << i;
}

TEST(DefaultHotkeys, NamesAreDistinctAndStepTextsAreCStrings) {
  const auto list = default_hotkeys();
  ASSERT_EQ(list.size(), kDefaultHotkeyCount);
  std::set<std::string_view> seen;
  for (const Hotkey& h : list) {
    ASSERT_TRUE(h.name.has_value());
    EXPECT_TRUE(seen.insert(*h.name).second) << *h.name;
    if (!h.multitap) continue;
    for (const TapItem& step : h.multitap->items) {
      // The step runner hands these to the bridge as C strings.
      EXPECT_EQ(step.name->c_str()[step.name->len], '\0');
      EXPECT_EQ(step.root_menu.c_str()[step.root_menu.len], '\0');
      if (step.parent_menu) {
        EXPECT_EQ(step.parent_menu->c_str()[step.parent_menu->len], '\0');
      }
    }
  }
  EXPECT_EQ(list.data(), default_hotkeys().data());  // one list for the whole process
}

// Entries that share a trigger: the earlier one wins, so these pairs must keep their order.
TEST(DefaultHotkeys, SharedTriggersKeepTheirOrder) {
  const auto list = default_hotkeys();
  auto at = [&](std::size_t row) -> const Hotkey& { return list[row - 1]; };
  // E with all four modifiers: "Eject All Drives" (any app) before "Export Selection with Copy".
  EXPECT_EQ(at(5).key, at(33).key);
  EXPECT_EQ(modifier_flags(at(5).modifiers), modifier_flags(at(33).modifiers));
  EXPECT_FALSE(at(5).apps.has_value());
  // Y with all four: "Verify menu triggers" before "Toggle New Old Timeline".
  EXPECT_EQ(at(12).key, at(80).key);
  EXPECT_EQ(modifier_flags(at(12).modifiers), modifier_flags(at(80).modifiers));
  // MIDI note 75: "Doppler Selector" before "Pitch Shift Selector", same apps.
  EXPECT_EQ(at(57).midi->note, at(58).midi->note);
  EXPECT_TRUE(std::ranges::equal(*at(57).apps, *at(58).apps));
  // MIDI note 81 and Control+S are told apart by the application alone.
  EXPECT_EQ(at(61).midi->note, at(62).midi->note);
  EXPECT_EQ(modifier_flags(at(65).modifiers), modifier_flags(at(66).modifiers));
  EXPECT_NE((*at(65).apps)[0], (*at(66).apps)[0]);
  // Window filters are matched as stored, case included.
  EXPECT_EQ(*at(27).window, "EDIT");
  EXPECT_EQ(*at(63).window, "Edit");
}

}  // namespace
}  // namespace keywren::config
