// The `ucs` action's language value indexes the language table and the row tables: all three
// must agree with each other and with the list's column names.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "action/action.hpp"
#include "ucs/tables.hpp"

namespace keywren::ucs {
namespace {

// Expected facts for one language; its position in kLanguages is the enum value k, which the test
// uses to index the enum descriptor, ucs_language_table and ucs_rows_for_language alike.
struct Language {
  std::string_view enum_name;
  std::string_view column;   // the list's column code; empty for English
  std::string_view country;  // the flag's two regional-indicator letters
  std::string_view name;
};

constexpr Language kLanguages[kLanguageCount] = {
    // clang-format off
    {"english", "", "US", "English"},
    {"french", "fr", "FR", "Français"},
    {"polish", "pl", "PL", "Polski"},
    {"german", "de", "DE", "Deutsch"},
    {"portuguese", "pt", "PT", "Português"},
    {"brazilian", "pt-br", "BR", "Português (Brasil)"},
    {"chinese", "zh", "CN", "简体中文"},
    {"taiwanese", "tw", "TW", "繁體中文 (臺灣)"},
    {"spanish", "es", "ES", "Español"},
    {"japanese", "ja", "JP", "日本語"},
    {"norway", "no", "NO", "Norsk"},
    {"danish", "da", "DK", "Dansk"},
    {"swedish", "sv", "SE", "Svenska"},
    {"finnish", "fi", "FI", "Suomi"},
    {"russian", "ru", "RU", "Русский"},
    {"ukranian", "ua", "UA", "Українська"},
    {"italian", "it", "IT", "Italiano"},
    {"dutch", "nl", "NL", "Nederlands"},
    {"turkish", "tr", "TR", "Türkçe"},
    {"korean", "kr", "KR", "한국어"},
    // clang-format on
};

// One line of the list cut at commas outside quotes, each field without its enclosing quotes.
std::vector<std::string_view> fields_of(std::string_view line) {
  std::vector<std::string_view> out;
  bool quoted = false;
  std::size_t start = 0;
  // The loop runs one past the end so the last field, which has no comma after it, is still
  // emitted; an empty line gives one empty field. A quote only flips the state, so doubled quotes
  // stay inside the field unchanged, and only one pair of outer quotes is stripped. Example:
  // a,"b,c",d yields a, then b,c, then d.
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && line[i] == '"') quoted = !quoted;
    if (i == line.size() || (line[i] == ',' && !quoted)) {
      std::string_view f = line.substr(start, i - start);
      while (!f.empty() && f.back() == '\r') f.remove_suffix(1);
      if (f.size() >= 2 && f.front() == '"' && f.back() == '"') f = f.substr(1, f.size() - 2);
      out.push_back(f);
      start = i + 1;
    }
  }
  return out;
}

std::string country_of(const char* flag) {
  std::u32string cps;
  // Reads the flag as 4-byte UTF-8 sequences, keeping the low 3 bits of the lead byte and 6 bits
  // of each following byte; a tail shorter than 4 bytes is dropped.
  for (std::string_view s = flag; s.size() >= 4; s.remove_prefix(4))
    cps.push_back(((s[0] & 0x07) << 18) | ((s[1] & 0x3F) << 12) | ((s[2] & 0x3F) << 6) | (s[3] & 0x3F));
  std::string out;
  // Code points 0x1F1E6 to 0x1F1FF map to the letters A to Z, so the indicators for U and S read
  // back as US; any other code point becomes a question mark.
  for (char32_t c : cps) out += c >= 0x1F1E6 && c <= 0x1F1FF ? static_cast<char>('A' + (c - 0x1F1E6)) : '?';
  return out;
}

TEST(UcsLanguageOrder, ActionEnumLanguageTableAndColumnsAgree) {
  ASSERT_EQ(build_tables(), Error::None);
  // The enum must have exactly kLanguageCount values so that every k below is valid in all three
  // tables.
  ASSERT_EQ(action::UcsLanguage_desc.values.size(), kLanguageCount);

  std::string_view list = embedded_category_list();
  std::size_t header_end = list.find('\n');
  std::size_t first_end = list.find('\n', header_end + 1);
  std::vector<std::string_view> header = fields_of(list.substr(3, header_end - 3));  // after the byte-order mark
  std::vector<std::string_view> first = fields_of(list.substr(header_end + 1, first_end - header_end - 1));
  ASSERT_EQ(header.size(), kColumnCount);
  ASSERT_EQ(first.size(), kColumnCount);
  // Only the header and the first data row are read; this looks a column up by its header name and
  // returns the first row's value in it.
  auto column = [&](std::string_view name) -> std::string_view {
    for (std::size_t i = 0; i < header.size(); ++i)
      if (header[i] == name) return first[i];
    ADD_FAILURE() << "no column " << name;
    return {};
  };

  for (std::uint32_t k = 0; k < kLanguageCount; ++k) {
    const Language& l = kLanguages[k];
    EXPECT_EQ(action::enum_name(action::UcsLanguage_desc, k), l.enum_name) << k;
    EXPECT_EQ(country_of(ucs_language_table[k].flag), l.country) << k;
    EXPECT_STREQ(ucs_language_table[k].name, std::string(l.name).c_str()) << k;

    // English uses bare column names and the others append an underscore and the code, so french
    // reads Category_fr and SubCategory_fr; English synonyms sit under a column with a different
    // name altogether.
    std::string suffix = l.column.empty() ? "" : "_" + std::string(l.column);
    std::size_t count = 0;
    const UcsRow* rows = ucs_rows_for_language(k, &count);
    ASSERT_NE(rows, nullptr);
    // Only row 0 of each language's row table is compared with the list's first data row.
    EXPECT_EQ(rows[0].category, column("Category" + suffix)) << l.enum_name;
    EXPECT_EQ(rows[0].subcategory, column("SubCategory" + suffix)) << l.enum_name;
    EXPECT_EQ(rows[0].synonyms, column(l.column.empty() ? "Synonyms - Comma Separated" : "Synonyms" + suffix))
        << l.enum_name;
  }
}

}  // namespace
}  // namespace keywren::ucs
