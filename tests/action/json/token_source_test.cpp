// The token source: tables of JSON text and the tokens it gives, or the error that ends it.
#include "action/json/token_source.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace keywren::json {
namespace {

// Every token of `text` in a compact notation: { } [ ] t f n, numbers as written, strings
// quoted as decoded, "$" for the end; a failure ends the list with "!" and its name.
std::string tokens(std::string_view text, ScanOptions opt = {}) {
  TokenSource src(text, opt);
  std::string out;
  for (int guard = 0; guard < 10000; ++guard) {
    auto t = src.next();
    if (!out.empty()) out += ' ';
    if (!t) return out + "!" + std::string(error_name(t.error()));
    switch (t->kind) {
      // clang-format off
      case TokenKind::ObjectBegin: out += '{'; break;
      case TokenKind::ObjectEnd: out += '}'; break;
      case TokenKind::ArrayBegin: out += '['; break;
      case TokenKind::ArrayEnd: out += ']'; break;
      case TokenKind::True: out += 't'; break;
      case TokenKind::False: out += 'f'; break;
      case TokenKind::Null: out += 'n'; break;
      case TokenKind::Number: out += std::string(t->text); break;
      case TokenKind::String: out += '"' + std::string(t->text) + '"'; break;
      case TokenKind::End: return out + '$';
        // clang-format on
    }
  }
  return out + "...";
}

struct Case {
  std::string text;
  std::string want;
};

void run(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) EXPECT_EQ(tokens(c->text), c->want) << "text: " << c->text;
}

TEST(JsonTokenSource, WellFormedTexts) {
  const Case cases[] = {
      {"", "$"},
      {" \t\r\n", "$"},
      {"[]", "[ ] $"},
      {"[] \n\t\r ", "[ ] $"},
      {"{}", "{ } $"},
      {R"({"a":1,"b":[true,false,null]})", R"({ "a" 1 "b" [ t f n ] } $)"},
      {" { \"k\" : \"v\" } ", R"({ "k" "v" } $)"},
      {"[[[]],{}]", "[ [ [ ] ] { } ] $"},
      // numbers keep their text exactly as written
      {"[0,-0,1.50,6.4e1,1E+2,-0.0e-0]", "[ 0 -0 1.50 6.4e1 1E+2 -0.0e-0 ] $"},
      {"123456789012345678901234567890", "123456789012345678901234567890 $"},
      {"\"x\"", "\"x\" $"},
      {"true", "t $"},
  };
  run(std::begin(cases), std::end(cases));
}

TEST(JsonTokenSource, Escapes) {
  const Case cases[] = {
      // clang-format off
      {R"(["\"\\\/\b\f\n\r\t"])", "[ \"\"\\/\b\f\n\r\t\" ] $"},
      {R"(["\u0061b"])", "[ \"ab\" ] $"},
      {R"(["\u00e9\u20AC"])", "[ \"\xC3\xA9\xE2\x82\xAC\" ] $"},
      {R"(["\ud83d\ude00"])", "[ \"\xF0\x9F\x98\x80\" ] $"},         // surrogate pair
      {R"(["\uD83D\uDE00x"])", "[ \"\xF0\x9F\x98\x80x\" ] $"},
      {R"(["a\u0000b"])", std::string("[ \"a\0b\" ] $", 11)},
      {"[\"\xC3\xA9\xF0\x9F\x98\x80\"]", "[ \"\xC3\xA9\xF0\x9F\x98\x80\" ] $"},  // raw UTF-8
      {R"(["\ud83d"])", "[ !SyntaxError"},          // high surrogate alone
      {R"(["\ud83dx"])", "[ !SyntaxError"},
      {R"(["\ud83d\u0041"])", "[ !SyntaxError"},    // high followed by no low
      {R"(["\ude00"])", "[ !SyntaxError"},          // lone low surrogate
      {R"(["\x"])", "[ !SyntaxError"},
      {R"(["\u12G4"])", "[ !SyntaxError"},
      {R"(["\U0041"])", "[ !SyntaxError"},
      {"[\"a\tb\"]", "[ !SyntaxError"},             // raw control character
      {std::string("[\"a\0b\"]", 7), "[ !SyntaxError"},
      {"[\"\xC0\xAF\"]", "[ !SyntaxError"},        // overlong
      {"[\"\xE0\x80\xAF\"]", "[ !SyntaxError"},    // overlong
      {"[\"\xED\xA0\x80\"]", "[ !SyntaxError"},    // encoded surrogate
      {"[\"\xF4\x90\x80\x80\"]", "[ !SyntaxError"},  // above U+10FFFF
      {"[\"\xFF\"]", "[ !SyntaxError"},
      {"[\"\x80\"]", "[ !SyntaxError"},
      {"[\"\xC3\x28\"]", "[ !SyntaxError"},
      {"[\"abcdefghijklmnop\\n\xC3\xA9qrstuvwxyz0123456789\"]", "[ \"abcdefghijklmnop\n\xC3\xA9qrstuvwxyz0123456789\" ] $"},
      // clang-format on
  };
  run(std::begin(cases), std::end(cases));
}

