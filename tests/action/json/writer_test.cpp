// The JSON writer: its two layouts, escapes, buffers, and the described-value walk.
#include "action/json/writer.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "action/json/token_source.hpp"

namespace keywren::json {
namespace {

// Members appear in the order they are written. A member given an absent optional produces neither
// key nor value, and a present optional is written as its contained string.
TEST(JsonWriter, CompactDeclaredOrderAbsentOptionalsLeftOut) {
  Writer w;
  std::optional<std::string_view> absent;
  std::optional<std::string_view> present = "EMode_Slip";
  // Each call returns the writer itself, so one chained expression builds the whole document.
  w.begin_object()
      .member("session_path", "/tmp/a b")
      .member("missing", absent)
      .member("mode", present)
      .member("count", 3)
      .member("on", true)
      .key("list")
      .begin_array()
      .integer(-1)
      .unsigned_integer(18446744073709551615u)
      .number(0.5)
      .number_f32(0.1f)
      .null()
      .begin_object()
      .end_object()
      .end_array()
      .key("empty")
      .begin_array()
      .end_array()
      .end_object();
  EXPECT_EQ(w.error(), Error::None);
  // number_f32(0.1f) is written as "0.1" and not as the longer decimal of the float widened to
  // double. UINT64_MAX is written in full, without going through a signed type.
  EXPECT_EQ(w.text(), R"({"session_path":"/tmp/a b","mode":"EMode_Slip","count":3,"on":true,)"
                      R"("list":[-1,18446744073709551615,0.5,0.1,null,{}],"empty":[]})");
  base::Arena arena;
  // finish succeeds only on a complete document without errors, and its result holds the same
  // bytes as text().
  auto done = w.finish(arena);
  ASSERT_TRUE(done);
  EXPECT_EQ(*done, w.text());
  // The byte just past the end is read and expected to be '\0', so the finished text can also be
  // handed on as a C string.
  EXPECT_EQ(done->data()[done->size()], '\0');
}

// Each input is written as both a key and a value, so key and string escaping are checked
// together.
TEST(JsonWriter, EveryStringIsEscaped) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      // clang-format off
      {"plain", R"("plain")"},
      {"q\"uote\\back", R"("q\"uote\\back")"},
      {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
      {std::string("\x01\x1f\0", 3), R"("\u0001\u001f\u0000")"},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xF0\x9F\x98\x80\""},
      {"bad\xFFz", "\"bad\xEF\xBF\xBDz\""},         // not UTF-8: replacement character
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"cut\xE2\x82", "\"cut\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\",\"injected\":\"1", R"("\",\"injected\":\"1")"},
      // clang-format on
  };
  for (const Case& c : cases) {
    Writer w;
    w.begin_object().member(c.in, c.in).end_object();
    EXPECT_EQ(w.text(), "{" + c.out + ":" + c.out + "}");
    // whatever went in, the result is one well-formed JSON object with one member
    TokenSource src(w.text());
    EXPECT_EQ(src.next()->kind, TokenKind::ObjectBegin);
    EXPECT_EQ(src.next()->kind, TokenKind::String);
    EXPECT_EQ(src.next()->kind, TokenKind::String);
    EXPECT_EQ(src.next()->kind, TokenKind::ObjectEnd);
    EXPECT_EQ(src.next()->kind, TokenKind::End);
  }
}

// An object opened and closed with nothing in between is written as "{}".
TEST(JsonWriter, EmptyRequestAndFailures) {
  Writer empty;
  empty.begin_object().end_object();
  EXPECT_EQ(empty.text(), "{}");

  Writer inf;
  // Infinity is not a JSON number. The writer records InvalidNumber, and finish later returns that
  // same error.
  inf.begin_array().number(1.0 / 0.0).end_array();
  EXPECT_EQ(inf.error(), Error::InvalidNumber);
  base::Arena arena;
  EXPECT_EQ(inf.finish(arena).error(), Error::InvalidNumber);

  Writer open;
  open.begin_object();
  // finish on a document whose object was never closed fails with Unexpected instead of returning
  // partial text.
  EXPECT_EQ(open.finish(arena).error(), Error::Unexpected);
}

