/*
 * Builds, at compile time, a table of the known command ids from inclusive ranges, and answers
 * lookups from it.
 */
#include "ptsl_client/command_id.hpp"

#include <array>

namespace keywren::ptsl_client {
namespace {

constexpr std::int32_t kIdCount = 166;

constexpr std::array<bool, kIdCount> make_table() {
  std::array<bool, kIdCount> known{};
  auto mark = [&](int first, int last) {
    for (int id = first; id <= last; ++id) known[id] = true;
  };
  mark(0, 59);
  mark(61, 138);
  mark(143, 143);
  mark(146, 147);
  mark(153, 157);
  mark(159, 165);
  return known;
}

constexpr std::array<bool, kIdCount> kKnown = make_table();

}  // namespace

bool is_command_id(std::int32_t id) noexcept {
  // Bounds are checked first, so a negative id or one past 165 is unknown without indexing the
  // table.
  return id >= 0 && id < kIdCount && kKnown[static_cast<std::size_t>(id)];
}

}  // namespace keywren::ptsl_client
