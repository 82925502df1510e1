// The ZON notation: which texts are values, and what they lower to.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "action/zon/typing.hpp"
#include "action/zon/zon.hpp"

namespace keywren::zon {
namespace {

using namespace std::string_literals;

// Keeps its own copy of the text: nodes may refer into it.
struct Parsed {
  // The text is stored in the struct, so any node that points into it stays valid as long as the
  // Parsed object does.
  std::string text;
  base::Arena arena;
  // node starts out as a failure holding Error::None, and the constructor replaces it with the
  // real parse result.
  Result<Node> node = fail(Error::None);
  Diagnostic diag;
  // On failure, parse fills `diag`, whose offset the diagnostic tests check.
  explicit Parsed(std::string_view t) : text(t) { node = parse(text, arena, &diag); }
};

// ---- texts the notation refuses as a whole ----

struct RefusedCase {
  // why is a label streamed into failure messages so a failing row can be identified.
  const char* why;
  std::string text;
};

class Refused : public ::testing::TestWithParam<RefusedCase> {};

// Every refusal must be reported as ParseZon and never as another error code.
TEST_P(Refused, IsParseZon) {
  Parsed p(GetParam().text);
  ASSERT_FALSE(p.node.has_value()) << GetParam().why;
  EXPECT_EQ(p.node.error(), Error::ParseZon) << GetParam().why;
}

// Rows use std::string with the `s` suffix so that embedded zero bytes survive. A byte-order mark
// is allowed only once and only at the very start. Comments alone are not a value. Doc comments,
// keywords, operators and type names are refused. `-0` is refused as an integer, though `-0.0` is
// accepted elsewhere. Duplicate fields are compared by decoded name, so `.@"name"` clashes with
// `.name`. A multi-line string must end its line before the comma. Number prefixes must be
// lowercase, and an underscore may stand only between digits.
INSTANTIATE_TEST_SUITE_P(
    Notation, Refused,
    ::testing::Values(
        // clang-format off
        RefusedCase{"empty text", ""}, RefusedCase{"only whitespace", " \n\t\r "},
        RefusedCase{"only a comment", "// nothing\n"},
        RefusedCase{"two values", "1 2"}, RefusedCase{"value then junk", ".{} x"},
        RefusedCase{"zero byte", "\"a\0b\""s}, RefusedCase{"zero byte between tokens", ".{}\0"s},
        RefusedCase{"byte-order mark between tokens", ".{ \xEF\xBB\xBF }"},
        RefusedCase{"byte-order mark twice", "\xEF\xBB\xBF\xEF\xBB\xBF.{}"},
        RefusedCase{"high byte outside a literal", ".{ \xC3\xA9 }"},
        RefusedCase{"doc comment", "/// doc\n.{}"}, RefusedCase{"doc comment at end", ".{} ///"},
        RefusedCase{"container doc comment", "//! doc\n.{}"},
        RefusedCase{"control byte in comment", "// a\x01 b\n.{}"},
        RefusedCase{"DEL in comment", "// a\x7f\n.{}"},
        RefusedCase{"lone CR in comment", "// a\rb\n.{}"},
        // clang-format on
        // words and operators
        // clang-format off
        RefusedCase{"bare name", "foo"}, RefusedCase{"bare keyword", "if"},
        RefusedCase{"keyword as enum literal", ".while"},
        RefusedCase{"keyword as field name", ".{ .if = 1 }"},
        RefusedCase{"type name before literal", "Foo{}"},
        RefusedCase{"type name before dot literal", "Foo.{}"},
        RefusedCase{"bare braces", "{}"}, RefusedCase{"parenthesised", "(1)"},
        RefusedCase{"builtin call", "@import(\"x\")"},
        RefusedCase{"quoted identifier as value", "@\"x\""},
        RefusedCase{"empty quoted name", ".@\"\""},
        RefusedCase{"quoted name with zero byte", ".@\"a\\x00\""},
        RefusedCase{"field access", "a.b"}, RefusedCase{"address of", "&1"},
        RefusedCase{"logical not", "!true"}, RefusedCase{"bit not", "~1"},
        RefusedCase{"plus sign", "+1"}, RefusedCase{"addition", "1 + 2"},
        RefusedCase{"wrapping negation", "-%1"}, RefusedCase{"double negation", "--1"},
        RefusedCase{"negated name", "-foo"}, RefusedCase{"negated nan", "-nan"},
        RefusedCase{"negated literal", "-.{}"}, RefusedCase{"negated char", "-'a'"},
        RefusedCase{"negative zero integer", "-0"}, RefusedCase{"negative hex zero", "-0x0"},
        RefusedCase{"negative binary zero", "-0b0"},
        RefusedCase{"error value", "error.Foo"}, RefusedCase{"dot question", ".?"},
        RefusedCase{"dot star", ".*"}, RefusedCase{"and operator", "true and false"},
        RefusedCase{"index", ".{1}[0]"},
        // clang-format on
        // literals
        // clang-format off
        RefusedCase{"unclosed literal", ".{ 1, 2"}, RefusedCase{"lone comma", ".{,}"},
        RefusedCase{"double comma", ".{ 1,, 2 }"}, RefusedCase{"missing comma", ".{ 1 2 }"},
        RefusedCase{"field then value", ".{ .a = 1, 2 }"},
        RefusedCase{"value then field", ".{ 1, .a = 2 }"},
        RefusedCase{"enum then field", ".{ .a, .b = 2 }"},
        RefusedCase{"field without value", ".{ .a = }"},
        RefusedCase{"duplicate field", ".{ .name = 1, .name = 2 }"},
        RefusedCase{"duplicate field quoted", ".{ .name = 1, .@\"name\" = 2 }"},
        RefusedCase{"duplicate unknown field", ".{ .zz = 1, .a = 0, .zz = 2 }"},
        RefusedCase{"dot without name", ". = 1"}, RefusedCase{"dot digit", ".1"},
        // clang-format on
        // strings and characters
        // clang-format off
        RefusedCase{"raw tab in string", "\"a\tb\""}, RefusedCase{"raw newline in string", "\"a\nb\""},
        RefusedCase{"raw CR in string", "\"a\rb\""}, RefusedCase{"DEL in string", "\"a\x7f\""},
        RefusedCase{"unterminated string", "\"abc"}, RefusedCase{"unknown escape", "\"\\q\""},
        RefusedCase{"short hex escape", "\"\\x4\""}, RefusedCase{"bad hex escape", "\"\\xg0\""},
        RefusedCase{"empty unicode escape", "\"\\u{}\""},
        RefusedCase{"unicode escape too big", "\"\\u{110000}\""},
        RefusedCase{"unicode surrogate", "\"\\u{D800}\""},
        RefusedCase{"unicode without braces", "\"\\u0041\""},
        RefusedCase{"unclosed unicode escape", "\"\\u{41\""},
        RefusedCase{"empty char", "''"}, RefusedCase{"two chars", "'ab'"},
        RefusedCase{"raw tab char", "'\t'"}, RefusedCase{"unterminated char", "'a"},
        RefusedCase{"bad utf8 char", "'\xC3'"}, RefusedCase{"overlong utf8 char", "'\xC0\xAF'"},
        RefusedCase{"surrogate utf8 char", "'\xED\xA0\x80'"},
        RefusedCase{"utf8 char above U+10FFFF", "'\xF4\x90\x80\x80'"},
        RefusedCase{"utf8 char cut short", "'\xE2\x82"},
        RefusedCase{"single backslash", "\\ line"},
        RefusedCase{"control in multiline", "\\\\a\x01b\n"},
        RefusedCase{"lone CR in multiline", "\\\\a\rb\n"},
        RefusedCase{"multiline comma on same line",
                    ".{ .a = \\\\text,\n .b = 1 }"},
        // clang-format on
        // numbers
        // clang-format off
        RefusedCase{"leading zero", "007"}, RefusedCase{"zero underscore", "0_7"},
        RefusedCase{"double zero", "00"}, RefusedCase{"upper hex prefix", "0X1F"},
        RefusedCase{"upper octal prefix", "0O17"}, RefusedCase{"upper binary prefix", "0B1"},
        RefusedCase{"prefix alone", "0x"}, RefusedCase{"underscore after prefix", "0x_1"},
        RefusedCase{"double underscore", "1__0"}, RefusedCase{"trailing underscore", "1_"},
        RefusedCase{"underscore before point", "1_.5"}, RefusedCase{"underscore after point", "1._5"},
        RefusedCase{"underscore before exponent", "1_e5"},
        RefusedCase{"underscore after exponent", "1e_5"},
        RefusedCase{"underscore after sign", "1e+_5"}, RefusedCase{"digit out of base", "0b102"},
        RefusedCase{"octal digit", "0o8"}, RefusedCase{"decimal letter", "12a"},
        RefusedCase{"binary float", "0b1.0"}, RefusedCase{"octal float", "0o1.0"},
        RefusedCase{"two points", "1.2.3"}, RefusedCase{"point after exponent", "1e5.5"},
        RefusedCase{"two exponents", "1e5e5"}, RefusedCase{"trailing point", "1."},
        RefusedCase{"trailing exponent", "1e"}, RefusedCase{"trailing sign", "1e+"},
        RefusedCase{"leading point", ".5"}, RefusedCase{"hex exponent e", "0x1e+2"},
        RefusedCase{"decimal exponent p", "1p3"}, RefusedCase{"hex exponent hex digit", "0x1p1F"},
        // clang-format on
        RefusedCase{"prefix then exponent", "0xp1"}, RefusedCase{"sign without exponent", "1+2"}));

// Nesting is bounded: deep texts are refused instead of exhausting the stack.
TEST(Notation, DepthIsBounded) {
  // nested(d) wraps the number 1 in d levels of `.{` ... `}`. For example, nested(2) is `.{.{1}}`.
  auto nested = [](unsigned depth) {
    std::string s;
    for (unsigned i = 0; i < depth; ++i) s += ".{";
    s += "1";
    for (unsigned i = 0; i < depth; ++i) s += "}";
    return s;
  };
  // Exactly kMaxDepth levels are accepted and one more is refused. A million levels also fails
  // cleanly with ParseZon.
  EXPECT_TRUE(Parsed(nested(kMaxDepth)).node.has_value());
  Parsed deep(nested(kMaxDepth + 1));
  ASSERT_FALSE(deep.node.has_value());
  EXPECT_EQ(deep.node.error(), Error::ParseZon);
  Parsed very_deep(nested(1'000'000));
  ASSERT_FALSE(very_deep.node.has_value());
  EXPECT_EQ(very_deep.node.error(), Error::ParseZon);
}

// The offset is the byte index where the refused token starts.
TEST(Notation, DiagnosticPointsAtFirstRefusal) {
  Parsed p(".{\n  .a = 1,\n  .b = 0X2,\n}");
  ASSERT_FALSE(p.node.has_value());
  // For `0X2` the offset is the first byte after `.b = `.
  EXPECT_EQ(p.diag.offset, std::string_view(".{\n  .a = 1,\n  .b = ").size());
  Parsed dup(".{ .a = 1, .a = 2 }");
  // In `.{ .a = 1, .a = 2 }` byte 12 is the `a` of the second field. The offset points at the
  // repeated name, not at its dot.
  EXPECT_EQ(dup.diag.offset, 12u);
}

// ---- accepted values ----

TEST(Notation, Words) {
  // `- inf` shows that a minus may stand apart from its operand. inf and nan are float words, and
  // the sign is kept as the node's negative flag.
  Parsed t("true"), f("false"), n("null"), inf("inf"), ninf("- inf"), nan("nan");
  ASSERT_TRUE(t.node && f.node && n.node && inf.node && ninf.node && nan.node);
  EXPECT_EQ(t.node->kind, Kind::Bool);
  EXPECT_TRUE(t.node->boolean);
  EXPECT_FALSE(f.node->boolean);
  EXPECT_EQ(n.node->kind, Kind::Null);
  EXPECT_EQ(inf.node->kind, Kind::Float);
  EXPECT_EQ(inf.node->fclass, FloatClass::Inf);
  EXPECT_TRUE(ninf.node->negative);
  EXPECT_EQ(nan.node->fclass, FloatClass::Nan);
}

// A text and the signed 64-bit value it must lower to.
struct IntCase {
  const char* text;
  std::int64_t value;
};

class Integers : public ::testing::TestWithParam<IntCase> {};

// to_sized_integer(node, 64, true) lowers any numeric node into a signed 64-bit value. This
// includes integers, chars and floats with a whole value.
TEST_P(Integers, LowerToTheirValue) {
  Parsed p(GetParam().text);
  ASSERT_TRUE(p.node.has_value()) << GetParam().text;
  Result<std::int64_t> v = to_sized_integer(*p.node, 64, true);
  ASSERT_TRUE(v.has_value()) << GetParam().text;
  EXPECT_EQ(*v, GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Notation, Integers,
    ::testing::Values(IntCase{"0", 0}, IntCase{"42", 42}, IntCase{"1_000", 1000},
                      // clang-format off
                      IntCase{"0xFF", 255}, IntCase{"0xff", 255}, IntCase{"0x1_F", 31},
                      IntCase{"0o17", 15}, IntCase{"0b1010", 10}, IntCase{"0x10", 16},
                      IntCase{"-5", -5}, IntCase{"- 5", -5}, IntCase{"-// c\n5", -5},
                      IntCase{"-0x80", -128}, IntCase{"9223372036854775807", INT64_MAX},
                      IntCase{"-9223372036854775808", INT64_MIN}, IntCase{"'A'", 65},
                      IntCase{"'\\x41'", 65}, IntCase{"'\\n'", 10}, IntCase{"'\\''", 39},
                      IntCase{"'\\u{1F600}'", 0x1F600}, IntCase{"'\xC3\xA9'", 0xE9},
                      IntCase{"'\xF0\x9F\x98\x80'", 0x1F600}, IntCase{"'\xE2\x82\xAC'", 0x20AC}, IntCase{"'\"'", 34},
                      IntCase{"64.0", 64}, IntCase{"6.4e1", 64}, IntCase{"6400e-2", 64},
                      IntCase{"0x1.8p3", 12}, IntCase{"0x40.0", 64}, IntCase{"0x.8p1", 1},
                      IntCase{"1.e2", 100}, IntCase{"1E2", 100}, IntCase{"1e+2", 100},
                      IntCase{"1_0.0_0e0_1", 100}, IntCase{"-0.0", 0}, IntCase{"0e5", 0},
                      IntCase{"\xEF\xBB\xBF 7", 7}, IntCase{"// lead\n7 // trail", 7},
                      IntCase{"//// four slashes\n7", 7}, IntCase{"7 ////", 7},
                      // clang-format on
                      IntCase{"// tab\tok and \xC3\xA9\r\n7", 7}));

// 2^64 − 1 still fits in the node's integer form, so it is not marked huge. As an f32 it rounds to
// 2^64, which is 18446744073709551616.
TEST(Notation, IntegersOfAnySize) {
  Parsed u64max("0xFFFF_FFFF_FFFF_FFFF");
  ASSERT_TRUE(u64max.node.has_value());
  EXPECT_FALSE(u64max.node->huge);
  EXPECT_EQ(*to_f32(*u64max.node), 18446744073709551616.0f);
  // This is a 1 followed by a hundred binary zeros, that is 2^100. It is marked huge but still
  // converts exactly to f32.
  Parsed wide("0b1" + std::string(100, '0'));  // 2^100, read as a float exactly
  ASSERT_TRUE(wide.node.has_value());
  EXPECT_TRUE(wide.node->huge);
  EXPECT_EQ(*to_f32(*wide.node), 0x1p100f);
  // -0o2 followed by forty octal zeros is −2 × 8^40 = −2^121.
  EXPECT_EQ(*to_f32(*Parsed("-0o2" + std::string(40, '0')).node), -0x1p121f);
  EXPECT_FALSE(to_sized_integer(*wide.node, 64, true).has_value());
  // This value is larger than any f32, so it becomes infinity as a float and fails as a 64-bit
  // integer.
  Parsed bigger("340282366920938463463374607431768211456123");
  ASSERT_TRUE(bigger.node.has_value());
  EXPECT_TRUE(bigger.node->huge);
  EXPECT_FALSE(to_sized_integer(*bigger.node, 64, true).has_value());
  EXPECT_EQ(*to_f32(*bigger.node), INFINITY);
  // The negative huge value fails with ParseZon rather than some other code.
  EXPECT_EQ(to_sized_integer(*Parsed("-340282366920938463463374607431768211456123").node, 64, true).error(),
            Error::ParseZon);
}

TEST(Notation, Floats) {
  // The lambda reports a parse failure through EXPECT and then returns that failure instead of
  // converting.
  auto f32 = [](const std::string& text) {
    Parsed p(text);
    EXPECT_TRUE(p.node.has_value()) << text;
    return p.node ? to_f32(*p.node) : fail(p.node.error());
  };
  EXPECT_EQ(*f32("1.5"), 1.5f);
  EXPECT_EQ(*f32("1e3"), 1000.0f);
  EXPECT_EQ(*f32("1.5e-3"), 1.5e-3f);
  EXPECT_EQ(*f32("0x1.8p3"), 12.0f);
  EXPECT_EQ(*f32("2"), 2.0f);
  EXPECT_EQ(*f32("'A'"), 65.0f);
  EXPECT_EQ(*f32("-inf"), -INFINITY);
  EXPECT_TRUE(std::isnan(*f32("nan")));
  EXPECT_EQ(*f32("1e999"), INFINITY);
  EXPECT_EQ(*f32("-1e999"), -INFINITY);
  Result<float> nz = f32("-0.0");
  EXPECT_EQ(*nz, 0.0f);
  EXPECT_TRUE(std::signbit(*nz));
  EXPECT_EQ(*f32("0.1"), 0.1f);
  // Held at 128 bits first, then rounded to the field: 1 + 2^-24 + 2^-120 is 1 + 2^-24 at
  // 128 bits, halfway between two floats, so it rounds to the even one.
  EXPECT_EQ(*f32("0x1.000001" + std::string(23, '0') + "1p0"), 1.0f);
  // With 20 zeros the final hex 1 sits at 2^-108, which survives at 128 bits. The value is then
  // above halfway, so it rounds up to 1 + 2^-23.
  EXPECT_EQ(*f32("0x1.000001" + std::string(20, '0') + "1p0"), 1.0f + 0x1p-23f);
  // 16777217 is 2^24 + 1, halfway between 2^24 and 2^24 + 2, so it rounds to the even one, 2^24.
  EXPECT_EQ(*f32("16777217"), 16777216.0f);
}

TEST(Notation, FloatsAsIntegers) {
  // The conversion target is an unsigned 32-bit integer. A float is accepted only when its value
  // is exactly whole and in range.
  auto as_u32 = [](const char* text) {
    Parsed p(text);
    EXPECT_TRUE(p.node.has_value()) << text;
    return p.node ? to_sized_integer(*p.node, 32, false) : fail(p.node.error());
  };
  EXPECT_EQ(*as_u32("4294967295.0"), 4294967295);
  EXPECT_EQ(as_u32("4294967296.0").error(), Error::ParseZon);
  EXPECT_EQ(as_u32("64.5").error(), Error::ParseZon);
  // 0.5e1 is exactly 5 and is accepted. 0.25e1 is 2.5 and is refused.
  EXPECT_EQ(as_u32("0.5e1").value(), 5);
  EXPECT_EQ(as_u32("0.25e1").error(), Error::ParseZon);
  // 1e-400 is a nonzero fraction at 128 bits, so it is refused. Compare 1e-5000 below, which is
  // lost entirely.
  EXPECT_EQ(as_u32("1e-400").error(), Error::ParseZon);
  EXPECT_EQ(as_u32("1e400").error(), Error::ParseZon);
  EXPECT_EQ(as_u32("inf").error(), Error::ParseZon);
  EXPECT_EQ(as_u32("nan").error(), Error::ParseZon);
  EXPECT_EQ(as_u32("-1").error(), Error::ParseZon);
  EXPECT_EQ(as_u32("-1.0").error(), Error::ParseZon);
  // 0x1.4p2 is 1.25 × 4 = 5. 0x8p-3 is 8 / 8 = 1. The long hex mantissa is 2^132, and 2^132 ×
  // 2^-120 = 4096.
  EXPECT_EQ(as_u32("0x1.4p2").value(), 5);
  EXPECT_EQ(as_u32("0x1.2p2").error(), Error::ParseZon);  // 4.5
  EXPECT_EQ(as_u32("0x8p-3").value(), 1);
  EXPECT_EQ(as_u32("0x1000000000000000000000000000000000p-120").value(), 4096);
  EXPECT_EQ(as_u32("1000000000000000000000000000000000000000000e-40").value(), 100);
  // A float is held at 128 bits before typing: a fraction too small for that precision is
  // gone, and so is a value below its smallest step.
  EXPECT_EQ(as_u32("0.99999999999999999999999999999999999999").value(), 1);
  // 64 + 1e-35 rounds to exactly 64 at 128 bits, while 64 + 1e-31 keeps its fraction and is
  // refused.
  EXPECT_EQ(as_u32("64.00000000000000000000000000000000001").value(), 64);
  EXPECT_EQ(as_u32("64.0000000000000000000000000000001").error(), Error::ParseZon);
  // Values below the smallest 128-bit step become zero, and a minus sign does not stop that.
  EXPECT_EQ(as_u32("1e-5000").value(), 0);
  EXPECT_EQ(as_u32("-1e-5000").value(), 0);
  // 0x1p-16496 becomes zero, while 0x1p-16494 is still a nonzero fraction. The smallest step lies
  // between the two.
  EXPECT_EQ(as_u32("0x1p-16496").value(), 0);
  EXPECT_EQ(as_u32("0x1p-16494").error(), Error::ParseZon);
}

// why labels the row, text is the ZON source, and bytes are the decoded result, which may contain
// zero bytes.
struct TextCase {
  const char* why;
  std::string text;
  std::string bytes;
};

class Strings : public ::testing::TestWithParam<TextCase> {};

// to_text decodes into the arena `out`, separate from the parse arena.
TEST_P(Strings, DecodeToTheirBytes) {
  Parsed p(GetParam().text);
  ASSERT_TRUE(p.node.has_value()) << GetParam().why;
  base::Arena out;
  Result<std::string_view> t = to_text(*p.node, out);
  ASSERT_TRUE(t.has_value()) << GetParam().why;
  EXPECT_EQ(std::string(*t), GetParam().bytes) << GetParam().why;
  // The decoded text is zero-terminated one byte past its size.
  EXPECT_EQ(t->data()[t->size()], '\0');
}

// Raw high bytes inside a string are not validated. A list of bytes may mix integers, chars, hex
// and whole floats. Multi-line lines join with `\n`, and a CR before the newline is dropped.
// Escapes are not processed in a multi-line string. A comma is kept when no field follows.
INSTANTIATE_TEST_SUITE_P(
    Notation, Strings,
    ::testing::Values(
        // clang-format off
        TextCase{"plain", "\"abc\"", "abc"}, TextCase{"empty string", "\"\"", ""},
        TextCase{"simple escapes", R"("\n\r\t\\\'\"")", "\n\r\t\\'\""},
        TextCase{"hex escape", R"("\x41\x7a\xFF")", "Az\xFF"},
        TextCase{"hex escape zero", R"("a\x00b")", "a\0b"s},
        TextCase{"unicode escape", R"("\u{41}\u{e9}\u{20AC}\u{1F600}")",
                 "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        TextCase{"unicode escape with leading zeros", R"("\u{000041}")", "A"},
        TextCase{"raw high bytes unchecked", "\"\xFF\xC3\"", "\xFF\xC3"},
        TextCase{"byte-order mark inside string", "\"\xEF\xBB\xBF\"", "\xEF\xBB\xBF"},
        TextCase{"empty literal", ".{}", ""},
        TextCase{"list of bytes", ".{ 104, 'i', 0x21, 33.0 }", "hi!!"},
        TextCase{"multi-line one line", "\\\\hello \"world\" \\n", "hello \"world\" \\n"},
        TextCase{"multi-line joined", "\\\\one\n  \\\\two\r\n\\\\three", "one\ntwo\nthree"},
        TextCase{"multi-line with comments between", "\\\\a\n// note\n\\\\b\n", "a\nb"},
        TextCase{"multi-line empty lines", "\\\\\n\\\\\n", "\n"},
        TextCase{"multi-line tab and high bytes", "\\\\a\tb\xC3\xA9", "a\tb\xC3\xA9"},
        // clang-format on
        TextCase{"multi-line keeps comma", "\\\\a, b", "a, b"}));

// to_text refuses chars, numbers, enums, null and bools. It also refuses lists holding out-of-byte
// values, fractions, strings or fields.
TEST(Notation, TextsRefuseOtherKinds) {
  base::Arena out;
  for (const char* text :
       {"'h'", "104", ".hi", "null", "true", ".{ 256 }", ".{ -1 }", ".{ \"a\" }", ".{ 1.5 }", ".{ .a = 1 }"}) {
    Parsed p(text);
    ASSERT_TRUE(p.node.has_value()) << text;
    Result<std::string_view> t = to_text(*p.node, out);
    ASSERT_FALSE(t.has_value()) << text;
    EXPECT_EQ(t.error(), Error::ParseZon) << text;
  }
}

// `.{}` is its own Kind::Empty and is neither a list nor a record.
TEST(Notation, Literals) {
  Parsed empty(".{}");
  ASSERT_TRUE(empty.node.has_value());
  EXPECT_EQ(empty.node->kind, Kind::Empty);

  Parsed list(".{ 1, .two, \"three\", .{}, }");
  ASSERT_TRUE(list.node.has_value());
  ASSERT_EQ(list.node->kind, Kind::List);
  ASSERT_EQ(list.node->count, 4u);
  EXPECT_EQ(list.node->list()[1].kind, Kind::Enum);
  EXPECT_EQ(list.node->list()[1].str(), "two");
  EXPECT_EQ(list.node->list()[3].kind, Kind::Empty);

  // The trailing comma adds no element, so the list has one element.
  Parsed one(".{ .{} , }");
  ASSERT_TRUE(one.node.has_value());
  ASSERT_EQ(one.node->kind, Kind::List);
  EXPECT_EQ(one.node->count, 1u);

  // Quoted field names are decoded, so `.@"\x41"` is stored as the name "A".
  Parsed rec(".{ .a = 1, .@\"b c\" = .{ .x = true }, .@\"\\x41\" = -2 }");
  ASSERT_TRUE(rec.node.has_value());
  ASSERT_EQ(rec.node->kind, Kind::Record);
  ASSERT_EQ(rec.node->count, 3u);
  EXPECT_EQ(rec.node->record()[0].name(), "a");
  EXPECT_EQ(rec.node->record()[1].name(), "b c");
  EXPECT_EQ(rec.node->record()[1].value.kind, Kind::Record);
  EXPECT_EQ(rec.node->record()[2].name(), "A");
  EXPECT_TRUE(rec.node->record()[2].value.negative);

  Parsed spaced(". { . a = 1 }");  // tokens may stand apart
  ASSERT_TRUE(spaced.node.has_value());
  EXPECT_EQ(spaced.node->record()[0].name(), "a");

  Parsed key(".@\"1\"");
  ASSERT_TRUE(key.node.has_value());
  EXPECT_EQ(key.node->kind, Kind::Enum);
  EXPECT_EQ(key.node->str(), "1");

  // Words such as true, null, inf and nan, and `_`, are accepted as field and enum names after a
  // dot.
  Parsed word_names(".{ .true = .null, .inf = .nan, ._ = 0 }");
  ASSERT_TRUE(word_names.node.has_value());
  EXPECT_EQ(word_names.node->record()[0].value.str(), "null");

  // A multi-line string value may end its line and take the comma on the next line.
  Parsed multiline_field(".{\n  .a = \\\\x\n  ,\n  .b = 1 }");
  ASSERT_TRUE(multiline_field.node.has_value());
  EXPECT_EQ(multiline_field.node->record()[0].value.str(), "x");
}

// 500 distinct fields are accepted. Then one repeat of `.f250` is inserted just before the closing
// brace and must be found among them.
TEST(Notation, ManyFieldsWithoutDuplicates) {
  std::string text = ".{";
  for (int i = 0; i < 500; ++i) text += " .f" + std::to_string(i) + " = " + std::to_string(i) + ",";
  text += "}";
  Parsed ok(text);
  ASSERT_TRUE(ok.node.has_value());
  EXPECT_EQ(ok.node->count, 500u);
  text.insert(text.size() - 1, " .f250 = 0 ");
  Parsed dup(text);
  ASSERT_FALSE(dup.node.has_value());
  EXPECT_EQ(dup.node.error(), Error::ParseZon);
}

// The text is valid. Running out of arena space must be reported as OutOfMemory, not ParseZon, so
// callers can tell the two apart.
TEST(Notation, OutOfMemoryIsItsOwnError) {
  std::string text = ".{";
  for (int i = 0; i < 20000; ++i) text += "\"\\x41\",";
  text += "}";
  base::Arena tiny(4096, 4096);
  Result<Node> r = parse(text, tiny);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), Error::OutOfMemory);
}

TEST(Typing, IntegerRanges) {
  auto read = [](const char* text, unsigned bits, bool is_signed) {
    Parsed p(text);
    EXPECT_TRUE(p.node.has_value()) << text;
    return to_sized_integer(*p.node, bits, is_signed);
  };
  EXPECT_EQ(*read("255", 8, false), 255);
  EXPECT_FALSE(read("256", 8, false).has_value());
  EXPECT_FALSE(read("-1", 8, false).has_value());
  EXPECT_EQ(*read("-2147483648", 32, true), INT32_MIN);
  EXPECT_FALSE(read("2147483648", 32, true).has_value());
  EXPECT_FALSE(read("4294967295", 32, true).has_value());
  EXPECT_EQ(*read("4294967295", 32, false), 4294967295);
  EXPECT_FALSE(read("4294967296", 32, false).has_value());
  EXPECT_FALSE(read("'\\u{100}'", 8, false).has_value());
  EXPECT_EQ(*read("'\\xFF'", 8, false), 255);
  EXPECT_FALSE(read("true", 8, false).has_value());
  EXPECT_FALSE(read("\"1\"", 8, false).has_value());
  EXPECT_FALSE(read(".one", 8, false).has_value());
}

// A text list needs every element to be a text, either a string or a list of bytes. `.{}` gives an
// empty list, while a single string is refused. to_fields takes `.{}` as zero fields, and
// to_elements refuses an enum.
TEST(Typing, OtherKinds) {
  base::Arena out;
  Parsed b("true"), list(".{ \"a\", .{ 98 } }"), empty(".{}"), str("\"a\""), e(".x");
  EXPECT_EQ(*to_bool(*b.node), true);
  EXPECT_FALSE(to_bool(*Parsed("1").node).has_value());
  Result<std::span<const std::string_view>> l = to_text_list(*list.node, out);
  ASSERT_TRUE(l.has_value());
  ASSERT_EQ(l->size(), 2u);
  EXPECT_EQ((*l)[1], "b");
  EXPECT_TRUE(to_text_list(*empty.node, out)->empty());
  EXPECT_FALSE(to_text_list(*str.node, out).has_value());
  EXPECT_EQ(*to_enum_name(*e.node), "x");
  EXPECT_FALSE(to_enum_name(*str.node).has_value());
  EXPECT_TRUE(to_fields(*empty.node)->empty());
  EXPECT_FALSE(to_fields(*list.node).has_value());
  EXPECT_FALSE(to_elements(*e.node).has_value());
}

}  // namespace
}  // namespace keywren::zon
