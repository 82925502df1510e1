/*
 * Implements the UCS text services over ICU: query word splitting, the search form, and collation
 * keys and comparisons. The normalizer instances are fetched once per process, the collator is
 * built once per thread, and each function falls back to simpler byte handling when ICU cannot
 * supply them. `search_form` lowercases plain ASCII directly; any other text has its wide and
 * narrow forms mapped, its case folded, and its nonspacing marks removed between an NFD and an NFC
 * pass.
 */
#include "ucs/text_fold.hpp"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <memory>

namespace keywren::ucs {
namespace {

struct Normalizers {
  const icu::Normalizer2* nfd = nullptr;
  const icu::Normalizer2* nfc = nullptr;
  const icu::Normalizer2* nfkc = nullptr;  // its decompositions are the compatibility ones
};

const Normalizers& normalizers() {
  static const Normalizers n = [] {
    Normalizers out;
    UErrorCode st = U_ZERO_ERROR;
    out.nfd = icu::Normalizer2::getNFDInstance(st);
    out.nfc = icu::Normalizer2::getNFCInstance(st);
    out.nfkc = icu::Normalizer2::getNFKCInstance(st);
    // One failure clears all three pointers, so callers test for the whole set being absent rather
    // than for single normalizers.
    if (U_FAILURE(st)) out = Normalizers{};
    return out;
  }();
  return n;
}

// The user's locale; the POSIX locale sorts by code point, so the root order stands in.
icu::Locale sort_locale() {
  icu::Locale loc = icu::Locale::getDefault();
  // A bogus locale, the POSIX variant or a locale without a language all sort by the root order.
  if (loc.isBogus() || std::string_view(loc.getVariant()) == "POSIX" || std::string_view(loc.getLanguage()).empty())
    return icu::Locale::getRoot();
  return loc;
}

std::unique_ptr<icu::Collator> make_collator() {
  UErrorCode st = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> coll(icu::Collator::createInstance(sort_locale(), st));
  // A locale ICU cannot build a collator for falls back to the root collator; only when that fails
  // too is there no collator.
  if (U_FAILURE(st) || !coll) {
    st = U_ZERO_ERROR;
    coll.reset(icu::Collator::createInstance(icu::Locale::getRoot(), st));
    if (U_FAILURE(st) || !coll) return nullptr;
  }
  // Digit runs compare by value, so "Take 9" sorts before "Take 10".
  coll->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, st);
  return coll;
}

// One collator per thread: rows are prepared on command threads and on the main thread.
const icu::Collator* collator() {
  thread_local const std::unique_ptr<icu::Collator> c = make_collator();
  return c.get();
}

icu::UnicodeString from_utf8(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

bool is_ascii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

bool is_query_whitespace(char32_t c) noexcept {
  // Tab plus Zs; line feed and carriage return are controls and do not split words.
  return c == U'\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

std::vector<std::string_view> split_words(std::string_view utf8) {
  std::vector<std::string_view> words;
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  int32_t len = static_cast<int32_t>(utf8.size());
  int32_t i = 0;
  int32_t start = -1;
  while (i < len) {
    int32_t at = i;
    UChar32 c;
    // Ill-formed bytes give a negative `c`, which counts as non-space and stays inside the current
    // word.
    U8_NEXT(s, i, len, c);
    bool space = c >= 0 && is_query_whitespace(static_cast<char32_t>(c));
    if (space) {
      // The word ends at `at`, the first byte of the space, so "a  b" gives "a" and "b" with no
      // empty words.
      if (start >= 0) words.push_back(utf8.substr(start, at - start));
      start = -1;
    } else if (start < 0) {
      start = at;
    }
  }
  if (start >= 0) words.push_back(utf8.substr(start));
  return words;
}

std::string search_form(std::string_view utf8) {
  if (is_ascii(utf8)) {
    std::string out(utf8);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
  const Normalizers& n = normalizers();
  icu::UnicodeString in = from_utf8(utf8);

  // Full-width and half-width forms become their ordinary letters.
  icu::UnicodeString text;
  for (int32_t i = 0; i < in.length();) {
    UChar32 c = in.char32At(i);
    i += U16_LENGTH(c);
    int32_t type = u_getIntPropertyValue(c, UCHAR_DECOMPOSITION_TYPE);
    icu::UnicodeString dec;
    // Only width variants are unfolded: a full-width 'Ａ' becomes 'A', then 'a' after case folding;
    // other compatibility characters, such as ligatures, stay as they are.
    if ((type == U_DT_WIDE || type == U_DT_NARROW) && n.nfkc && n.nfkc->getDecomposition(c, dec))
      text.append(dec);
    else
      text.append(c);
  }
  text.foldCase(U_FOLD_CASE_DEFAULT);
  // Without normalizers the text keeps its diacritics and is only case-folded.
  if (!n.nfd || !n.nfc) {
    std::string out;
    return text.toUTF8String(out);
  }

  // Decompose, drop the combining marks (the diacritics), and compose again so that
  // syllables (Hangul, kana) stay whole.
  UErrorCode st = U_ZERO_ERROR;
  icu::UnicodeString decomposed = n.nfd->normalize(text, st);
  icu::UnicodeString bare;
  for (int32_t i = 0; i < decomposed.length();) {
    UChar32 c = decomposed.char32At(i);
    i += U16_LENGTH(c);
    // Drops Mn characters: "é" decomposes to 'e' and U+0301, and only 'e' is kept.
    if (u_charType(c) != U_NON_SPACING_MARK) bare.append(c);
  }
  // Recomposing rejoins Hangul jamo into syllables, so a query typed as syllables matches stored
  // syllables byte for byte.
  icu::UnicodeString composed = n.nfc->normalize(bare, st);
  std::string out;
  // The status is shared by both passes; on any failure the case-folded text, with its diacritics,
  // is returned.
  if (U_FAILURE(st)) return text.toUTF8String(out);
  return composed.toUTF8String(out);
}

std::string sort_key(std::string_view utf8) {
  const icu::Collator* c = collator();
  // Without a collator the key is the text itself, so the order falls back to UTF-8 byte order.
  if (!c) return std::string(utf8);
  icu::UnicodeString s = from_utf8(utf8);
  std::string key(64, '\0');
  int32_t need = c->getSortKey(s, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
  // A first try into 64 bytes; a longer key reports its full length and is fetched again at that
  // size.
  if (need > static_cast<int32_t>(key.size())) {
    key.resize(static_cast<std::size_t>(need));
    need = c->getSortKey(s, reinterpret_cast<uint8_t*>(key.data()), need);
  }
  // A zero or negative length leaves an empty key.
  key.resize(need > 0 ? static_cast<std::size_t>(need) : 0);
  return key;
}

int localized_standard_compare(std::string_view a, std::string_view b) {
  const icu::Collator* c = collator();
  // The same byte-order fallback as `sort_key`, keeping the two consistent.
  if (!c) return a.compare(b);
  UErrorCode st = U_ZERO_ERROR;
  UCollationResult r = c->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                      icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), st);
  // Maps ICU's result to -1, 0 or 1.
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

}  // namespace keywren::ucs
