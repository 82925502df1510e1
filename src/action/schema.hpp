#pragma once
// The action schema text: a compact JSON description of the Action tree, derived from the
// descriptors, so it changes exactly when the tree does. The control socket's "SCHEMA"
// request sends it unchanged.
//
// Node forms (keys in this order, no whitespace anywhere):
//   union  {"kind":"union","variants":[{"name":N,"schema":NODE},...]}
//   record {"kind":"struct","fields":[{"name":N,"required":B,"schema":NODE},...]}
//   enum   {"kind":"enum","options":[N,...]}      (names only, never values)
//   list   {"kind":"array","schema":NODE}
//   int / float / bool / string: {"kind":"int"} ...
// An optional field is its inner type's node; every use of a type writes it out in full.
#include <string>
#include <string_view>

#include "action/descriptor.hpp"

namespace keywren::action {

// Appends the node of `type` to `out`.
void write_schema_node(const TypeDesc& type, std::string& out);

// The schema of Action, built on first use and never changed.
std::string_view action_schema() noexcept;

}  // namespace keywren::action
