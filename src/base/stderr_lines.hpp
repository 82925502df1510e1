#pragma once
// Lines on standard error. Every line of the daemon's own code is written whole
// under one process-wide recursive lock, so lines of different threads never interleave.
#include <mutex>
#include <string_view>

#include "base/error.hpp"

namespace keywren::base {

enum class Level { Error, Warning };

// Held while a line is written; callers may hold it across several writes.
std::recursive_mutex& stderr_lock() noexcept;

// Writes the bytes as they are (no line feed added) under the lock.
void write_stderr(std::string_view bytes) noexcept;

// A trace line: the text and a line feed.
void print_line(std::string_view text) noexcept;

// A failure line: prefix, "error.", the error's name, line feed.
void print_failure(std::string_view prefix, Error e) noexcept;

// A level line: "error" or "warning", ": ", the text, line feed; coloured
// when colour_enabled() says so.
void print_level(Level level, std::string_view text) noexcept;

// The colour rule: off when NO_COLOR is present (any value); else on when
// CLICOLOR_FORCE is present; else on exactly when `fd` is a terminal and TERM is not "dumb".
bool colour_enabled(int fd) noexcept;

// The bytes of a level line, for writing and for tests.
std::string level_line(Level level, std::string_view text, bool colour);

// The bytes of a failure line.
std::string failure_line(std::string_view prefix, Error e);

}  // namespace keywren::base
