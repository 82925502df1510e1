// The word search and the column sort with any bytes as the query and as row texts
// (invalid UTF-8 included): results are row indexes in range, each at most once.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ucs/search.hpp"

using namespace keywren::ucs;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  // The first line is the query; the rest, cut at '|', fills the rows' fields.
  std::size_t nl = in.find('\n');
  std::string_view query = in.substr(0, nl);
  std::string_view rest = nl == std::string_view::npos ? std::string_view{} : in.substr(nl + 1);
  std::vector<RowTexts> rows;
  RowTexts row;
  std::size_t field = 0;
  while (!rest.empty() && rows.size() < 64) {
    std::size_t bar = rest.find('|');
    row[field++] = std::string(rest.substr(0, bar));
    if (field == row.size()) {
      rows.push_back(row);
      field = 0;
    }
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }
  if (field) rows.push_back(row);
  SearchRows searchable = make_search_rows(std::move(rows));
  for (int column = -1; column < 4; ++column) {
    std::vector<std::uint32_t> result = visible_rows(searchable, query, ColumnSort{column, column % 2 == 0});
    std::vector<bool> seen(searchable.rows.size());
    for (std::uint32_t i : result) {
      if (i >= seen.size() || seen[i]) std::abort();
      seen[i] = true;
    }
  }
  return 0;
}