TEST(JsonTokenSource, Malformed) {
  const Case cases[] = {
      // clang-format off
      {"\xEF\xBB\xBF[]", "!SyntaxError"},  // byte-order mark
      {"[1,]", "[ 1 !SyntaxError"},         // trailing comma
      {R"({"a":1,})", R"({ "a" 1 !SyntaxError)"},
      {"[,1]", "[ !SyntaxError"},
      {"{,}", "{ !SyntaxError"},
      {R"({"a" 1})", "{ !SyntaxError"},
      {R"({1:2})", "{ !SyntaxError"},
      {R"({"a":1 "b":2})", R"({ "a" 1 !SyntaxError)"},
      {"[1 2]", "[ 1 !SyntaxError"},
      {"[}", "[ !SyntaxError"},
      {"{]", "{ !SyntaxError"},
      {"[1}", "[ 1 !SyntaxError"},
      {"[] []", "[ ] !SyntaxError"},        // a second value
      {"[] x", "[ ] !SyntaxError"},
      {"]", "!SyntaxError"},
      {"01", "0 !SyntaxError"},
      {"[01]", "[ 0 !SyntaxError"},
      {"+1", "!SyntaxError"},
      {"[.5]", "[ !SyntaxError"},
      {"[1.]", "[ !SyntaxError"},
      {"[1.e5]", "[ !SyntaxError"},
      {"[1e]", "[ !SyntaxError"},
      {"[-]", "[ !SyntaxError"},
      {"[1a]", "[ 1 !SyntaxError"},
      {"[inf]", "[ !SyntaxError"},
      {"[NaN]", "[ !SyntaxError"},
      {"[tru]", "[ !SyntaxError"},
      {"[nul1]", "[ !SyntaxError"},
      {"[truex]", "[ t !SyntaxError"},
      {"['a']", "[ !SyntaxError"},
      {"[\"a\"\"b\"]", "[ \"a\" !SyntaxError"},
      {"/*c*/[]", "!SyntaxError"},
      {"[\f]", "[ !SyntaxError"},           // form feed is no JSON whitespace
      {"[\xC2\xA0]", "[ !SyntaxError"},
      // clang-format on
  };
  run(std::begin(cases), std::end(cases));
}

TEST(JsonTokenSource, EndOfInputAtEveryKindOfPlace) {
  const Case cases[] = {
      {"[", "[ !UnexpectedEndOfInput"},
      {"{", "{ !UnexpectedEndOfInput"},
      {R"({"a")", "{ !UnexpectedEndOfInput"},
      {R"({"a":)", R"({ "a" !UnexpectedEndOfInput)"},
      {R"({"a":1)", R"({ "a" 1 !UnexpectedEndOfInput)"},
      {R"({"a":1,)", R"({ "a" 1 !UnexpectedEndOfInput)"},
      {"[1,", "[ 1 !UnexpectedEndOfInput"},
      {"[1", "[ 1 !UnexpectedEndOfInput"},
      {"[\"ab", "[ !UnexpectedEndOfInput"},
      {"[\"ab\\", "[ !UnexpectedEndOfInput"},
      {"[\"ab\\u00", "[ !UnexpectedEndOfInput"},
      {"[\"\\ud83d", "[ !UnexpectedEndOfInput"},
      {"[\"\\ud83d\\", "[ !UnexpectedEndOfInput"},
      {"[\"\\ud83d\\ude", "[ !UnexpectedEndOfInput"},
      {"[\"\xC3", "[ !UnexpectedEndOfInput"},
      {"[\"\xF0\x9F\x98", "[ !UnexpectedEndOfInput"},
      {"\"", "!UnexpectedEndOfInput"},
      {"tr", "!UnexpectedEndOfInput"},
      {"[fals", "[ !UnexpectedEndOfInput"},
      {"-", "!UnexpectedEndOfInput"},
      {"1.", "!UnexpectedEndOfInput"},
      {"1e", "!UnexpectedEndOfInput"},
      {"1e-", "!UnexpectedEndOfInput"},
      {"[[[]]", "[ [ [ ] ] !UnexpectedEndOfInput"},
  };
  run(std::begin(cases), std::end(cases));
}

