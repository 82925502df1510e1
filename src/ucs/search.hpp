#pragma once
// Which rows the UCS window shows and in which order: a word search over four fields
// with a priority among them, then an optional column sort. Pure functions over rows.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ucs/tables.hpp"

namespace keywren::ucs {

// Field indexes of a window row, in UcsRow order.
enum RowField : std::size_t { kCatId = 0, kCategory = 1, kSubcategory = 2, kSynonyms = 3, kExplanation = 4 };
inline constexpr std::size_t kSearchedFields = 4;  // the explanation is never searched

// A window row: its own copies of the five texts (a null text becomes empty).
using RowTexts = std::array<std::string, 5>;

std::vector<RowTexts> rows_from_table(const UcsRow* rows, std::size_t count);

// The rows of one language with what searching and sorting them needs, made once
// per row list (off the main thread when the window is shown) and never changed.
struct SearchRows {
  std::vector<RowTexts> rows;
  std::vector<std::array<std::string, kSearchedFields>> folded;     // search forms
  std::vector<std::array<std::string, kSearchedFields>> sort_keys;  // localized order
};

SearchRows make_search_rows(std::vector<RowTexts> rows);

// -1: no column sort; else the sorted field, kCatId .. kSynonyms.
struct ColumnSort {
  int column = -1;
  bool ascending = false;
};

// The matching rows as indexes into `rows.rows`: every row for a query that is empty
// or only whitespace; otherwise the rows of the first field (CatID, category,
// subcategory, synonyms) in which any row holds every word, those whose field begins
// with the first word first, each group in row order.
std::vector<std::uint32_t> search_rows(const SearchRows& rows, std::string_view query);

// Orders `result` by one column in the localized standard order, descending when
// `sort.ascending` is false; nothing when `sort.column` is -1. Equal texts keep their order.
void sort_rows(std::vector<std::uint32_t>& result, const SearchRows& rows, ColumnSort sort);

// Search, then sort: what the window's table shows.
std::vector<std::uint32_t> visible_rows(const SearchRows& rows, std::string_view query, ColumnSort sort);

// Whether the window shows its table: always unless minimal; when minimal, only while
// the untrimmed query is not empty and has a result.
bool wants_expanded(std::string_view query, std::size_t result_count, bool minimal) noexcept;

// The column of a sort key: "catid" 0, "category" 1, "subcategory" 2, anything else 3.
int sort_column_for_key(std::string_view key) noexcept;

}  // namespace keywren::ucs
