#pragma once
// The UCS category tables: the embedded category list parsed once at start-up into
// records, one display-row array per language, and the language table. Built before
// any other thread exists and never changed afterwards, so readers need no lock.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/arena.hpp"
#include "base/error.hpp"

namespace keywren::ucs {

inline constexpr std::size_t kLanguageCount = 20;
inline constexpr std::size_t kColumnCount = 63;  // columns of one line of the list

// One category of the list: views into the list text, never copies.
// 0 CatID, 1 explanation, then category, subcategory, synonyms of each language
// (2 + 3k, 3 + 3k, 4 + 3k for language k).
struct UcsRecord {
  std::array<std::string_view, 2 + 3 * kLanguageCount> texts;

  std::string_view catid() const noexcept { return texts[0]; }
  std::string_view explanation() const noexcept { return texts[1]; }
  std::string_view category(std::size_t lang) const noexcept { return texts[2 + 3 * lang]; }
  std::string_view subcategory(std::size_t lang) const noexcept { return texts[3 + 3 * lang]; }
  std::string_view synonyms(std::size_t lang) const noexcept { return texts[4 + 3 * lang]; }
};

// One row of the window: five NUL-terminated UTF-8 texts. Plain C layout, it crosses
// the window's C interface as five pointers.
struct UcsRow {
  const char* catid;
  const char* category;
  const char* subcategory;
  const char* synonyms;
  const char* explanation;
};

// A flag emoji and a native language name, both NUL-terminated UTF-8.
struct UcsLanguage {
  const char* flag;
  const char* name;
};

struct RowTable {
  const UcsRow* rows = nullptr;
  std::size_t count = 0;
};

using RowTables = std::array<RowTable, kLanguageCount>;

struct ParsedList {
  std::span<const UcsRecord> records;
  std::size_t skipped = 0;  // lines with fewer than kColumnCount fields
};

// The embedded list (release 8.2 with its translations), byte-order mark included.
std::string_view embedded_category_list() noexcept;

// Parses a list text (header line first). Records view into `text`, which must
// outlive them; the record array comes from `arena`. Fails only with OutOfMemory.
Result<ParsedList> parse_category_list(std::string_view text, base::Arena& arena) noexcept;

// One row array per language, every text copied with a NUL into `arena`.
Result<RowTables> build_row_tables(std::span<const UcsRecord> records, base::Arena& arena) noexcept;

// "UCS: skipped <n> malformed row(s) in _categorylist.csv"
std::string skipped_rows_text(std::size_t skipped);

// The start-up build: parses `text`, writes the warning line when lines were skipped,
// and publishes the records and row tables. Start-up calls it once on the main
// thread with the embedded list and process_arena(); tests may call it again.
Error build_tables(std::string_view text, base::Arena& arena) noexcept;
Error build_tables() noexcept;

// What the last build published (empty before the first one).
std::span<const UcsRecord> ucs_records() noexcept;
const RowTables& ucs_row_tables() noexcept;

// The 20 languages in the order of the `ucs` action's language enum.
extern const std::array<UcsLanguage, kLanguageCount> ucs_language_table;

// The rows of one language and their count; null and 0 for a language of 20 or more.
// C-callable; the count is written first in every case.
extern "C" const UcsRow* ucs_rows_for_language(std::uint32_t language, std::size_t* count) noexcept;

}  // namespace keywren::ucs
