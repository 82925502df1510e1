/*
 * Both readers fill a value-initialized Action through the generic descriptor reader; the
 * whole-text reader adds the checks for an empty text and for trailing tokens.
 */
#include "action/json/action_json.hpp"

namespace keywren::action {

Result<Action> read_action_value(json::TokenSource& src, base::Arena& arena, JsonReadOptions options) noexcept {
  Action action{};
  if (Error e = json::read_value(src, action_type(), &action, arena, options); e != Error::None) return fail(e);
  return action;
}

Result<Action> read_action_json(std::string_view text, base::Arena& arena, JsonReadOptions options) noexcept {
  json::ScanOptions scan;
  scan.max_value_len = text.size();
  json::TokenSource src(text, scan);
  auto first = src.peek();
  if (!first) return fail(first.error());
  // Peeking first lets a blank text report UnexpectedEndOfInput instead of whatever the value
  // reader would say.
  if (*first == json::TokenKind::End) return fail(Error::UnexpectedEndOfInput);
  auto action = read_action_value(src, arena, options);
  if (!action) return action;
  auto end = src.next();
  if (!end) return fail(end.error());
  if (end->kind != json::TokenKind::End) return fail(Error::SyntaxError);
  return action;
}

}  // namespace keywren::action
