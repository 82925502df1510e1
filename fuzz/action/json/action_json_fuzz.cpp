// The control socket's "EXEC" reader over arbitrary bytes, under both option sets.
// Besides memory faults it checks what must hold for any text:
//   - a text the configuration's options accept, the socket's accept too, with the same action;
//   - an accepted text is well-formed JSON end to end for the token source alone;
//   - the action written back out reads again to the same action, and writing that gives the
//     same text, on the heap and in an arena alike.
// "The same" compares floats by their bits: a NaN read twice is the same NaN, and the writer
// keeps a NaN's sign and a zero's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "action/json/action_json.hpp"
#include "action/json/writer.hpp"

namespace {

bool tokenizes_whole(std::string_view text) {
  keywren::json::TokenSource src(text);
  for (;;) {
    auto t = src.next();
    if (!t) return false;
    if (t->kind == keywren::json::TokenKind::End) return true;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace keywren;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  base::Arena arena(64 * 1024);
  auto strict = action::read_action_json(text, arena, {false, false});
  auto socket = action::read_action_json(text, arena, {true, true});
  if (strict) {
    if (!socket) std::abort();
    if (!action::values_identical(action::action_type(), &*strict, &*socket)) std::abort();
  }
  if (socket && !tokenizes_whole(text)) std::abort();
  if (socket) {
    json::Writer once;
    json::write_value(once, action::action_type(), &*socket);
    if (once.error() != Error::None) std::abort();
    auto again = action::read_action_json(once.text(), arena, {false, false});
    if (!again) std::abort();
    if (!action::values_identical(action::action_type(), &*again, &*socket)) std::abort();
    json::Writer twice;
    json::write_value(twice, action::action_type(), &*again);
    if (twice.text() != once.text()) std::abort();
    // Written into an arena, the same bytes (unless the arena ran out).
    json::Writer in_arena(arena);
    json::write_value(in_arena, action::action_type(), &*again);
    if (in_arena.error() == Error::None && in_arena.text() != once.text()) std::abort();
  }
  return 0;
}
