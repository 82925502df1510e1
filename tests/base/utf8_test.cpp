// Strict UTF-8: the whole-text check, the one-sequence check with its cut-short answer, and
// encoding code points.
#include "base/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace keywren::base {
namespace {

std::string unhex(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += 3)
    out.push_back(static_cast<char>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
  return out;
}

TEST(Utf8, StrictForms) {
  struct Case {
    const char* hex;  // "" is the empty text
    bool valid;
  } cases[] = {
      // clang-format off
      {"", true},
      {"7B 7D", true},
      {"C3 A9", true},            // é
      {"E2 82 AC", true},         // €
      {"F0 9F 8E B5", true},      // U+1F3B5
      {"F4 8F BF BF", true},      // U+10FFFF
      {"FF", false},
      {"80", false},              // stray continuation
      {"C0 80", false},           // overlong NUL
      {"C1 BF", false},           // overlong
      {"E0 80 80", false},        // overlong
      {"F0 80 80 80", false},     // overlong
      {"ED A0 80", false},        // surrogate U+D800
      {"ED BF BF", false},        // surrogate U+DFFF
      {"F4 90 80 80", false},     // above U+10FFFF
      {"F5 80 80 80", false},
      {"E2 82", false},           // cut short
      {"C3 28", false},           // bad continuation
      // clang-format on
  };
  for (const Case& c : cases) EXPECT_EQ(is_utf8(unhex(c.hex)), c.valid) << c.hex;
}

// One sequence: its length, 0 when malformed, -1 only when the end cuts a good start short.
TEST(Utf8, OneSequence) {
  struct Case {
    const char* hex;
    int length;
  } cases[] = {
      // clang-format off
      {"41", 1},          {"C3 A9 41", 2}, {"F4 8F BF BF", 4}, {"E2 82", -1},
      {"F0 9F 8E", -1},   {"E2 28", 0},    {"ED A0", 0},       {"F0 8F", 0},
      {"C3", -1},         {"80", 0},       {"F5", 0},
      // clang-format on
  };
  for (const Case& c : cases) {
    const std::string bytes = unhex(c.hex);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    EXPECT_EQ(utf8_sequence(p, p + bytes.size()), c.length) << c.hex;
  }
}

TEST(Utf8, EncodeAtEveryLengthBoundary) {
  struct Case {
    std::uint32_t cp;
    const char* hex;
  } cases[] = {
      // clang-format off
      {0x00, "00"},          {0x7F, "7F"},          {0x80, "C2 80"},          {0x7FF, "DF BF"},
      {0x800, "E0 A0 80"},   {0xFFFF, "EF BF BF"},  {0x10000, "F0 90 80 80"}, {0x10FFFF, "F4 8F BF BF"},
      // clang-format on
  };
  for (const Case& c : cases) {
    char out[4];
    const std::string bytes(out, encode_utf8(c.cp, out));
    EXPECT_EQ(bytes, unhex(c.hex)) << c.cp;
    EXPECT_TRUE(is_utf8(bytes));
  }
}

}  // namespace
}  // namespace keywren::base
