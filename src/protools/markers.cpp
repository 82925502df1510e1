/*
 * Moves the timeline selection to the nearest memory locations. execute reads the selection in
 * samples and scans the locations, optionally on one ruler only, for the latest start before it
 * and the earliest start after it. It falls back to the selection's own ends and sends the new
 * selection as decimal text.
 */
#include "protools/markers.hpp"

#include <charconv>
#include <optional>

#include "protools/decimal.hpp"
#include "ptsl/object_iterator.hpp"
#include "ptsl/senders.hpp"
#include "ptsl/timeline_selection.hpp"

namespace keywren::protools::markers {

Result<std::uint64_t> parse_samples(std::string_view text) noexcept {
  // With neg_max 0, "-0" reads as 0 and a '-' before any other digit is Overflow; the sign is then
  // dropped.
  auto d = parse_decimal(text, ~std::uint64_t{0}, 0);
  if (!d) return fail(d.error());
  return d->magnitude;
}

namespace {

Result<std::string_view> decimal_text(std::uint64_t v, base::Arena& arena) noexcept {
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, v);
  auto copy = arena.dup(std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
  if (!copy) return fail(Error::OutOfMemory);
  return *copy;
}

}  // namespace

Result<void> execute(const Goto& g, base::Arena& arena) noexcept {
  namespace cmd = ptsl::cmd;
  using ptsl::json::find_string;

  auto selection = ptsl::send_for_scan(arena, cmd::kGetTimelineSelection, ptsl::kSelectionInSamplesRequest);
  if (!selection) return fail(selection.error());
  const std::optional<std::string_view> in_text = find_string(*selection, "in_time");
  if (!in_text || in_text->empty()) return {};
  const std::optional<std::string_view> out_text = find_string(*selection, "out_time");
  if (!out_text) return {};
  auto in = parse_samples(*in_text);
  if (!in) return fail(in.error());
  auto out = parse_samples(*out_text);
  if (!out) return fail(out.error());

  auto locations = ptsl::send_for_scan(arena, cmd::kListMemoryLocations, ptsl::kEmptyRequest);
  if (!locations) return fail(locations.error());

  std::optional<std::uint64_t> prev, next;
  auto it = ptsl::json::ObjectIterator::init(*locations, "memory_locations");
  while (it.next()) {
    // When a ruler is asked for, a location on another ruler, or one with no track_name, is
    // skipped.
    if (g.ruler) {
      auto track = it.getString("track_name");
      if (!track || *track != *g.ruler) continue;
    }
    auto start_text = it.getString("start_time");
    if (!start_text) continue;
    auto start = parse_samples(*start_text);
    if (!start) continue;
    const std::uint64_t t = *start;
    // A start equal to in or out, or between them, counts as neither. With in 1000, out 2000 and
    // starts 500, 1500, 2500 and 3000, prev is 500 and next is 2500.
    if (t > *out) {
      if (!next || t < *next) next = t;
    } else if (t < *in) {
      if (!prev || t > *prev) prev = t;
    }
  }

  // A side with no marker stays where the selection already is.
  auto p = decimal_text(prev.value_or(*in), arena);
  if (!p) return fail(p.error());
  auto n = decimal_text(next.value_or(*out), arena);
  if (!n) return fail(n.error());

  ptsl::SetTimelineSelection req;
  switch (g.direction) {
    case action::GotoDirection::Next:
      // With select, the original in_time text stays as the second argument, so the selection
      // stretches from the old start to the next marker.
      req = ptsl::timeline_selection(*n, g.select ? *in_text : *n, *n, ptsl::TLType::Samples);
      break;
    case action::GotoDirection::Prev:
      req = ptsl::timeline_selection(*p, *p, g.select ? *out_text : *p, ptsl::TLType::Samples);
      break;
    case action::GotoDirection::Between:
    default:
      req = ptsl::timeline_selection(*p, *p, *n, ptsl::TLType::Samples);
      break;
  }
  return ptsl::makeCmdNoRes(arena, req);
}

}  // namespace keywren::protools::markers
