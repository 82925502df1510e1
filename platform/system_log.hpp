#pragma once
// Stands for the system log (unified logging): lines that do not go to standard error.
#include <string_view>

namespace keywren::platform::system_log {

// The real system log shows dynamic text only when it is logged as public: a real backend logs
// the line as public ("%{public}s").
void write(std::string_view line);

}  // namespace keywren::platform::system_log
