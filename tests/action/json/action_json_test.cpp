// JSON reading of actions: tables of request text and the expected action or error name,
// under the configuration file's options and the control socket's.
#include "action/json/action_json.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "action/schema.hpp"

namespace keywren::action {
namespace {

// The two option sets under test. As the cases below show, kSocket skips unknown record keys and
// copies every text, and kConfig does neither.
constexpr JsonReadOptions kConfig{false, false};
constexpr JsonReadOptions kSocket{true, true};

// Which option set a case runs under; Both runs it twice.
enum class Use { Both, Config, Socket };

struct Case {
  Use use;
  std::string text;
  // An error name, or "=" and a text that must read (under the configuration's options)
  // to an equal action.
  std::string want;
};

// Reduces a result to "ok" or its error's name, so it compares with Case::want.
std::string outcome(const Result<Action>& r) { return r ? std::string("ok") : std::string(error_name(r.error())); }

// A want that starts with '=' is checked by reading the rest under kConfig and comparing values;
// any other want is an outcome name. Both reads use one arena, which lives until the comparison is
// done.
void check(const Case& c, JsonReadOptions opt, const char* use) {
  base::Arena arena;
  auto got = read_action_json(c.text, arena, opt);
  if (c.want.empty() || c.want[0] != '=') {
    EXPECT_EQ(outcome(got), c.want) << use << ": " << c.text;
    return;
  }
  const std::string canonical = c.want.substr(1);  // read actions may refer into it
  auto expected = read_action_json(canonical, arena, kConfig);
  ASSERT_TRUE(expected.has_value()) << "bad expectation " << c.want;
  ASSERT_TRUE(got.has_value()) << use << ": " << c.text << " -> " << error_name(got.error());
  EXPECT_TRUE(values_equal(action_type(), &*got, &*expected)) << use << ": " << c.text << " != " << c.want;
}

void run(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    if (c.use != Use::Socket) check(c, kConfig, "config");
    if (c.use != Use::Config) check(c, kSocket, "socket");
  }
}

// A union is an object with exactly one known member. None, two, or a repeated member gives
// UnexpectedToken. An unknown or miscased variant name is UnknownField under both option sets, and
// keys are compared after unescaping.
TEST(JsonActionReader, UnionObjects) {
  run({
      {Use::Both, R"({"config":"Reload"})", "ok"},
      {Use::Both, R"({"protools":{"prefs":{}}})", "ok"},
      {Use::Both, R"({})", "UnexpectedToken"},
      {Use::Both, R"({"config":"Reload","ucs":{}})", "UnexpectedToken"},
      {Use::Both, R"({"protools":{"prefs":{}},"config":"Reload"})", "UnexpectedToken"},
      {Use::Both, R"({"config":"Reload","config":"Reload"})", "UnexpectedToken"},
      {Use::Both, R"({"nope":{}})", "UnknownField"},  // also over the socket
      {Use::Both, R"({"protools":{"nope":{}}})", "UnknownField"},
      {Use::Both, R"({"Config":"Reload"})", "UnknownField"},
      {Use::Both, R"(["config"])", "UnexpectedToken"},
      {Use::Both, R"("config")", "UnexpectedToken"},
      {Use::Both, R"(null)", "UnexpectedToken"},
      {Use::Both, R"({"protools":null})", "UnexpectedToken"},
      {Use::Both, R"({"protools":{"prefs":null}})", "UnexpectedToken"},
      {Use::Both, R"({"protools":{"prefs":[]}})", "UnexpectedToken"},
      {Use::Both, R"({"conf\u0069g":"Reload"})", R"(={"config":"Reload"})"},  // keys compared unescaped
  });
}

// Only whitespace may follow the value. A second value, other bytes or a leading byte order mark
// gives SyntaxError, and text that stops at any point gives UnexpectedEndOfInput.
TEST(JsonActionReader, WholeText) {
  run({
      {Use::Both, "", "UnexpectedEndOfInput"},
      {Use::Both, " \n\t", "UnexpectedEndOfInput"},
      {Use::Both, "{\"config\":\"Reload\"} \r\n\t ", "ok"},
      {Use::Both, R"({"config":"Reload"} {"config":"Reload"})", "SyntaxError"},
      {Use::Both, R"({"config":"Reload"}x)", "SyntaxError"},
      {Use::Both, "\xEF\xBB\xBF{\"config\":\"Reload\"}", "SyntaxError"},
      {Use::Both, R"({"ucs":{"minimal":true,}})", "SyntaxError"},
      // the text ends at every kind of place
      {Use::Both, R"({)", "UnexpectedEndOfInput"},
      {Use::Both, R"({"config")", "UnexpectedEndOfInput"},
      {Use::Both, R"({"config":)", "UnexpectedEndOfInput"},
      {Use::Both, R"({"config":"Rel)", "UnexpectedEndOfInput"},
      {Use::Both, R"({"config":"Reload")", "UnexpectedEndOfInput"},
      {Use::Both, R"({"ucs":{"minimal":tr)", "UnexpectedEndOfInput"},
      {Use::Both, R"({"ucs":{"language":1)", "UnexpectedEndOfInput"},
      {Use::Both, R"({"ucs":{"language":1,)", "UnexpectedEndOfInput"},
      {Use::Both, R"({"macos":{"command":"quit","menu_path":["a",)", "UnexpectedEndOfInput"},
      {Use::Both, R"({"protools":{"edit":{"between_markers":{"command":"Copy","lane":[66)", "UnexpectedEndOfInput"},
      {Use::Socket, R"({"ucs":{"x":{"y":[1,{"z":"\u00)", "UnexpectedEndOfInput"},
  });
}

// Enum fields take names, or integers given as JSON numbers or strings, under the enum text rules;
// null, true or an object gives UnexpectedToken. Config 5 is past the last value 4. The number -0,
// 3.0 and 3e0 are refused, while the string "-00" reads 0. A missing menu state reads as toggle.
TEST(JsonActionReader, Enums) {
  // A JSON number is matched first as a name. Key 1 and key 0 read as the options named "1" and
  // "0", equal to 18 and 29; "00" names nothing and reads as the integer 0, which "a" holds. No
  // option holds 52. The quickmarker string "4" reads the same as a record with no colour.
  run({
      {Use::Both, R"({"config":3})", R"(={"config":"Reload"})"},
      {Use::Both, R"({"config":"3"})", R"(={"config":"Reload"})"},
      {Use::Both, R"({"config":"+3"})", R"(={"config":"Reload"})"},
      {Use::Both, R"({"config":"-00"})", R"(={"config":"Export"})"},
      {Use::Both, R"({"config":"reload"})", "InvalidEnumTag"},
      {Use::Both, R"({"config":5})", "InvalidEnumTag"},
      {Use::Both, R"({"config":3.0})", "InvalidEnumTag"},
      {Use::Both, R"({"config":"3.0"})", "InvalidEnumTag"},
      {Use::Both, R"({"config":3e0})", "InvalidEnumTag"},
      {Use::Both, R"({"config":-0})", "InvalidEnumTag"},
      {Use::Both, R"({"config":"-1"})", "InvalidEnumTag"},
      {Use::Both, R"({"config":""})", "InvalidEnumTag"},
      {Use::Both, R"({"config":true})", "UnexpectedToken"},
      {Use::Both, R"({"config":null})", "UnexpectedToken"},
      {Use::Both, R"({"config":{}})", "UnexpectedToken"},
      {Use::Both, R"({"config":"Rel\u006fad"})", R"(={"config":"Reload"})"},
      // menu state: never absent
      {Use::Both, R"({"protools":{"menu":{"menu_bar":{"file":{"item":0,"state":"on"}}}}})", "ok"},
      {Use::Both, R"({"protools":{"menu":{"menu_bar":{"file":{"item":0,"state":1}}}}})",
       R"(={"protools":{"menu":{"menu_bar":{"file":{"item":0,"state":"on"}}}}})"},
      {Use::Both, R"({"protools":{"menu":{"menu_bar":{"file":{"item":0,"state":"1"}}}}})",
       R"(={"protools":{"menu":{"menu_bar":{"file":{"item":0,"state":"on"}}}}})"},
      {Use::Both, R"({"protools":{"menu":{"menu_bar":{"file":{"item":0}}}}})",
       R"(={"protools":{"menu":{"menu_bar":{"file":{"item":0,"state":"toggle"}}}}})"},
      {Use::Both, R"({"protools":{"menu":{"menu_bar":{"file":{"item":0,"state":null}}}}})", "UnexpectedToken"},
      {Use::Both, R"({"protools":{"menu":{"menu_bar":{"file":{"item":0,"state":"ON"}}}}})", "InvalidEnumTag"},
      {Use::Both, R"({"protools":{"menu":{"menu_bar":{"file":{"item":0,"state":3}}}}})", "InvalidEnumTag"},
      {Use::Both, R"({"protools":{"menu":{"menu_bar":{"file":{"state":"on"}}}}})", "MissingField"},
      // nudge_value and grid_value share one item enum
      {Use::Both, R"({"protools":{"menu":{"nudge_value":{"item":"FollowMainTimeScale"}}}})", "ok"},
      {Use::Both, R"({"protools":{"menu":{"grid_value":{"item":"FollowMainTimeScale"}}}})",
       R"(={"protools":{"menu":{"grid_value":{"item":12}}}})"},
      {Use::Both, R"({"protools":{"menu":{"grid_value":{"item":13}}}})", "InvalidEnumTag"},
      // quickmarker colours are numbered from 1
      {Use::Both, R"({"protools":{"marker":{"quickmarker":{"color":4}}}})",
       R"(={"protools":{"marker":{"quickmarker":{"color":"magenta"}}}})"},
      {Use::Both, R"({"protools":{"marker":{"quickmarker":{"color":"4"}}}})",
       R"(={"protools":{"marker":{"quickmarker":{}}}})"},
      {Use::Both, R"({"protools":{"marker":{"quickmarker":{"color":16}}}})",
       R"(={"protools":{"marker":{"quickmarker":{"color":"black"}}}})"},
      {Use::Both, R"({"protools":{"marker":{"quickmarker":{"color":0}}}})", "InvalidEnumTag"},
      {Use::Both, R"({"protools":{"marker":{"quickmarker":{"color":17}}}})", "InvalidEnumTag"},
      // key codes: names first, then virtual key codes
      {Use::Both, R"({"protools":{"edit":{"hover_mode":{"key":36}}}})",
       R"(={"protools":{"edit":{"hover_mode":{"key":"return_key"}}}})"},
      {Use::Both, R"({"protools":{"edit":{"hover_mode":{"key":1}}}})",
       R"(={"protools":{"edit":{"hover_mode":{"key":18}}}})"},
      {Use::Both, R"({"protools":{"edit":{"hover_mode":{"key":"1"}}}})",
       R"(={"protools":{"edit":{"hover_mode":{"key":18}}}})"},
      {Use::Both, R"({"protools":{"edit":{"hover_mode":{"key":0}}}})",
       R"(={"protools":{"edit":{"hover_mode":{"key":29}}}})"},
      {Use::Both, R"({"protools":{"edit":{"hover_mode":{"key":"00"}}}})",
       R"(={"protools":{"edit":{"hover_mode":{"key":"a"}}}})"},
      {Use::Both, R"({"protools":{"edit":{"hover_mode":{"key":"\u0061"}}}})",
       R"(={"protools":{"edit":{"hover_mode":{"key":"a"}}}})"},
      {Use::Both, R"({"protools":{"edit":{"hover_mode":{"key":200}}}})", "InvalidEnumTag"},
      {Use::Both, R"({"protools":{"edit":{"hover_mode":{"key":52}}}})", "InvalidEnumTag"},
      {Use::Both, R"({"protools":{"edit":{"hover_mode":{"key":65536}}}})", "InvalidEnumTag"},
      {Use::Both, R"({"protools":{"edit":{"hover_mode":{"key":"Return_key"}}}})", "InvalidEnumTag"},
      {Use::Both, R"({"protools":{"edit":{"hover_mode":{"key":null}}}})", "UnexpectedToken"},
      {Use::Both, R"({"protools":{"edit":{"hover_mode":{}}}})", "MissingField"},
      // applications
      // clang-format off
      {Use::Both, R"({"soundminer":{"select_daw":{"daw":0}}})", R"(={"soundminer":{"select_daw":{"daw":"Protools"}}})"},
      {Use::Both, R"({"soundminer":{"select_daw":{"daw":"4"}}})", R"(={"soundminer":{"select_daw":{"daw":"Loomtag"}}})"},
      {Use::Both, R"({"soundminer":{"select_daw":{}}})", R"(={"soundminer":{"select_daw":{"daw":"None"}}})"},
      {Use::Both, R"({"soundminer":{"select_daw":{"daw":"protools"}}})", "InvalidEnumTag"},
      {Use::Both, R"({"soundminer":{"select_daw":{"daw":9}}})", "InvalidEnumTag"},
      {Use::Both, R"({"soundminer":{"select_daw":{"daw":null}}})", "UnexpectedToken"},
      {Use::Both, R"({"soundminer":{"launch":"JQ"}})", "ok"},
      // clang-format on
  });
}

// A field left out takes its default. Unknown keys fail for the configuration and are skipped for
// the socket, but skipped values must still be valid JSON, and an unknown union variant still
// fails. A repeated known key is DuplicateField before its second value is parsed, even when
// spelled with an escape; repeated unknown keys pass. Booleans accept only the literals true and
// false.
TEST(JsonActionReader, Records) {
  run({
      // clang-format off
      {Use::Both, R"({"ucs":{}})", R"(={"ucs":{"language":"english","autocopy":false,"add_underscore":false,"minimal":false}})"},
      {Use::Both, R"({"ucs":{"minimal":true,"language":"korean"}})", R"(={"ucs":{"language":19,"minimal":true}})"},
      // clang-format on
      // unknown record keys: refused for the configuration, skipped at every depth for the socket
      // clang-format off
      {Use::Config, R"({"ucs":{"minimal":true,"colour":"red"}})", "UnknownField"},
      {Use::Socket, R"({"ucs":{"minimal":true,"colour":"red"}})", R"(={"ucs":{"minimal":true}})"},
      {Use::Socket, R"({"ucs":{"x":{"deep":[1,{"a":null},"\u00e9"]},"minimal":true,"x":2}})", R"(={"ucs":{"minimal":true}})"},
      {Use::Config, R"({"protools":{"menu":{"popup":{"id":"p","path":["a"],"extra":[{}]}}}})", "UnknownField"},
      {Use::Socket, R"({"protools":{"menu":{"popup":{"id":"p","path":["a"],"extra":[{}]}}}})",
       R"(={"protools":{"menu":{"popup":{"id":"p","path":["a"]}}}})"},
      {Use::Config, R"({"protools":{"prefs":{"a":1}}})", "UnknownField"},
      {Use::Socket, R"({"protools":{"prefs":{"a":1}}})", R"(={"protools":{"prefs":{}}})"},
      // clang-format on
      // ...while an unknown union variant still fails, even nested inside a skipped-key record
      {Use::Socket, R"({"protools":{"menu":{"menu_bar":{"filez":{"item":0}}}}})", "UnknownField"},
      {Use::Socket, R"({"ucs":{"x":1},"macos":{}})", "UnexpectedToken"},
      // skipped values are still JSON
      {Use::Socket, R"({"ucs":{"x":[1,]}})", "SyntaxError"},
      {Use::Socket, R"({"ucs":{"x":"\ud800"}})", "SyntaxError"},
      // duplicates always fail, before the second value is read
      {Use::Both, R"({"macos":{"command":"quit","command":"quit"}})", "DuplicateField"},
      {Use::Both, R"({"macos":{"command":"quit","command":[}})", "DuplicateField"},
      {Use::Both, R"({"macos":{"command":"quit","comm\u0061nd":"launch"}})", "DuplicateField"},
      {Use::Socket, R"({"ucs":{"x":1,"x":2}})", R"(={"ucs":{}})"},  // repeated unknown names are not tracked
      // required fields
      {Use::Both, R"({"macos":{}})", "MissingField"},
      {Use::Both, R"({"macos":{"app":"Rx"}})", "MissingField"},
      {Use::Both, R"({"soundminer":{"apple_event":{"id":"abcd"}}})", "MissingField"},
      {Use::Both, R"({"protools":{"menu":{"popup":{"id":"p"}}}})", "MissingField"},
      {Use::Both, R"({"protools":{"menu":{"popup":{"path":[]}}}})", "MissingField"},
      // keys are compared byte for byte, case included
      {Use::Config, R"({"ucs":{"Minimal":true}})", "UnknownField"},
      {Use::Both, R"({"ucs":{"minimal":"true"}})", "UnexpectedToken"},
      {Use::Both, R"({"ucs":{"minimal":1}})", "UnexpectedToken"},
      {Use::Both, R"({"ucs":{"minimal":null}})", "UnexpectedToken"},
      {Use::Both, R"({"ucs":[]})", "UnexpectedToken"},
  });
}

// null is accepted only by fields whose type allows it, such as app and tag; elsewhere it gives
// UnexpectedToken.
TEST(JsonActionReader, Optionals) {
  run({
      {Use::Both, R"({"macos":{"command":"quit","app":null}})", R"(={"macos":{"command":"quit"}})"},
      {Use::Both, R"({"macos":{"command":"quit","window":null}})", "UnexpectedToken"},
      {Use::Both, R"({"protools":{"edit":{"between_markers":{"command":"Copy","lane":null}}}})", "UnexpectedToken"},
      {Use::Both, R"({"protools":{"menu":{"find":{"id":"x","target":null}}}})", "UnexpectedToken"},
      {Use::Both, R"({"protools":{"version_up":{"tag":null}}})", R"(={"protools":{"version_up":{}}})"},
  });
  // When fade_preset is absent it keeps its default text, while an explicit null leaves it empty,
  // so null and absence differ here.
  base::Arena arena;
  // null and a missing key differ where the default is a present value
  auto missing = read_action_json(R"({"protools":{"edit":{"crossfade":{}}}})", arena, kConfig);
  auto null = read_action_json(R"({"protools":{"edit":{"crossfade":{"fade_preset":null}}}})", arena, kConfig);
  ASSERT_TRUE(missing && null);
  const auto& a = std::get<Crossfade>(std::get<Edit>(std::get<Protools>(*missing)));
  const auto& b = std::get<Crossfade>(std::get<Edit>(std::get<Protools>(*null)));
  ASSERT_TRUE(a.fade_preset.has_value());
  EXPECT_EQ(*a.fade_preset, "JQ Default");
  EXPECT_FALSE(b.fade_preset.has_value());

  // A null in one field leaves the record's other fields at their defaults.
  auto spot = read_action_json(R"({"soundminer":{"send_to_daw":{"spot_as_region":null}}})", arena, kConfig);
  ASSERT_TRUE(spot);
  const auto& s = std::get<SendToDaw>(std::get<Soundminer>(*spot));
  EXPECT_FALSE(s.spot_as_region.has_value());
  EXPECT_EQ(s.reference_original, std::optional<bool>(false));
  EXPECT_EQ(s.command.view(), "Spot To DAW");
}

TEST(JsonActionReader, Numbers) {
  // Each prefix opens a record up to one field's value; the cases append the value and the closing
  // braces.
  const std::string popup = R"({"protools":{"menu":{"popup":{"id":"p","path":[],"timeout_ms":)";
  const std::string qm = R"({"protools":{"marker":{"quickmarker":{)";
  const std::string bm = R"({"protools":{"edit":{"between_markers":{"command":"Copy","adjust_selection":)";
  run({
      {Use::Both, popup + "2500}}}}", "=" + popup + "\"2500\"}}}}"},
      {Use::Both, popup + "2.5e3}}}}", "=" + popup + "2500}}}}"},
      {Use::Both, popup + "2500.0}}}}", "=" + popup + "2500}}}}"},
      {Use::Both, popup + "\"2_500\"}}}}", "=" + popup + "2500}}}}"},
      {Use::Both, popup + "2500.5}}}}", "InvalidNumber"},
      {Use::Both, popup + "1e-400}}}}", "InvalidNumber"},
      {Use::Both, popup + "3000000000}}}}", "Overflow"},
      {Use::Both, popup + "-5}}}}", "ok"},
      {Use::Both, popup + "-2147483648}}}}", "ok"},
      {Use::Both, popup + "-2147483649}}}}", "Overflow"},
      {Use::Both, popup + "\"_5\"}}}}", "InvalidCharacter"},
      {Use::Both, popup + "\"5 \"}}}}", "InvalidCharacter"},
      {Use::Both, popup + "\"\"}}}}", "InvalidCharacter"},
      {Use::Both, popup + "\"1.5.\"}}}}", "InvalidCharacter"},
      {Use::Both, popup + "true}}}}", "UnexpectedToken"},
      {Use::Both, popup + "[]}}}}", "UnexpectedToken"},
      {Use::Both, popup + "-0}}}}", "=" + popup + "0}}}}"},
      {Use::Both, qm + R"("number":-1}}}})", "Overflow"},
      {Use::Both, qm + R"("offset":4294967295}}}})", "ok"},
      {Use::Both, qm + R"("offset":4294967296}}}})", "Overflow"},
      {Use::Both, bm + "\"0.5\"}}}}", "=" + bm + "0.5}}}}"},
      {Use::Both, bm + "\"0x1p-1\"}}}}", "=" + bm + "0.5}}}}"},
      {Use::Both, bm + "\"abc\"}}}}", "InvalidCharacter"},
      {Use::Both, bm + "\"inf\"}}}}", "ok"},
      {Use::Both, bm + "inf}}}}", "SyntaxError"},
      {Use::Both, bm + "null}}}}", "UnexpectedToken"},
  });
}

// A text may also be an array of byte values: [66,71] reads "BG". Elements may be numeric strings
// or whole floats, and a value outside 0..255 is Overflow. Each item of menu_path may be a text in
// either form.
TEST(JsonActionReader, Texts) {
  const std::string bm = R"({"protools":{"edit":{"between_markers":{"command":"Copy","lane":)";
  const std::string mac = R"({"macos":{"command":"click_menu","menu_path":)";
  run({
      {Use::Both, bm + "[66,71]}}}}", "=" + bm + "\"BG\"}}}}"},
      {Use::Both, bm + "[\"66\",71.0,7.1e1]}}}}", "=" + bm + "\"BGG\"}}}}"},
      {Use::Both, bm + "[]}}}}", "=" + bm + "\"\"}}}}"},
      {Use::Both, bm + "[256]}}}}", "Overflow"},
      {Use::Both, bm + "[-1]}}}}", "Overflow"},
      {Use::Both, bm + "[1.5]}}}}", "InvalidNumber"},
      {Use::Both, bm + "[null]}}}}", "UnexpectedToken"},
      {Use::Both, bm + "[[66]]}}}}", "UnexpectedToken"},
      {Use::Both, bm + "66}}}}", "UnexpectedToken"},
      {Use::Both, bm + "{}}}}}", "UnexpectedToken"},
      {Use::Both, bm + "\"\\u0042\\u0047\"}}}}", "=" + bm + "\"BG\"}}}}"},
      {Use::Both, mac + "\"File\"}}", "UnexpectedToken"},
      {Use::Both, mac + "null}}", "UnexpectedToken"},
      {Use::Both, mac + "[\"File\",[83,97,118,101]]}}", "=" + mac + "[\"File\",\"Save\"]}}"},
      {Use::Both, mac + "[\"File\",1]}}", "UnexpectedToken"},
  });
  // An empty menu_path array stays empty, while leaving the field out gives its default of one
  // empty title.
  base::Arena arena;
  auto empty = read_action_json(mac + "[]}}", arena, kConfig);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(std::get<Macos>(*empty).menu_path.empty());
  auto dflt = read_action_json(R"({"macos":{"command":"quit"}})", arena, kConfig);
  ASSERT_TRUE(dflt);
  ASSERT_EQ(std::get<Macos>(*dflt).menu_path.size(), 1u);  // one empty title
  EXPECT_EQ(std::get<Macos>(*dflt).menu_path[0].view(), "");
}

// Under kConfig, a string without escapes is a view into the input, so the input must outlive the
// action; a string with an escape is copied into the arena. kSocket copies every text.
TEST(JsonActionReader, TextsReferIntoTheInputOnlyWhenAllowed) {
  const std::string text =
      R"({"protools":{"edit":{"between_markers":{"command":"Copy","lane":"Lane","preset":"a\"b"}}}})";
  // True when the view starts inside the input buffer.
  const auto inside = [&](std::string_view v) {
    return v.data() >= text.data() && v.data() < text.data() + text.size();
  };
  base::Arena arena;
  auto config = read_action_json(text, arena, kConfig);
  ASSERT_TRUE(config);
  const auto& c = std::get<BetweenMarkers>(std::get<Edit>(std::get<Protools>(*config)));
  EXPECT_EQ(c.lane, "Lane");
  EXPECT_TRUE(inside(c.lane));  // plain: a view of the input
  EXPECT_EQ(c.preset, "a\"b");
  EXPECT_FALSE(inside(c.preset));  // held an escape: copied

  auto socket = read_action_json(text, arena, kSocket);
  ASSERT_TRUE(socket);
  const auto& s = std::get<BetweenMarkers>(std::get<Edit>(std::get<Protools>(*socket)));
  EXPECT_EQ(s.lane, "Lane");
  EXPECT_FALSE(inside(s.lane));  // the socket copies every text

  // NUL-terminated texts are always copies with a zero byte after them
  const std::string find = R"({"protools":{"menu":{"find":{"id":"AXButton"}}}})";
  auto f = read_action_json(find, arena, kConfig);
  ASSERT_TRUE(f);
  const ZText id = std::get<Find>(std::get<Menu>(std::get<Protools>(*f))).id;
  EXPECT_EQ(id.view(), "AXButton");
  EXPECT_EQ(id.c_str()[id.len], '\0');
  EXPECT_FALSE(id.ptr >= find.data() && id.ptr < find.data() + find.size());
}

