// Text services over ICU.
#include "platform/text.hpp"

#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstring>
#include <memory>

namespace keywren::platform::text {
namespace {

// A collator per thread: ICU collators are not safe to share while comparing.
icu::Collator* collator() {
  thread_local std::unique_ptr<icu::Collator> c = [] {
    UErrorCode status = U_ZERO_ERROR;
    // Without a user locale (LANG unset gives en_US_POSIX, whose order is byte order) the
    // root order stands in.
    icu::Locale locale = icu::Locale::getDefault();
    if (std::strcmp(locale.getVariant(), "POSIX") == 0 || *locale.getLanguage() == '\0') locale = icu::Locale::getRoot();
    std::unique_ptr<icu::Collator> col(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status) || !col) {
      status = U_ZERO_ERROR;
      col.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    if (col) {
      status = U_ZERO_ERROR;
      col->setStrength(icu::Collator::SECONDARY);  // case-insensitive, accents count
      col->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
      col->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
    }
    return col;
  }();
  return c.get();
}

}  // namespace

int localized_standard_compare(std::string_view a, std::string_view b) {
  icu::Collator* c = collator();
  if (!c) return a < b ? -1 : (a == b ? 0 : 1);
  UErrorCode status = U_ZERO_ERROR;
  UCollationResult r = c->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                      icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  if (U_FAILURE(status)) return a < b ? -1 : (a == b ? 0 : 1);
  return r == UCOL_LESS ? -1 : (r == UCOL_EQUAL ? 0 : 1);
}

std::string fold_for_search(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* kc = icu::Normalizer2::getNFKCCasefoldInstance(status);
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status)) return std::string(text);
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  // Case, width and compatibility forms first; then drop the marks of the decomposed text.
  icu::UnicodeString folded = kc->normalize(s, status);
  icu::UnicodeString decomposed = nfd->normalize(folded, status);
  if (U_FAILURE(status)) return std::string(text);
  icu::UnicodeString bare;
  for (int32_t i = 0; i < decomposed.length();) {
    UChar32 c = decomposed.char32At(i);
    if (u_charType(c) != U_NON_SPACING_MARK) bare.append(c);
    i += U16_LENGTH(c);
  }
  std::string out;
  bare.toUTF8String(out);
  return out;
}

bool contains_insensitive(std::string_view haystack, std::string_view needle) {
  return fold_for_search(haystack).find(fold_for_search(needle)) != std::string::npos;
}

bool starts_with_insensitive(std::string_view haystack, std::string_view needle) {
  return fold_for_search(haystack).starts_with(fold_for_search(needle));
}

bool is_whitespace(char32_t c) { return c == U'\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR; }

namespace {

// Walks the code points; `pos` advances past one of them.
UChar32 next_cp(std::string_view s, int32_t& pos) {
  UChar32 c;
  U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), pos, static_cast<int32_t>(s.size()), c);
  return c;
}

}  // namespace

std::string_view trim_whitespace(std::string_view text) {
  int32_t n = static_cast<int32_t>(text.size());
  int32_t start = 0;
  while (start < n) {
    int32_t p = start;
    UChar32 c = next_cp(text, p);
    if (c < 0 || !is_whitespace(static_cast<char32_t>(c))) break;
    start = p;
  }
  int32_t end = start;
  for (int32_t p = start; p < n;) {
    UChar32 c = next_cp(text, p);
    if (c < 0 || !is_whitespace(static_cast<char32_t>(c))) end = p;
  }
  return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

std::vector<std::string_view> split_whitespace(std::string_view text) {
  std::vector<std::string_view> out;
  int32_t n = static_cast<int32_t>(text.size());
  int32_t start = -1;
  for (int32_t p = 0; p < n;) {
    int32_t at = p;
    UChar32 c = next_cp(text, p);
    bool ws = c >= 0 && is_whitespace(static_cast<char32_t>(c));
    if (ws && start >= 0) {
      out.push_back(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(at - start)));
      start = -1;
    } else if (!ws && start < 0) {
      start = at;
    }
  }
  if (start >= 0) out.push_back(text.substr(static_cast<std::size_t>(start)));
  return out;
}

}  // namespace keywren::platform::text
