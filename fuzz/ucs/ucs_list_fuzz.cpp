// The category list parser and the row tables on any bytes: every record views the input,
// every line is either a record or counted as skipped, every row text is its own copy.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "ucs/tables.hpp"

using namespace keywren::ucs;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  keywren::base::Arena arena(1u << 16, 64u << 20);
  auto parsed = parse_category_list(text, arena);
  if (!parsed) {
    if (parsed.error() != keywren::Error::OutOfMemory) std::abort();
    return 0;
  }
  // After the header line come the lines up to the end; a text without a line feed is all
  // header, followed by one empty line.
  const std::size_t header = text.find('\n');
  const std::string_view rest = header == std::string_view::npos ? std::string_view{} : text.substr(header + 1);
  const std::size_t lines = static_cast<std::size_t>(std::count(rest.begin(), rest.end(), '\n')) + 1;
  if (parsed->records.size() + parsed->skipped != lines) std::abort();
  for (const UcsRecord& r : parsed->records)
    for (std::string_view t : r.texts)
      if (!t.empty() && (t.data() < text.data() || t.data() + t.size() > text.data() + text.size())) std::abort();

  auto tables = build_row_tables(parsed->records, arena);
  if (!tables) return 0;
  for (std::size_t k = 0; k < kLanguageCount; ++k) {
    const RowTable& t = (*tables)[k];
    if (t.count != parsed->records.size()) std::abort();
    for (std::size_t i = 0; i < t.count; ++i) {
      const UcsRecord& r = parsed->records[i];
      if (std::strlen(t.rows[i].catid) > r.catid().size()) std::abort();  // NUL right after (or inside) the copy
      if (std::memcmp(t.rows[i].synonyms, r.synonyms(k).data(), r.synonyms(k).size()) != 0) std::abort();
      if (t.rows[i].explanation[r.explanation().size()] != '\0') std::abort();
    }
  }
  return 0;
}
