// The menu-bar title table: every row of every menu, its shape and the rows that must
// keep their exact bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "main/menu_bar_titles.hpp"

namespace {

using keywren::main::menu_bar_title_path;
using keywren::main::menu_bar_title_paths;
using keywren::main::MenuBarTitlePath;
namespace mb = keywren::protools::menus::menubar;

// One menu of the bar as the tests expect it: its first title, the enumeration whose values name
// its items, and how many rows it has in all, with two titles and with three.
struct Menu {
  std::string_view title;
  const keywren::action::EnumDesc* items;
  std::size_t rows, two_titles, three_titles;
};

// Listed in the table's menu order, because the index m into this array is passed as the menu
// index of menu_bar_title_path. Each menu's two- and three-title counts add up to its rows: File
// 14 + 16 = 30, Edit 18 + 80 = 98, and the nine menus together give 492.
const Menu kMenus[] = {
    {"File", &mb::File::Item_desc, mb::File::kItemCount, 14, 16},
    {"Edit", &mb::Edit::Item_desc, mb::Edit::kItemCount, 18, 80},
    {"View", &mb::View::Item_desc, mb::View::kItemCount, 4, 112},
    {"Track", &mb::Track::Item_desc, mb::Track::kItemCount, 24, 48},
    {"Clip", &mb::Clip::Item_desc, mb::Clip::kItemCount, 18, 12},
    {"Event", &mb::Event::Item_desc, mb::Event::kItemCount, 10, 22},
    {"Options", &mb::Options::Item_desc, mb::Options::kItemCount, 30, 11},
    {"Setup", &mb::Setup::Item_desc, mb::Setup::kItemCount, 16, 4},
    {"Window", &mb::Window::Item_desc, mb::Window::kItemCount, 32, 21},
};

// Copies the first count titles into strings so that paths can be compared by text and kept in a
// set.
std::vector<std::string> titles_of(const MenuBarTitlePath& p) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < p.count; ++i) out.emplace_back(p.titles[i]);
  return out;
}

TEST(MenuBarTitles, EveryItemHasOneWellFormedDistinctRow) {
  ASSERT_EQ(menu_bar_title_paths.size(), std::size(kMenus));
  std::size_t total = 0, two = 0, three = 0;
  std::set<std::vector<std::string>> seen;
  for (std::size_t m = 0; m < std::size(kMenus); ++m) {
    const Menu& menu = kMenus[m];
    SCOPED_TRACE(std::string(menu.title));
    // The table's row count, the enumeration's value count and the expected count must agree, so
    // every item value has exactly one row.
    ASSERT_EQ(menu_bar_title_paths[m].size(), menu.rows);
    ASSERT_EQ(menu.items->values.size(), menu.rows);  // one row per item value
    std::size_t menu_two = 0, menu_three = 0;
    for (std::size_t item = 0; item < menu.rows; ++item) {
      SCOPED_TRACE(std::string(menu.items->values[item].name));
      auto path = menu_bar_title_path(m, item);
      ASSERT_TRUE(path.has_value());
      ASSERT_TRUE(path->count == 2 || path->count == 3) << path->count;
      ASSERT_LE(path->count, keywren::main::kMaxTitlePathTitles);
      // The titles array holds a null pointer right after the last used title; the loop over
      // row.titles in SubmenusAndPunctuationAsTheDawShowsThem stops on it.
      EXPECT_EQ(path->titles[path->count], nullptr);
      EXPECT_EQ((*path)[0], menu.title);
      for (std::size_t t = 0; t < path->count; ++t) EXPECT_GT(std::strlen(path->titles[t]), 0u);
      // Paths are compared as text across all menus, so two items with the same title sequence
      // fail here even when they sit in different menus.
      EXPECT_TRUE(seen.insert(titles_of(*path)).second) << "duplicate path";
      (path->count == 2 ? menu_two : menu_three)++;
    }
    EXPECT_EQ(menu_two, menu.two_titles);
    EXPECT_EQ(menu_three, menu.three_titles);
    // The first index past a menu's last row gives no path.
    EXPECT_EQ(menu_bar_title_path(m, menu.rows), std::nullopt);
    total += menu.rows;
    two += menu_two;
    three += menu_three;
  }
  // 166 two-title rows plus 326 three-title rows make 492, which must equal the item count of the
  // whole bar.
  EXPECT_EQ(total, mb::kItemCount);
  EXPECT_EQ(two, 166u);
  EXPECT_EQ(three, 326u);
  // Menu index 9 is one past the nine menus, so an out-of-range menu gives no path either.
  EXPECT_EQ(menu_bar_title_path(9, 0), std::nullopt);
}

