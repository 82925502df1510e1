// Reading Action values from ZON: every rule of the typed reader, as tables of ZON text
// and the value it reads (rendered) or its refusal.
#include <gtest/gtest.h>

#include <string>

#include "action/action.hpp"
#include "action/json/action_json.hpp"
#include "action/zon/read.hpp"
#include "action/zon/zon.hpp"
#include "support/render.hpp"

namespace keywren::zon {
namespace {

using action::test::render;

// Reads `text` as one Action (or its refusal).
Result<std::string> read(std::string_view text, ReadOptions options = {}, Diagnostic* diag = nullptr) {
  // One arena holds the parse tree and the texts of the read Action. Rendering before returning
  // keeps every use of them inside the arena's lifetime.
  base::Arena arena;
  Result<Node> node = parse(text, arena, diag);
  // fail carries the parse error over into a Result of another value type.
  if (!node) return fail(node.error());
  // diag may be null; the reader then reports only the error code.
  Result<action::Action> a = read_action(Reader{arena, options, diag}, *node);
  if (!a) return fail(a.error());
  // render writes each union level as <name> and each record as {field:value,...} in declaration
  // order, defaults included, so one string pins the whole value.
  return render(action::action_type(), &*a);
}

// One accepted input: ZON text and the rendering its read value must produce.
struct Accepted {
  const char* zon;
  const char* value;
};

class Reads : public ::testing::TestWithParam<Accepted> {};

TEST_P(Reads, TheValue) {
  Result<std::string> got = read(GetParam().zon);
  // error_name shows which refusal came back when a row that should read fails.
  ASSERT_TRUE(got.has_value()) << GetParam().zon << " -> " << error_name(got.error());
  EXPECT_EQ(*got, GetParam().value) << GetParam().zon;
}

// Omitted record fields render their defaults, in declaration order whatever the input order:
// .state = .off, .item = .Cut renders item first. An omitted menu_path defaults to [""], while an
// explicit .{} reads as []. A list of bytes reads as text: 97 through 100 give "abcd". A char
// literal and a whole float fill a u32: 'A' is 65, 2.0 is 2. Hex, -inf and the i32 and u32 limits
// are accepted. Where a field takes null, null stays distinct from "". .@"name" matches like a
// bare name.
INSTANTIATE_TEST_SUITE_P(
    Action, Reads,
    ::testing::Values(
        // top level and the non-DAW branches
        // clang-format off
        Accepted{".{ .config = .Reload }", "<config>Reload"},
        Accepted{".{ .ucs = .{ .language = .german, .autocopy = true } }",
                 "<ucs>{language:german,autocopy:true,add_underscore:false,minimal:false}"},
        Accepted{".{ .macos = .{ .app = .Reaper, .command = .click_menu, .menu_path = .{ \"Edit\", \"Copy\" } } }",
                 R"(<macos>{app:Reaper,window:"",button:"",checkbox:"",text:"",toggle:true,menu_path:["Edit","Copy"],command:click_menu})"},
        Accepted{".{ .macos = .{ .command = .quit } }",
                 R"(<macos>{app:null,window:"",button:"",checkbox:"",text:"",toggle:true,menu_path:[""],command:quit})"},
        Accepted{".{ .macos = .{ .command = .quit, .menu_path = .{} } }",
                 R"(<macos>{app:null,window:"",button:"",checkbox:"",text:"",toggle:true,menu_path:[],command:quit})"},
        Accepted{".{ .soundminer = .{ .select_spotting_folder = .{} } }", "<soundminer><select_spotting_folder>{}"},
        Accepted{".{ .soundminer = .{ .launch = .JQ } }", "<soundminer><launch>JQ"},
        Accepted{".{ .soundminer = .{ .send_to_daw = .{ .daw = null, .reference_original = null } } }",
                 R"(<soundminer><send_to_daw>{daw:null,command:"Spot To DAW",reference_original:null,original_sample_rate:false,spot_as_region:true,launch:false,selection:false})"},
        Accepted{".{ .soundminer = .{ .apple_event = .{ .id = .{ 97, 98, 99, 100 }, .param = true } } }",
                 R"(<soundminer><apple_event>{id:"abcd",param:true})"},
        Accepted{".{ .soundminer = .{ .select_daw = .{} } }", "<soundminer><select_daw>{daw:None}"},
        // clang-format on
        // protools: edit, track, marker and the rest
        // clang-format off
        Accepted{".{ .protools = .{ .edit = .{ .between_markers = .{ .command = .Copy } } } }",
                 R"(<protools><edit><between_markers>{lane:"BG",snap_to_grid:true,adjust_selection:1,preset:"BG Default",command:Copy})"},
        Accepted{".{ .protools = .{ .edit = .{ .crossfade = .{} } } }",
                 R"(<protools><edit><crossfade>{snap_to_grid:false,adjust_selection:0,fill_selection:false,fade_automation:true,fade_preset:"JQ Default"})"},
        Accepted{".{ .protools = .{ .edit = .{ .crossfade = .{ .fade_preset = null, .adjust_selection = 2 } } } }",
                 "<protools><edit><crossfade>{snap_to_grid:false,adjust_selection:2,fill_selection:false,fade_automation:true,fade_preset:null}"},
        Accepted{".{ .protools = .{ .edit = .{ .crossfade = .{ .adjust_selection = -inf } } } }",
                 R"(<protools><edit><crossfade>{snap_to_grid:false,adjust_selection:-inf,fill_selection:false,fade_automation:true,fade_preset:"JQ Default"})"},
        Accepted{".{ .protools = .{ .edit = .{ .conform = .Insert } } }", "<protools><edit><conform>Insert"},
        Accepted{".{ .protools = .{ .edit = .{ .trim_to_selection = .{} } } }", "<protools><edit><trim_to_selection>{}"},
        Accepted{".{ .protools = .{ .edit = .{ .hover_mode = .{ .key = .f5 } } } }", "<protools><edit><hover_mode>{key:f5}"},
        Accepted{".{ .protools = .{ .edit = .{ .hover_mode = .{ .key = .@\"1\" } } } }", "<protools><edit><hover_mode>{key:1}"},
        Accepted{".{ .protools = .{ .prefs = .{} } }", "<protools><prefs>{}"},
        Accepted{".{ .protools = .{ .track = .{ .solo = .Selected } } }", "<protools><track><solo>Selected"},
        Accepted{".{ .protools = .{ .plugin = .RXConnect } }", "<protools><plugin>RXConnect"},
        Accepted{".{ .protools = .{ .version_up = .{} } }", "<protools><version_up>{tag:null}"},
        Accepted{".{ .protools = .{ .version_up = .{ .tag = null } } }", "<protools><version_up>{tag:null}"},
        Accepted{".{ .protools = .{ .marker = .{ .quickmarker = .{} } } }",
                 "<protools><marker><quickmarker>{number:0,name:null,color:magenta,action:GoTo,offset:31000}"},
        Accepted{".{ .protools = .{ .marker = .{ .quickmarker = .{ .number = 4294967295, .color = .black, .name = \"x\" } } } }",
                 R"(<protools><marker><quickmarker>{number:4294967295,name:"x",color:black,action:GoTo,offset:31000})"},
        Accepted{".{ .protools = .{ .marker = .{ .quickmarker = .{ .number = 'A', .offset = 2.0, .color = .darkpurple } } } }",
                 "<protools><marker><quickmarker>{number:65,name:null,color:darkpurple,action:GoTo,offset:2}"},
        Accepted{".{ .protools = .{ .marker = .{ .goto = .{} } } }",
                 "<protools><marker><goto>{direction:Next,ruler:null,select:false}"},
        // clang-format on
        // protools.menu
        // clang-format off
        Accepted{".{ .protools = .{ .menu = .{ .menu_bar = .{ .edit = .{ .item = .Copy, .state = .on } } } } }",
                 "<protools><menu><menu_bar><edit>{item:Copy,state:on}"},
        Accepted{".{ .protools = .{ .menu = .{ .menu_bar = .{ .edit = .{ .state = .off, .item = .Cut } } } } }",
                 "<protools><menu><menu_bar><edit>{item:Cut,state:off}"},
        Accepted{".{ .protools = .{ .menu = .{ .menu_bar = .{ .window = .{ .item = .SystemUsage } } } } }",
                 "<protools><menu><menu_bar><window>{item:SystemUsage,state:toggle}"},
        Accepted{".{ .protools = .{ .menu = .{ .menu_bar = .{ .track = .{ .item = .New } } } } }",
                 "<protools><menu><menu_bar><track>{item:New,state:toggle}"},
        Accepted{".{ .@\"protools\" = .{ .menu = .{ .@\"menu_bar\" = .{ .edit = .{ .@\"item\" = .@\"Cut\" } } } } }",
                 "<protools><menu><menu_bar><edit>{item:Cut,state:toggle}"},
        Accepted{".{ .protools = .{ .menu = .{ .nudge_value = .{ .item = .OneFrame } } } }",
                 "<protools><menu><nudge_value>{item:OneFrame,state:toggle}"},
        Accepted{".{ .protools = .{ .menu = .{ .grid_value = .{ .item = .OneFrame } } } }",
                 "<protools><menu><grid_value>{item:OneFrame,state:toggle}"},
        Accepted{".{ .protools = .{ .menu = .{ .track_list = .{ .state = .on, .item = .SortByName } } } }",
                 "<protools><menu><track_list>{item:SortByName,state:on}"},
        Accepted{".{ .protools = .{ .menu = .{ .clip_list = .{ .item = .SortByClipType } } } }",
                 "<protools><menu><clip_list>{item:SortByClipType,state:toggle}"},
        Accepted{".{ .protools = .{ .menu = .{ .track_name = .{ .item = .Rename } } } }",
                 "<protools><menu><track_name>{item:Rename,state:toggle}"},
        Accepted{".{ .protools = .{ .menu = .{ .popup = .{ .id = \"SHlb\", .path = .{} } } } }",
                 R"(<protools><menu><popup>{id:"SHlb",path:[],state:toggle,timeout_ms:2000,target:Protools})"},
        Accepted{".{ .protools = .{ .menu = .{ .popup = .{ .target = .Rx, .path = .{ \"a\", .{} }, .id = \"\", .timeout_ms = -1 } } } }",
                 R"(<protools><menu><popup>{id:"",path:["a",""],state:toggle,timeout_ms:-1,target:Rx})"},
        Accepted{".{ .protools = .{ .menu = .{ .dump = .{} } } }",
                 "<protools><menu><dump>{max_depth:-1,delay_ms:0,show_actions:true,target:Protools}"},
        Accepted{".{ .protools = .{ .menu = .{ .dump = .{ .max_depth = -2147483648, .delay_ms = 0x10 } } } }",
                 "<protools><menu><dump>{max_depth:-2147483648,delay_ms:16,show_actions:true,target:Protools}"},
        Accepted{".{ .protools = .{ .menu = .{ .dump_popup = .{ .id = \"x\", .match_value = null } } } }",
                 R"(<protools><menu><dump_popup>{id:"x",match_value:null,timeout_ms:2000})"},
        Accepted{".{ .protools = .{ .menu = .{ .dump_popup = .{ .id = \"x\", .match_value = \"\" } } } }",
                 R"(<protools><menu><dump_popup>{id:"x",match_value:"",timeout_ms:2000})"},
        Accepted{".{ .protools = .{ .menu = .{ .find = .{ .id = \"a\", .target = .None } } } }",
                 R"(<protools><menu><find>{id:"a",target:None})"},
        Accepted{".{ .protools = .{ .menu = .{ .verify = .{} } } }", "<protools><menu><verify>{}"},
        // clang-format on
        Accepted{".{ .protools = .{ .menu = .{ .probe = .{} } } }", "<protools><menu><probe>{}"}));

// why labels the failure message and is not used to read.
struct RefusedCase {
  const char* why;
  const char* zon;
};

class Refuses : public ::testing::TestWithParam<RefusedCase> {};

// Every refusal reports the one code ParseZon, whichever rule was broken.
TEST_P(Refuses, WithParseZon) {
  Result<std::string> got = read(GetParam().zon);
  // *got is streamed only when the assertion fails, that is when got holds a value, so the
  // dereference is valid.
  ASSERT_FALSE(got.has_value()) << GetParam().why << ": read " << *got;
  EXPECT_EQ(got.error(), Error::ParseZon) << GetParam().why;
}

// Each row must fail. An action must be a struct literal with exactly one known variant, never a
// bare enum literal, even for empty-record variants. Names and options match case-sensitively and
// in full, and only within their own enum. Enums take only enum literals, not numbers or strings.
// Texts refuse null and char literals. Fields not declared to take null refuse it. Integers must
// fit their type exactly, with no fraction, nan or inf. Records refuse unknown, duplicate or
// missing required fields. An empty union literal is refused.
INSTANTIATE_TEST_SUITE_P(
    Action, Refuses,
    ::testing::Values(
        // clang-format off
        RefusedCase{"enum literal as action", ".config"}, RefusedCase{"another enum literal", ".reload"},
        RefusedCase{"empty literal as action", ".{}"}, RefusedCase{"number as action", "3"},
        RefusedCase{"string as action", "\"config\""}, RefusedCase{"bool as action", "true"},
        RefusedCase{"null as action", "null"}, RefusedCase{"list as action", ".{ .{} }"},
        RefusedCase{"two variants", ".{ .config = .Open, .ucs = .{} }"},
        RefusedCase{"unknown variant", ".{ .Config = .Reload }"},
        RefusedCase{"enum from number", ".{ .config = 3 }"},
        RefusedCase{"enum from string", ".{ .config = \"Reload\" }"},
        RefusedCase{"enum case", ".{ .config = .reload }"},
        RefusedCase{"bare payload-less variant", ".{ .soundminer = .select_spotting_folder }"},
        RefusedCase{"field in record without fields", ".{ .soundminer = .{ .select_spotting_folder = .{ .x = 1 } } }"},
        RefusedCase{"unknown record field", ".{ .ucs = .{ .lang = .german } }"},
        RefusedCase{"duplicate record field", ".{ .ucs = .{ .minimal = true, .minimal = true } }"},
        RefusedCase{"required field missing", ".{ .macos = .{} }"},
        RefusedCase{"list of texts as one string", ".{ .macos = .{ .command = .quit, .menu_path = \"Edit\" } }"},
        RefusedCase{"null for a text", ".{ .macos = .{ .command = .quit, .window = null } }"},
        RefusedCase{"null for a bool", ".{ .macos = .{ .command = .quit, .toggle = null } }"},
        RefusedCase{"number for a bool", ".{ .macos = .{ .command = .quit, .toggle = 1 } }"},
        RefusedCase{"null for a plain enum", ".{ .soundminer = .{ .select_daw = .{ .daw = null } } }"},
        RefusedCase{"apple_event without id", ".{ .soundminer = .{ .apple_event = .{ .param = true } } }"},
        RefusedCase{"apple_event without param", ".{ .soundminer = .{ .apple_event = .{ .id = \"x\" } } }"},
        RefusedCase{"byte out of range", ".{ .soundminer = .{ .apple_event = .{ .id = .{ 256 }, .param = true } } }"},
        RefusedCase{"char for a text", ".{ .soundminer = .{ .apple_event = .{ .id = 'x', .param = true } } }"},
        RefusedCase{"between_markers empty", ".{ .protools = .{ .edit = .{ .between_markers = .{} } } }"},
        RefusedCase{"between_markers only lane", ".{ .protools = .{ .edit = .{ .between_markers = .{ .lane = \"x\" } } } }"},
        RefusedCase{"lane null", ".{ .protools = .{ .edit = .{ .between_markers = .{ .command = .Clear, .lane = null } } } }"},
        RefusedCase{"float null", ".{ .protools = .{ .edit = .{ .crossfade = .{ .adjust_selection = null } } } }"},
        RefusedCase{"float from text", ".{ .protools = .{ .edit = .{ .crossfade = .{ .adjust_selection = \"1\" } } } }"},
        RefusedCase{"bare variant name", ".{ .protools = .{ .edit = .conform } }"},
        RefusedCase{"option case", ".{ .protools = .{ .edit = .{ .conform = .insert } } }"},
        RefusedCase{"option by number", ".{ .protools = .{ .edit = .{ .conform = 0 } } }"},
        RefusedCase{"bare empty-record variant", ".{ .protools = .{ .edit = .trim_to_selection } }"},
        RefusedCase{"empty record given a field", ".{ .protools = .{ .edit = .{ .trim_to_selection = .{ .a = 1 } } } }"},
        RefusedCase{"bare prefs", ".{ .protools = .prefs }"},
        RefusedCase{"empty union", ".{ .protools = .{ .edit = .{} } }"},
        RefusedCase{"hover_mode empty", ".{ .protools = .{ .edit = .{ .hover_mode = .{} } } }"},
        RefusedCase{"unknown key", ".{ .protools = .{ .edit = .{ .hover_mode = .{ .key = .F5 } } } }"},
        RefusedCase{"key as string", ".{ .protools = .{ .edit = .{ .hover_mode = .{ .key = \"f5\" } } } }"},
        RefusedCase{"key as number", ".{ .protools = .{ .edit = .{ .hover_mode = .{ .key = 96 } } } }"},
        RefusedCase{"u32 too big", ".{ .protools = .{ .marker = .{ .quickmarker = .{ .number = 4294967296 } } } }"},
        RefusedCase{"u32 negative", ".{ .protools = .{ .marker = .{ .quickmarker = .{ .number = -1 } } } }"},
        RefusedCase{"u32 fraction", ".{ .protools = .{ .marker = .{ .quickmarker = .{ .number = 2.5 } } } }"},
        RefusedCase{"u32 nan", ".{ .protools = .{ .marker = .{ .quickmarker = .{ .offset = nan } } } }"},
        RefusedCase{"u32 inf", ".{ .protools = .{ .marker = .{ .quickmarker = .{ .offset = inf } } } }"},
        RefusedCase{"u32 null", ".{ .protools = .{ .marker = .{ .quickmarker = .{ .offset = null } } } }"},
        RefusedCase{"color by number", ".{ .protools = .{ .marker = .{ .quickmarker = .{ .color = 5 } } } }"},
        RefusedCase{"color case", ".{ .protools = .{ .marker = .{ .quickmarker = .{ .color = .Red } } } }"},
        RefusedCase{"option of another enum", ".{ .protools = .{ .track = .{ .solo = .All } } }"},
        RefusedCase{"plugin as string", ".{ .protools = .{ .plugin = \"RXConnect\" } }"},
        RefusedCase{"plugin as number", ".{ .protools = .{ .plugin = 2 } }"},
        RefusedCase{"two protools variants", ".{ .protools = .{ .edit = .{ .clip_reset = .{} }, .track = .{ .solo = .Clear } } }"},
        RefusedCase{"menu enum literal", ".{ .protools = .{ .menu = .verify } }"},
        RefusedCase{"verify with field", ".{ .protools = .{ .menu = .{ .verify = .{ .x = 1 } } } }"},
        RefusedCase{"two menu variants", ".{ .protools = .{ .menu = .{ .dump = .{}, .probe = .{} } } }"},
        RefusedCase{"menu variant case", ".{ .protools = .{ .menu = .{ .Popup = .{ .id = \"x\", .path = .{} } } } }"},
        RefusedCase{"popup without id", ".{ .protools = .{ .menu = .{ .popup = .{ .path = .{} } } } }"},
        RefusedCase{"popup empty", ".{ .protools = .{ .menu = .{ .popup = .{} } } }"},
        RefusedCase{"popup without path", ".{ .protools = .{ .menu = .{ .popup = .{ .id = \"x\" } } } }"},
        RefusedCase{"popup path one string", ".{ .protools = .{ .menu = .{ .popup = .{ .id = \"x\", .path = \"a\" } } } }"},
        RefusedCase{"popup path null", ".{ .protools = .{ .menu = .{ .popup = .{ .id = \"x\", .path = null } } } }"},
        RefusedCase{"state null", ".{ .protools = .{ .menu = .{ .popup = .{ .id = \"x\", .path = .{}, .state = null } } } }"},
        RefusedCase{"state number", ".{ .protools = .{ .menu = .{ .nudge_value = .{ .item = .OneFrame, .state = 1 } } } }"},
        RefusedCase{"state string", ".{ .protools = .{ .menu = .{ .nudge_value = .{ .item = .OneFrame, .state = \"on\" } } } }"},
        RefusedCase{"state case", ".{ .protools = .{ .menu = .{ .nudge_value = .{ .item = .OneFrame, .state = .On } } } }"},
        RefusedCase{"timeout fraction", ".{ .protools = .{ .menu = .{ .dump_popup = .{ .id = \"x\", .timeout_ms = 1.5 } } } }"},
        RefusedCase{"i32 too big", ".{ .protools = .{ .menu = .{ .dump = .{ .max_depth = 2147483648 } } } }"},
        RefusedCase{"i32 as unsigned bits", ".{ .protools = .{ .menu = .{ .dump = .{ .max_depth = 4294967295 } } } }"},
        RefusedCase{"show_actions null", ".{ .protools = .{ .menu = .{ .dump = .{ .show_actions = null } } } }"},
        RefusedCase{"target null", ".{ .protools = .{ .menu = .{ .find = .{ .id = \"x\", .target = null } } } }"},
        RefusedCase{"target case", ".{ .protools = .{ .menu = .{ .find = .{ .id = \"x\", .target = .protools } } } }"},
        RefusedCase{"target as string", ".{ .protools = .{ .menu = .{ .find = .{ .id = \"x\", .target = \"Protools\" } } } }"},
        RefusedCase{"find without id", ".{ .protools = .{ .menu = .{ .find = .{} } } }"},
        RefusedCase{"dump_popup without id", ".{ .protools = .{ .menu = .{ .dump_popup = .{} } } }"},
        RefusedCase{"item missing", ".{ .protools = .{ .menu = .{ .nudge_value = .{} } } }"},
        RefusedCase{"only state", ".{ .protools = .{ .menu = .{ .nudge_value = .{ .state = .on } } } }"},
        RefusedCase{"item by number", ".{ .protools = .{ .menu = .{ .nudge_value = .{ .item = 2 } } } }"},
        RefusedCase{"item as string", ".{ .protools = .{ .menu = .{ .nudge_value = .{ .item = \"OneFrame\" } } } }"},
        RefusedCase{"item case", ".{ .protools = .{ .menu = .{ .nudge_value = .{ .item = .oneFrame } } } }"},
        RefusedCase{"field name case", ".{ .protools = .{ .menu = .{ .nudge_value = .{ .Item = .OneFrame } } } }"},
        RefusedCase{"item of another popup", ".{ .protools = .{ .menu = .{ .track_list = .{ .item = .SortByClipType } } } }"},
        RefusedCase{"item record without record", ".{ .protools = .{ .menu = .{ .nudge_value = .OneFrame } } }"},
        RefusedCase{"menu_bar empty", ".{ .protools = .{ .menu = .{ .menu_bar = .{} } } }"},
        RefusedCase{"menu_bar bare menu", ".{ .protools = .{ .menu = .{ .menu_bar = .edit } } }"},
        RefusedCase{"menu_bar two menus", ".{ .protools = .{ .menu = .{ .menu_bar = .{ .edit = .{ .item = .Cut }, .view = .{ .item = .NarrowMix } } } } }"},
        RefusedCase{"menu case", ".{ .protools = .{ .menu = .{ .menu_bar = .{ .Edit = .{ .item = .Cut } } } } }"},
        RefusedCase{"menu item case", ".{ .protools = .{ .menu = .{ .menu_bar = .{ .edit = .{ .item = .cut } } } } }"},
        RefusedCase{"menu item prefix", ".{ .protools = .{ .menu = .{ .menu_bar = .{ .edit = .{ .item = .CutSpecial } } } } }"},
        RefusedCase{"menu item string", ".{ .protools = .{ .menu = .{ .menu_bar = .{ .edit = .{ .item = \"Cut\" } } } } }"},
        RefusedCase{"menu item number", ".{ .protools = .{ .menu = .{ .menu_bar = .{ .edit = .{ .item = 3 } } } } }"},
        RefusedCase{"item of another menu", ".{ .protools = .{ .menu = .{ .menu_bar = .{ .file = .{ .item = .Cut } } } } }"},
        RefusedCase{"menu record extra field", ".{ .protools = .{ .menu = .{ .menu_bar = .{ .edit = .{ .item = .Cut, .extra = 1 } } } } }"},
        RefusedCase{"menu record without record", ".{ .protools = .{ .menu = .{ .menu_bar = .{ .edit = .Cut } } } }"},
        // clang-format on
        RefusedCase{"menu record without item",
                    ".{ .protools = .{ .menu = .{ .menu_bar = .{ .edit = .{ .state = .off } } } } }"}));

// The two notations share one rule set: the same action written in each reads the same.
struct Pair {
  // The same action written in ZON and in JSON.
  const char* zon;
  const char* json;
};

class BothNotations : public ::testing::TestWithParam<Pair> {};

// The ZON side goes through read, which renders it. The JSON side is rendered here, so the two are
// compared as text.
TEST_P(BothNotations, ReadTheSameValue) {
  Result<std::string> from_zon = read(GetParam().zon);
  ASSERT_TRUE(from_zon.has_value()) << GetParam().zon;
  base::Arena arena;
  // {} gives the JSON reader its default options.
  Result<action::Action> from_json = action::read_action_json(GetParam().json, arena, {});
  ASSERT_TRUE(from_json.has_value()) << GetParam().json << ": " << error_name(from_json.error());
  EXPECT_EQ(*from_zon, render(action::action_type(), &*from_json));
}

INSTANTIATE_TEST_SUITE_P(
    Action, BothNotations,
    ::testing::Values(
        Pair{".{ .config = .ToggleHotkeys }", R"({"config":"ToggleHotkeys"})"},
        Pair{".{ .ucs = .{} }", R"({"ucs":{}})"},
        Pair{".{ .macos = .{ .command = .press_button, .button = \\\\OK\\n\n, .app = null } }",
             R"({"macos":{"command":"press_button","button":"OK\\n","app":null}})"},
        Pair{".{ .soundminer = .{ .send_to_daw = .{ .daw = .Reaper, .spot_as_region = null } } }",
             R"({"soundminer":{"send_to_daw":{"daw":"Reaper","spot_as_region":null}}})"},
        Pair{".{ .protools = .{ .edit = .{ .between_markers = .{ .command = .TrimEnd, .adjust_selection = 0.25 } } } }",
             R"({"protools":{"edit":{"between_markers":{"command":"TrimEnd","adjust_selection":0.25}}}})"},
        Pair{".{ .protools = .{ .edit = .{ .hover_mode = .{ .key = .@\"9\" } } } }",
             R"({"protools":{"edit":{"hover_mode":{"key":"9"}}}})"},
        Pair{".{ .protools = .{ .marker = .{ .quickmarker = .{ .number = 0xFF, .name = \"\\u{e9}\" } } } }",
             R"({"protools":{"marker":{"quickmarker":{"number":255,"name":"\u00e9"}}}})"},
        Pair{".{ .protools = .{ .menu = .{ .menu_bar = .{ .view = .{ .item = .NarrowMix, .state = .off } } } } }",
             R"({"protools":{"menu":{"menu_bar":{"view":{"item":"NarrowMix","state":"off"}}}}})"},
        Pair{".{ .protools = .{ .menu = .{ .popup = .{ .id = \"a\", .path = .{ .{ 120 } }, .target = .Envy } } } }",
             R"({"protools":{"menu":{"popup":{"id":"a","path":[[120]],"target":"Envy"}}}})"},
        Pair{".{ .protools = .{ .menu = .{ .dump = .{ .max_depth = 3, .show_actions = false } } } }",
             R"({"protools":{"menu":{"dump":{"max_depth":3,"show_actions":false}}}})"}));

TEST(ActionRead, MenuItemValues) {
  base::Arena arena;
  // Reads one menu-bar item and returns the underlying number of its enum option. All calls share
  // one arena.
  auto item_of = [&](const char* menu, const char* item) -> std::int64_t {
    std::string text =
        std::string(".{ .protools = .{ .menu = .{ .menu_bar = .{ .") + menu + " = .{ .item = ." + item + " } } } } }";
    Result<Node> node = parse(text, arena);
    EXPECT_TRUE(node.has_value()) << text;
    Result<action::Action> a = read_action(Reader{arena}, *node);
    EXPECT_TRUE(a.has_value()) << text;
    // A read failure returns -1, which no expected value below equals, so the row fails visibly.
    if (!a) return -1;
    // std::get walks down the known variant path and throws std::bad_variant_access if the read
    // value took another branch.
    const auto& bar = std::get<action::MenuBar>(std::get<action::Menu>(std::get<action::Protools>(*a)));
    // Each menu-bar record has its own item enum type, so std::visit reads item from whichever
    // record is held and widens it to compare.
    return std::visit([](const auto& rec) { return static_cast<std::int64_t>(rec.item); }, bar);
  };
  // Values are the enum numbers: CanTUndo is the first edit option at 0, and Group is 1 in the
  // track menu but 10 in the clip menu, so each menu numbers its items on its own.
  EXPECT_EQ(item_of("edit", "Cut"), 3);
  EXPECT_EQ(item_of("edit", "CanTUndo"), 0);
  EXPECT_EQ(item_of("edit", "FadesFadeToEnd"), 97);
  EXPECT_EQ(item_of("window", "SystemUsage"), 52);
  EXPECT_EQ(item_of("file", "New"), 0);
  EXPECT_EQ(item_of("track", "Group"), 1);
  EXPECT_EQ(item_of("clip", "Group"), 10);
}

// Every option of every menu item enum, menu-bar and popup, reads as its own value through
// the menu union, whatever its position (first, last and all between).
TEST(ActionRead, EveryMenuItem) {
  base::Arena arena;
  const action::TypeDesc& menu = action::type_of<action::Menu>();
  std::size_t read_count = 0;
  // Reads every option of a record whose first field is the item enum, wrapping each in prefix and
  // suffix to reach it through the menu union.
  auto check_record = [&](const std::string& prefix, const std::string& suffix, const action::TypeDesc& rec) {
    // The first field must be the item enum. The assertion stops this record, not the test, if the
    // layout differs.
    const action::TypeDesc& item = *rec.record->fields[0].type;
    ASSERT_EQ(item.kind, action::Kind::Enum);
    for (const action::EnumValue& v : item.enum_desc->values) {
      const std::string text = prefix + ".{ .item = ." + std::string(v.name) + " }" + suffix;
      Result<Node> node = parse(text, arena);
      ASSERT_TRUE(node.has_value()) << text;
      // read_as starts at the Menu union, so the text begins at the menu variant rather than at
      // the whole action.
      Result<action::Menu> m = read_as<action::Menu>(Reader{arena}, *node);
      ASSERT_TRUE(m.has_value()) << text;
      std::string got = render(menu, &*m);
      // The omitted state renders as toggle, so finding the item with state:toggle shows the
      // option read as itself.
      EXPECT_NE(got.find("{item:" + std::string(v.name) + ",state:toggle}"), std::string::npos) << text;
      ++read_count;
    }
  };
  // Menu variants are either the menu_bar union, with one item record per bar menu, or records.
  // Only records whose first field is named item are checked; the others, such as popup and dump,
  // are skipped.
  for (const action::VariantDesc& variant : menu.union_desc->variants) {
    const std::string name(variant.name);
    if (variant.type->kind == action::Kind::Union) {  // menu_bar
      for (const action::VariantDesc& bar : variant.type->union_desc->variants)
        check_record(".{ ." + name + " = .{ ." + std::string(bar.name) + " = ", " } }", *bar.type);
    } else if (variant.type->kind == action::Kind::Record && !variant.type->record->fields.empty() &&
               variant.type->record->fields[0].name == "item") {
      check_record(".{ ." + name + " = ", " }", *variant.type);
    }
  }
  // The expected total is the menu-bar item count plus one fixed option count for each item-record
  // variant, so any added option changes it.
  EXPECT_EQ(read_count, protools::menus::menubar::kItemCount + 32 + 8 + 48 + 8 + 20 + 13 + 13);
}

TEST(ActionRead, OptionalActionTakesNull) {
  base::Arena arena;
  Result<Node> null_node = parse("null", arena);
  // For an optional action, null succeeds with an empty optional instead of being refused.
  Result<std::optional<action::Action>> none = read_optional_action(Reader{arena}, *null_node);
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->has_value());
  // A full action still reads as usual inside the optional.
  Result<Node> reload = parse(".{ .config = .Reload }", arena);
  Result<std::optional<action::Action>> some = read_optional_action(Reader{arena}, *reload);
  ASSERT_TRUE(some.has_value());
  ASSERT_TRUE(some->has_value());
  EXPECT_EQ(std::get<action::Config>(**some), action::Config::Reload);
  // A bare enum literal is refused here too; null is the only extra form the optional reader
  // takes.
  Result<Node> bare = parse(".config", arena);
  EXPECT_EQ(read_optional_action(Reader{arena}, *bare).error(), Error::ParseZon);
}

TEST(ActionRead, UnknownFieldsSkippedOnlyWhenAsked) {
  // The unknown fields carry an enum literal and a list, so skipping must step over values of any
  // shape.
  const char* text = ".{ .ucs = .{ .lang = .x, .minimal = true, .more = .{ 1, 2 } } }";
  EXPECT_EQ(read(text).error(), Error::ParseZon);
  // Without this option the same text fails, as the line above shows.
  ReadOptions skip{.skip_unknown_fields = true};
  Result<std::string> got = read(text, skip);
  ASSERT_TRUE(got.has_value());
  // The known field minimal is kept and the skipped fields leave the others at their defaults.
  EXPECT_EQ(*got, "<ucs>{language:english,autocopy:false,add_underscore:false,minimal:true}");
  // A union name that is no variant is refused either way.
  EXPECT_EQ(read(".{ .ucss = .{} }", skip).error(), Error::ParseZon);
}

// Parsing into one arena and reading into another separates the texts of the value from the parse
// tree.
TEST(ActionRead, TextsAreCopiesWithAZeroByte) {
  base::Arena tree, out;
  std::string text = ".{ .protools = .{ .menu = .{ .popup = .{ .id = \"SHlb\", .path = .{ \"Edit\" } } } } }";
  Result<Node> node = parse(text, tree);
  Result<action::Action> a = read_action(Reader{out}, *node);
  ASSERT_TRUE(a.has_value());
  // Overwriting the source text before checking shows the read texts do not point into it.
  text.assign(text.size(), 'x');  // the input may go away
  const auto& popup = std::get<action::Popup>(std::get<action::Menu>(std::get<action::Protools>(*a)));
  EXPECT_EQ(popup.id.view(), "SHlb");
  // Each copied text ends in a zero byte, so c_str() can be handed to C interfaces as is.
  EXPECT_EQ(popup.id.c_str()[4], '\0');
  ASSERT_EQ(popup.path.size(), 1u);
  EXPECT_STREQ(popup.path[0].c_str(), "Edit");
}

TEST(ActionRead, DiagnosticPointsIntoTheValue) {
  Diagnostic diag;
  std::string_view text = ".{ .protools = .{ .marker = .{ .quickmarker = .{ .number = -1 } } } }";
  EXPECT_EQ(read(text, {}, &diag).error(), Error::ParseZon);
  // The offset is the byte position of the value that broke a rule, here the number -1, not the
  // start of its record.
  EXPECT_EQ(diag.offset, text.find("-1"));
  std::string_view unknown = ".{ .ucs = .{ .minimal = true, .lang = .x } }";
  // The same Diagnostic is reused; the second failure overwrites the offset.
  EXPECT_EQ(read(unknown, {}, &diag).error(), Error::ParseZon);
  // For an unknown field the offset is at its name, just after the dot.
  EXPECT_EQ(diag.offset, unknown.find("lang"));
}

TEST(ActionRead, OutOfMemoryWhileCopyingTexts) {
  base::Arena tree;
  std::string text = ".{ .macos = .{ .command = .click_menu, .menu_path = .{";
  // Each title is 24 characters, so 2000 copies with zero bytes need about 50000 bytes. The
  // trailing comma before } is accepted by the parser.
  for (int i = 0; i < 2000; ++i) text += " \"a long enough menu title\",";
  text += "} } }";
  Result<Node> node = parse(text, tree);
  ASSERT_TRUE(node.has_value());
  // The parse tree lives in its own default arena, so only copying the texts into tiny can run
  // out.
  base::Arena tiny(4096, 4096);
  Result<action::Action> a = read_action(Reader{tiny}, *node);
  ASSERT_FALSE(a.has_value());
  // Running out while copying is reported as OutOfMemory, not as a ZON parse error.
  EXPECT_EQ(a.error(), Error::OutOfMemory);
}

}  // namespace
}  // namespace keywren::zon
