/*
 * Writes whole lines to standard error under one process-wide recursive lock. Each print function
 * builds its full line in a string and passes it to write_stderr in one call. If building the
 * string throws, it falls back to several writes while holding the lock across them, so the pieces
 * still stay together. The lock must be recursive because that fallback takes it and then calls
 * write_stderr, which takes it again.
 */
#include "base/stderr_lines.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace keywren::base {

std::recursive_mutex& stderr_lock() noexcept {
  // The lock is allocated and never freed, so it is not destroyed at exit while another thread may
  // still print.
  static std::recursive_mutex* lock = new std::recursive_mutex;  // outlives every thread
  return *lock;
}

void write_stderr(std::string_view bytes) noexcept {
  std::lock_guard guard(stderr_lock());
  // write may take fewer bytes than offered, so the loop continues until all are written. It
  // retries on EINTR and silently gives up on any other error.
  while (!bytes.empty()) {
    ssize_t n = ::write(STDERR_FILENO, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // nowhere left to report it
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void print_line(std::string_view text) noexcept {
  try {
    std::string line;
    line.reserve(text.size() + 1);
    line.append(text).push_back('\n');
    write_stderr(line);
  } catch (...) {
    std::lock_guard guard(stderr_lock());
    write_stderr(text);
    write_stderr("\n");
  }
}

std::string failure_line(std::string_view prefix, Error e) {
  std::string line;
  line.append(prefix).append("error.").append(error_name(e)).push_back('\n');
  return line;
}

void print_failure(std::string_view prefix, Error e) noexcept {
  try {
    write_stderr(failure_line(prefix, e));
  } catch (...) {
    std::lock_guard guard(stderr_lock());
    write_stderr(prefix);
    write_stderr("error.");
    write_stderr(error_name(e));
    write_stderr("\n");
  }
}

bool colour_enabled(int fd) noexcept {
  if (std::getenv("NO_COLOR") != nullptr) return false;
  // CLICOLOR_FORCE is consulted only when NO_COLOR is absent. An unset TERM counts as able to show
  // colour.
  if (std::getenv("CLICOLOR_FORCE") != nullptr) return true;
  if (!::isatty(fd)) return false;
  const char* term = std::getenv("TERM");
  return term == nullptr || std::strcmp(term, "dumb") != 0;
}

std::string level_line(Level level, std::string_view text, bool colour) {
  std::string_view word = level == Level::Error ? "error" : "warning";
  std::string line;
  if (colour) {
    line.append(level == Level::Error ? "\x1b[31m" : "\x1b[33m").append("\x1b[1m");
    line.append(word).append("\x1b[0m\x1b[2m\x1b[1m").append(": ").append("\x1b[0m");
  } else {
    line.append(word).append(": ");
  }
  line.append(text).push_back('\n');
  return line;
}

void print_level(Level level, std::string_view text) noexcept {
  try {
    write_stderr(level_line(level, text, colour_enabled(STDERR_FILENO)));
  } catch (...) {
    print_line(text);
  }
}

}  // namespace keywren::base
