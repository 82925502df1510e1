// Text services over ICU.
#include "platform/text.hpp"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace keywren::platform::text {
namespace {

// The user's locale. Without one (LANG unset gives en_US_POSIX, whose order is byte order)
// the root order stands in.
icu::Locale sort_locale() {
  icu::Locale locale = icu::Locale::getDefault();
  if (locale.isBogus() || std::strcmp(locale.getVariant(), "POSIX") == 0 || *locale.getLanguage() == '\0')
    return icu::Locale::getRoot();
  return locale;
}

// A collator per thread: ICU collators are not safe to share while comparing, and rows are
// prepared on command threads as well as on the main thread.
const icu::Collator* collator() {
  thread_local const std::unique_ptr<icu::Collator> c = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> col(icu::Collator::createInstance(sort_locale(), status));
    if (U_FAILURE(status) || !col) {
      status = U_ZERO_ERROR;
      col.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
      if (U_FAILURE(status)) col.reset();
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

// Byte order: what both the comparison and the sort keys fall back to without a collator.
int byte_compare(std::string_view a, std::string_view b) { return a < b ? -1 : (a == b ? 0 : 1); }

icu::UnicodeString from_utf8(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

struct Normalizers {
  const icu::Normalizer2* nfd = nullptr;
  const icu::Normalizer2* nfc = nullptr;
  const icu::Normalizer2* nfkc = nullptr;  // its decompositions are the compatibility ones
};

const Normalizers& normalizers() {
  static const Normalizers n = [] {
    Normalizers out;
    UErrorCode status = U_ZERO_ERROR;
    out.nfd = icu::Normalizer2::getNFDInstance(status);
    out.nfc = icu::Normalizer2::getNFCInstance(status);
    out.nfkc = icu::Normalizer2::getNFKCInstance(status);
    if (U_FAILURE(status)) out = Normalizers{};
    return out;
  }();
  return n;
}

bool is_ascii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

int localized_standard_compare(std::string_view a, std::string_view b) {
  const icu::Collator* c = collator();
  if (!c) return byte_compare(a, b);
  UErrorCode status = U_ZERO_ERROR;
  UCollationResult r = c->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                      icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  if (U_FAILURE(status)) return byte_compare(a, b);
  return r == UCOL_LESS ? -1 : (r == UCOL_EQUAL ? 0 : 1);
}

std::string sort_key(std::string_view text) {
  const icu::Collator* c = collator();
  if (!c) return std::string(text);
  icu::UnicodeString s = from_utf8(text);
  std::string key(64, '\0');
  int32_t need = c->getSortKey(s, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
  if (need > static_cast<int32_t>(key.size())) {
    key.resize(static_cast<std::size_t>(need));
    need = c->getSortKey(s, reinterpret_cast<uint8_t*>(key.data()), need);
  }
  // ICU's closing zero byte adds nothing to the byte order of std::string.
  key.resize(need > 0 ? static_cast<std::size_t>(need - 1) : 0);
  return key;
}

std::string fold_for_search(std::string_view text) {
  if (is_ascii(text)) {
    std::string out(text);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
  const Normalizers& n = normalizers();
  if (!n.nfd || !n.nfc || !n.nfkc) return std::string(text);
  icu::UnicodeString in = from_utf8(text);

  // Full-width and half-width forms become their ordinary characters; no other
  // compatibility form is decomposed here (case folding below still expands some ligatures,
  // such as "ﬁ" to "fi", but not "ĳ").
  icu::UnicodeString narrowed;
  for (int32_t i = 0; i < in.length();) {
    UChar32 c = in.char32At(i);
    i += U16_LENGTH(c);
    int32_t type = u_getIntPropertyValue(c, UCHAR_DECOMPOSITION_TYPE);
    icu::UnicodeString dec;
    if ((type == U_DT_WIDE || type == U_DT_NARROW) && n.nfkc->getDecomposition(c, dec))
      narrowed.append(dec);
    else
      narrowed.append(c);
  }

  // Case folded between canonical decompositions (the canonical caseless match), the
  // combining marks (the diacritics) dropped, then composed again so that syllables
  // (Hangul, kana) stay whole.
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString folded = n.nfd->normalize(narrowed, status);
  folded.foldCase(U_FOLD_CASE_DEFAULT);
  icu::UnicodeString decomposed = n.nfd->normalize(folded, status);
  icu::UnicodeString bare;
  for (int32_t i = 0; i < decomposed.length();) {
    UChar32 c = decomposed.char32At(i);
    i += U16_LENGTH(c);
    if (u_charType(c) != U_NON_SPACING_MARK) bare.append(c);
  }
  icu::UnicodeString composed = n.nfc->normalize(bare, status);
  std::string out;
  if (U_FAILURE(status)) return std::string(text);
  composed.toUTF8String(out);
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
