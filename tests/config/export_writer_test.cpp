// Both export writers, byte for byte: small golden texts for layout, escapes, number forms
// and left-out fields, the built-in list read back through both readers, and write failures.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "action/action.hpp"
#include "action/json/reader.hpp"
#include "action/json/token_source.hpp"
#include "action/json/writer.hpp"
#include "config/default_hotkeys.hpp"
#include "config/export_writer.hpp"
#include "config/hotkey_json.hpp"
#include "config/hotkey_zon.hpp"

namespace keywren::config {
namespace {

using namespace action;

// Writes the whole list as the indented JSON export into a string; a writer error is recorded as a
// failure of the calling test, and the text written so far is still returned.
std::string json_of(std::span<const Hotkey> list) {
  std::string s;
  EXPECT_EQ(write_json_export(list, string_output(s)), Error::None);
  return s;
}
// The ZON counterpart of json_of, so each golden check compares whole-document output in either
// form.
std::string zon_of(std::span<const Hotkey> list) {
  std::string s;
  EXPECT_EQ(write_zon_export(list, string_output(s)), Error::None);
  return s;
}
// Writes a single value through its type descriptor instead of a whole list, so records, unions
// and options can be checked alone; fields of a top-level record come out four spaces in.
template <class T>
std::string json_value(const T& v) {
  std::string s;
  EXPECT_EQ(write_json_value(type_of<T>(), &v, string_output(s)), Error::None);
  return s;
}
// The ZON counterpart of json_value, with the same single-value entry point.
template <class T>
std::string zon_value(const T& v) {
  std::string s;
  EXPECT_EQ(write_zon_value(type_of<T>(), &v, string_output(s)), Error::None);
  return s;
}
// These overloads send one Hotkey or one Action through the single-value writers, while a span
// goes through the whole-list export.
std::string json_of(const Hotkey& h) { return json_value(h); }
std::string zon_of(const Hotkey& h) { return zon_value(h); }
std::string json_of(const Action& a) { return json_value(a); }
std::string zon_of(const Action& a) { return zon_value(a); }

// ---------------------------------------------------------------- JSON

TEST(JsonExport, OneEntryDocument) {
  // The second entry of the built-in list written alone: one key per line, four spaces per level,
  // a one-item list still spread over lines, and the union written as an object keyed by its
  // variant name.
  EXPECT_EQ(json_of(default_hotkeys().subspan(1, 1)), R"x([
    {
        "name": "Import Config File",
        "key": "i",
        "modifiers": [
            "hypr"
        ],
        "command": {
            "config": "Reload"
        }
    }
])x");
  // An empty list gives a bare [] with no newline inside it.
  EXPECT_EQ(json_of(std::span<const Hotkey>()), "[]");
}

TEST(JsonExport, DefaultsAreWrittenOutAndAbsentOptionalsLeftOut) {
  // Every search below looks for a fragment of the whole built-in document, so it passes wherever
  // in the list that fragment sits.
  const std::string doc = json_of(default_hotkeys());
  // between_markers with every default written, 1.0 as 1.
  EXPECT_NE(doc.find(R"x(
        "command": {
            "protools": {
                "edit": {
                    "between_markers": {
                        "lane": "BG",
                        "snap_to_grid": true,
                        "adjust_selection": 1,
                        "preset": "BG Default",
                        "command": "Trim"
                    }
                }
            }
        }
    },)x"),
            std::string::npos);
  // A menu action keeps its default state.
  EXPECT_NE(doc.find(R"x(
                        "window": {
                            "item": "Relink",
                            "state": "toggle"
                        }
)x"),
            std::string::npos);
  // macos without an app: no app line, the empty texts and the one-element path written.
  EXPECT_NE(doc.find(R"x(
        "command": {
            "macos": {
                "window": "",
                "button": "",
                "checkbox": "",
                "text": "",
                "toggle": true,
                "menu_path": [
                    ""
                ],
                "command": "print_current_window"
            }
        }
)x"),
            std::string::npos);
  // Unlike the ZON export, JSON writes a field that holds its default, so max_depth of -1 appears
  // here although ZON leaves it out.
  EXPECT_NE(doc.find(R"x("max_depth": -1,)x"), std::string::npos);
  // root_menu is written even at its AudioSuite default.
  EXPECT_NE(doc.find(R"x("root_menu": "AudioSuite",)x"), std::string::npos);
  // The built-in list has no absent value that must be written null, so the word never appears
  // anywhere in the document.
  EXPECT_EQ(doc.find("null"), std::string::npos);
  EXPECT_EQ(doc.find('\t'), std::string::npos);
  EXPECT_EQ(doc.front(), '[');
  // The document ends with a newline and the closing bracket, and nothing after it.
  EXPECT_EQ(doc.substr(doc.size() - 2), "\n]");
}

