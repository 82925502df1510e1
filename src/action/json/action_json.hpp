#pragma once
// JSON reading of actions: the socket's "EXEC" text and the `command` members of config.json.
#include <string_view>

#include "action/action.hpp"
#include "action/json/reader.hpp"
#include "action/json/token_source.hpp"
#include "base/arena.hpp"
#include "base/error.hpp"

namespace keywren::action {

// Chosen by the caller for one read and handed unchanged to every nested reader. The socket's
// "EXEC" sets both (unknown record keys skipped at every depth, every text copied); the
// configuration import sets neither.
using JsonReadOptions = json::ReadOptions;

// Reads a whole text as one Action: one union object, then only whitespace. An empty or blank
// text is UnexpectedEndOfInput; anything after the action is SyntaxError. Nothing of the
// action exists for the caller before the whole text has been read and accepted.
Result<Action> read_action_json(std::string_view text, base::Arena& arena, JsonReadOptions options) noexcept;

// Reads one Action at the source's position (a value inside a larger document) and leaves
// the source just after its closing brace.
Result<Action> read_action_value(json::TokenSource& src, base::Arena& arena, JsonReadOptions options) noexcept;

}  // namespace keywren::action