// The indented layout: every item on its own line, 4 spaces a level however deep, ": " after a
// key, empty containers on the line where they begin.
TEST(JsonWriter, IndentedLayout) {
  // Layout::Indented is chosen through the constructor, with NonUtf8::Replace given as well.
  Writer w(NonUtf8::Replace, Layout::Indented);
  w.begin_object().key("a").begin_array().end_array().key("b").begin_object().end_object();
  w.key("c").begin_array().integer(1).string("x").end_array().end_object();
  EXPECT_EQ(w.text(), "{\n    \"a\": [],\n    \"b\": {},\n    \"c\": [\n        1,\n        \"x\"\n    ]\n}");

  // At 40 levels the innermost null sits at 4 * 40 = 160 spaces. Each closing bracket returns to 4
  // * i spaces on its own line.
  constexpr int kLevels = 40;  // past any one-piece indentation
  Writer deep(NonUtf8::Replace, Layout::Indented);
  std::string want;
  for (int i = 0; i < kLevels; ++i) {
    deep.begin_array();
    want += "[\n" + std::string(4 * (i + 1), ' ');
  }
  deep.null();
  want += "null";
  for (int i = kLevels - 1; i >= 0; --i) {
    deep.end_array();
    want += "\n" + std::string(4 * i, ' ') + "]";
  }
  EXPECT_EQ(deep.text(), want);
}

// The same writer over an arena and over a caller's buffer; Copy leaves bytes that are not
// UTF-8 as they are, still escaping what would end the string.
TEST(JsonWriter, ArenaAndCallerBuffersAndCopiedBytes) {
  const std::string big(3000, 'x');
  base::Arena arena(4096);
  std::string_view kept;
  {
    // The writer allocates from the caller's arena and copies non-UTF-8 bytes unchanged instead of
    // replacing them.
    Writer w(arena, NonUtf8::Copy);
    w.begin_array().string("bad\xFF\"z").string(big).end_array();
    ASSERT_EQ(w.error(), Error::None);
    // The view points at arena memory, which the arena owns, so it is still read after the
    // writer's scope ends.
    kept = w.text();
  }
  // The 0xFF byte is copied raw while the quote after it is still escaped, so the string cannot
  // end early.
  EXPECT_EQ(kept, "[\"bad\xFF\\\"z\",\"" + big + "\"]");  // still there after the writer

  // Two 3000-byte strings need more than 6000 bytes. With this arena the writer is expected to
  // report OutOfMemory instead of producing output.
  base::Arena small(4096, 4096);
  Writer out_of_room(small);
  out_of_room.string(big).string(big);
  EXPECT_EQ(out_of_room.error(), Error::OutOfMemory);

  // An eight-byte caller buffer is used. "[12345]" takes seven bytes, and text() points straight
  // into the buffer.
  char buffer[8];
  Writer fits(buffer);
  fits.begin_array().integer(12345).end_array();
  EXPECT_EQ(fits.text(), "[12345]");
  EXPECT_EQ(fits.text().data(), buffer);
  Writer too_long(buffer);
  too_long.begin_array().integer(1234567).end_array();  // nine bytes
  // "[1234567]" needs nine bytes, one more than the buffer holds, so writing fails with
  // OutOfMemory.
  EXPECT_EQ(too_long.error(), Error::OutOfMemory);
}

}  // namespace
}  // namespace keywren::json

#include "action/json/action_json.hpp"