TEST(JsonExport, SmallRecords) {
  // With only name set, every absent option is dropped, which leaves a one-field record.
  EXPECT_EQ(json_of(Hotkey{.name = "x"}), "{\n    \"name\": \"x\"\n}");
  // An empty but present span is kept and written as [], which tells it apart from an absent
  // modifiers field on reading back.
  EXPECT_EQ(json_of(Hotkey{.name = "x", .modifiers = std::span<const Modifier>()}),
            "{\n    \"name\": \"x\",\n    \"modifiers\": []\n}");
  // A variant with no fields written is an empty object {} on one line.
  EXPECT_EQ(json_of(Action{Protools{VersionUp{}}}), "{\n    \"protools\": {\n        \"version_up\": {}\n    }\n}");
  // Setting tag gives the innermost record a body, one more four-space level for each union layer
  // around it.
  EXPECT_EQ(json_of(Action{Protools{VersionUp{.tag = "v2"}}}),
            "{\n    \"protools\": {\n        \"version_up\": {\n            \"tag\": \"v2\"\n        }\n    }\n}");
  // Absent, where the default is a value or there is none: written null so it reads back absent.
  EXPECT_EQ(json_value(TapItem{}),
            "{\n    \"name\": null,\n    \"root_menu\": \"AudioSuite\",\n    \"analyze\": false,\n"
            "    \"render\": false,\n    \"close\": false\n}");
  // find is used rather than equality, because the rest of the send_to_daw record is written out
  // with its defaults.
  EXPECT_NE(json_of(Action{Soundminer{SendToDaw{.spot_as_region = std::nullopt}}}).find("\"spot_as_region\": null,"),
            std::string::npos);
  const MidiTrigger midi{.msg = MidiMessage::CC, .channel = 2, .note = 64, .device = "Pad"};
  // The enum msg is written by name as a string and the integers as bare numbers; velocity, left
  // unset, does not appear.
  EXPECT_EQ(json_value(midi),
            "{\n    \"msg\": \"CC\",\n    \"channel\": 2,\n    \"note\": 64,\n    \"device\": \"Pad\"\n}");
}

TEST(JsonExport, TextEscapesAndBytesThatAreNotUtf8) {
  struct Case {
    std::string_view text;
    std::string_view json;
  };
  const Case cases[] = {
      // clang-format off
      {"a\tb\nc\x01", R"("a\tb\nc\u0001")"},
      {"\"\\/\b\f\r\x1f\x7f", "\"\\\"\\\\/\\b\\f\\r\\u001f\x7f\""},
      {"caf\xC3\xA9 \xF0\x9F\x8E\xB9", "\"caf\xC3\xA9 \xF0\x9F\x8E\xB9\""},
      {std::string_view("\0", 1), R"("\u0000")"},
      {"\xFF", "[\n        255\n    ]"},
      {"a\xC3", "[\n        97,\n        195\n    ]"},             // truncated sequence
      {"\xC0\xAF", "[\n        192,\n        175\n    ]"},          // overlong
      {"\xED\xA0\x80", "[\n        237,\n        160,\n        128\n    ]"},  // encoded surrogate
      {"\xF4\x90\x80\x80", "[\n        244,\n        144,\n        128,\n        128\n    ]"},  // above U+10FFFF
      // clang-format on
  };
  // Each text is the name of an otherwise empty Hotkey, so the expected document is that single
  // field; an array form sits one level deeper, at eight spaces. The whole text turns into bytes,
  // not just the bad part: "a\xC3" gives 97 and 195.
  for (const Case& c : cases)
    EXPECT_EQ(json_of(Hotkey{.name = c.text}), "{\n    \"name\": " + std::string(c.json) + "\n}") << c.json;
}

TEST(JsonExport, FloatsAsPlainDecimals) {
  struct Case {
    float value;
    std::string_view text;
  };
  // A finite float is written as the shortest decimal that reads back to the same double after
  // widening, with no exponent and no trailing .0. For example, 1e30f widens to a double whose
  // shortest form is 1.0000000150474662e30, written in full with zeros. Infinities and NaN, which
  // JSON numbers cannot hold, are written as quoted strings.
  const Case cases[] = {
      // clang-format off
      {1.0f, "1"},  {0.0f, "0"}, {0.5f, "0.5"}, {0.25f, "0.25"}, {-0.0f, "-0"}, {-2.5f, "-2.5"},
      {0.1f, "0.10000000149011612"},  // the double nearest the float, shortest
      {1e30f, "1000000015047466200000000000000"},
      {std::numeric_limits<float>::infinity(), "\"inf\""},  // no JSON number: the float rule reads these
      {-std::numeric_limits<float>::infinity(), "\"-inf\""},
      {std::nanf(""), "\"nan\""},
      // clang-format on
  };
  for (const Case& c : cases) {
    // adjust_selection in between_markers is followed by more fields, so the search can anchor on
    // the comma and newline that end the number.
    const std::string doc = json_of(Action{Protools{Edit{BetweenMarkers{.adjust_selection = c.value}}}});
    EXPECT_NE(doc.find("\"adjust_selection\": " + std::string(c.text) + ",\n"), std::string::npos) << doc;
  }
}

