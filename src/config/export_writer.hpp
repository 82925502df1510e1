#pragma once
// The two export writers: a Hotkey list as the indented JSON document and as ZON text that
// read back, through the config.json and config.zon readers, to the list written.
//
// Both walk the type descriptors (action/descriptor.hpp), so every record, union and enum of
// the Hotkey and Action trees is written by one rule per kind; the JSON one is the JSON
// writer's walk (action/json/writer.hpp, read-back form), laid out indented. They differ in
// what they leave out: JSON leaves out only absent optional fields whose default is absence
// (an absent one whose default is a value, or a required one, is written as `null`); ZON
// leaves out every field that holds its declared default (a required field is always written).
//
// The writers allocate nothing and hand each piece of text to an Output as soon as it is
// made; the first failed write ends the writing.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "action/descriptor.hpp"
#include "base/error.hpp"
#include "config/hotkey.hpp"

namespace keywren::config {

// Where the text goes. `write` returns Error::None, or the error that ends the writing.
struct Output {
  void* context = nullptr;
  Error (*write)(void* context, std::string_view bytes) noexcept = nullptr;

  Error put(std::string_view bytes) const noexcept { return write(context, bytes); }
  // A line feed and 4 spaces per level, the indentation both writers use.
  Error newline_indent(std::size_t levels) const noexcept;
};

// Appends to a string (tests, benchmarks); OutOfMemory when the string cannot grow.
Output string_output(std::string& text) noexcept;

// The JSON document: "[" ... "]", 4 spaces per level, no line feed at the end.
// Returns the output's first error unchanged.
Error write_json_export(std::span<const Hotkey> entries, const Output& out) noexcept;
// One value of a described type, laid out as at the top level of a document.
Error write_json_value(const action::TypeDesc& type, const void* value, const Output& out) noexcept;

// The ZON text: ".{" ... "}", no line feed at the end. Any failed write is WriteFailed.
Error write_zon_export(std::span<const Hotkey> entries, const Output& out) noexcept;
// One value of a described type, laid out as at the top level of a text.
Error write_zon_value(const action::TypeDesc& type, const void* value, const Output& out) noexcept;

}  // namespace keywren::config
