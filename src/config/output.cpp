/*
 * Provides the Output sink that appends to a std::string, plus the indentation step the export
 * writers share: a newline, then four spaces for each level, written in pieces no longer than
 * kSpaces.
 */
#include <new>

#include "config/export_writer.hpp"

namespace keywren::config {
namespace {

// String growth can throw bad_alloc; catching it turns the failure into OutOfMemory instead of
// letting an exception leave a noexcept function.
Error append(void* context, std::string_view bytes) noexcept {
  try {
    static_cast<std::string*>(context)->append(bytes);
  } catch (const std::bad_alloc&) {
    return Error::OutOfMemory;
  }
  return Error::None;
}

}  // namespace

// The Output keeps the string's address, so text must outlive it.
Output string_output(std::string& text) noexcept { return Output{&text, &append}; }

Error Output::newline_indent(std::size_t levels) const noexcept {
  static constexpr std::string_view kSpaces = "                                                                ";
  if (Error e = put("\n"); e != Error::None) return e;
  // Four spaces per level; level 0 writes only the newline.
  for (std::size_t need = 4 * levels; need > 0;) {
    const std::size_t n = need < kSpaces.size() ? need : kSpaces.size();
    if (Error e = put(kSpaces.substr(0, n)); e != Error::None) return e;
    need -= n;
  }
  return Error::None;
}

}  // namespace keywren::config