// ---------------------------------------------------------------- ZON

TEST(ZonExport, EntriesOfTheBuiltInList) {
  const std::string doc = zon_of(default_hotkeys());
  // Whole entries showing the layout in these cases. A list with one item is tight, two items get
  // spaces inside the braces, and three go one per line. A one-field record still gets spaces.
  // Inline containers may hold multi-line records, whose closing braces then share a line with the
  // braces around them.
  const char* entries[] = {
      // A multi-line record inside three one-line unions.
      R"x(
    .{
        .name = "Crossfade Adjust",
        .key = .f,
        .modifiers = .{ .cmd, .ctrl },
        .apps = .{.Protools},
        .command = .{ .protools = .{ .edit = .{ .crossfade = .{
            .snap_to_grid = true,
            .adjust_selection = 1,
            .fill_selection = true,
        } } } },
    },
)x",
      // A one-line list of two multi-line records.
      R"x(
    .{
        .name = "View Toggle",
        .key = .escape,
        .apps = .{.Protools},
        .multitap = .{ .items = .{ .{
            .name = "    Clip Effects",
            .parent_menu = "Other Displays",
            .root_menu = "View",
        }, .{
            .name = "Pinned Tracks",
            .parent_menu = "Edit Window Views",
            .root_menu = "View",
        } } },
        .window = "Edit",
    },
)x",
      // A tight list around one multi-line record.
      R"x(
    .{
        .name = "Reverse Clip",
        .key = .keypad_divide,
        .modifiers = .{.ctrl},
        .midi = .{ .msg = .NoteOn, .note = 77 },
        .apps = .{.Protools},
        .multitap = .{ .items = .{.{
            .name = "Reverse",
            .parent_menu = "Avid",
            .render = true,
            .close = true,
        }} },
    },
)x",
      R"x(
    .{
        .name = "Debug info about current window",
        .key = .w,
        .modifiers = .{
            .cmd,
            .shift,
            .opt,
        },
        .command = .{ .macos = .{ .command = .print_current_window } },
    },
)x",
      R"x(
    .{
        .name = "Send Selection to Pro Tools",
        .key = .f1,
        .modifiers = .{.hypr},
        .apps = .{.Soundminer},
        .command = .{ .soundminer = .{ .send_to_daw = .{
            .daw = .Protools,
            .command = "Bring Into DAW",
            .spot_as_region = false,
        } } },
    },
)x",
      R"x(
    .{
        .name = "Toggle Clips within selection",
        .key = .grave,
        .apps = .{.Protools},
        .multitap = .{ .items = .{ .{ .name = "", .command = .{ .protools = .{ .menu = .{ .track_list = .{ .item = .ShowOnlyTracksWithClipsInSelection } } } } }, .{ .name = "", .command = .{ .protools = .{ .menu = .{ .track_list = .{ .item = .RestorePreviouslyShownTracks } } } } } } },
    },
)x",
  };
  // Each fragment starts with a newline and ends with "},\n", so it must match a whole element of
  // the outer list, not a prefix of a longer one.
  for (const char* e : entries) EXPECT_NE(doc.find(e), std::string::npos) << e;

  // Single lines where fields equal to their defaults are dropped, so a record with nothing left
  // becomes .{}. A key named by a digit, which is not a bare identifier, is written in the quoted
  // .@ form.
  const char* lines[] = {
      "\n        .command = .{ .config = .Reload },\n",
      "\n        .command = .{ .protools = .{ .menu = .{ .dump = .{ .delay_ms = 3000 } } } },\n",
      "\n        .command = .{ .protools = .{ .menu = .{ .dump = .{} } } },\n",
      "\n        .command = .{ .protools = .{ .prefs = .{} } },\n",
      "\n        .command = .{ .protools = .{ .track = .{ .solo = .Selected } } },\n",
      "\n        .command = .{ .protools = .{ .marker = .{ .quickmarker = .{} } } },\n",
      "\n        .command = .{ .protools = .{ .marker = .{ .quickmarker = .{ .color = .green, .action = .Set } } } "
      "},\n",
      "\n        .command = .{ .soundminer = .{ .send_to_daw = .{} } },\n",
      "\n        .command = .{ .soundminer = .{ .send_to_daw = .{ .daw = .Protools, .command = \"Bring Into DAW\" } } "
      "},\n",
      "\n        .command = .{ .soundminer = .{ .launch = .JQ } },\n",
      "\n        .apps = .{ .Protools, .Rx },\n",
      "\n        .key = .@\"7\",\n",
      "\n                .name = \"Pitch 'n Time Pro\",\n",
  };
  for (const char* l : lines) EXPECT_NE(doc.find(l), std::string::npos) << l;
  // The outer list and its first entry open on separate lines, the entry four spaces in.
  EXPECT_EQ(doc.substr(0, 10), ".{\n    .{\n");
  // Every entry, the last one included, ends with a comma, and the outer brace closes the text
  // with no newline after it.
  EXPECT_EQ(doc.substr(doc.size() - 8), "    },\n}");
  EXPECT_EQ(doc.find('\t'), std::string::npos);
  EXPECT_EQ(doc.find('\\'), std::string::npos);  // the built-in texts need no escape
}

