/*
 * Converts between timecode texts and Timecode values and moves the DAW's timeline selection in
 * timecode. from_str reads three integer fields through parse_decimal and the frames as a float.
 * to_str rounds the frames to hundredths and pads each field to two digits. Selection::get asks
 * the session's rate first, so the selection it reads is tagged with that rate; Selection::set
 * prints both ends, logs them and sends them.
 */
#include "protools/timecode.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "action/json/numbers.hpp"
#include "base/stderr_lines.hpp"
#include "protools/decimal.hpp"
#include "ptsl/senders.hpp"
#include "ptsl/timeline_selection.hpp"

namespace keywren::protools::timecode {

namespace {

constexpr std::uint64_t kInt64Max = 0x7FFF'FFFF'FFFF'FFFFull;

Result<std::int64_t> parse_field(std::string_view part) noexcept {
  // A '-' may reach a magnitude of 2^63 so that INT64_MIN reads; without a sign, or with '+', the
  // limit is 2^63 - 1.
  auto d = parse_decimal(part, kInt64Max, kInt64Max + 1);
  if (!d) return fail(d.error());
  if (d->negative) return static_cast<std::int64_t>(0 - d->magnitude);  // two's complement: -2^63 fits
  return static_cast<std::int64_t>(d->magnitude);
}

}  // namespace

Result<Timecode> Timecode::from_str(std::string_view text, std::optional<std::int64_t> fps) noexcept {
  Timecode tc;
  tc.fps = fps.value_or(24);
  std::size_t pos = 0;
  // The loop stops early when no colon follows, so missing parts keep 0: "01:02" gives 1 hour, 2
  // minutes, 0 seconds and 0 frames. In "1:2:3:4:5" the fourth part is "4" and the "5" is never
  // read. An empty part, as in "01:" or "", has no digits and is InvalidCharacter.
  for (int part_no = 0; part_no < 4; ++part_no) {
    const std::size_t colon = text.find(':', pos);
    const std::string_view part =
        text.substr(pos, colon == std::string_view::npos ? std::string_view::npos : colon - pos);
    if (part_no < 3) {
      auto v = parse_field(part);
      if (!v) return fail(v.error());
      (part_no == 0 ? tc.hours : part_no == 1 ? tc.minutes : tc.seconds) = *v;
    } else {
      // Only the frames may hold a fraction, such as "12.5".
      auto f = ::keywren::json::parse_f64(part);
      if (!f) return fail(f.error());
      tc.frames = *f;
    }
    if (colon == std::string_view::npos) break;
    pos = colon + 1;
  }
  return tc;
}

Result<std::string_view> Timecode::to_str(Timecode tc, base::Arena& arena) noexcept {
  // Past 2^53 a double has no fraction; 2^63 keeps the whole frames within every integer.
  constexpr double kFramesLimit = 9223372036854775808.0;
  if (tc.hours < 0 || tc.minutes < 0 || tc.seconds < 0) return fail(Error::InvalidNumber);
  if (!std::isfinite(tc.frames) || tc.frames < 0 || tc.frames >= kFramesLimit) return fail(Error::InvalidNumber);
  // The cast drops the fraction: 12.5 frames give whole 12 and hundredths 50, printed as
  // "00:00:00:12.50".
  auto whole = static_cast<std::uint64_t>(tc.frames);
  auto hundredths = static_cast<std::uint64_t>(std::round((tc.frames - static_cast<double>(whole)) * 100.0));
  if (hundredths >= 100) {  // 4.996 frames are 5 frames, never "04.100"
    whole += 1;
    hundredths -= 100;
  }
  char text[128];
  // Whole frames print without a fraction, so 12.0 frames become "00:00:00:12".
  int n = hundredths == 0
              ? std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld:%02llu", static_cast<long long>(tc.hours),
                              static_cast<long long>(tc.minutes), static_cast<long long>(tc.seconds),
                              static_cast<unsigned long long>(whole))
              : std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld:%02llu.%02llu", static_cast<long long>(tc.hours),
                              static_cast<long long>(tc.minutes), static_cast<long long>(tc.seconds),
                              static_cast<unsigned long long>(whole), static_cast<unsigned long long>(hundredths));
  // A failed or cut-off print is reported as OutOfMemory instead of sending a partial time.
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof text) return fail(Error::OutOfMemory);
  auto copy = arena.dup(std::string_view(text, static_cast<std::size_t>(n)));
  if (!copy) return fail(Error::OutOfMemory);
  return *copy;
}

