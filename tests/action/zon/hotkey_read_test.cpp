// Reading config.zon: the list of Hotkey entries and the records inside an entry.
#include <gtest/gtest.h>

#include <string>

#include "config/hotkey_json.hpp"
#include "config/hotkey_zon.hpp"
#include "support/render.hpp"

namespace keywren::config {
namespace {

using action::test::render;

// Reads a whole config.zon text; each entry rendered on a line of its own.
Result<std::string> read(std::string_view text) {
  // The arena owns every node and hotkey the reader builds and lives only for this call, so each
  // entry is rendered into `out` before the arena is destroyed.
  base::Arena arena;
  // Any failure from the reader is passed on unchanged, which lets the tests compare the exact
  // error code, for example ParseZon against OutOfMemory.
  Result<std::span<const Hotkey>> list = read_hotkeys_zon(text, arena);
  if (!list) return fail(list.error());
  std::string out;
  // Each entry is rendered through the hotkey_type() description and followed by a newline, so an
  // empty list yields the empty string and n entries yield n lines.
  for (const Hotkey& h : *list) out += render(hotkey_type(), &h) + "\n";
  return out;
}

// Reads `text` as the only entry of a list.
Result<std::string> entry(std::string_view text) { return read(".{ " + std::string(text) + " }"); }

// This is the expected rendering of an entry written as `.{}`. All eight fields are null, so an
// empty literal reads as a hotkey with nothing set and not as a list.
constexpr const char* kEmptyEntry =
    "{name:null,key:null,modifiers:null,midi:null,apps:null,multitap:null,window:null,command:null}\n";

// At the top level only a list of records is accepted. Trailing commas and one leading byte-order
// mark are allowed.
TEST(HotkeyZon, TopLevel) {
  EXPECT_EQ(*read(".{}"), "");
  // A byte-order mark before the first token is skipped, so the result is the same as for the
  // plain `.{}`.
  EXPECT_EQ(*read("\xEF\xBB\xBF.{}"), "");
  EXPECT_EQ(*read(".{ .{} }"), kEmptyEntry);
  // The trailing comma after the last entry adds no entry: the output is still one line.
  EXPECT_EQ(*read(".{ .{}, }"), kEmptyEntry);
  EXPECT_EQ(*read(".{ .{}, .{} }"), std::string(kEmptyEntry) + kEmptyEntry);
  // The refused texts are the empty text, a record at the top level, bare scalars, list elements
  // that are not records, one bad field in a later entry (a single bad entry fails the whole
  // list), and a second value after the list.
  for (const char* bad : {"", ".{ .name = \"x\" }", "\"x\"", "1", ".x", "null", ".{ \"x\" }", ".{ 1 }",
                          ".{ .{}, null }", ".{ .{ .name = \"a\" }, .{ .name = 1 } }", ".{ .{} } .{}"}) {
    // All of these are refused as ParseZon, even where the single-entry reader would say
    // WrongType.
    Result<std::string> got = read(bad);
    ASSERT_FALSE(got.has_value()) << bad;
    EXPECT_EQ(got.error(), Error::ParseZon) << bad;
  }
}

// Called directly on a parsed node, read_hotkey_zon reports WrongType for non-records, while
// read_hotkeys_zon turns the same inputs into ParseZon, as TopLevel shows.
TEST(HotkeyZon, EntryReaderSaysWrongTypeForNonRecords) {
  base::Arena arena;
  for (const char* text : {"\"x\"", "1", ".x", "null", ".{ 1 }"}) {
    Result<zon::Node> node = zon::parse(text, arena);
    ASSERT_TRUE(node.has_value());
    // The Reader is built on the same arena that holds the parsed node.
    EXPECT_EQ(read_hotkey_zon(zon::Reader{arena}, *node).error(), Error::WrongType) << text;
  }
}

// Every Hotkey field is set here. A comment is allowed inside the list, `.@"1"` names a key that
// is not an identifier, and `\\Audio` and `\\Suite` form one multi-line string.
TEST(HotkeyZon, AFullEntry) {
  const char* text = R"(.{
    // one entry with every field
    .{
        .name = "Render",
        .key = .@"1",
        .modifiers = .{ .cmd, .hyper, .hypr },
        .midi = .{ .msg = .NoteOn, .channel = 1, .note = 60, .velocity = null, .device = "pad" },
        .apps = .{ .Protools, .None },
        .multitap = .{ .items = .{
            .{ .name = "EQ3", .render = true },
            .{ .name = null, .parent_menu = "Noise", .root_menu = \\Audio
                                                                  \\Suite
            , .command = .{ .config = .Reload } },
        } },
        .window = "Edit: ",
        .command = .{ .protools = .{ .prefs = .{} } },
    },
})";
  // The error name is streamed only when the read fails, which keeps the failure message readable.
  Result<std::string> got = read(text);
  ASSERT_TRUE(got.has_value()) << error_name(got.error());
  // The first multitap step omits parent_menu, root_menu, analyze, close and command, and they
  // render as null, "AudioSuite", false, false and null. The second step's two multi-line lines
  // join with a newline. A command renders as its alternative's tag followed by the value, for
  // example <config>Reload.
  EXPECT_EQ(
      *got,
      R"({name:"Render",key:1,modifiers:[cmd,hyper,hypr],midi:{msg:NoteOn,channel:1,note:60,velocity:null,device:"pad"},)"
      R"(apps:[Protools,None],multitap:{items:[{name:"EQ3",parent_menu:null,root_menu:"AudioSuite",analyze:false,)"
      R"(render:true,close:false,command:null},{name:null,parent_menu:"Noise",root_menu:"Audio)"
      "\n"
      R"(Suite",analyze:false,render:false,close:false,command:<config>Reload}]},window:"Edit: ",command:<protools><prefs>{}})"
      "\n");
}