TEST(ZonExport, KeyNames) {
  // Key codes are written as enum literals by name.
  EXPECT_EQ(zon_of(Hotkey{.key = event_tap::keys::Code::a}), ".{ .key = .a }");
  EXPECT_EQ(zon_of(Hotkey{.key = event_tap::keys::Code::return_key}), ".{ .key = .return_key }");
  // A name that starts with a digit takes the .@"…" form, both for a Hotkey's own key and for a
  // key deep inside an action.
  EXPECT_EQ(zon_of(Hotkey{.key = event_tap::keys::Code::digit_0}), ".{ .key = .@\"0\" }");
  EXPECT_EQ(zon_of(Action{Protools{Edit{HoverMode{.key = event_tap::keys::Code::digit_9}}}}),
            ".{ .protools = .{ .edit = .{ .hover_mode = .{ .key = .@\"9\" } } } }");
}

TEST(ZonExport, ContainerLayoutByItemCount) {
  constexpr Modifier one[] = {Modifier::hypr};
  constexpr Modifier two[] = {Modifier::cmd, Modifier::ctrl};
  constexpr Modifier three[] = {Modifier::cmd, Modifier::shift, Modifier::opt};
  // An all-default Hotkey drops every field, which leaves an empty record with no spaces inside.
  EXPECT_EQ(zon_of(Hotkey{}), ".{}");
  // An empty but present list is written .{} so it reads back as present, unlike the absent case
  // above.
  EXPECT_EQ(zon_of(Hotkey{.modifiers = std::span<const Modifier>()}), ".{ .modifiers = .{} }");
  EXPECT_EQ(zon_of(Hotkey{.modifiers = one}), ".{ .modifiers = .{.hypr} }");
  EXPECT_EQ(zon_of(Hotkey{.modifiers = two}), ".{ .modifiers = .{ .cmd, .ctrl } }");
  // Three items go one per line, each with a trailing comma, and the closing brace lines up with
  // the line that opened the list.
  EXPECT_EQ(zon_of(Hotkey{.modifiers = three}), ".{ .modifiers = .{\n    .cmd,\n    .shift,\n    .opt,\n} }");
  // Levels count only multi-line containers: three steps of three fields each.
  static constexpr TapItem steps[] = {
      {.name = ZText{"a"}, .analyze = true, .render = true},
      {.name = ZText{"b"}, .analyze = true, .render = true},
      {.name = ZText{"c"}, .analyze = true, .render = true},
  };
  // Four braces enclose each step's fields, but the fields sit at twelve spaces, three levels. The
  // items record around the list holds one field and stays inline, so it adds no level.
  EXPECT_EQ(zon_of(Hotkey{.name = "n", .key = event_tap::keys::Code::f, .multitap = Multitap{steps}}),
            R"x(.{
    .name = "n",
    .key = .f,
    .multitap = .{ .items = .{
        .{
            .name = "a",
            .analyze = true,
            .render = true,
        },
        .{
            .name = "b",
            .analyze = true,
            .render = true,
        },
        .{
            .name = "c",
            .analyze = true,
            .render = true,
        },
    } },
})x");
}