// A member the socket does not know is skipped however deeply it nests: skipping is a loop
// and the nesting record grows on demand.
TEST(JsonActionReader, SocketSkipsUnknownMembersOfAnyDepth) {
  for (int depth : {300, 100000}) {
    std::string member;
    // Levels alternate between an object keyed "x" and an array: depth 3 gives {"x":[{"x":1}]}.
    for (int i = 0; i < depth; ++i) member += i % 2 ? "[" : R"({"x":)";
    member += "1";
    for (int i = depth - 1; i >= 0; --i) member += i % 2 ? "]" : "}";
    const std::string text = R"({"ucs":{"unknown":)" + member + R"(,"minimal":true}})";
    base::Arena arena;
    auto socket = read_action_json(text, arena, kSocket);
    ASSERT_TRUE(socket) << depth << ": " << error_name(socket.error());
    EXPECT_TRUE(std::get<Ucs>(*socket).minimal) << depth;
    // Under kConfig the same unknown key gives UnknownField at both depths.
    EXPECT_EQ(read_action_json(text, arena, kConfig).error(), Error::UnknownField) << depth;
    // A known member holds no such nesting: the wrong kind of value, found at once.
    const std::string known = R"({"ucs":{"minimal":)" + member + "}}";
    EXPECT_EQ(read_action_json(known, arena, kSocket).error(), Error::UnexpectedToken) << depth;
  }
}

