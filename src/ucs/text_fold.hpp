#pragma once
// Text services the UCS search and sort need, written over ICU: the search form of a
// text (case, diacritics and width folded away), the whitespace that separates query
// words, and the localized standard order (case-insensitive, digits by value).
#include <string>
#include <string_view>
#include <vector>

namespace keywren::ucs {

// Unicode space separators (Zs) and the character tabulation; line breaks are not.
bool is_query_whitespace(char32_t c) noexcept;

// The query's words: maximal runs of non-whitespace, in query order.
std::vector<std::string_view> split_words(std::string_view utf8);

// A form in which "contains" and "begins with" are plain byte tests that ignore case,
// diacritics and character width, with canonically equivalent texts equal.
std::string search_form(std::string_view utf8);

// Bytes whose plain byte order is the localized standard order of the texts
// (the user's locale; case-insensitive first, runs of digits by numeric value).
std::string sort_key(std::string_view utf8);

// The localized standard comparison: <0, 0, >0.
int localized_standard_compare(std::string_view a, std::string_view b);

}  // namespace keywren::ucs
