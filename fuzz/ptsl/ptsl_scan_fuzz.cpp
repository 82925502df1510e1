// The raw reply scan over any bytes: the walk always ends, every object is a brace-delimited
// slice that starts past the previous one, and every member text lies inside its object.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string_view>

#include "ptsl/object_iterator.hpp"

namespace {

// The first input byte picks one of these keys by its remainder mod 4, so byte 5 selects
// "memory_locations"; the rest of the input is the reply.
constexpr std::string_view kArrays[] = {"track_list", "memory_locations", "x", ""};
// Every name here is looked up in each object the walk yields and once more across the whole
// reply.
constexpr std::string_view kMembers[] = {"name", "is_selected", "start_time", "track_name", "in_time", "out_time", ""};

void check(bool ok) {
  if (!ok) std::abort();
}

// A found text must lie inside [from, to), hold no quote, and sit between a quote just before it
// and a quote just after it, with that closing quote still inside the range; an absent member
// passes.
void check_member(std::string_view whole, std::size_t from, std::size_t to, std::optional<std::string_view> v) {
  if (!v) return;
  const char* base = whole.data();
  check(v->data() >= base + from && v->data() + v->size() <= base + to);
  check(v->find('"') == std::string_view::npos);
  check(v->data()[-1] == '"' && v->data() + v->size() < base + to && v->data()[v->size()] == '"');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view key = kArrays[data[0] % std::size(kArrays)];
  const std::string_view json(reinterpret_cast<const char*>(data + 1), size - 1);
  using keywren::ptsl::json::ObjectIterator;
  auto it = ObjectIterator::init(json, key);
  // Taken after init, so even the first object must start at or after this position.
  std::size_t previous_end = it.obj_end;
  check(previous_end <= json.size());
  while (it.next()) {
    check(it.obj_start >= previous_end && it.obj_start < it.obj_end && it.obj_end <= json.size());
    check(json[it.obj_start] == '{' && json[it.obj_end - 1] == '}');
    previous_end = it.obj_end;
    for (std::string_view m : kMembers) check_member(json, it.obj_start, it.obj_end, it.getString(m));
  }
  // The scan over the whole reply must obey the same bounds, with 0 and the reply's size as
  // limits.
  for (std::string_view m : kMembers) check_member(json, 0, json.size(), keywren::ptsl::json::find_string(json, m));
  return 0;
}
