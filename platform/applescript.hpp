#pragma once
// Stands for AppleScript execution (compile and run a script text on the calling thread).
#include <optional>
#include <string>
#include <string_view>

namespace keywren::platform::applescript {

struct Outcome {
  bool ok = false;
  std::string result;             // the script's result as text, when it ran
  std::string error_description;  // compile or run error, when it failed
};

// Compiles and runs the text, blocking until it has finished. The real service is not safe to
// use from two threads at once: a real backend runs one script at a time.
Outcome run(std::string_view source);

}  // namespace keywren::platform::applescript