// One table row: the text of a single entry and either its expected rendering without the trailing
// newline, or null when the read must fail with ParseZon.
struct Case {
  const char* zon;    // one entry
  const char* value;  // rendered, or null when refused with ParseZon
};

class Entry : public ::testing::TestWithParam<Case> {};

// The message after ASSERT_FALSE is evaluated only when the read wrongly succeeded, so
// dereferencing `got` there is valid.
TEST_P(Entry, ReadsOrRefuses) {
  Result<std::string> got = entry(GetParam().zon);
  if (!GetParam().value) {
    ASSERT_FALSE(got.has_value()) << GetParam().zon << " read " << *got;
    EXPECT_EQ(got.error(), Error::ParseZon) << GetParam().zon;
    return;
  }
  // error_name is evaluated only when the read failed, so calling got.error() there is valid.
  ASSERT_TRUE(got.has_value()) << GetParam().zon << ": " << error_name(got.error());
  EXPECT_EQ(*got, std::string(GetParam().value) + "\n") << GetParam().zon;
}

// NONE is kEmptyEntry without its newline. An explicit `null` for an optional field must render
// exactly like a missing field.
#define NONE "{name:null,key:null,modifiers:null,midi:null,apps:null,multitap:null,window:null,command:null}"
// MIDI wraps the fields after channel (note, velocity, device) in the rendering of a NoteOn midi
// record whose channel is null.
#define MIDI(fields)                                                         \
  "{name:null,key:null,modifiers:null,midi:{msg:NoteOn,channel:null," fields \
  "},apps:null,multitap:null,window:null,command:null}"
// MULTITAP places the rendering of a multitap value into an otherwise empty entry.
#define MULTITAP(value) \
  "{name:null,key:null,modifiers:null,midi:null,apps:null,multitap:" value ",window:null,command:null}"

