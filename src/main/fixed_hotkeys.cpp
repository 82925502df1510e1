#include "main/fixed_hotkeys.hpp"

#include <string.h>

#include <string>

#include "base/stderr_lines.hpp"
#include "macos/platform_bridge/global_hotkeys.h"
#include "main/macos_actions.hpp"
#include "platform/secret_store.hpp"

namespace keywren::macos::carbon {
namespace {

constexpr std::uint16_t kReturn = 36;
constexpr std::uint64_t kShiftFlag = 0x20000;

// ASCII 0x20 to 0x7E on a US keyboard: key code, and whether Shift is needed. 0xFF: no key.
struct Key {
  std::uint8_t code;
  bool shift;
};
// clang-format off
constexpr std::array<Key, 95> kPrintable = {{
  {49, false},                                                                  // ' '
  {18, true}, {39, true}, {20, true}, {21, true}, {23, true}, {26, true},      // ! " # $ % &
  {39, false}, {25, true}, {29, true}, {28, true}, {24, true},                 // ' ( ) * +
  {43, false}, {27, false}, {47, false}, {44, false},                          // , - . /
  {29, false}, {18, false}, {19, false}, {20, false}, {21, false},             // 0 1 2 3 4
  {23, false}, {22, false}, {26, false}, {28, false}, {25, false},             // 5 6 7 8 9
  {41, true}, {41, false}, {43, true}, {24, false}, {47, true}, {44, true},    // : ; < = > ?
  {19, true},                                                                   // @
  {0, true}, {11, true}, {8, true}, {2, true}, {14, true}, {3, true},          // A B C D E F
  {5, true}, {4, true}, {34, true}, {38, true}, {40, true}, {37, true},        // G H I J K L
  {46, true}, {45, true}, {31, true}, {35, true}, {12, true}, {15, true},      // M N O P Q R
  {1, true}, {17, true}, {32, true}, {9, true}, {13, true}, {7, true},         // S T U V W X
  {16, true}, {6, true},                                                        // Y Z
  {33, false}, {42, false}, {30, false}, {22, true}, {27, true}, {50, false},  // [ \ ] ^ _ `
  {0, false}, {11, false}, {8, false}, {2, false}, {14, false}, {3, false},    // a b c d e f
  {5, false}, {4, false}, {34, false}, {38, false}, {40, false}, {37, false},  // g h i j k l
  {46, false}, {45, false}, {31, false}, {35, false}, {12, false}, {15, false},// m n o p q r
  {1, false}, {17, false}, {32, false}, {9, false}, {13, false}, {7, false},   // s t u v w x
  {16, false}, {6, false},                                                      // y z
  {33, true}, {42, true}, {30, true}, {50, true},                              // { | } ~
}};
// clang-format on
static_assert(kPrintable[94].code == 50 && kPrintable[94].shift, "the table ends with '~'");

// Overwrites the bytes of a text or of presses that spell one; nothing for an empty one.
template <class T>
void wipe(T& spelled) noexcept {
  if (!spelled.empty()) explicit_bzero(spelled.data(), spelled.size() * sizeof(spelled[0]));
}

// Reads the setting and types it; the text and its presses are wiped from memory on every way
// out, wherever they stand.
void type_setting(const char* setting) noexcept {
  try {
    auto stored = platform::secrets::read(setting);
    if (!stored) {
      if (stored.error() == Error::WrongType || stored.error() == Error::FileTooBig) {
        base::print_failure(std::string("typed text ") + setting + " unusable: ", stored.error());
      } else if (stored.error() != Error::FileNotFound) {
        base::print_failure(std::string("typed text ") + setting + " unreadable: ", stored.error());
      }
      return;
    }
    // Wiped in place: moving a short string out would copy its bytes and leave them behind.
    std::string& text = *stored;
    struct WipeText {
      std::string& text;
      ~WipeText() { wipe(text); }
    } wipe_text{text};
    auto presses = text.empty() ? Result<std::vector<KeyPress>>{} : presses_for_text(text);
    wipe(text);
    if (!presses) {
      base::print_failure(std::string("typed text ") + setting + " unusable: ", presses.error());
      return;
    }
    struct WipePresses {
      std::vector<KeyPress>& presses;
      ~WipePresses() { wipe(presses); }
    } wipe_presses{*presses};
    for (const KeyPress& p : *presses) actions::keypress(p.keycode, p.shift ? kShiftFlag : 0, std::nullopt);
  } catch (const std::bad_alloc&) {
    base::print_failure(std::string_view("typed text failed: "), Error::OutOfMemory);
  }
}

}  // namespace

const std::array<FixedHotkey, 2> kFixedHotkeys = {{
    {1, kReturn, 0x1900, "typed_text_1"},
    {2, kReturn, 0x0B00, "typed_text_2"},
}};

std::optional<KeyPress> us_key_press(char c) noexcept {
  const auto u = static_cast<unsigned char>(c);
  if (u < 0x20 || u > 0x7E) return std::nullopt;
  const Key k = kPrintable[u - 0x20];
  return KeyPress{k.code, k.shift};
}

Result<std::vector<KeyPress>> presses_for_text(std::string_view text) {
  std::vector<KeyPress> presses;
  presses.reserve(text.size() + 1);  // once: a reallocation would leave a copy of the presses
  for (char c : text) {
    auto p = us_key_press(c);
    if (!p) {
      wipe(presses);  // the presses so far spell the start of the text
      return fail(Error::InvalidCharacter);
    }
    presses.push_back(*p);
  }
  presses.push_back({kReturn, false});
  return presses;
}

void register_fixed_hotkeys() noexcept {
  (void)install_carbon_handler();
  set_hotkey_callback(on_hotkey);
  for (const FixedHotkey& row : kFixedHotkeys) (void)register_carbon_hotkey(row.keycode, row.modifiers, row.id);
}

void on_hotkey(std::uint32_t id) noexcept {
  if (id == 1) pw1();
  if (id == 2) pw2();
}

void pw1() noexcept { type_setting(kFixedHotkeys[0].setting); }
void pw2() noexcept { type_setting(kFixedHotkeys[1].setting); }

}  // namespace keywren::macos::carbon
