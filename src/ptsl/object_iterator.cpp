#include "ptsl/object_iterator.hpp"

#include <cstring>

namespace keywren::ptsl::json {

namespace {

bool is_blank(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where `"key":` first occurs in text, and its length; npos when not found (or the key is
// longer than a pattern can hold).
struct Pattern {
  char bytes[128];
  std::size_t len = 0;
};

bool make_pattern(std::string_view key, Pattern& p) noexcept {
  if (key.size() > kMaxKeyLength) return false;
  p.bytes[0] = '"';
  if (!key.empty()) std::memcpy(p.bytes + 1, key.data(), key.size());
  p.bytes[key.size() + 1] = '"';
  p.bytes[key.size() + 2] = ':';
  p.len = key.size() + 3;
  return true;
}

std::optional<std::string_view> string_member(std::string_view text, std::string_view key) noexcept {
  Pattern pat;
  if (!make_pattern(key, pat)) return std::nullopt;
  const std::size_t at = text.find(std::string_view(pat.bytes, pat.len));
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t i = at + pat.len;
  while (i < text.size() && is_blank(text[i])) ++i;
  if (i >= text.size() || text[i] != '"' || i + 1 >= text.size()) return std::nullopt;
  const std::size_t close = text.find('"', i + 1);
  if (close == std::string_view::npos) return std::nullopt;
  return text.substr(i + 1, close - i - 1);
}

}  // namespace

ObjectIterator ObjectIterator::init(std::string_view json, std::string_view array_key) noexcept {
  ObjectIterator it{json, 0, 0};
  Pattern pat;
  if (!make_pattern(array_key, pat)) return it;
  const std::size_t at = json.find(std::string_view(pat.bytes, pat.len));
  if (at == std::string_view::npos) return it;
  std::size_t i = at + pat.len;
  while (i < json.size() && is_blank(json[i])) ++i;
  if (i < json.size() && json[i] == '[') it.obj_start = it.obj_end = i + 1;
  return it;
}

bool ObjectIterator::next() noexcept {
  std::size_t i = obj_end;
  while (i < json.size() && (is_blank(json[i]) || json[i] == ',')) ++i;
  if (i >= json.size() || json[i] != '{') return false;
  const std::size_t open = i;
  std::size_t depth = 0;
  for (; i < json.size(); ++i) {
    const char c = json[i];
    if (c == '"') {
      for (++i; i < json.size() && json[i] != '"'; ++i)
        if (json[i] == '\\') ++i;  // the escaped byte belongs to the string
      if (i >= json.size()) return false;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (--depth == 0) {
        obj_start = open;
        obj_end = i + 1;
        return true;
      }
    }
  }
  return false;
}

std::optional<std::string_view> ObjectIterator::getString(std::string_view key) const noexcept {
  if (obj_end <= obj_start || obj_end > json.size()) return std::nullopt;
  return string_member(json.substr(obj_start, obj_end - obj_start), key);
}

std::optional<std::string_view> find_string(std::string_view text, std::string_view key) noexcept {
  return string_member(text, key);
}

}  // namespace keywren::ptsl::json