// The name field takes a string, a list of byte values or `.{}`, but not a list of strings, a char
// or an enum. A field given twice, an unknown escape and a wrong-case field name are refused.
// Notes accept any whole number in byte range, whether written as a float, in hex or binary, or as
// a char. A missing msg or note, a wrong-case enum, and any unknown field are refused. A multitap
// step needs at least one field, and root_menu may not be null.
INSTANTIATE_TEST_SUITE_P(
    Hotkey, Entry,
    ::testing::Values(
        // texts
        // clang-format off
        Case{".{ .name = .{ 104, 105 } }", R"({name:"hi",key:null,modifiers:null,midi:null,apps:null,multitap:null,window:null,command:null})"},
        Case{".{ .name = .{} }", R"({name:"",key:null,modifiers:null,midi:null,apps:null,multitap:null,window:null,command:null})"},
        Case{".{ .name = null }", NONE},
        Case{".{ .name = .{ \"h\" } }", nullptr},
        Case{".{ .name = 'h' }", nullptr},
        Case{".{ .name = .hi }", nullptr},
        Case{".{ .name = \"a\", .name = \"b\" }", nullptr},
        Case{".{ .name = \"\\q\" }", nullptr},
        Case{".{ .Name = \"a\" }", nullptr},
        Case{".{ .window = \"\" }", R"({name:null,key:null,modifiers:null,midi:null,apps:null,multitap:null,window:"",command:null})"},
        // clang-format on
        // keys, modifiers, apps
        // clang-format off
        Case{".{ .key = .return_key }", R"({name:null,key:return_key,modifiers:null,midi:null,apps:null,multitap:null,window:null,command:null})"},
        Case{".{ .key = .@\"0\" }", R"({name:null,key:0,modifiers:null,midi:null,apps:null,multitap:null,window:null,command:null})"},
        Case{".{ .key = .A }", nullptr},
        Case{".{ .key = 0 }", nullptr},
        Case{".{ .key = \"a\" }", nullptr},
        Case{".{ .key = .1 }", nullptr},
        Case{".{ .modifiers = .{} }", R"({name:null,key:null,modifiers:[],midi:null,apps:null,multitap:null,window:null,command:null})"},
        Case{".{ .modifiers = .{ .Cmd } }", nullptr},
        Case{".{ .modifiers = .{ 0 } }", nullptr},
        Case{".{ .modifiers = .cmd }", nullptr},
        Case{".{ .modifiers = \"cmd\" }", nullptr},
        Case{".{ .apps = .{} }", R"({name:null,key:null,modifiers:null,midi:null,apps:[],multitap:null,window:null,command:null})"},
        Case{".{ .apps = .{ .protools } }", nullptr},
        Case{".{ .apps = .{ 0 } }", nullptr},
        Case{".{ .apps = .{ \"Protools\" } }", nullptr},
        Case{".{ .apps = null }", NONE},
        // clang-format on
        // midi
        // clang-format off
        Case{".{ .midi = .{ .msg = .NoteOn, .note = 60 } }", MIDI("note:60,velocity:null,device:null")},
        Case{".{ .midi = .{ .msg = .NoteOn, .note = 60.0 } }", MIDI("note:60,velocity:null,device:null")},
        Case{".{ .midi = .{ .msg = .NoteOn, .note = 0x3C } }", MIDI("note:60,velocity:null,device:null")},
        Case{".{ .midi = .{ .msg = .NoteOn, .note = '<' } }", MIDI("note:60,velocity:null,device:null")},
        Case{".{ .midi = .{ .msg = .NoteOn, .note = 0b11_1100, .velocity = 255 } }", MIDI("note:60,velocity:255,device:null")},
        Case{".{ .midi = .{ .msg = .NoteOn, .note = 256 } }", nullptr},
        Case{".{ .midi = .{ .msg = .NoteOn, .note = -1 } }", nullptr},
        Case{".{ .midi = .{ .msg = .NoteOn, .note = 60.5 } }", nullptr},
        Case{".{ .midi = .{ .msg = .NoteOn, .note = \"60\" } }", nullptr},
        Case{".{ .midi = .{ .msg = .NoteOn, .note = null } }", nullptr},
        Case{".{ .midi = .{ .msg = .NoteOn, .note = 1, .channel = \"1\" } }", nullptr},
        Case{".{ .midi = .{ .msg = .NoteOn, .note = 1, .name = \"x\" } }", nullptr},
        Case{".{ .midi = .{ .note = 1 } }", nullptr},
        Case{".{ .midi = .{ .msg = .NoteOn } }", nullptr},
        Case{".{ .midi = .{ .msg = 1, .note = 1 } }", nullptr},
        Case{".{ .midi = .{ .msg = .noteOn, .note = 1 } }", nullptr},
        Case{".{ .midi = .{} }", nullptr},
        Case{".{ .midi = null }", NONE},
        // clang-format on
        // multitap and its steps
        // clang-format off
        Case{".{ .multitap = .{ .items = .{} } }", MULTITAP("{items:[]}")},
        Case{".{ .multitap = .{} }", nullptr},
        Case{".{ .multitap = .{ .item = .{} } }", nullptr},
        Case{".{ .multitap = .{ .items = .{ .{} } } }", nullptr},
        Case{".{ .multitap = .{ .items = .{ .{ .name = null } } } }",
             MULTITAP("{items:[{name:null,parent_menu:null,root_menu:\"AudioSuite\",analyze:false,render:false,close:false,command:null}]}")},
        Case{".{ .multitap = .{ .items = .{ .{ .name = \"x\", .root_menu = null } } } }", nullptr},
        Case{".{ .multitap = .{ .items = .{ .{ .name = \"x\", .analyze = 1 } } } }", nullptr},
        Case{".{ .multitap = .{ .items = .{ .{ .name = \"x\", .command = .config } } } }", nullptr},
        Case{".{ .multitap = .{ .items = .{ .name = \"x\" } } }", nullptr},
        Case{".{ .multitap = .{ .items = \"x\" } }", nullptr},
        // clang-format on
        // command
        // clang-format off
        Case{".{ .command = null }", NONE},
        Case{".{ .command = .config }", nullptr},
        Case{".{ .command = .{ .config = .reload } }", nullptr},
        // clang-format on
        Case{".{ .command = .{} }", nullptr}));