// read_action_value reads one action from a shared token stream and leaves the stream just past
// it, so actions can be read out of a larger array. The test consumes the array brackets itself.
TEST(JsonActionReader, ValueInsideALargerDocument) {
  const std::string text = R"([{"config":"Open"},{"ucs":{"minimal":true}}] )";
  json::TokenSource src(text);
  base::Arena arena;
  ASSERT_EQ(src.next()->kind, json::TokenKind::ArrayBegin);
  auto a = read_action_value(src, arena, kConfig);
  ASSERT_TRUE(a);
  EXPECT_EQ(std::get<Config>(*a), Config::Open);
  auto b = read_action_value(src, arena, kConfig);
  ASSERT_TRUE(b);
  EXPECT_TRUE(std::get<Ucs>(*b).minimal);
  EXPECT_EQ(src.next()->kind, json::TokenKind::ArrayEnd);
  EXPECT_EQ(src.next()->kind, json::TokenKind::End);
}

// The schema text and the reader agree, read from the text a client sees: every variant and
// option it lists reads, a field marked required is exactly one whose absence is MissingField,
// and a name it does not list is refused.
struct SchemaNode {
  // One of union, struct, enum, array, or a scalar kind that sample knows: string, int, float or
  // bool.
  std::string kind;
  struct Member {
    std::string name;
    bool required = false;
    std::unique_ptr<SchemaNode> schema;
  };
  std::vector<Member> members;          // union variants or struct fields
  std::vector<std::string> options;     // enum
  std::unique_ptr<SchemaNode> element;  // array
};