TEST(ZonExport, FieldsLeftOutWhenEqualToTheirDefaults) {
  struct Case {
    Action action;
    std::string_view zon;
  };
  // One NaN shared by the cases below; in both records a NaN adjust_selection is expected to be
  // written, never dropped.
  const float nan = std::nanf("");
  // Floats in ZON: a non-whole value is written in its shortest form (0.5, 0.000025, 0.1), a whole
  // one with no decimal point (1, 1000000), and negative zero, NaN and negative infinity as -0.0,
  // nan and -inf. command appears in every between_markers case, whether Trim or Copy. An absent
  // option is written null, and dropped fields give the empty .{}.
  const Case cases[] = {
      // clang-format off
      {Action{Protools{Edit{BetweenMarkers{.adjust_selection = 1.0f, .command = BetweenMarkersCommand::Trim}}}},
       ".{ .protools = .{ .edit = .{ .between_markers = .{ .command = .Trim } } } }"},
      {Action{Protools{Edit{BetweenMarkers{.adjust_selection = 0.5f}}}},
       ".{ .protools = .{ .edit = .{ .between_markers = .{ .adjust_selection = 0.5, .command = .Copy } } } }"},
      {Action{Protools{Edit{BetweenMarkers{.adjust_selection = -0.0f}}}},
       ".{ .protools = .{ .edit = .{ .between_markers = .{ .adjust_selection = -0.0, .command = .Copy } } } }"},
      {Action{Protools{Edit{BetweenMarkers{.adjust_selection = nan}}}},
       ".{ .protools = .{ .edit = .{ .between_markers = .{ .adjust_selection = nan, .command = .Copy } } } }"},
      {Action{Protools{Edit{Crossfade{.adjust_selection = 1.0f}}}},
       ".{ .protools = .{ .edit = .{ .crossfade = .{ .adjust_selection = 1 } } } }"},
      {Action{Protools{Edit{Crossfade{.adjust_selection = -0.0f}}}}, ".{ .protools = .{ .edit = .{ .crossfade = .{} } } }"},
      {Action{Protools{Edit{Crossfade{.adjust_selection = nan}}}},
       ".{ .protools = .{ .edit = .{ .crossfade = .{ .adjust_selection = nan } } } }"},
      {Action{Protools{Edit{Crossfade{.adjust_selection = -std::numeric_limits<float>::infinity()}}}},
       ".{ .protools = .{ .edit = .{ .crossfade = .{ .adjust_selection = -inf } } } }"},
      {Action{Protools{Edit{Crossfade{.adjust_selection = 0.000025f}}}},
       ".{ .protools = .{ .edit = .{ .crossfade = .{ .adjust_selection = 0.000025 } } } }"},
      {Action{Protools{Edit{Crossfade{.adjust_selection = 1000000.0f}}}},
       ".{ .protools = .{ .edit = .{ .crossfade = .{ .adjust_selection = 1000000 } } } }"},
      {Action{Protools{Edit{Crossfade{.adjust_selection = 0.1f, .fade_preset = std::nullopt}}}},
       ".{ .protools = .{ .edit = .{ .crossfade = .{ .adjust_selection = 0.1, .fade_preset = null } } } }"},
      {Action{Soundminer{SendToDaw{.reference_original = false, .spot_as_region = true}}},
       ".{ .soundminer = .{ .send_to_daw = .{} } }"},
      {Action{Soundminer{SendToDaw{.reference_original = true, .spot_as_region = false}}},
       ".{ .soundminer = .{ .send_to_daw = .{ .reference_original = true, .spot_as_region = false } } }"},
      {Action{Soundminer{SendToDaw{.reference_original = std::nullopt, .spot_as_region = std::nullopt}}},
       ".{ .soundminer = .{ .send_to_daw = .{ .reference_original = null, .spot_as_region = null } } }"},
      {Action{Macos{.toggle = false, .command = MacosCommand::quit}},
       ".{ .macos = .{ .toggle = false, .command = .quit } }"},
      {Action{Macos{.toggle = true, .menu_path = kDefaultMenuPath, .command = MacosCommand::quit}},
       ".{ .macos = .{ .command = .quit } }"},
      {Action{Protools{Marker{Quickmarker{.color = QuickmarkerColor::magenta}}}},
       ".{ .protools = .{ .marker = .{ .quickmarker = .{} } } }"},
      {Action{Protools{Marker{Quickmarker{.color = QuickmarkerColor::green}}}},
       ".{ .protools = .{ .marker = .{ .quickmarker = .{ .color = .green } } } }"},
      {Action{Protools{Menu{Dump{.max_depth = -1}}}}, ".{ .protools = .{ .menu = .{ .dump = .{} } } }"},
      {Action{Protools{Menu{Dump{.max_depth = 0}}}}, ".{ .protools = .{ .menu = .{ .dump = .{ .max_depth = 0 } } } }"},
      {Action{Protools{Menu{Dump{.max_depth = -5}}}}, ".{ .protools = .{ .menu = .{ .dump = .{ .max_depth = -5 } } } }"},
      {Action{Protools{Menu{MenuBar{MenuBarWindow{.item = menubar_items::Window::Item::Relink, .state = MenuState::on}}}}},
       ".{ .protools = .{ .menu = .{ .menu_bar = .{ .window = .{ .item = .Relink, .state = .on } } } } }"},
      // clang-format on
  };
  // Each expectation is a whole one-line document, so any extra or missing field fails the
  // equality.
  for (const Case& c : cases) EXPECT_EQ(zon_of(c.action), c.zon);

  // A root_menu equal to AudioSuite is dropped, while View is kept.
  EXPECT_EQ(zon_value(TapItem{.name = ZText{"x"}, .root_menu = "AudioSuite"}), ".{ .name = \"x\" }");
  EXPECT_EQ(zon_value(TapItem{.name = ZText{"x"}, .root_menu = "View"}), ".{ .name = \"x\", .root_menu = \"View\" }");
  EXPECT_EQ(zon_value(TapItem{}), ".{ .name = null }");  // required, so written even when absent
}