// One list in both notations reads the same entries.
TEST(HotkeyZon, SameListAsJson) {
  // These are four entries in ZON. Velocity 0x7F matches the JSON 127, and `.@"0"` matches the
  // JSON key "0".
  const char* zon = R"(.{
    .{ .name = "Cut", .key = .x, .modifiers = .{ .cmd, .shift }, .apps = .{ .Protools, .Rx },
       .command = .{ .protools = .{ .menu = .{ .menu_bar = .{ .edit = .{ .item = .Cut } } } } } },
    .{ .midi = .{ .msg = .CC, .note = 7, .velocity = 0x7F, .device = "Fader" }, .window = "Mix" },
    .{ .key = .@"0", .multitap = .{ .items = .{ .{ .name = "EQ3", .parent_menu = null, .analyze = true } } } },
    .{},
  })";
  // The same list in JSON, including the empty entry `{}`, which must render like the ZON `.{}`.
  const char* json = R"([
    {"name": "Cut", "key": "x", "modifiers": ["cmd", "shift"], "apps": ["Protools", "Rx"],
     "command": {"protools": {"menu": {"menu_bar": {"edit": {"item": "Cut"}}}}}},
    {"midi": {"msg": "CC", "note": 7, "velocity": 127, "device": "Fader"}, "window": "Mix"},
    {"key": "0", "multitap": {"items": [{"name": "EQ3", "parent_menu": null, "analyze": true}]}},
    {}
  ])";
  // The JSON reader provides the expected rendering, so both readers must agree field by field on
  // defaults, enums and nested commands.
  base::Arena arena;
  Result<std::span<const Hotkey>> from_json = read_hotkeys_json(json, arena);
  ASSERT_TRUE(from_json.has_value()) << error_name(from_json.error());
  std::string expected;
  for (const Hotkey& h : *from_json) expected += render(hotkey_type(), &h) + "\n";
  EXPECT_EQ(*read(zon), expected);
}

// The read result must not depend on the input text, and running out of arena space is its own
// error.
TEST(HotkeyZon, MemoryAndTheInputText) {
  std::string text = ".{ .{ .name = \"abc\", .apps = .{ .Rx }, .multitap = .{ .items = .{ .{ .name = \"s\" } } } } }";
  base::Arena arena;
  Result<std::span<const Hotkey>> list = read_hotkeys_zon(text, arena);
  ASSERT_TRUE(list.has_value());
  // After the read, the source text is overwritten. The name, the app list and the multitap step
  // name are then checked, and they still hold their values because they were kept in the arena.
  text.assign(text.size(), '!');  // nothing refers into the text
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ(*(*list)[0].name, "abc");
  EXPECT_EQ((*(*list)[0].apps)[0], App::Rx);
  EXPECT_STREQ((*(*list)[0].multitap).items[0].name->c_str(), "s");

  // This arena, built with (4096, 4096), cannot hold a thousand entries. The text is valid, so the
  // failure must be OutOfMemory and not ParseZon.
  base::Arena tiny(4096, 4096);
  std::string many = ".{";
  for (int i = 0; i < 1000; ++i) many += " .{ .name = \"entry\" },";
  many += " }";
  Result<std::span<const Hotkey>> oom = read_hotkeys_zon(many, tiny);
  ASSERT_FALSE(oom.has_value());
  EXPECT_EQ(oom.error(), Error::OutOfMemory);
}

