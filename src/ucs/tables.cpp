#include "ucs/tables.hpp"

#include <algorithm>
#include <cstring>

#include "base/stderr_lines.hpp"

namespace keywren::ucs {
namespace {

using base::Arena;

// Published once by the start-up build, read-only afterwards.
std::span<const UcsRecord> g_records;
RowTables g_row_tables{};

// CR and LF at either end go (any number); then one pair of enclosing quotes.
// Doubled quotes inside and blanks at the ends stay as they are.
std::string_view clean_field(std::string_view f) noexcept {
  auto is_line_end = [](char c) { return c == '\r' || c == '\n'; };
  while (!f.empty() && is_line_end(f.front())) f.remove_prefix(1);
  while (!f.empty() && is_line_end(f.back())) f.remove_suffix(1);
  if (f.size() >= 2 && f.front() == '"' && f.back() == '"') f = f.substr(1, f.size() - 2);
  return f;
}

// Splits one line at commas outside quotes. Only the first kColumnCount fields are
// kept (the rest are ignored), so a long line cannot write past `out`; returns how
// many fields the line has in all.
std::size_t split_fields(std::string_view line, std::array<std::string_view, kColumnCount>& out) noexcept {
  std::size_t n = 0;
  std::size_t start = 0;
  bool quoted = false;
  const char* p = line.data();
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = p[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      if (n < kColumnCount) out[n] = line.substr(start, i - start);
      ++n;
      start = i + 1;
    }
  }
  if (n < kColumnCount) out[n] = line.substr(start);
  return n + 1;
}

void fill_record(const std::array<std::string_view, kColumnCount>& f, UcsRecord& r) noexcept {
  r.texts[0] = clean_field(f[2]);  // CatID
  r.texts[1] = clean_field(f[4]);  // Explanations, shared by every language
  r.texts[2] = clean_field(f[0]);  // English category, subcategory, synonyms
  r.texts[3] = clean_field(f[1]);
  r.texts[4] = clean_field(f[5]);
  for (std::size_t k = 1; k < kLanguageCount; ++k) {
    std::size_t col = 6 + 3 * (k - 1);
    r.texts[2 + 3 * k] = clean_field(f[col]);
    r.texts[3 + 3 * k] = clean_field(f[col + 1]);
    r.texts[4 + 3 * k] = clean_field(f[col + 2]);
  }
}

char* copy_text(char*& out, std::string_view text) noexcept {
  char* start = out;
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  out[text.size()] = '\0';
  out += text.size() + 1;
  return start;
}

}  // namespace

// clang-format off
const std::array<UcsLanguage, kLanguageCount> ucs_language_table = {{
    {"🇺🇸", "English"},
    {"🇫🇷", "Français"},
    {"🇵🇱", "Polski"},
    {"🇩🇪", "Deutsch"},
    {"🇵🇹", "Português"},
    {"🇧🇷", "Português (Brasil)"},
    {"🇨🇳", "简体中文"},
    {"🇹🇼", "繁體中文 (臺灣)"},
    {"🇪🇸", "Español"},
    {"🇯🇵", "日本語"},
    {"🇳🇴", "Norsk"},
    {"🇩🇰", "Dansk"},
    {"🇸🇪", "Svenska"},
    {"🇫🇮", "Suomi"},
    {"🇷🇺", "Русский"},
    {"🇺🇦", "Українська"},
    {"🇮🇹", "Italiano"},
    {"🇳🇱", "Nederlands"},
    {"🇹🇷", "Türkçe"},
    {"🇰🇷", "한국어"},
}};
// clang-format on

Result<ParsedList> parse_category_list(std::string_view text, Arena& arena) noexcept {
  // The header line (with the byte-order mark) is never read. A text without a line feed is
  // all header, and what follows it is one empty line, skipped and counted like any other.
  std::size_t header_end = text.find('\n');
  std::string_view rest = header_end == std::string_view::npos ? text.substr(text.size()) : text.substr(header_end + 1);

  // Lines are split before fields, so the line count bounds the record count.
  std::size_t line_count = static_cast<std::size_t>(std::count(rest.begin(), rest.end(), '\n')) + 1;
  auto records = arena.alloc_array<UcsRecord>(line_count);
  if (!records) return fail(records.error());

  ParsedList out;
  std::size_t accepted = 0;
  std::array<std::string_view, kColumnCount> fields;
  while (true) {
    std::size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    if (split_fields(line, fields) < kColumnCount) {
      ++out.skipped;
    } else {
      fill_record(fields, (*records)[accepted++]);
    }
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
  out.records = records->first(accepted);
  return out;
}

Result<RowTables> build_row_tables(std::span<const UcsRecord> records, Arena& arena) noexcept {
  RowTables tables{};
  if (records.empty()) return tables;
  for (std::size_t lang = 0; lang < kLanguageCount; ++lang) {
    // One block for all texts of a language; each text is still its own NUL-terminated copy.
    std::size_t bytes = 0;
    for (const UcsRecord& r : records)
      bytes += r.catid().size() + r.category(lang).size() + r.subcategory(lang).size() + r.synonyms(lang).size() +
               r.explanation().size() + 5;
    auto rows = arena.alloc_array<UcsRow>(records.size());
    if (!rows) return fail(rows.error());
    char* out = static_cast<char*>(arena.allocate(bytes, 1));
    if (!out) return fail(Error::OutOfMemory);
    for (std::size_t i = 0; i < records.size(); ++i) {
      const UcsRecord& r = records[i];
      UcsRow& row = (*rows)[i];
      row.catid = copy_text(out, r.catid());
      row.category = copy_text(out, r.category(lang));
      row.subcategory = copy_text(out, r.subcategory(lang));
      row.synonyms = copy_text(out, r.synonyms(lang));
      row.explanation = copy_text(out, r.explanation());
    }
    tables[lang] = RowTable{rows->data(), rows->size()};
  }
  return tables;
}

std::string skipped_rows_text(std::size_t skipped) {
  return "UCS: skipped " + std::to_string(skipped) + " malformed row(s) in _categorylist.csv";
}

Error build_tables(std::string_view text, Arena& arena) noexcept {
  auto parsed = parse_category_list(text, arena);
  if (!parsed) return parsed.error();
  if (parsed->skipped != 0) {
    try {
      base::print_level(base::Level::Warning, skipped_rows_text(parsed->skipped));
    } catch (...) {
      return Error::OutOfMemory;
    }
  }
  auto tables = build_row_tables(parsed->records, arena);
  if (!tables) return tables.error();
  g_records = parsed->records;
  g_row_tables = *tables;
  return Error::None;
}

Error build_tables() noexcept { return build_tables(embedded_category_list(), base::process_arena()); }

std::span<const UcsRecord> ucs_records() noexcept { return g_records; }

const RowTables& ucs_row_tables() noexcept { return g_row_tables; }

extern "C" const UcsRow* ucs_rows_for_language(std::uint32_t language, std::size_t* count) noexcept {
  if (count) *count = 0;
  if (language >= kLanguageCount) return nullptr;
  const RowTable& t = g_row_tables[language];
  if (count) *count = t.count;
  return t.rows;
}

}  // namespace keywren::ucs
