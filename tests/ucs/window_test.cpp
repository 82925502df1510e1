// The UCS window on the simulated desktop, over the embedded category list.
#include "ucs/window.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/app.hpp"
#include "platform/events.hpp"
#include "platform/pasteboard.hpp"
#include "platform/sim/sim.hpp"
#include "platform/text.hpp"
#include "platform/ui.hpp"
#include "ucs/tables.hpp"

namespace keywren::ucs {
namespace {

namespace sim = platform::sim;
namespace ui = platform::ui;
using platform::text::fold_for_search;
using platform::text::localized_standard_compare;

// These are indexes into ucs_language_table and into the row tables.
constexpr std::uint32_t kEnglish = 0, kFrench = 1, kRussian = 14;

// Each test starts from a fresh simulated desktop with the window forgotten and the tables built
// from the embedded list. A reused window is therefore only ever seen within a single test.
class UcsWindow : public testing::Test {
 protected:
  void SetUp() override {
    sim::reset();
    forget_ucs_window_for_tests();
    ASSERT_EQ(build_tables(), Error::None);
  }
  void TearDown() override { forget_ucs_window_for_tests(); }

  // Opens the window for one language and picks out its four subviews by position: flag button,
  // search field, detail label and scroll view. show_ucs_window queues its work for the main
  // thread, so the queue is drained before the window is looked up. A second call in the same test
  // refreshes these handles on the reused window.
  void show(std::uint32_t language, bool autocopy = false, bool add_underscore = false, bool minimal = false) {
    std::size_t count = 0;
    const UcsRow* rows = ucs_rows_for_language(language, &count);
    show_ucs_window(rows, count, ucs_language_table.data(), ucs_language_table.size(),
                    static_cast<std::int32_t>(language), autocopy, add_underscore, minimal);
    sim::drain_main_queue();
    window = sim::window_titled("Universal Category System");
    ASSERT_TRUE(window);
    auto views = ui::subviews(ui::window_content_view(window));
    ASSERT_EQ(views.size(), 4u);
    flag = views[0];
    search = views[1];
    detail = views[2];
    scroll = views[3];
    table = ui::scroll_document_view(scroll);
    ASSERT_TRUE(table);
  }

  // Reads the cell texts of one column in display order, up to limit rows, so the result follows
  // the current search and sort.
  std::vector<std::string> column(std::string_view id, std::int64_t limit = 1000) {
    std::vector<std::string> out;
    for (std::int64_t i = 0; i < ui::table_row_count(table) && i < limit; ++i)
      out.push_back(sim::table_cell(table, i, id));
    return out;
  }
  // Reads the catid cell of whichever row the table has selected.
  std::string selected_catid() { return sim::table_cell(table, ui::table_selected_row(table), "catid"); }
  void key(std::uint16_t code, std::string chars = "", std::uint64_t mods = 0) {
    sim::press_key(window, ui::KeyEvent{code, std::move(chars), mods});
  }
  double content_height() { return ui::bounds(ui::window_content_view(window)).height; }
  std::string pasteboard() { return platform::pasteboard::get_string().value_or("<none>"); }

  ui::Window window;
  ui::View flag, search, detail, scroll, table;
};

TEST_F(UcsWindow, OpensOnTheGivenLanguage) {
  // The policy is Prohibited first, so the Accessory check below shows that opening the window
  // changed it.
  platform::app::set_activation_policy(platform::app::ActivationPolicy::Prohibited);
  show(kFrench);
  EXPECT_EQ(ui::window_title(window), "Universal Category System");
  EXPECT_TRUE(ui::window_is_visible(window));
  EXPECT_EQ(ui::window_first_responder(window), search);
  EXPECT_EQ(ui::button_title(flag), "\U0001F1EB\U0001F1F7");
  EXPECT_EQ(ui::tooltip(flag), "Choose language");
  EXPECT_EQ(ui::search_field_placeholder(search), "Search CatID, category, subcategory, or synonyms");
  EXPECT_EQ(ui::table_row_count(table), 753);
  EXPECT_EQ(sim::table_cell(table, 0, "catid"), "AIRBlow");
  EXPECT_EQ(sim::table_cell(table, 0, "subcategory"), "SOUFFLE");
  EXPECT_EQ(sim::table_cell(table, 752, "catid"), "WOODTonl");
  EXPECT_EQ(ui::table_selected_row(table), 0);
  // The detail line: the CatID in semibold monospace, then the English explanation.
  auto runs = ui::label_runs(detail);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "AIRBlow");
  EXPECT_EQ(runs[0].font, ui::monospaced_system_font(13, ui::FontWeight::Semibold));
  EXPECT_EQ(runs[1].text, ": Steady air blows, like from a compressed can of air.");
  EXPECT_EQ(runs[1].color, ui::TextColor::SecondaryLabel);
  // Opening the window activates the app exactly once.
  EXPECT_EQ(sim::self_activations(), 1);
  EXPECT_EQ(platform::app::activation_policy(), platform::app::ActivationPolicy::Accessory);