TEST(ZonExport, TextEscapes) {
  // ZON writes the quote, backslash, tab, CR and LF as two-character escapes, and DEL and other
  // control bytes as \xNN. The apostrophe, valid UTF-8 and even the invalid byte FF are left as
  // raw bytes.
  EXPECT_EQ(zon_of(Hotkey{.name = "q\"b\\t\t\x01'\xC3\xA9\x7f\r\n\xFF"}),
            ".{ .name = \"q\\\"b\\\\t\\t\\x01'\xC3\xA9\\x7f\\r\\n\xFF\" }");
  // An embedded NUL is written \x00; the explicit length keeps all three bytes, which a C string
  // literal alone would cut at the first zero.
  EXPECT_EQ(zon_of(Hotkey{.name = std::string_view("\0\x0b\x1f", 3)}), ".{ .name = \"\\x00\\x0b\\x1f\" }");
}

// ---------------------------------------------------------------- reading back

TEST(ExportRoundTrip, TheBuiltInListReadsBackEqualInBothForms) {
  const auto list = default_hotkeys();
  base::Arena arena;
  const std::string json = json_of(list);  // JSON texts may stay views of the document
  // The JSON text lives in a named string for the whole test, since values read from it may point
  // into it, while the ZON text below is a temporary that ends with its statement.
  auto from_json = read_hotkeys_json(json, arena);
  ASSERT_TRUE(from_json) << error_name(from_json.error());
  auto from_zon = read_hotkeys_zon(zon_of(list), arena);
  ASSERT_TRUE(from_zon) << error_name(from_zon.error());
  // The sizes are checked before the loop so that indexing all three lists stays in range.
  ASSERT_EQ(from_json->size(), list.size());
  ASSERT_EQ(from_zon->size(), list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    // The message carries a one-based entry number, the same numbering the built-in table uses.
    EXPECT_TRUE(values_equal(hotkey_type(), &(*from_json)[i], &list[i])) << "json entry " << i + 1;
    EXPECT_TRUE(values_equal(hotkey_type(), &(*from_zon)[i], &list[i])) << "zon entry " << i + 1;
  }
}

