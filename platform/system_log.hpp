#pragma once
// Stands for the system log (unified logging): lines that do not go to standard error.
#include <string_view>

namespace keywren::platform::system_log {

void write(std::string_view line);

}  // namespace keywren::platform::system_log
