#pragma once
// The UCS window: pick a category, and its CatID goes to the general pasteboard.
// Built once on the main queue at the first call and reused by every later one.
#include <cstddef>
#include <cstdint>

#include "ucs/tables.hpp"

namespace keywren::ucs {

// May be called on any thread. Copies the rows and the languages before it returns, then
// shows the window "Universal Category System" on the given language in a block on the
// main queue; it never waits for the main thread.
extern "C" void show_ucs_window(const UcsRow* rows, std::size_t row_count, const UcsLanguage* languages,
                                std::size_t language_count, std::int32_t language, bool autocopy, bool add_underscore,
                                bool minimal) noexcept;

// Drops the window and its state so the next call builds a new one. Main thread, tests only.
void forget_ucs_window_for_tests() noexcept;

}  // namespace keywren::ucs
