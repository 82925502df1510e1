#pragma once
// Stands for the platform's text services, built on ICU: the localized standard comparison
// (the Finder's order: case-insensitive, digit runs by value, the user's locale) and a search
// that ignores case, diacritics and width and treats canonically equivalent forms as equal.
#include <string>
#include <string_view>
#include <vector>

namespace keywren::platform::text {

// -1, 0 or 1. Thread-safe.
int localized_standard_compare(std::string_view a, std::string_view b);

// The text folded for searching: canonical decomposition, diacritics removed, case and width
// folded. contains/starts_with below fold both sides; fold once when searching many times.
std::string fold_for_search(std::string_view text);

// Whether `needle` occurs in / begins `haystack`, ignoring case, diacritics and width.
bool contains_insensitive(std::string_view haystack, std::string_view needle);
bool starts_with_insensitive(std::string_view haystack, std::string_view needle);

// Whitespace: Unicode space separators (Zs) and tab; line breaks are not whitespace.
bool is_whitespace(char32_t c);
std::string_view trim_whitespace(std::string_view text);
// Non-empty runs of non-whitespace, in order.
std::vector<std::string_view> split_whitespace(std::string_view text);

}  // namespace keywren::platform::text
