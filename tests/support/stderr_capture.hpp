#pragma once
// Captures what the process writes to standard error (fd 2) into a temporary file while the
// object lives, so a test can read the daemon's lines, also those of other threads.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "base/stderr_lines.hpp"

namespace keywren::test {

class StderrCapture {
 public:
  StderrCapture() {
    std::lock_guard lock(base::stderr_lock());
    char name[] = "/tmp/keywren-stderr-XXXXXX";
    file_ = ::mkstemp(name);
    ::unlink(name);
    saved_ = ::dup(2);
    ::dup2(file_, 2);
  }
  ~StderrCapture() {
    std::lock_guard lock(base::stderr_lock());
    ::dup2(saved_, 2);
    ::close(saved_);
    ::close(file_);
  }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Everything written so far.
  std::string text() const {
    std::lock_guard lock(base::stderr_lock());
    std::string out;
    char buf[4096];
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(file_, buf, sizeof buf, at);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
      at += n;
    }
    return out;
  }

  // Waits until the text holds `part` (another thread writes it); false after `limit`, which
  // only bounds a test that would otherwise hang.
  bool wait_for(std::string_view part, std::chrono::seconds limit = std::chrono::seconds(30)) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (text().find(part) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

 private:
  int file_ = -1;
  int saved_ = -1;
};

}  // namespace keywren::test