// Values the built-in list does not hold, but a writer must still bring back unchanged.
TEST(ExportRoundTrip, UnusualValuesReadBackEqual) {
  // Texts holding a quote, a backslash and a tab, which need escapes in both forms.
  static constexpr ZText popup_path[] = {"A \"quoted\" \\ path", "\t"};
  // One step has a non-ASCII name with a control byte and a root_menu that is not the default; the
  // other has an empty name beside a command.
  static constexpr TapItem steps[] = {
      {.name = ZText{"caf\xC3\xA9\x01"}, .root_menu = "View", .close = true},
      {.name = ZText{""}, .command = Action{Config::Open}},
  };
  static constexpr App no_apps[1] = {App::None};
  // Boundary values: an empty Hotkey, a non-UTF-8 name with a digit key and empty modifiers, and
  // MIDI fields at 0, 255 and 127. Also the smallest 32-bit int timeout (written as -2147483647 -
  // 1 because 2147483648 does not fit an int), the largest unsigned 32-bit quickmarker number,
  // negative zero, -1e30, infinity and the smallest denormal float.
  const Hotkey entries[] = {
      {},
      {.name = "\xFF\xFE not utf-8", .key = event_tap::keys::Code::digit_5, .modifiers = std::span<const Modifier>()},
      {.midi = MidiTrigger{.msg = MidiMessage::CC, .channel = 0, .note = 255, .velocity = 127, .device = ""},
       .apps = std::span<const App>(no_apps, 1),
       .multitap = Multitap{steps},
       .window = "\x7f"},
      {.command = Action{Protools{Edit{Crossfade{.adjust_selection = -0.0f, .fade_preset = std::nullopt}}}}},
      {.command = Action{Protools{Edit{BetweenMarkers{.adjust_selection = -1e30f, .preset = ""}}}}},
      {.command = Action{Protools{Edit{Crossfade{.adjust_selection = std::numeric_limits<float>::infinity()}}}}},
      {.command = Action{Protools{Edit{Crossfade{.adjust_selection = std::numeric_limits<float>::denorm_min()}}}}},
      {.command = Action{Protools{Menu{Popup{.id = "SHlb", .path = popup_path, .timeout_ms = -2147483647 - 1}}}}},
      {.command = Action{Protools{Menu{DumpPopup{.id = "x", .match_value = ZText{"v"}, .timeout_ms = 0}}}}},
      {.command = Action{Protools{Marker{Quickmarker{.number = 4294967295u, .name = "", .offset = 0}}}}},
      {.command = Action{Soundminer{SendToDaw{.daw = App::None, .reference_original = std::nullopt}}}},
      {.command = Action{Soundminer{SoundminerEvent{.id = "", .param = false}}}},
      {.command = Action{Macos{.menu_path = std::span<const ZText>(), .command = MacosCommand::applescript}}},
      {.command = Action{Ucs{.language = UcsLanguage::korean}}},
  };
  base::Arena arena;
  // Kept in a named string, as in the test above, for the values read back from it.
  const std::string json = json_of(entries);
  auto from_json = read_hotkeys_json(json, arena);
  ASSERT_TRUE(from_json) << error_name(from_json.error()) << json;
  auto from_zon = read_hotkeys_zon(zon_of(entries), arena);
  ASSERT_TRUE(from_zon) << error_name(from_zon.error()) << zon_of(entries);
  ASSERT_EQ(from_json->size(), std::size(entries));
  ASSERT_EQ(from_zon->size(), std::size(entries));
  for (std::size_t i = 0; i < std::size(entries); ++i) {
    EXPECT_TRUE(values_equal(hotkey_type(), &(*from_json)[i], &entries[i])) << "json entry " << i;
    EXPECT_TRUE(values_equal(hotkey_type(), &(*from_zon)[i], &entries[i])) << "zon entry " << i;
  }
  // A NaN reads back as a NaN (it equals nothing, so it is checked on its own).
  const Hotkey nan_entry{.command = Action{Protools{Edit{Crossfade{.adjust_selection = std::nanf("")}}}}};
  // A std::span over one object makes a one-entry list for the whole-document writers.
  const std::string nan_json = json_of(std::span(&nan_entry, 1));
  auto json_nan = read_hotkeys_json(nan_json, arena);
  auto zon_nan = read_hotkeys_zon(zon_of(std::span(&nan_entry, 1)), arena);
  ASSERT_TRUE(json_nan && zon_nan);
  // std::get throws if the read-back action took another branch, so a wrong variant fails the test
  // instead of passing. Dereferencing command also requires it to be present.
  EXPECT_TRUE(
      std::isnan(std::get<Crossfade>(std::get<Edit>(std::get<Protools>(*(*json_nan)[0].command))).adjust_selection));
  EXPECT_TRUE(
      std::isnan(std::get<Crossfade>(std::get<Edit>(std::get<Protools>(*(*zon_nan)[0].command))).adjust_selection));
}

// ---------------------------------------------------------------- both JSON layouts

std::string compact_json(const Hotkey& h) {
  // The compact writer builds its text inside the Writer, and its error is read from the writer
  // after the walk, not from a return value.
  json::Writer w;
  json::write_value(w, hotkey_type(), &h);
  EXPECT_EQ(w.error(), Error::None);
  // The text is copied into a string before the writer is destroyed.
  return std::string(w.text());
}

// The tokens of a text, one per line, so that two layouts of one value compare equal.
std::string token_list(std::string_view text) {
  // Each token becomes a line of its kind name and its text; whitespace between tokens never
  // appears, so the two layouts' indentation drops out of the comparison.
  json::TokenSource src(text);
  std::string out;
  for (;;) {
    auto t = src.next();
    // A tokenizing error ends the list with ! and the error's name, so a failure shows up inside
    // the compared text.
    if (!t) return out + "!" + std::string(error_name(t.error()));
    // The End token stops the walk and is not added.
    if (t->kind == json::TokenKind::End) return out;
    out += std::string(json::token_kind_name(t->kind)) + " " + std::string(t->text) + "\n";
  }
}