// Reads the schema's own subset of JSON, in its fixed key order.
class SchemaParser {
 public:
  explicit SchemaParser(std::string_view text) : src_(text) {}

  // Reads one node, recursing for members and elements. Keys must come in the order kind, then
  // variants, fields, options or schema, and struct members carry required between name and
  // schema. A mismatch is recorded through EXPECT, and parsing goes on.
  std::unique_ptr<SchemaNode> node() {
    auto n = std::make_unique<SchemaNode>();
    expect(json::TokenKind::ObjectBegin);
    key("kind");
    n->kind = string();
    if (n->kind == "union" || n->kind == "struct") {
      key(n->kind == "union" ? "variants" : "fields");
      expect(json::TokenKind::ArrayBegin);
      while (src_.peek().value() != json::TokenKind::ArrayEnd) {
        SchemaNode::Member m;
        expect(json::TokenKind::ObjectBegin);
        key("name");
        m.name = string();
        if (n->kind == "struct") {
          key("required");
          // Any token other than true counts as not required.
          m.required = src_.next().value().kind == json::TokenKind::True;
        }
        key("schema");
        m.schema = node();
        expect(json::TokenKind::ObjectEnd);
        n->members.push_back(std::move(m));
      }
      expect(json::TokenKind::ArrayEnd);
    } else if (n->kind == "enum") {
      key("options");
      expect(json::TokenKind::ArrayBegin);
      while (src_.peek().value() != json::TokenKind::ArrayEnd) n->options.push_back(string());
      expect(json::TokenKind::ArrayEnd);
    } else if (n->kind == "array") {
      key("schema");
      n->element = node();
    }
    expect(json::TokenKind::ObjectEnd);
    return n;
  }
  // Consumes the next token; true only when nothing follows the root node.
  bool at_end() { return src_.next().value().kind == json::TokenKind::End; }