TEST(JsonTokenSource, ErrorsAreSticky) {
  TokenSource src("[1,]");
  ASSERT_TRUE(src.next());
  ASSERT_TRUE(src.next());
  EXPECT_EQ(src.next().error(), Error::SyntaxError);
  EXPECT_EQ(src.next().error(), Error::SyntaxError);
  EXPECT_EQ(src.peek().error(), Error::SyntaxError);
  EXPECT_EQ(src.skip_value(), Error::SyntaxError);
}

TEST(JsonTokenSource, LongestValueLimit) {
  ScanOptions opt;
  opt.max_value_len = 4;
  EXPECT_EQ(tokens(R"(["abcd",1234])", opt), R"([ "abcd" 1234 ] $)");
  EXPECT_EQ(tokens(R"(["abcde"])", opt), "[ !ValueTooLong");
  EXPECT_EQ(tokens("[12345]", opt), "[ !ValueTooLong");
  EXPECT_EQ(tokens("[-1.25]", opt), "[ !ValueTooLong");
  // the limit counts the decoded bytes: four escapes make four bytes
  EXPECT_EQ(tokens(R"(["\n\n\n\n"])", opt), "[ \"\n\n\n\n\" ] $");
  EXPECT_EQ(tokens(R"(["\n\n\n\n\n"])", opt), "[ !ValueTooLong");
  EXPECT_EQ(tokens(R"({"abcde":1})", opt), "{ !ValueTooLong");  // member names too
  // the limit every read of the system uses, the whole text's length, is never reached
  const std::string text = R"(["a long string value that fills most of the text"])";
  opt.max_value_len = text.size();
  EXPECT_EQ(tokens(text, opt).back(), '$');
}

// Objects and arrays nest without a fixed limit; every level keeps its own kind, so a
// bracket that closes the wrong kind is still found far below the first thousand levels.
TEST(JsonTokenSource, NestingHasNoFixedLimit) {
  constexpr int kDepth = 100000;
  std::string deep;
  for (int i = 0; i < kDepth; ++i) deep += i % 3 ? "[" : R"({"k":)";
  std::string closing;
  for (int i = kDepth - 1; i >= 0; --i) closing += i % 3 ? "]" : "}";
  const std::string whole = deep + "0" + closing;
  {
    TokenSource src(whole);
    EXPECT_EQ(src.skip_value(), Error::None);
    EXPECT_EQ(src.next()->kind, TokenKind::End);
  }
  {
    TokenSource src(whole);
    std::size_t deepest = 0;
    for (;;) {
      auto t = src.next();
      ASSERT_TRUE(t) << error_name(t.error());
      if (t->kind == TokenKind::End) break;
      deepest = std::max(deepest, src.depth());
    }
    EXPECT_EQ(deepest, std::size_t{kDepth});
  }
  std::string wrong = whole;
  char& third = wrong[deep.size() + 3];  // closes level kDepth - 2
  third = third == ']' ? '}' : ']';
  EXPECT_EQ(TokenSource(wrong).skip_value(), Error::SyntaxError);
  // Cut short at any depth: the end of the input, never a stack overflow.
  EXPECT_EQ(TokenSource(std::string(1000000, '[')).skip_value(), Error::UnexpectedEndOfInput);
  EXPECT_EQ(TokenSource(deep).skip_value(), Error::UnexpectedEndOfInput);
}

