#pragma once
// Stands for the platform's text services, built on ICU: the localized standard comparison
// (the Finder's order: case-insensitive, digit runs by value, the user's locale) and a search
// that ignores case, diacritics and width and treats canonically equivalent forms as equal.
// The only place in the program that calls ICU.
#include <string>
#include <string_view>
#include <vector>

namespace keywren::platform::text {

// -1, 0 or 1. Thread-safe.
int localized_standard_compare(std::string_view a, std::string_view b);

// Bytes whose plain byte order is the order of localized_standard_compare: texts that compare
// equal get equal keys. Make the keys once to sort many texts many times. Thread-safe.
std::string sort_key(std::string_view text);

// The text folded for searching, so that "contains" and "begins with" become plain byte tests:
// full case folding (so "ß" finds "ss" and the ligature "ﬁ" finds "fi"), full-width and
// half-width forms made ordinary, diacritics removed, canonically equivalent texts equal.
// Compatibility forms that case folding leaves alone ("ĳ", superscripts, circled digits) stay
// as they are, and syllables stay whole, so part of a Hangul syllable does not find the syllable.
// contains/starts_with below fold both sides; fold once when searching many times.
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
