// Reading config.json: tables of file text and the expected entries or error name.
#include "config/hotkey_json.hpp"

#include <gtest/gtest.h>

#include <string>

namespace keywren::config {
namespace {

struct Case {
  std::string text;
  // An error name, "ok", or "=" and a text that must read to equal entries.
  std::string want;
};

std::string outcome(const Result<std::span<const Hotkey>>& r) {
  return r ? std::string("ok") : std::string(error_name(r.error()));
}

// For each row, reads c.text into a fresh arena and checks c.want one of two ways. A want without
// a leading '=' is compared to outcome(). A want with '=' has its rest read as canonical text, and
// the two entry lists must match in size and entry by entry. For example, "=[{}]" requires exactly
// one entry equal to an entry with no members set.
void run(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    // One arena per row, shared by got and expected, so both spans stay valid until this iteration
    // ends.
    base::Arena arena;
    auto got = read_hotkeys_json(c.text, arena);
    // The empty() test keeps c.want[0] from indexing an empty string.
    if (c.want.empty() || c.want[0] != '=') {
      EXPECT_EQ(outcome(got), c.want) << c.text;
      continue;
    }
    const std::string canonical = c.want.substr(1);
    auto expected = read_hotkeys_json(canonical, arena);
    // ASSERT_* returns from run itself, so a failing row here or below also skips every later row
    // in the same table.
    ASSERT_TRUE(expected.has_value()) << "bad expectation " << c.want;
    ASSERT_TRUE(got.has_value()) << c.text << " -> " << error_name(got.error());
    // Sizes are checked first so the loop below never indexes past the shorter list.
    ASSERT_EQ(got->size(), expected->size()) << c.text;
    // Index i is paired only with index i, so the order of entries matters as well as their
    // values.
    for (std::size_t i = 0; i < got->size(); ++i)
      EXPECT_TRUE(action::values_equal(hotkey_type(), &(*got)[i], &(*expected)[i])) << c.text << " != " << c.want;
  }
}

// One entry object inside the list.
std::string entry(std::string_view members) { return "[{" + std::string(members) + "}]"; }

// The top level must be one array of objects, optionally followed by whitespace. Extra text or a
// second value gives SyntaxError, as do bytes before the opening bracket. Empty input, an object,
// null, or a non-object element gives UnexpectedToken. An unclosed list or member gives
// UnexpectedEndOfInput. A trailing comma in a list or an object is a SyntaxError.
TEST(JsonHotkeys, TheList) {
  run({
      {"[]", "ok"},
      {"[] \n\r\t ", "ok"},
      {"[]x", "SyntaxError"},
      {"[] []", "SyntaxError"},
      {"", "UnexpectedToken"},
      {"  ", "UnexpectedToken"},
      {"{}", "UnexpectedToken"},
      {"null", "UnexpectedToken"},
      {"[{},]", "SyntaxError"},
      {R"([{"name":"a",}])", "SyntaxError"},
      {"[{}", "UnexpectedEndOfInput"},
      {"[{\"name\":\"a\"}", "UnexpectedEndOfInput"},
      {"[{\"name\"", "UnexpectedEndOfInput"},
      {"[null]", "UnexpectedToken"},
      {"[[]]", "UnexpectedToken"},
      {"\xEF\xBB\xBF[]", "SyntaxError"},
      {R"([{},{"name":"b"}])", "ok"},
  });
  // Beyond outcome names, checks that an empty object yields an entry whose optional members are
  // all disengaged, and that "key":"a" reads to Code::a.
  base::Arena arena;
  auto two = read_hotkeys_json(R"([{},{"name":"b","key":"a"}])", arena);
  ASSERT_TRUE(two);
  ASSERT_EQ(two->size(), 2u);
  EXPECT_FALSE((*two)[0].name.has_value());
  EXPECT_FALSE((*two)[0].command.has_value());
  EXPECT_EQ((*two)[1].name, std::optional<std::string_view>("b"));
  EXPECT_EQ((*two)[1].key, std::optional(event_tap::keys::Code::a));
}

TEST(JsonHotkeys, EntryMembers) {
  run({
      {entry(R"("name":"a","name":"b")"), "DuplicateField"},
      {entry(R"("nmae":"a")"), "UnknownField"},
      {entry(R"("Name":"a")"), "UnknownField"},
      {entry(R"("name":null)"), "=[{}]"},
      {entry(R"("name":[104,105])"), R"(=[{"name":"hi"}])"},
      {entry(R"("name":"\u0068i")"), R"(=[{"name":"hi"}])"},
      {entry(R"("name":1)"), "UnexpectedToken"},
      {entry(R"("window":"Edit: ")"), "ok"},
      {entry(R"("command":null)"), "=[{}]"},
      {entry(R"("command":{"config":"Reload"})"), "ok"},
      {entry(R"("command":{"ucs":{"colour":1}})"), "UnknownField"},  // at every depth
      {entry(R"("command":{})"), "UnexpectedToken"},
  });
}

// A key's token text, number or string, is first looked up as a tag name and only then read as a
// number. For example, 5 matches the tag "5" (equal to 23), while "05" matches no tag and reads as
// the number 5, which equals "g". Numeric strings may carry '+' and '_' separators, so "3_6"
// equals 36 equals "return_key". Floats, exponents, "-0" and numbers with no tag (52, 65536) are
// InvalidEnumTag. Booleans, arrays and objects are UnexpectedToken.
TEST(JsonHotkeys, Keys) {
  run({
      {entry(R"("key":"return_key")"), R"(=[{"key":36}])"},
      {entry(R"("key":"36")"), R"(=[{"key":"return_key"}])"},
      {entry(R"("key":"+36")"), R"(=[{"key":"return_key"}])"},
      {entry(R"("key":"3_6")"), R"(=[{"key":"return_key"}])"},
      {entry(R"("key":null)"), "=[{}]"},
      {entry(R"("key":"return")"), "InvalidEnumTag"},
      {entry(R"("key":"Return")"), "InvalidEnumTag"},
      {entry(R"("key":"RETURN_KEY")"), "InvalidEnumTag"},
      {entry(R"("key":36.0)"), "InvalidEnumTag"},
      {entry(R"("key":3.6e1)"), "InvalidEnumTag"},
      {entry(R"("key":"36.0")"), "InvalidEnumTag"},
      {entry(R"("key":"-36")"), "InvalidEnumTag"},
      {entry(R"("key":52)"), "InvalidEnumTag"},
      {entry(R"("key":65536)"), "InvalidEnumTag"},
      {entry(R"("key":0)"), R"(=[{"key":"0"}])"},
      {entry(R"("key":"0")"), R"(=[{"key":29}])"},
      {entry(R"("key":"00")"), R"(=[{"key":"a"}])"},
      {entry(R"("key":"05")"), R"(=[{"key":"g"}])"},
      {entry(R"("key":5)"), R"(=[{"key":23}])"},
      {entry(R"("key":"-0")"), "InvalidEnumTag"},
      {entry(R"("key":"-00")"), R"(=[{"key":"a"}])"},
      {entry(R"("key":"section")"), R"(=[{"key":10}])"},
      {entry(R"("key":"\u0061")"), R"(=[{"key":"a"}])"},
      {entry(R"("key":"A")"), "InvalidEnumTag"},
      {entry(R"("key":true)"), "UnexpectedToken"},
      {entry(R"("key":[])"), "UnexpectedToken"},
      {entry(R"("key":{})"), "UnexpectedToken"},
  });
}

// Both members must be arrays, and a bare string is UnexpectedToken. Elements may be a tag, a
// number or a numeric string: 1 and "1" both read as "command", and for apps 1 and "2" read as the
// tags shown. Floats, exponents, -0, wrong case and numbers with no tag are InvalidEnumTag. null
// and true elements are UnexpectedToken.
TEST(JsonHotkeys, ModifiersAndApps) {
  run({
      {entry(R"("modifiers":null)"), "=[{}]"},
      {entry(R"("modifiers":["cmd",1,"1","hyper","hypr"])"), R"(=[{"modifiers":[0,"command","command",7,8]}])"},
      {entry(R"("modifiers":"cmd")"), "UnexpectedToken"},
      {entry(R"("modifiers":[1.0])"), "InvalidEnumTag"},
      {entry(R"("modifiers":[1e0])"), "InvalidEnumTag"},
      {entry(R"("modifiers":["Cmd"])"), "InvalidEnumTag"},
      {entry(R"("modifiers":[9])"), "InvalidEnumTag"},
      {entry(R"("modifiers":[null])"), "UnexpectedToken"},
      {entry(R"("apps":["Protools",1,"2"])"), R"(=[{"apps":[0,"Reaper","Soundminer"]}])"},
      {entry(R"("apps":["4",8])"), R"(=[{"apps":["Loomtag","None"]}])"},
      {entry(R"("apps":"Protools")"), "UnexpectedToken"},
      {entry(R"("apps":["ProTools"])"), "InvalidEnumTag"},
      {entry(R"("apps":["protools"])"), "InvalidEnumTag"},
      {entry(R"("apps":[9])"), "InvalidEnumTag"},
      {entry(R"("apps":[16])"), "InvalidEnumTag"},
      {entry(R"("apps":["9"])"), "InvalidEnumTag"},
      {entry(R"("apps":[1.0])"), "InvalidEnumTag"},
      {entry(R"("apps":[-0])"), "InvalidEnumTag"},
      {entry(R"("apps":[null])"), "UnexpectedToken"},
      {entry(R"("apps":[true])"), "UnexpectedToken"},
  });
  // The second, memberless entry is the contrast case for the presence checks below.
  base::Arena arena;
  auto lists = read_hotkeys_json(R"([{"modifiers":[],"apps":[]},{}])", arena);
  ASSERT_TRUE(lists);
  // an empty list is present, and differs from absent
  ASSERT_TRUE((*lists)[0].modifiers.has_value());
  EXPECT_TRUE((*lists)[0].modifiers->empty());
  ASSERT_TRUE((*lists)[0].apps.has_value());
  EXPECT_TRUE((*lists)[0].apps->empty());
  EXPECT_FALSE((*lists)[1].modifiers.has_value());
  EXPECT_FALSE((*lists)[1].apps.has_value());
}

// Both msg and note are required, and omitting either gives MissingField. channel, velocity and
// device may be null or omitted, and the first row shows explicit nulls equal omission. note must
// lie in 0..255 and may be an integer, a numeric string, or a float with no fractional part. So
// 6.4e1 reads as 64, 2.56e2 is Overflow, 60.5 is InvalidNumber, -1 is Overflow, and -0 and "-000"
// read as 0. A '_' at either end, a hex prefix or a dangling exponent is InvalidCharacter. msg
// takes "CC", 2 or "2", but not 2.0 or 3.
TEST(JsonHotkeys, Midi) {
  // Wraps the given members in a midi object inside a single entry, so midi("") yields an empty
  // midi object.
  const auto midi = [](std::string_view members) { return entry(R"("midi":{)" + std::string(members) + "}"); };
  run({
      // clang-format off
      {midi(R"("msg":"NoteOn","note":60)"), R"(=[{"midi":{"msg":1,"note":60,"channel":null,"velocity":null,"device":null}}])"},
      {midi(R"("note":60)"), "MissingField"},
      {midi(R"("msg":"NoteOn")"), "MissingField"},
      {midi(""), "MissingField"},
      {entry(R"("midi":null)"), "=[{}]"},
      {entry(R"("midi":[])"), "UnexpectedToken"},
      {midi(R"("msg":"NoteOn","note":"60")"), R"(=[{"midi":{"msg":"NoteOn","note":60}}])"},
      {midi(R"("msg":"NoteOn","note":60.0)"), R"(=[{"midi":{"msg":"NoteOn","note":60}}])"},
      {midi(R"("msg":"NoteOn","note":6e1)"), R"(=[{"midi":{"msg":"NoteOn","note":60}}])"},
      {midi(R"("msg":"NoteOn","note":"+6_0")"), R"(=[{"midi":{"msg":"NoteOn","note":60}}])"},
      {midi(R"("msg":"NoteOn","note":6.4e1)"), R"(=[{"midi":{"msg":"NoteOn","note":64}}])"},
      {midi(R"("msg":"NoteOn","note":"6_4")"), R"(=[{"midi":{"msg":"NoteOn","note":64}}])"},
      {midi(R"("msg":"NoteOn","note":"-0")"), R"(=[{"midi":{"msg":"NoteOn","note":0}}])"},
      {midi(R"("msg":"NoteOn","note":-0)"), R"(=[{"midi":{"msg":"NoteOn","note":0}}])"},
      {midi(R"("msg":"NoteOn","note":"-000")"), R"(=[{"midi":{"msg":"NoteOn","note":0}}])"},
      {midi(R"("msg":"NoteOn","note":255)"), "ok"},
      {midi(R"("msg":"NoteOn","note":256)"), "Overflow"},
      {midi(R"("msg":"NoteOn","note":-1)"), "Overflow"},
      {midi(R"("msg":"NoteOn","note":"-1")"), "Overflow"},
      {midi(R"("msg":"NoteOn","note":2.56e2)"), "Overflow"},
      {midi(R"("msg":"NoteOn","note":60.5)"), "InvalidNumber"},
      {midi(R"("msg":"NoteOn","note":"_64")"), "InvalidCharacter"},
      {midi(R"("msg":"NoteOn","note":"64_")"), "InvalidCharacter"},
      {midi(R"("msg":"NoteOn","note":"+_64")"), "InvalidCharacter"},
      {midi(R"("msg":"NoteOn","note":"0x40")"), "InvalidCharacter"},
      {midi(R"("msg":"NoteOn","note":"6e")"), "InvalidCharacter"},
      {midi(R"("msg":"NoteOn","note":null)"), "UnexpectedToken"},
      {midi(R"("msg":"NoteOn","note":true)"), "UnexpectedToken"},
      {midi(R"("msg":"NoteOn","note":1,"channel":null,"velocity":0,"device":"Pad")"), "ok"},
      {midi(R"("msg":"NoteOn","note":1,"channel":200)"), "ok"},
      {midi(R"("msg":"CC","note":1)"), R"(=[{"midi":{"msg":2,"note":1}}])"},
      {midi(R"("msg":"2","note":1)"), R"(=[{"midi":{"msg":"CC","note":1}}])"},
      {midi(R"("msg":2.0,"note":1)"), "InvalidEnumTag"},
      {midi(R"("msg":3,"note":1)"), "InvalidEnumTag"},
      {midi(R"("msg":"cc","note":1)"), "InvalidEnumTag"},
      {midi(R"("msg":"CC","msg":"CC","note":1)"), "DuplicateField"},
      {midi(R"("msg":"CC","note":1,"notes":1)"), "UnknownField"},
      {midi(R"("msg":"CC","note":1,"device":[80,97,100])"), R"(=[{"midi":{"msg":"CC","note":1,"device":"Pad"}}])"},
      // clang-format on
  });
}

// A multitap object needs items, which must be an array of objects. Each step must contain name,
// although its value may be null. Omitted root_menu and analyze take the defaults shown in the
// canonical row. Flags accept only JSON booleans, so 1 and "true" are UnexpectedToken. Unlike most
// members, root_menu rejects null. Unknown names are rejected inside a step's command object.
TEST(JsonHotkeys, Multitap) {
  // Builds one entry whose multitap object holds the given items text as is.
  const auto steps = [](std::string_view items) { return entry(R"("multitap":{"items":)" + std::string(items) + "}"); };
  run({
      // clang-format off
      {entry(R"("multitap":{})"), "MissingField"},
      {entry(R"("multitap":null)"), "=[{}]"},
      {steps("[]"), "ok"},
      {steps("null"), "UnexpectedToken"},
      {steps("{}"), "UnexpectedToken"},
      {steps("[null]"), "UnexpectedToken"},
      {steps(R"(["x"])"), "UnexpectedToken"},
      {steps(R"([{"name":null}])"), "ok"},
      {steps(R"([{}])"), "MissingField"},
      {steps(R"([{"name":"EQ3","root_menu":null}])"), "UnexpectedToken"},
      {steps(R"([{"name":"EQ3"}])"), R"(=[{"multitap":{"items":[{"name":"EQ3","root_menu":"AudioSuite","analyze":false}]}}])"},
      {steps(R"([{"name":"EQ3","analyze":1}])"), "UnexpectedToken"},
      {steps(R"([{"name":"EQ3","render":"true"}])"), "UnexpectedToken"},
      {steps(R"([{"name":"EQ3","command":null}])"), R"(=[{"multitap":{"items":[{"name":"EQ3"}]}}])"},
      {steps(R"([{"name":"EQ3","command":{"ucs":{"bogus":1}}}])"), "UnknownField"},
      {steps(R"([{"name":"EQ3","command":{"config":"Open"}},{"name":null,"close":true}])"), "ok"},
      {steps(R"([{"name":"EQ3","name":"EQ3"}])"), "DuplicateField"},
      {steps(R"([{"name":"EQ3","parent":"x"}])"), "UnknownField"},
      // clang-format on
  });
  base::Arena arena;
  const std::string text = R"([{"multitap":{"items":[{"name":"EQ3","parent_menu":"EQ"}]}}])";
  auto list = read_hotkeys_json(text, arena);
  ASSERT_TRUE(list);
  const TapItem& step = (*list)[0].multitap->items[0];
  ASSERT_TRUE(step.name.has_value());
  // the step's texts are NUL-terminated copies
  EXPECT_EQ(step.name->view(), "EQ3");
  // Index 3 is one past "EQ3", where the terminator must sit for callers using c_str().
  EXPECT_EQ(step.name->c_str()[3], '\0');
  // Checks only that the name's bytes do not lie inside text's buffer.
  EXPECT_FALSE(step.name->ptr >= text.data() && step.name->ptr < text.data() + text.size());
  // root_menu is read through view() directly rather than through an optional, so it always holds
  // a value, here the default.
  EXPECT_EQ(step.root_menu.view(), "AudioSuite");
  EXPECT_EQ(step.parent_menu->view(), "EQ");
}

// Calls the per-member readers directly on a TokenSource. read_apps_json and read_midi_json return
// a result holding an optional, so null reads as success with no value.
TEST(JsonHotkeys, MemberReadersByHand) {
  base::Arena arena;
  {
    // The reader succeeds with " null" still unread, so it does not require the end of input after
    // its value.
    json::TokenSource src(R"(["Protools",1,"2"] null)");
    auto apps = read_apps_json(src, arena, kConfigJsonOptions);
    ASSERT_TRUE(apps && apps->has_value());
    ASSERT_EQ((*apps)->size(), 3u);
    EXPECT_EQ((**apps)[2], App::Soundminer);
  }
  {
    json::TokenSource src("null");
    auto midi = read_midi_json(src, arena, kConfigJsonOptions);
    ASSERT_TRUE(midi);
    EXPECT_FALSE(midi->has_value());
  }
  struct EnumCase {
    std::string text;
    std::string want;  // value or error name
  };
  // A bare JSON number follows the same tag-first rule as in Keys: 1 reads as 18, while 10 and 36
  // read as themselves.
  const EnumCase keys[] = {{"\"return_key\"", "36"},
                           {"36", "36"},
                           {"1", "18"},
                           {"10", "10"},
                           {"200", "InvalidEnumTag"},
                           {"null", "UnexpectedToken"},
                           {"[]", "UnexpectedToken"}};
  for (const EnumCase& c : keys) {
    json::TokenSource src(c.text);
    auto k = read_key_json(src);
    // Prints a success as the enum's integer value, so one table can mix values and error names.
    EXPECT_EQ(k ? std::to_string(static_cast<int>(*k)) : std::string(error_name(k.error())), c.want) << c.text;
  }
  // The single-app reader agrees with the list rows: tags 0 through 8 only, with -0, floats and
  // wrong case rejected.
  const EnumCase apps[] = {{"\"Protools\"", "0"},
                           {"0", "0"},
                           {"\"0\"", "0"},
                           {"8", "8"},
                           {"9", "InvalidEnumTag"},
                           {"\"protools\"", "InvalidEnumTag"},
                           {"-0", "InvalidEnumTag"},
                           {"1.0", "InvalidEnumTag"},
                           {"true", "UnexpectedToken"},
                           {"null", "UnexpectedToken"},
                           {"{}", "UnexpectedToken"}};
  for (const EnumCase& c : apps) {
    json::TokenSource src(c.text);
    auto a = read_app_json(src);
    EXPECT_EQ(a ? std::to_string(static_cast<int>(*a)) : std::string(error_name(a.error())), c.want) << c.text;
  }
  // The message reader accepts the tag text on its own, outside any midi object.
  json::TokenSource msg("\"CC\"");
  EXPECT_EQ(read_midi_message_json(msg).value(), MidiMessage::CC);
}

// Escape-free texts are slices of the file text and stay valid only while that text lives. Texts
// that contain escapes are stored elsewhere.
TEST(JsonHotkeys, PlainTextsReferIntoTheFileText) {
  base::Arena arena;
  const std::string text = R"([{"name":"Spot","window":"Edit\t"}])";
  auto list = read_hotkeys_json(text, arena);
  ASSERT_TRUE(list);
  const std::string_view name = *(*list)[0].name;
  EXPECT_TRUE(name.data() >= text.data() && name.data() < text.data() + text.size());
  const std::string_view window = *(*list)[0].window;
  EXPECT_EQ(window, "Edit\t");
  // The escape "\t" is two characters in the source but one tab in the value, so window cannot be
  // a slice of text.
  EXPECT_FALSE(window.data() >= text.data() && window.data() < text.data() + text.size());
}

}  // namespace
}  // namespace keywren::config