 private:
  void expect(json::TokenKind k) { EXPECT_EQ(src_.next().value().kind, k); }
  std::string string() {
    const json::Token t = src_.next().value();
    EXPECT_EQ(t.kind, json::TokenKind::String);
    return std::string(t.text);
  }
  void key(std::string_view name) { EXPECT_EQ(string(), name); }
  json::TokenSource src_;
};

// A value of the node's kind that the reader must take.
std::string sample(const SchemaNode& n) {
  if (n.kind == "string") return "\"x\"";
  if (n.kind == "int") return "7";
  if (n.kind == "float") return "0.5";
  if (n.kind == "bool") return "true";
  if (n.kind == "enum") return "\"" + n.options.front() + "\"";
  if (n.kind == "array") return "[" + sample(*n.element) + "]";
  return "{}";
}

// Joins keys with raw values: {{"a","1"},{"b","2"}} gives {"a":1,"b":2}. s.size() > 1 means a
// member is already written, so each later member is preceded by a comma.
std::string object(const std::vector<std::pair<std::string, std::string>>& members) {
  std::string s = "{";
  for (const auto& [k, v] : members) s += (s.size() > 1 ? ",\"" : "\"") + k + "\":" + v;
  return s + "}";
}

// `wrap` turns a payload into the whole action text along the path of variants.
void check_schema_node(const SchemaNode& n, const std::function<std::string(std::string)>& wrap, std::size_t& structs,
                       std::size_t& options) {
  // Every probe reads under kConfig, where unknown keys are refused, so the UnknownField checks
  // hold.
  const auto expect_read = [](const std::string& text, std::string_view want) {
    base::Arena arena;
    auto got = read_action_json(text, arena, kConfig);
    EXPECT_EQ(got ? std::string("ok") : std::string(error_name(got.error())), want) << text;
  };
  // Each variant recurses with a wrap that nests the payload under the variant name, so
  // {"a":{"b":payload}} builds up level by level. An unlisted name at each union must give
  // UnknownField.
  if (n.kind == "union") {
    for (const auto& v : n.members)
      check_schema_node(
          *v.schema,
          [&](std::string payload) {
            return wrap(object({{v.name, payload}}));
          },
          structs, options);
    expect_read(wrap(object({{"not_listed", "{}"}})), "UnknownField");
    return;
  }
  if (n.kind == "enum") {  // an enum payload
    for (const std::string& o : n.options) expect_read(wrap("\"" + o + "\""), "ok");
    options += n.options.size();
    return;
  }
  // Any other node reached here must be a struct.
  ASSERT_EQ(n.kind, "struct");
  ++structs;
  std::vector<std::pair<std::string, std::string>> required;
  for (const auto& f : n.members)
    if (f.required) required.emplace_back(f.name, sample(*f.schema));
  expect_read(wrap(object(required)), "ok");  // every field left out takes its default
  // Leaving out any single required field must give MissingField; no field marked required may be
  // missable.
  for (std::size_t i = 0; i < required.size(); ++i) {
    auto fewer = required;
    fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i));
    expect_read(wrap(object(fewer)), "MissingField");
  }
  // Adding each optional field alone must read; no field marked optional may be required.
  for (const auto& f : n.members) {
    if (f.required) continue;
    auto more = required;
    more.emplace_back(f.name, sample(*f.schema));
    expect_read(wrap(object(more)), "ok");
  }
  // Each option of every enum field must read in place of that field's sample value; the counts
  // feed the totals that the test checks.
  for (const auto& f : n.members) {
    if (f.schema->kind != "enum") continue;
    for (const std::string& o : f.schema->options) {
      auto with = required;
      std::erase_if(with, [&](const auto& m) { return m.first == f.name; });
      with.emplace_back(f.name, "\"" + o + "\"");
      expect_read(wrap(object(with)), "ok");
    }
    options += f.schema->options.size();
  }
  // One extra key after the required ones must give UnknownField.
  auto extra = required;
  extra.emplace_back("not_listed", "1");
  expect_read(wrap(object(extra)), "UnknownField");
}