// The compact writer and the export are one walk in two layouts: the same tokens for every
// value, and both read back (config.json's options) to the value written, bit for bit.
TEST(JsonLayouts, CompactAndIndentedWriteTheSameTokensAndReadBack) {
  static constexpr TapItem steps[] = {
      {.root_menu = "View", .render = true},  // no name: required, so written null
      {.name = ZText{"\xC3\xA9"}, .parent_menu = ZText{"p"}, .command = Action{Config::Open}},
  };
  static constexpr Modifier mods[] = {Modifier::cmd, Modifier::hypr};
  // Cases where layout rules could differ: NaN of both signs, negative zero, an absent required
  // name, absent options written null, a newline in a window filter, non-UTF-8 bytes, and a digit
  // key with MIDI.
  const Hotkey entries[] = {
      // clang-format off
      {},
      {.name = "x", .multitap = Multitap{steps}},
      {.name = "\xFF not utf-8", .modifiers = std::span<const Modifier>(), .window = "w\n"},
      {.key = event_tap::keys::Code::digit_0, .modifiers = mods,
       .midi = MidiTrigger{.msg = MidiMessage::NoteOn, .note = 1}},
      {.command = Action{Protools{Edit{Crossfade{.adjust_selection = -0.0f, .fade_preset = std::nullopt}}}}},
      {.command = Action{Protools{Edit{Crossfade{.adjust_selection = std::nanf("")}}}}},
      {.command = Action{Protools{Edit{Crossfade{.adjust_selection = -std::nanf("")}}}}},
      {.command = Action{Protools{Edit{BetweenMarkers{.adjust_selection = 0.1f}}}}},
      {.command = Action{Protools{Edit{BetweenMarkers{.adjust_selection = -std::numeric_limits<float>::infinity()}}}}},
      {.command = Action{Soundminer{SendToDaw{.reference_original = std::nullopt, .spot_as_region = std::nullopt}}}},
      {.command = Action{Protools{Menu{DumpPopup{.id = "x", .match_value = std::nullopt}}}}},
      // clang-format on
  };
  // Pointers let the hand-made entries and the built-in list be walked in one loop without copying
  // any Hotkey.
  std::vector<const Hotkey*> all;
  for (const Hotkey& h : entries) all.push_back(&h);
  for (const Hotkey& h : default_hotkeys()) all.push_back(&h);
  for (const Hotkey* h : all) {
    const std::string compact = compact_json(*h);
    const std::string indented = json_of(*h);
    EXPECT_EQ(token_list(compact), token_list(indented)) << compact;
    // Each layout is read back on its own, with a fresh arena and a value-initialised Hotkey.
    for (const std::string* text : {&compact, &indented}) {
      base::Arena arena;
      Hotkey back{};
      const Error e = json::read_document(*text, hotkey_type(), &back, arena, {});
      ASSERT_EQ(e, Error::None) << error_name(e) << ": " << *text;
      // values_identical compares bit for bit, so it holds for the NaN entries that equality would
      // reject, and it tells -0.0 from 0.0 and a negative NaN from a positive one.
      EXPECT_TRUE(values_identical(hotkey_type(), &back, h)) << *text;
    }
  }
  // The compact layout has no space after a colon or comma, and a step without a name still leads
  // with "name":null.
  EXPECT_NE(compact_json(entries[1]).find(R"("items":[{"name":null,"root_menu":"View",)"), std::string::npos);
}

// ---------------------------------------------------------------- write failures

// Takes `budget` writes, then fails every one; remembers whether it was called after failing.
struct FailingOutput {
  // Writes still allowed; each call lowers it, so once it reaches zero every later call fails.
  int budget;
  // Returned by each failing call, so a test can see whether the writer passes it on or replaces
  // it.
  Error error;
  bool failed = false;
  bool written_after_failure = false;
  // Only accepted writes are appended, so this is exactly what got through before the failure.
  std::string text;

  // Fits the Output callback shape: an opaque context pointer, cast back to the FailingOutput,
  // plus the bytes to write.
  static Error write(void* context, std::string_view bytes) noexcept {
    auto* self = static_cast<FailingOutput*>(context);
    if (self->failed) self->written_after_failure = true;
    // The old value is compared. With a budget of 2, calls one and two succeed (2 to 1, 1 to 0);
    // the third sees 0, fails, and leaves budget at -1.
    if (self->budget-- <= 0) {
      self->failed = true;
      return self->error;
    }
    self->text.append(bytes);
    return Error::None;
  }
  // The Output keeps this object as its context, so the FailingOutput must outlive every write
  // made through it.
  Output output() { return Output{this, &FailingOutput::write}; }
};

TEST(ExportWriters, StopAtTheFirstFailedWrite) {
  const std::string json = json_of(default_hotkeys());
  const std::string zon = zon_of(default_hotkeys());
  // Every budget, up to 5000, is expected to fail, so each export makes more writes than that.
  for (int budget : {0, 1, 2, 7, 100, 1000, 5000}) {
    FailingOutput j{budget, Error::NoSpaceLeft};
    EXPECT_EQ(write_json_export(default_hotkeys(), j.output()), Error::NoSpaceLeft);  // passed on unchanged
    EXPECT_FALSE(j.written_after_failure);
    // Whatever got through is a prefix of the full document, so nothing was skipped or reordered
    // before the failure.
    EXPECT_EQ(json.substr(0, j.text.size()), j.text);

    FailingOutput z{budget, Error::NoSpaceLeft};
    // The ZON writer reports any output failure as WriteFailed, whatever error the output
    // returned.
    EXPECT_EQ(write_zon_export(default_hotkeys(), z.output()), Error::WriteFailed);
    EXPECT_FALSE(z.written_after_failure);
    EXPECT_EQ(zon.substr(0, z.text.size()), z.text);
  }
}

}  // namespace
}  // namespace keywren::config