  auto cols = ui::table_columns(table);
  ASSERT_EQ(cols.size(), 4u);
  EXPECT_EQ(cols[0].identifier, "catid");
  EXPECT_EQ(cols[3].title, "Synonyms");
  EXPECT_EQ(cols[3].max_width, 0);
  EXPECT_EQ(cols[2].sort_prototype, (ui::SortDescriptor{"subcategory", true}));
  // Layout of an 800 x 480 content view.
  EXPECT_EQ(ui::frame(flag), (platform::Rect{10, 444, 46, 28}));
  EXPECT_EQ(ui::frame(search), (platform::Rect{64, 446, 726, 24}));
  EXPECT_EQ(ui::frame(detail), (platform::Rect{10, 416, 780, 20}));
  // The top 70 points of the 480-point content view hold the flag, search and detail rows, which
  // leaves 410 for the table.
  EXPECT_EQ(ui::frame(scroll), (platform::Rect{0, 0, 800, 410}));
}

TEST_F(UcsWindow, WordSearchWithFieldPriority) {
  show(kEnglish);
  // Typing alone refilters the list; no other call is needed.
  sim::type_text(search, "wood");
  // CatIDs hold the word, so only CatIDs count; those beginning with it come first.
  EXPECT_EQ(column("catid"),
            (std::vector<std::string>{"WOODBrk", "WOODCrsh", "WOODFric", "WOODHandl", "WOODImpt", "WOODMisc",
                                      "WOODMvmt", "WOODTonl", "DOORWood", "DRWRWood", "RAINWood", "WNDWWood"}));
  // Each query starts from an empty field.
  ui::search_field_set_text(search, "");
  sim::type_text(search, "ZIPPER");
  EXPECT_EQ(column("catid"), (std::vector<std::string>{"OBJZipr"}));  // found in the synonyms
  ui::search_field_set_text(search, "");
  sim::type_text(search, "nothing-like-this");
  // A query with no matches leaves no selection and an empty detail line.
  EXPECT_EQ(ui::table_row_count(table), 0);
  EXPECT_EQ(ui::table_selected_row(table), -1);
  EXPECT_EQ(ui::label_text(detail), "");
}

TEST_F(UcsWindow, SortByEachColumnBothWays) {
  show(kEnglish);
  sim::type_text(search, "door");
  for (std::string id : {"catid", "category", "subcategory", "synonyms"}) {
    sim::click_table_header(table, id);  // ascending first, then descending
    std::vector<std::string> up = column(id);
    ASSERT_FALSE(up.empty());
    for (std::size_t i = 1; i < up.size(); ++i)
      EXPECT_LE(localized_standard_compare(up[i - 1], up[i]), 0) << id << " " << up[i - 1] << " / " << up[i];
    sim::click_table_header(table, id);
    std::vector<std::string> down = column(id);
    ASSERT_EQ(down.size(), up.size());
    for (std::size_t i = 1; i < down.size(); ++i) EXPECT_GE(localized_standard_compare(down[i - 1], down[i]), 0) << id;
    // Each sort selects the first row again.
    EXPECT_EQ(ui::table_selected_row(table), 0);
  }
  // The search stays in force under the sort.
  for (const std::string& c : column("catid")) EXPECT_NE(fold_for_search(c).find("door"), std::string::npos) << c;
}

TEST_F(UcsWindow, ReturnCopiesTheCatId) {
  show(kEnglish);
  sim::type_text(search, "wood");
  key(125);  // Down: second row
  EXPECT_EQ(selected_catid(), "WOODCrsh");
  // Confirming copies the selected CatID, hides the window and hides the app once.
  key(36);
  EXPECT_EQ(pasteboard(), "WOODCrsh");
  EXPECT_FALSE(ui::window_is_visible(window));
  EXPECT_EQ(sim::self_hides(), 1);
}

TEST_F(UcsWindow, AddUnderscoreAndDoubleClick) {
  show(kEnglish, /*autocopy=*/false, /*add_underscore=*/true);
  // Row 752 is the last of 753. Double-clicking it copies the CatID with an underscore appended
  // and closes the window.
  sim::double_click_row(table, 752);
  EXPECT_EQ(pasteboard(), "WOODTonl_");
  EXPECT_FALSE(ui::window_is_visible(window));
}

TEST_F(UcsWindow, ReturnWithoutSelectionTakesFirstRowAndEmptyResultStays) {
  show(kEnglish);
  // With no selection, confirming takes the first shown row.
  ui::table_deselect_all(table);
  key(76);  // keypad Enter
  EXPECT_EQ(pasteboard(), "AIRBlow");

  // Showing again in the same test reuses the window.
  show(kEnglish);
  sim::type_text(search, "qqqqqq");
  key(36);
  // Confirming with no rows copies nothing: the history still holds only the first copy, and the
  // window stays open.
  EXPECT_EQ(sim::pasteboard_history(), (std::vector<std::string>{"AIRBlow"}));
  EXPECT_TRUE(ui::window_is_visible(window));
}

TEST_F(UcsWindow, ArrowsStayInRange) {
  show(kEnglish);
  sim::type_text(search, "airblow");
  ASSERT_EQ(ui::table_row_count(table), 1);
  key(125);
  EXPECT_EQ(ui::table_selected_row(table), 0);  // Down on the last row stays
  ui::table_deselect_all(table);
  key(126);  // Up with no selection selects row 0
  EXPECT_EQ(ui::table_selected_row(table), 0);
  // Moving the selection by arrow also refreshes the detail line.
  EXPECT_EQ(ui::label_runs(detail).at(0).text, "AIRBlow");
}

TEST_F(UcsWindow, AutocopyOnlyWhileAQueryIsTyped) {
  show(kEnglish, /*autocopy=*/true);
  key(125);
  EXPECT_TRUE(sim::pasteboard_history().empty());  // no query: nothing copied
  sim::type_text(search, "wood");
  // Typing a query autocopies the first row's CatID, and each later move copies the new row's.
  EXPECT_EQ(pasteboard(), "WOODBrk");
  key(125);
  EXPECT_EQ(pasteboard(), "WOODCrsh");
  // Autocopy never closes the window.
  EXPECT_TRUE(ui::window_is_visible(window));

  show(kEnglish, /*autocopy=*/true, /*add_underscore=*/true);
  sim::type_text(search, " ");  // whitespace still counts as a query
  EXPECT_EQ(pasteboard(), "AIRBlow_");
}

TEST_F(UcsWindow, MinimalCollapsesUntilAQueryHasResults) {
  show(kEnglish, false, false, /*minimal=*/true);
  // While collapsed, only the 44-point search row shows, and the detail label and table are
  // hidden.
  EXPECT_EQ(content_height(), 44);
  EXPECT_TRUE(ui::is_hidden(detail));
  EXPECT_TRUE(ui::is_hidden(scroll));
  platform::Rect collapsed = ui::window_frame(window);

  sim::type_text(search, "wood");
  EXPECT_EQ(content_height(), 480);
  EXPECT_FALSE(ui::is_hidden(scroll));
  platform::Rect expanded = ui::window_frame(window);
  EXPECT_EQ(expanded.y + expanded.height, collapsed.y + collapsed.height);  // top edge kept
  EXPECT_EQ(ui::frame(scroll).height, 410);

  // The user's height survives a collapse.
  sim::resize_window(window, 800, 600);
  // A query without results collapses the window again.
  sim::type_text(search, "qqq");
  EXPECT_EQ(content_height(), 44);
  // After three presses of key 51, the window expands to the user's 600 points rather than the
  // default 480.
  key(51);
  key(51);
  key(51);
  EXPECT_EQ(content_height(), 600);

  show(kEnglish);  // not minimal: expanded whatever the query
  EXPECT_EQ(content_height(), 600);
  sim::type_text(search, "qqq");
  EXPECT_EQ(content_height(), 600);
}

TEST_F(UcsWindow, EscapeClearsThenCloses) {
  show(kEnglish);
  sim::type_text(search, "wood");
  // The first press clears a non-empty query and brings back all 753 rows; only the second press
  // closes the window.
  key(53);
  EXPECT_EQ(ui::search_field_text(search), "");
  EXPECT_EQ(ui::table_row_count(table), 753);
  EXPECT_TRUE(ui::window_is_visible(window));
  key(53);
  EXPECT_FALSE(ui::window_is_visible(window));
  EXPECT_EQ(sim::self_hides(), 1);

  show(kEnglish);
  ui::window_make_first_responder(window, table);
  key(53);  // in the table: closes at once
  EXPECT_FALSE(ui::window_is_visible(window));
}

TEST_F(UcsWindow, TypingInTheTableGoesToTheSearchField) {
  show(kEnglish);
  ui::window_make_first_responder(window, table);
  // A plain character typed in the table moves focus to the search field and lands there as text.
  key(13, "w");
  EXPECT_EQ(ui::window_first_responder(window), search);
  EXPECT_EQ(ui::search_field_text(search), "w");

  ui::window_make_first_responder(window, table);
  key(8, "c", platform::events::kFlagCommand);  // a shortcut is not redirected
  EXPECT_EQ(ui::window_first_responder(window), table);
  EXPECT_EQ(ui::search_field_text(search), "w");
  key(125);  // arrows: the table's own handling
  EXPECT_EQ(ui::table_selected_row(table), 1);
  // Confirming from the table still copies and closes.
  key(36);
  EXPECT_FALSE(ui::window_is_visible(window));
}

TEST_F(UcsWindow, LanguageMenuSwitchesAndKeepsSearchAndSort) {
  show(kEnglish);
  sim::type_text(search, "door");
  sim::click_table_header(table, "catid");
  sim::click_table_header(table, "catid");  // descending
  std::vector<std::string> english_ids = column("catid");

  sim::click_button(flag);
  auto menu = sim::last_popup_menu();
  ASSERT_TRUE(menu);
  // There is one item per language, titled with the flag, three spaces and the name.
  ASSERT_EQ(menu->items.size(), 20u);
  EXPECT_EQ(menu->items[0]->title, "\U0001F1FA\U0001F1F8   English");
  EXPECT_EQ(menu->items[14]->title, "\U0001F1F7\U0001F1FA   Русский");
  // Only the current language is checked.
  EXPECT_EQ(menu->items[0]->state, platform::menu::State::On);
  EXPECT_EQ(menu->items[1]->state, platform::menu::State::Off);
  // Choosing item 14 switches the rows to Russian in the same window.
  ASSERT_TRUE(sim::choose_popup_item(kRussian));

  EXPECT_EQ(ui::button_title(flag), "\U0001F1F7\U0001F1FA");
  EXPECT_EQ(ui::search_field_text(search), "door");
  EXPECT_EQ(column("catid"), english_ids);  // CatIDs are shared, so the same rows, same order
  std::size_t count = 0;
  const UcsRow* russian = ucs_rows_for_language(kRussian, &count);
  for (std::size_t i = 0; i < count; ++i) {
    // catid is a const char* compared with a std::string, so this compares text. Row 0 must show
    // the Russian category of the first CatID shown.
    if (russian[i].catid == english_ids[0]) {
      EXPECT_EQ(sim::table_cell(table, 0, "category"), russian[i].category);
    }
  }

  sim::click_button(flag);
  // The check mark follows the switch.
  EXPECT_EQ(sim::last_popup_menu()->items[14]->state, platform::menu::State::On);
}

TEST_F(UcsWindow, SecondCallReusesTheWindowAndKeepsTheSort) {
  show(kEnglish);
  sim::click_table_header(table, "subcategory");
  sim::type_text(search, "wood");
  ui::Window first = window;
  // A second show clears the query and changes the language, yet keeps the subcategory sort set
  // before.
  show(kFrench);
  EXPECT_EQ(window, first);
  EXPECT_EQ(sim::windows().size(), 1u);
  EXPECT_EQ(ui::search_field_text(search), "");
  EXPECT_EQ(ui::table_row_count(table), 753);
  EXPECT_EQ(ui::button_title(flag), "\U0001F1EB\U0001F1F7");
  std::vector<std::string> subs = column("subcategory");
  for (std::size_t i = 1; i < subs.size(); ++i) ASSERT_LE(localized_standard_compare(subs[i - 1], subs[i]), 0);
}

TEST_F(UcsWindow, ShowReturnsBeforeTheMainThreadRuns) {
  std::size_t count = 0;
  const UcsRow* rows = ucs_rows_for_language(kEnglish, &count);
  // The window does not exist until the main queue runs; a single queued task builds it.
  show_ucs_window(rows, count, ucs_language_table.data(), 20, 0, false, false, false);
  EXPECT_FALSE(sim::window_titled("Universal Category System"));
  EXPECT_EQ(sim::drain_main_queue(), 1);
  EXPECT_TRUE(sim::window_titled("Universal Category System"));
}

TEST_F(UcsWindow, CopiesTheCallersRowsBeforeReturning) {
  // Rows and languages that die right after the call, made on another thread.
  std::thread caller([] {
    std::vector<std::string> texts = {"TESTOne", "CAT", "SUB",  "syn, onym", "First test row",
                                      "TESTTwo", "CAT", "SUB2", "other",     "Second test row"};
    std::vector<UcsRow> rows = {
        {texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str(), texts[4].c_str()},
        {texts[5].c_str(), texts[6].c_str(), texts[7].c_str(), nullptr, texts[9].c_str()}};
    std::string flag = "\U0001F1FA\U0001F1F8", name = "English";
    std::vector<UcsLanguage> langs = {{flag.c_str(), name.c_str()}};
    show_ucs_window(rows.data(), rows.size(), langs.data(), langs.size(), 0, false, false, false);
    // Overwriting the texts after the call shows that the window works from copies rather than
    // these buffers.
    for (auto& t : texts) t.assign(t.size(), 'X');
  });
  // Joined before draining, so the caller's rows are gone before the window is built.
  caller.join();
  EXPECT_EQ(sim::drain_main_queue(), 1);
  window = sim::window_titled("Universal Category System");
  ASSERT_TRUE(window);
  auto views = ui::subviews(ui::window_content_view(window));
  table = ui::scroll_document_view(views[3]);
  EXPECT_EQ(ui::button_title(views[0]), "\U0001F1FA\U0001F1F8");
  EXPECT_EQ(sim::table_cell(table, 0, "catid"), "TESTOne");
  EXPECT_EQ(sim::table_cell(table, 1, "synonyms"), "");
  // The label's plain text joins CatID and explanation with a colon and a space.
  EXPECT_EQ(ui::label_text(views[2]), "TESTOne: First test row");
}

TEST_F(UcsWindow, ClosingOnlyOrdersOutAndALanguageOutOfRangeHasNoFlag) {
  show(kEnglish);
  ui::Window first = window;
  // Closing only hides the window; the next show brings back the same one.
  sim::close_window(window);
  EXPECT_FALSE(ui::window_is_visible(window));
  std::size_t count = 0;
  const UcsRow* rows = ucs_rows_for_language(kEnglish, &count);
  // Language 25 lies past the 20 entries passed in, so the flag button gets an empty title while
  // the rows still show.
  show_ucs_window(rows, count, ucs_language_table.data(), 20, 25, false, false, false);
  sim::drain_main_queue();
  EXPECT_EQ(sim::window_titled("Universal Category System"), first);
  EXPECT_TRUE(ui::window_is_visible(first));
  // flag still names the same button, because the window was reused.
  EXPECT_EQ(ui::button_title(flag), "");
  EXPECT_EQ(ui::table_row_count(table), 753);
}

}  // namespace
}  // namespace keywren::ucs
