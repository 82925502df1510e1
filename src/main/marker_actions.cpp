// The `protools.marker` actions: a numbered memory location, gone to or set from the
// selection, and moving the selection to a neighbouring marker.
#include "main/protools_actions.hpp"
#include "protools/markers.hpp"
#include "ptsl/memory_location.hpp"
#include "ptsl/records.hpp"
#include "ptsl/senders.hpp"

namespace keywren::main {
namespace {

Error quickmarker(const action::Quickmarker& q, base::Arena& arena) noexcept {
  if (q.action == action::QuickmarkerAction::Set) {
    auto set = ptsl::quickmarker_set(arena, q);
    return set ? Error::None : set.error();
  }
  ptsl::GoToMemoryLocation req;
  req.number = q.number + q.offset;  // wraps at 2^32, as the DAW's number does
  auto sent = ptsl::makeCmdNoRes(arena, req);
  return sent ? Error::None : sent.error();
}

}  // namespace

Error run_marker(const action::Marker& marker, base::Arena& arena) noexcept {
  if (const auto* q = std::get_if<action::Quickmarker>(&marker)) return quickmarker(*q, arena);
  auto moved = protools::markers::execute(std::get<action::Goto>(marker), arena);
  return moved ? Error::None : moved.error();
}

}  // namespace keywren::main