// The typed lookups reach the same rows as the tag-and-value lookup.
TEST(MenuBarTitles, TypedLookupsMatchTheTable) {
  // Equality here means the same stored title pointers, so a typed lookup must land on the very
  // row that the menu-and-item lookup returns, not merely on one with equal text.
  auto same = [](const MenuBarTitlePath& a, std::size_t menu, std::size_t item) {
    auto b = menu_bar_title_path(menu, item);
    return b && a.titles == b->titles && a.count == b->count;
  };
  // The loop bounds repeat each menu's row count from kMenus: 30, 98, 116, 72, 30, 32, 41, 20 and
  // 53.
  for (std::size_t i = 0; i < 30; ++i) EXPECT_TRUE(same(menu_bar_title_path(mb::File::Item(i)), 0, i));
  for (std::size_t i = 0; i < 98; ++i) EXPECT_TRUE(same(menu_bar_title_path(mb::Edit::Item(i)), 1, i));
  for (std::size_t i = 0; i < 116; ++i) EXPECT_TRUE(same(menu_bar_title_path(mb::View::Item(i)), 2, i));
  for (std::size_t i = 0; i < 72; ++i) EXPECT_TRUE(same(menu_bar_title_path(mb::Track::Item(i)), 3, i));
  for (std::size_t i = 0; i < 30; ++i) EXPECT_TRUE(same(menu_bar_title_path(mb::Clip::Item(i)), 4, i));
  for (std::size_t i = 0; i < 32; ++i) EXPECT_TRUE(same(menu_bar_title_path(mb::Event::Item(i)), 5, i));
  for (std::size_t i = 0; i < 41; ++i) EXPECT_TRUE(same(menu_bar_title_path(mb::Options::Item(i)), 6, i));
  for (std::size_t i = 0; i < 20; ++i) EXPECT_TRUE(same(menu_bar_title_path(mb::Setup::Item(i)), 7, i));
  for (std::size_t i = 0; i < 53; ++i) EXPECT_TRUE(same(menu_bar_title_path(mb::Window::Item(i)), 8, i));
}

using Titles = std::vector<std::string>;