TEST(JsonTokenSource, PeekThenNext) {
  TokenSource src(R"({"a\n":[1,"x\ty"]})");
  EXPECT_EQ(src.peek().value(), TokenKind::ObjectBegin);
  EXPECT_EQ(src.peek().value(), TokenKind::ObjectBegin);
  EXPECT_EQ(src.next()->kind, TokenKind::ObjectBegin);
  EXPECT_EQ(src.peek().value(), TokenKind::String);
  auto key = src.next();
  EXPECT_EQ(key->text, "a\n");
  EXPECT_TRUE(key->escaped);
  EXPECT_EQ(src.peek().value(), TokenKind::ArrayBegin);
  EXPECT_EQ(src.depth(), 2u);  // peeking takes the token from the text already
  EXPECT_EQ(src.next()->kind, TokenKind::ArrayBegin);
  EXPECT_EQ(src.next()->text, "1");
  EXPECT_EQ(src.peek().value(), TokenKind::String);
  auto s = src.next();
  EXPECT_EQ(s->text, "x\ty");
  EXPECT_EQ(src.next()->kind, TokenKind::ArrayEnd);
  EXPECT_EQ(src.next()->kind, TokenKind::ObjectEnd);
  EXPECT_EQ(src.next()->kind, TokenKind::End);
  EXPECT_EQ(src.next()->kind, TokenKind::End);
}

TEST(JsonTokenSource, PlainStringsAreViewsOfTheInput) {
  const std::string text = R"(["plain","esc\"aped"])";
  TokenSource src(text);
  ASSERT_TRUE(src.next());
  auto plain = src.next();
  EXPECT_FALSE(plain->escaped);
  EXPECT_EQ(plain->text.data(), text.data() + 2);
  auto esc = src.next();
  EXPECT_TRUE(esc->escaped);
  EXPECT_EQ(esc->text, "esc\"aped");
}

TEST(JsonTokenSource, LongEscapedStringsGrowTheScratchBuffer) {
  std::string body;
  for (int i = 0; i < 5000; ++i) body += "ab\\n";
  const std::string text = "\"" + body + "\"";
  TokenSource src(text);
  auto t = src.next();
  ASSERT_TRUE(t) << error_name(t.error());
  EXPECT_EQ(t->text.size(), 15000u);
  EXPECT_EQ(t->text.substr(0, 6), "ab\nab\n");
}

struct SkipCase {
  std::string text;  // an array: the first element is skipped, then the rest is read
  std::string rest;  // tokens after the skip, or the error
};

TEST(JsonTokenSource, SkipValueConsumesOneWholeValue) {
  const SkipCase cases[] = {
      // clang-format off
      {"[1,2]", "2 ] $"},
      {R"(["s\u0041",2])", "2 ] $"},
      {R"([{"a":[1,{"b":null}],"c":"\n"},2])", "2 ] $"},
      {"[[[],[[]]],true]", "t ] $"},
      {"[{}]", "] $"},
      {R"([{"a":[1,}])", "!SyntaxError"},      // syntax is still enforced inside
      {R"([{"a":"\ud800"}])", "!SyntaxError"},
      {R"([{"a":[1)", "!UnexpectedEndOfInput"},
      {"[]", "!UnexpectedToken"},                // no value to skip
      // clang-format on
  };
  for (const SkipCase& c : cases) {
    TokenSource src(c.text);
    ASSERT_EQ(src.next()->kind, TokenKind::ArrayBegin);
    const Error e = src.skip_value();
    std::string got;
    if (e != Error::None) {
      got = "!" + std::string(error_name(e));
    } else {
      for (;;) {
        auto t = src.next();
        if (!got.empty()) got += ' ';
        if (!t) {
          got += "!" + std::string(error_name(t.error()));
          break;
        }
        if (t->kind == TokenKind::End) {
          got += '$';
          break;
        }
        got += t->kind == TokenKind::ArrayEnd ? "]" : t->kind == TokenKind::True ? "t" : std::string(t->text);
      }
    }
    EXPECT_EQ(got, c.rest) << c.text;
  }
}

TEST(JsonTokenSource, SkipAfterPeek) {
  TokenSource src(R"([{"x":"a\"b"},7])");
  ASSERT_TRUE(src.next());
  EXPECT_EQ(src.peek().value(), TokenKind::ObjectBegin);
  EXPECT_EQ(src.skip_value(), Error::None);
  EXPECT_EQ(src.next()->text, "7");
}

}  // namespace
}  // namespace keywren::json