// The schema must be one complete node. The walk must reach 38 structs and 925 enum options,
// counting the options of enum payloads and of enum fields.
TEST(JsonActionReader, ReadsExactlyWhatTheSchemaTextDescribes) {
  SchemaParser parser(action_schema());
  const auto root = parser.node();
  EXPECT_TRUE(parser.at_end());
  std::size_t structs = 0, options = 0;
  check_schema_node(
      *root, [](std::string payload) { return payload; }, structs, options);
  EXPECT_EQ(structs, 38u);
  EXPECT_EQ(options, 925u);
}

// With an arena built as (4096, 4096) and a 100000-byte window text, the read must end in
// OutOfMemory.
TEST(JsonActionReader, OutOfMemory) {
  base::Arena tiny(4096, 4096);
  std::string big = R"({"macos":{"command":"quit","window":")" + std::string(100000, 'w') + "\"}}";
  EXPECT_EQ(read_action_json(big, tiny, kConfig).error(), Error::OutOfMemory);
}

}  // namespace
}  // namespace keywren::action

namespace keywren::json {
namespace {

// The generic whole-document read, as reply readers use it: any described type at the top.
TEST(JsonReadDocument, AnyDescribedTypeAtTheTop) {
  // read_document takes a TypeDesc and a target object and returns an Error; the options {true,
  // false} let it skip the unknown key "extra".
  base::Arena arena;
  const action::TypeDesc& ucs = action::type_of<action::Ucs>();
  action::Ucs value;
  EXPECT_EQ(read_document(R"({"minimal":true,"language":"dutch"} )", ucs, &value, arena, {}), Error::None);
  EXPECT_TRUE(value.minimal);
  EXPECT_EQ(value.language, action::UcsLanguage::dutch);
  // Empty text gives UnexpectedToken here, while read_action_json gives UnexpectedEndOfInput for
  // the same text.
  EXPECT_EQ(read_document("", ucs, &value, arena, {}), Error::UnexpectedToken);  // no value at all
  EXPECT_EQ(read_document("  ", ucs, &value, arena, {}), Error::UnexpectedToken);
  EXPECT_EQ(read_document("{} {}", ucs, &value, arena, {}), Error::SyntaxError);
  EXPECT_EQ(read_document(R"({"extra":1})", ucs, &value, arena, {}), Error::UnknownField);
  EXPECT_EQ(read_document(R"({"extra":{"a":[]},"autocopy":true})", ucs, &value, arena, {true, false}), Error::None);
  EXPECT_TRUE(value.autocopy);
  EXPECT_FALSE(value.minimal);  // constructed afresh: nothing left from the earlier read
}

}  // namespace
}  // namespace keywren::json