std::int64_t rate_fps(ptsl::STCRate rate) noexcept {
  using ptsl::STCRate;
  // Rates of one family share a value through fallthrough: 23.976 and 24 give 24, and 29.97 drop
  // gives 30.
  switch (rate) {
    case STCRate::Unknown:
      return 0;
    case STCRate::Fps23976:
    // clang-format off
    case STCRate::Fps24: return 24;
    case STCRate::Fps25: return 25;
    // clang-format on
    case STCRate::Fps2997:
    case STCRate::Fps2997Drop:
    case STCRate::Fps30:
    case STCRate::Fps30Drop:
      return 30;
    case STCRate::Fps47952:
    // clang-format off
    case STCRate::Fps48: return 48;
    case STCRate::Fps50: return 50;
    // clang-format on
    case STCRate::Fps5994:
    case STCRate::Fps5994Drop:
    case STCRate::Fps60:
    // clang-format off
    case STCRate::Fps60Drop: return 60;
    case STCRate::Fps100: return 100;
    // clang-format on
    case STCRate::Fps11988:
    case STCRate::Fps11988Drop:
    case STCRate::Fps120:
    case STCRate::Fps120Drop:
      return 120;
  }
  // Only a value outside the listed enumerators reaches this return.
  return 0;
}

Result<Selection> Selection::get(base::Arena& arena) noexcept {
  auto rate = ptsl::get_setting<ptsl::SessionTimecodeRate>(arena, ptsl::cmd::kSessionTimecodeRate);
  if (!rate) return fail(rate.error());
  // A missing or Unknown rate gives fps 0, which is then stored in both ends.
  const std::int64_t fps = rate_fps(rate->current_setting.value_or(ptsl::STCRate::Unknown));

  ptsl::GetTimelineSelection ask;
  ask.location_type = ptsl::TLType::TimeCode;
  auto reply = ptsl::makeReqCmd(arena, ask);
  if (!reply) return fail(reply.error());

  Selection sel;
  // Start is read before end, and the first time that does not read ends the call.
  for (auto [text, out] : {std::pair{reply->in_time, &sel.start}, std::pair{reply->out_time, &sel.end}}) {
    if (!text) {
      *out = Timecode{0, 0, 0, 0.0, fps};
      continue;
    }
    auto tc = Timecode::from_str(*text, fps);
    if (!tc) return fail(tc.error());
    *out = *tc;
  }
  return sel;
}

Result<void> Selection::set(Selection selection, base::Arena& arena) noexcept {
  // Both ends are converted before anything is logged or sent, so a bad end leaves the DAW
  // untouched.
  auto start = Timecode::to_str(selection.start, arena);
  if (!start) return fail(start.error());
  auto end = Timecode::to_str(selection.end, arena);
  if (!end) return fail(end.error());

  char line[300];
  const int n = std::snprintf(line, sizeof line, "set_sel: st=%.*s et=%.*s\n", static_cast<int>(start->size()),
                              start->data(), static_cast<int>(end->size()), end->data());
  // snprintf cuts an overlong line at 299 bytes; the min keeps the written length within what the
  // buffer holds.
  if (n > 0) base::write_stderr(std::string_view(line, std::min(static_cast<std::size_t>(n), sizeof line - 1)));

  return ptsl::makeCmdNoRes(arena, ptsl::timeline_selection(*start, *start, *end, ptsl::TLType::TimeCode));
}

}  // namespace keywren::protools::timecode
