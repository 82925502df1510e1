/*
 * Copies the table rows into owned texts, precomputes a search form and a sort key for each
 * searched field, then answers the window by filtering and ordering row indexes. `folded` and
 * `sort_keys` share the row numbering of `rows`, so every returned index is valid in all three
 * vectors. Search tries fields in priority order and stops at the first field with any match; a
 * stable column sort then reorders those indexes.
 */
#include "ucs/search.hpp"

#include <algorithm>

#include "platform/text.hpp"

namespace keywren::ucs {

std::vector<RowTexts> rows_from_table(const UcsRow* rows, std::size_t count) {
  std::vector<RowTexts> out;
  // A null table gives no rows whatever `count` says.
  if (!rows) return out;
  out.reserve(count);
  auto text = [](const char* s) { return s ? std::string(s) : std::string(); };
  for (std::size_t i = 0; i < count; ++i) {
    const UcsRow& r = rows[i];
    out.push_back({text(r.catid), text(r.category), text(r.subcategory), text(r.synonyms), text(r.explanation)});
  }
  return out;
}

SearchRows make_search_rows(std::vector<RowTexts> rows) {
  SearchRows out;
  out.folded.resize(rows.size());
  out.sort_keys.resize(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t f = 0; f < kSearchedFields; ++f) {
      // Only fields 0 to 3 are prepared; the explanation gets neither form.
      out.folded[i][f] = platform::text::fold_for_search(rows[i][f]);
      out.sort_keys[i][f] = platform::text::sort_key(rows[i][f]);
    }
  }
  // Moved only after the loop, which still reads `rows[i]`.
  out.rows = std::move(rows);
  return out;
}

std::vector<std::uint32_t> search_rows(const SearchRows& rows, std::string_view query) {
  std::vector<std::string_view> words = platform::text::split_whitespace(query);
  std::vector<std::uint32_t> result;
  if (words.empty()) {
    result.resize(rows.rows.size());
    // An empty or all-blank query lists every row in order: three rows give {0, 1, 2}.
    for (std::size_t i = 0; i < result.size(); ++i) result[i] = static_cast<std::uint32_t>(i);
    return result;
  }
  std::vector<std::string> folded_words;
  folded_words.reserve(words.size());
  for (std::string_view w : words) folded_words.push_back(platform::text::fold_for_search(w));
  const std::string& first = folded_words.front();

  std::vector<std::uint32_t> others;
  for (std::size_t f = 0; f < kSearchedFields; ++f) {
    // Reused across fields; reaching a later field means the earlier one matched nothing.
    result.clear();
    others.clear();
    for (std::size_t i = 0; i < rows.folded.size(); ++i) {
      std::string_view field = rows.folded[i][f];
      // Each word only needs to occur somewhere in this one field, so words may overlap: "do" and
      // "door" both match "door".
      bool all = std::all_of(folded_words.begin(), folded_words.end(),
                             [&](const std::string& w) { return field.find(w) != std::string_view::npos; });
      if (!all) continue;
      (field.starts_with(first) ? result : others).push_back(static_cast<std::uint32_t>(i));
    }
    // With the query "gun", a field holding "machine gun" at row 2 and "gunshot" at row 4 gives
    // {4, 2}: prefix matches first, then the rest.
    if (!result.empty() || !others.empty()) {
      result.insert(result.end(), others.begin(), others.end());
      return result;
    }
  }
  // No field matched, so the result is empty.
  return result;
}

void sort_rows(std::vector<std::uint32_t>& result, const SearchRows& rows, ColumnSort sort) {
  // -1 and any other out-of-range column leave the search order untouched.
  if (sort.column < 0 || sort.column >= static_cast<int>(kSearchedFields)) return;
  auto col = static_cast<std::size_t>(sort.column);
  const auto& keys = rows.sort_keys;
  // Descending swaps the operands rather than negating, so the order stays strict.
  if (sort.ascending)
    std::stable_sort(result.begin(), result.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return keys[a][col] < keys[b][col]; });
  else
    std::stable_sort(result.begin(), result.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return keys[b][col] < keys[a][col]; });
}

std::vector<std::uint32_t> visible_rows(const SearchRows& rows, std::string_view query, ColumnSort sort) {
  std::vector<std::uint32_t> result = search_rows(rows, query);
  sort_rows(result, rows, sort);
  return result;
}

bool wants_expanded(std::string_view query, std::size_t result_count, bool minimal) noexcept {
  // Non-minimal always expands; minimal with query "x" and 0 results stays collapsed.
  return (!query.empty() && result_count > 0) || !minimal;
}

int sort_column_for_key(std::string_view key) noexcept {
  if (key == "catid") return 0;
  if (key == "category") return 1;
  if (key == "subcategory") return 2;
  // Unknown keys sort by synonyms.
  return 3;
}

}  // namespace keywren::ucs