// These rows cover first and last items, submenu rows, the one real ellipsis character, a
// lowercase title and titles that keep four leading spaces.
TEST(MenuBarTitles, FirstLastAndIrregularRowsKeepTheirExactBytes) {
  struct Case {
    MenuBarTitlePath path;
    Titles want;
  };
  const Case cases[] = {
      {menu_bar_title_path(mb::File::Item::New), {"File", "New..."}},
      {menu_bar_title_path(mb::File::Item::OpenSession), {"File", "Open", "Session..."}},
      {menu_bar_title_path(mb::File::Item::SignIn), {"File", "Sign In"}},
      {menu_bar_title_path(mb::Edit::Item::CanTUndo), {"Edit", "Can't Undo"}},
      {menu_bar_title_path(mb::Edit::Item::SpaceClips), {"Edit", "Space Clips\u2026"}},
      {menu_bar_title_path(mb::Edit::Item::TrimToSelection), {"Edit", "Trim", "To Selection"}},
      {menu_bar_title_path(mb::Edit::Item::TrimToFileBoundaries), {"Edit", "Trim", "To File Boundaries"}},
      {menu_bar_title_path(mb::Edit::Item::FadesFadeToEnd), {"Edit", "Fades", "Fade to End"}},
      {menu_bar_title_path(mb::View::Item::RulersTempoEditor), {"View", "Rulers", "    Tempo Editor"}},
      {menu_bar_title_path(mb::View::Item::RulersKeySignatureStaff), {"View", "Rulers", "    Key Signature Staff"}},
      {menu_bar_title_path(mb::View::Item::OtherDisplaysMIDIEditor), {"View", "Other Displays", "    MIDI Editor"}},
      {menu_bar_title_path(mb::View::Item::OtherDisplaysClipEffects), {"View", "Other Displays", "    Clip Effects"}},
      {menu_bar_title_path(mb::View::Item::MainCounterSamples), {"View", "Main Counter", "Samples"}},
      {menu_bar_title_path(mb::Clip::Item::RatingNone), {"Clip", "Rating", "none"}},
      {menu_bar_title_path(mb::Window::Item::Relink), {"Window", "Workspaces", "Relink"}},
      {menu_bar_title_path(mb::Window::Item::SystemUsage), {"Window", "System Usage"}},
  };
  for (const auto& c : cases) EXPECT_EQ(titles_of(c.path), c.want);

  // Four spaces plus the twelve characters of "Tempo Editor" give 16 bytes, so the leading spaces
  // are stored as part of the title.
  const std::string_view tempo = menu_bar_title_path(mb::View::Item::RulersTempoEditor)[2];
  EXPECT_EQ(tempo.size(), 16u);
  const std::string_view space = menu_bar_title_path(mb::Edit::Item::SpaceClips)[1];
  // "Space Clips" is eleven one-byte characters, and the ellipsis takes three bytes in UTF-8: 11 +
  // 3 = 14.
  EXPECT_EQ(space.size(), 14u);  // twelve characters, the last one three bytes
}

// Edit 54 to 62 lie in "Trim"; the title keeps its own punctuation elsewhere.
TEST(MenuBarTitles, SubmenusAndPunctuationAsTheDawShowsThem) {
  // Items 54 to 62 of menu 1, which is Edit, are nine rows, and each is a three-title path.
  for (std::size_t item = 54; item <= 62; ++item) {
    auto path = menu_bar_title_path(1, item);
    ASSERT_TRUE(path && path->count == 3);
    EXPECT_EQ((*path)[1], "Trim") << item;
  }
  std::set<std::string_view> all;
  std::size_t ellipsis_char = 0, dots = 0, leading_spaces = 0;
  for (const auto& rows : menu_bar_title_paths)
    for (const auto& row : rows)
      for (const char* t : row.titles) {
        // A null pointer ends the used titles of a row.
        if (!t) break;
        const std::string_view title = t;
        all.insert(title);
        // The counters count every occurrence across all rows, while the set keeps each text only
        // once.
        if (title.ends_with("\u2026")) ++ellipsis_char;
        if (title.ends_with("...")) ++dots;
        if (title.starts_with("    ")) ++leading_spaces;
        EXPECT_FALSE(title.ends_with(" ")) << title;
      }
  // Only Edit's "Space Clips…" uses the single ellipsis character; every other ellipsis is spelled
  // with three dots.
  EXPECT_EQ(ellipsis_char, 1u);
  EXPECT_GT(dots, 0u);
  // Exactly four titles begin with four spaces, so the four View rows checked above are the only
  // ones.
  EXPECT_EQ(leading_spaces, 4u);
  // These titles carry "|", ":", "+", "/", a hyphen, parentheses and an apostrophe, and must be
  // present spelled exactly so.
  for (std::string_view t : {"Bars|Beats", "Min:Secs", "Feet+Frames", "Edit Lock/Unlock", "Pre/Post-Roll",
                             "SIP (Solo In Place)", "Can't Undo"})
    EXPECT_TRUE(all.contains(t)) << t;
}

}  // namespace