namespace keywren::json {
namespace {

// Described values written out read back equal, for every kind the descriptors have.
TEST(JsonWriter, DescribedValuesReadBackEqual) {
  const char* texts[] = {
      R"({"config":"Reload"})",
      R"({"ucs":{"language":"korean","minimal":true}})",
      R"({"macos":{"app":"Rx","command":"click_menu","menu_path":["File","Save \"As\"\n"],"window":"caf\u00e9"}})",
      R"({"macos":{"command":"quit","menu_path":[]}})",
      R"({"protools":{"edit":{"crossfade":{"fade_preset":null,"adjust_selection":-0.375}}}})",
      R"({"protools":{"edit":{"crossfade":{}}}})",
      R"({"protools":{"edit":{"crossfade":{"adjust_selection":"-inf"}}}})",
      R"({"protools":{"edit":{"between_markers":{"command":"Trim","adjust_selection":"inf","lane":[0,255]}}}})",
      R"({"protools":{"edit":{"hover_mode":{"key":"return_key"}}}})",
      R"({"protools":{"marker":{"quickmarker":{"number":4294967295,"color":"black","name":"x"}}}})",
      R"({"protools":{"menu":{"popup":{"id":"SHlb","path":["a"],"state":"off","timeout_ms":-5}}}})",
      R"({"protools":{"menu":{"dump_popup":{"id":"x","match_value":null}}}})",
      R"({"protools":{"menu":{"menu_bar":{"window":{"item":52}}}}})",
      R"({"soundminer":{"send_to_daw":{"daw":"None","spot_as_region":null,"reference_original":true}}})",
      R"({"soundminer":{"apple_event":{"id":"[\u0000]","param":true}}})",
      R"({"protools":{"prefs":{}}})",
  };
  for (const char* text : texts) {
    base::Arena arena;
    auto first = action::read_action_json(text, arena, {false, false});
    ASSERT_TRUE(first) << text << ": " << error_name(first.error());
    Writer w;
    // write_value walks the value as action_type() describes it, emitting each field in the
    // descriptor's order.
    write_value(w, action::action_type(), &*first);
    ASSERT_EQ(w.error(), Error::None);
    const std::string written(w.text());
    auto again = action::read_action_json(written, arena, {false, false});
    ASSERT_TRUE(again) << written << ": " << error_name(again.error());
    EXPECT_TRUE(action::values_equal(action::action_type(), &*first, &*again)) << text << " -> " << written;
  }
  base::Arena arena;
  // timeout_ms is absent from this input yet appears as 2000 in the output, so the value that was
  // read carries it. match_value is left out of both texts and is not written.
  auto a = action::read_action_json(R"({"protools":{"menu":{"dump_popup":{"id":"x"}}}})", arena, {false, false});
  Writer w;
  write_value(w, action::action_type(), &*a);
  // declared order, absent optionals left out
  EXPECT_EQ(w.text(), R"({"protools":{"menu":{"dump_popup":{"id":"x","timeout_ms":2000}}}})");
}

// Floats that are no JSON number, and signed zeros, come back with the same bits.
TEST(JsonWriter, FloatsReadBackWithTheirBits) {
  // Values that are not JSON numbers travel as strings such as "nan" and "-Infinity". Each must
  // come back bit for bit, which values_identical checks where values_equal could not.
  for (const char* value : {"\"nan\"", "\"-nan\"", "\"inf\"", "\"-Infinity\"", "-0", "0", "0.1"}) {
    const std::string text = std::string(R"({"protools":{"edit":{"crossfade":{"adjust_selection":)") + value + "}}}}";
    base::Arena arena;
    auto first = action::read_action_json(text, arena, {false, false});
    ASSERT_TRUE(first) << text;
    Writer w;
    write_value(w, action::action_type(), &*first);
    auto again = action::read_action_json(w.text(), arena, {false, false});
    ASSERT_TRUE(again) << w.text();
    EXPECT_TRUE(action::values_identical(action::action_type(), &*first, &*again)) << text << " -> " << w.text();
  }
  // NaN equals itself only bit for bit; -0 equals 0 only by value.
  base::Arena arena;
  auto nan = action::read_action_json(R"({"protools":{"edit":{"crossfade":{"adjust_selection":"nan"}}}})", arena, {});
  auto zero = action::read_action_json(R"({"protools":{"edit":{"crossfade":{"adjust_selection":0}}}})", arena, {});
  auto minus = action::read_action_json(R"({"protools":{"edit":{"crossfade":{"adjust_selection":-0}}}})", arena, {});
  ASSERT_TRUE(nan && zero && minus);
  // values_equal compares floats by value, so NaN is unequal to itself. values_identical compares
  // bits, so 0 and -0 differ in their sign bit.
  EXPECT_FALSE(action::values_equal(action::action_type(), &*nan, &*nan));
  EXPECT_TRUE(action::values_identical(action::action_type(), &*nan, &*nan));
  EXPECT_TRUE(action::values_equal(action::action_type(), &*zero, &*minus));
  EXPECT_FALSE(action::values_identical(action::action_type(), &*zero, &*minus));
}

}  // namespace
}  // namespace keywren::json