// diag.offset is the byte offset of the value that was refused. For the out-of-range note it is
// the start of "300". For a non-record list element it is the element itself.
TEST(HotkeyZon, DiagnosticOffset) {
  std::string_view text = ".{\n  .{ .name = \"a\" },\n  .{ .midi = .{ .msg = .NoteOn, .note = 300 } },\n}";
  base::Arena arena;
  zon::Diagnostic diag;
  EXPECT_EQ(read_hotkeys_zon(text, arena, &diag).error(), Error::ParseZon);
  EXPECT_EQ(diag.offset, text.find("300"));
  std::string_view element = ".{ .{}, 7 }";
  // The same Diagnostic is reused, and the second failing read overwrites the offset from the
  // first.
  EXPECT_EQ(read_hotkeys_zon(element, arena, &diag).error(), Error::ParseZon);
  EXPECT_EQ(diag.offset, element.find('7'));
}

}  // namespace
}  // namespace keywren::config

namespace keywren::config {
namespace {

// The single-enum readers tell a value of the wrong kind from an unknown name.
TEST(HotkeyZon, EnumReaders) {
  // All nodes share one arena. The lambda dereferences the parse result unchecked because every
  // text here parses.
  base::Arena arena;
  auto node = [&](const char* text) { return *zon::parse(text, arena); };
  // Enum names must match exactly in case. A node that is not an enum literal is WrongType, while
  // an enum literal with an unknown name is ParseZon.
  EXPECT_EQ(*zon::read_app(node(".Protools")), App::Protools);
  EXPECT_EQ(*zon::read_app(node(".None")), App::None);
  EXPECT_EQ(zon::read_app(node(".protools")).error(), Error::ParseZon);
  EXPECT_EQ(zon::read_app(node(".PROTOOLS")).error(), Error::ParseZon);
  EXPECT_EQ(zon::read_app(node("0")).error(), Error::WrongType);
  EXPECT_EQ(zon::read_app(node("\"Protools\"")).error(), Error::WrongType);
  EXPECT_EQ(zon::read_app(node("null")).error(), Error::WrongType);
  // Quoted names such as `.@"1"` are looked up like plain ones. The test compares only the numeric
  // values these names map to.
  EXPECT_EQ(static_cast<int>(*zon::read_key(node(".@\"1\""))), 18);
  EXPECT_EQ(static_cast<int>(*zon::read_key(node(".section"))), 10);
  EXPECT_EQ(zon::read_key(node(".f21")).error(), Error::ParseZon);
  EXPECT_EQ(zon::read_key(node(".{}")).error(), Error::WrongType);
  // hyper and hypr are both accepted and stay distinct modifiers.
  EXPECT_EQ(*read_modifier_zon(node(".hyper")), Modifier::hyper);
  EXPECT_EQ(*read_modifier_zon(node(".hypr")), Modifier::hypr);
  EXPECT_EQ(read_modifier_zon(node(".Shift")).error(), Error::ParseZon);
  EXPECT_EQ(*read_midi_message_zon(node(".CC")), MidiMessage::CC);
  EXPECT_EQ(read_midi_message_zon(node("2")).error(), Error::WrongType);
}

// read_as reads any described type. MenuBar is a variant whose alternative is chosen by the single
// field name, here `edit`. For MenuState, `null` is refused with ParseZon, unlike read_app, which
// gives WrongType.
TEST(HotkeyZon, AnyDescribedType) {
  base::Arena arena;
  Result<zon::Node> n = zon::parse(".{ .edit = .{ .item = .Cut } }", arena);
  Result<action::MenuBar> bar = zon::read_as<action::MenuBar>(zon::Reader{arena}, *n);
  ASSERT_TRUE(bar.has_value());
  EXPECT_EQ(std::get<action::MenuBarEdit>(*bar).item, action::menubar_items::Edit::Item::Cut);
  Result<zon::Node> s = zon::parse(".off", arena);
  EXPECT_EQ(*zon::read_as<MenuState>(zon::Reader{arena}, *s), MenuState::off);
  Result<zon::Node> null_state = zon::parse("null", arena);
  EXPECT_EQ(zon::read_as<MenuState>(zon::Reader{arena}, *null_state).error(), Error::ParseZon);
}

}  // namespace
}  // namespace keywren::config
