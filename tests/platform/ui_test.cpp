// Windows and controls of the simulated desktop, driven as a user would.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/sim/sim.hpp"
#include "platform/text.hpp"
#include "platform/ui.hpp"

namespace pf = keywren::platform;
namespace ui = pf::ui;
namespace sim = pf::sim;
using pf::Rect;

namespace {

// The window's content holds a search field above a scroll view, and the scroll view's document
// view is a table over shown. Each delegate callback only counts or records what happened in the
// fields below, and the tests then read those fields.
class Widgets : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::reset();
    // 800x480 is the content rect; the window frame adds the title bar on top of it.
    window = ui::create_window({0, 0, 800, 480}, ui::kStyleTitled | ui::kStyleClosable | ui::kStyleResizable, "List");
    ui::window_center(window);
    // The search field gets no autoresizing, so it keeps its width of 726 when the window grows.
    search = ui::create_view(ui::ViewKind::SearchField, {64, 446, 726, 24});
    scroll = ui::create_view(ui::ViewKind::ScrollView, {0, 0, 800, 410});
    // Both dimensions follow the window: going from 480 to 600 adds 120 to the height, so 410
    // becomes 530.
    ui::set_autoresizing(scroll, ui::kWidthSizable | ui::kHeightSizable);
    table = ui::create_view(ui::ViewKind::TableView, ui::scroll_content_bounds(scroll));
    ui::table_add_column(
        table,
        {.identifier = "name", .title = "Name", .width = 200, .sort_prototype = ui::SortDescriptor{"name", true}});
    // The delegate reads shown on every call, so any change to the vector shows only after
    // table_reload.
    ui::table_set_delegate(
        table,
        {.number_of_rows = [this] { return std::int64_t(shown.size()); },
         .cell = [this](std::string_view, std::int64_t row) { return ui::Cell{.text = shown[std::size_t(row)]}; },
         .sort_descriptors_changed =
             [this] {
               // The front descriptor is the one set by the most recent header click; a second
               // click on the same header flips ascending.
               auto d = ui::table_sort_descriptors(table).front();
               // stable_sort keeps names that compare equal, such as "Apple" and "apple", in their
               // earlier order. Descending order reverses the comparison; it does not reverse the
               // list.
               std::ranges::stable_sort(shown, [&](auto& a, auto& b) {
                 int c = pf::text::localized_standard_compare(a, b);
                 return d.ascending ? c < 0 : c > 0;
               });
               ui::table_reload(table);
             },
         .selection_changed = [this] { ++selection_changes; },
         .double_action = [this](std::int64_t row) { committed = row; }});
    ui::scroll_set_document_view(scroll, table);
    auto content = ui::window_content_view(window);
    ui::add_subview(content, search);
    ui::add_subview(content, scroll);
    ui::search_field_set_delegate(search, {.text_changed = [this] { ++edits; },
                                           .do_command =
                                               [this](std::string_view sel) {
                                                 commands.emplace_back(sel);
                                                 // Returning false marks Escape as unhandled, so the
                                                 // field falls back to its own behaviour and clears
                                                 // its text; every other command counts as handled.
                                                 return sel != "cancelOperation:";
                                               }});
    ui::window_set_delegate(window, {.did_resize = [this] { ++resizes; }});
    // Keys go to the search field until a test makes the table first responder.
    ui::window_make_first_responder(window, search);
    ui::table_reload(table);
    ui::window_order_front_and_make_key(window);
  }
  void TearDown() override { sim::reset(); }

  ui::Window window;
  ui::View search, scroll, table;
  // The names start unsorted, so a header click visibly reorders them.
  std::vector<std::string> shown{"file10", "File9", "file1"};
  int edits = 0, resizes = 0, selection_changes = 0;
  std::int64_t committed = -1;
  std::vector<std::string> commands;
};

TEST_F(Widgets, WindowFramesResizeAndClose) {
  EXPECT_EQ(sim::window_titled("List"), window);
  // The difference of 28 is the title bar height, added to the 480 content height.
  EXPECT_EQ(ui::window_frame(window).height, 480 + 28);
  EXPECT_EQ(ui::window_content_rect(window).height, 480);
  sim::resize_window(window, 900, 600);
  EXPECT_EQ(resizes, 1);
  EXPECT_EQ(ui::frame(scroll), (Rect{0, 0, 900, 530})) << "the scroll view follows the window";
  EXPECT_EQ(ui::frame(search).width, 726) << "views without autoresizing keep their size";
  EXPECT_TRUE(ui::window_is_visible(window));
  sim::close_window(window);
  EXPECT_FALSE(ui::window_is_visible(window));
  // The closed window stays in the simulator's list, just hidden.
  EXPECT_EQ(sim::windows().size(), 1u) << "closing only orders the window out";
}

TEST_F(Widgets, TypingAndEditingCommandsInTheSearchField) {
  sim::type_text(search, "gün");
  EXPECT_EQ(ui::search_field_text(search), "gün");
  // "gün" is three characters but four UTF-8 bytes, and the count follows the characters.
  EXPECT_EQ(edits, 3) << "one edit per character";
  // Keycode 51 deletes the whole "ü", both of its bytes.
  sim::press_key(window, {.keycode = 51});
  EXPECT_EQ(ui::search_field_text(search), "gü");
  // Keycodes 125, 36 and 53 arrive as the selectors moveDown:, insertNewline: and
  // cancelOperation:, in that order.
  sim::press_key(window, {.keycode = 125});
  sim::press_key(window, {.keycode = 36});
  sim::press_key(window, {.keycode = 53});
  EXPECT_EQ(commands, (std::vector<std::string>{"moveDown:", "insertNewline:", "cancelOperation:"}));
  EXPECT_EQ(ui::search_field_text(search), "") << "an unhandled Escape clears the field";
}

TEST_F(Widgets, TableSortsByHeaderClicksAndMovesTheSelection) {
  EXPECT_EQ(ui::table_row_count(table), 3);
  // The first click sorts ascending by the column's prototype: file1, then File9, then file10.
  sim::click_table_header(table, "name");
  EXPECT_EQ(sim::table_cell(table, 0, "name"), "file1");
  EXPECT_EQ(sim::table_cell(table, 1, "name"), "File9") << "digit runs by value, case ignored";
  EXPECT_EQ(sim::table_cell(table, 2, "name"), "file10");
  sim::click_table_header(table, "name");
  EXPECT_EQ(ui::table_sort_descriptors(table).front().ascending, false);
  EXPECT_EQ(sim::table_cell(table, 0, "name"), "file10");

  ui::window_make_first_responder(window, table);
  sim::press_key(window, {.keycode = 126});
  EXPECT_EQ(ui::table_selected_row(table), 0) << "Up with no selection selects the first row";
  sim::press_key(window, {.keycode = 125});
  sim::press_key(window, {.keycode = 125});
  sim::press_key(window, {.keycode = 125});
  EXPECT_EQ(ui::table_selected_row(table), 2) << "Down on the last row stays there";
  // Up selects row 0, two Downs reach row 2, and the third Down changes nothing, which gives three
  // changes.
  EXPECT_EQ(selection_changes, 3);
  sim::double_click_row(table, 1);
  EXPECT_EQ(committed, 1);

  shown.clear();
  ui::table_reload(table);
  // Reloading an empty table drops the selection to -1.
  EXPECT_EQ(ui::table_selected_row(table), -1);
}

TEST_F(Widgets, LabelsButtonsAndPopupMenus) {
  auto label = ui::create_view(ui::ViewKind::Label, {});
  ui::label_set_style(label, {.selectable = true, .truncates_tail = true});
  ui::label_set_attributed_text(label, {{"DOOR", ui::monospaced_system_font(13, ui::FontWeight::Semibold)},
                                        {": Doors", ui::system_font(13), ui::TextColor::SecondaryLabel}});
  EXPECT_EQ(ui::label_text(label), "DOOR: Doors");
  // A selectable label does not thereby become editable.
  EXPECT_FALSE(ui::label_style(label).editable);

  auto button = ui::create_view(ui::ViewKind::Button, {10, 10, 46, 28});
  ui::button_set_title(button, "\U0001F1EC\U0001F1E7");
  int pressed = 0;
  // Clicking adds 1, then the chosen item adds 10 plus its tag. Choosing index 1, "Deutsch" with
  // tag 1, gives 1 + 11 = 12.
  ui::button_set_action(button, [&] {
    ++pressed;
    auto m = pf::menu::create();
    pf::menu::add_item(m, {.title = "English", .tag = 0, .state = pf::menu::State::On, .action = [&](auto& s) {
                             pressed += 10 + int(s.tag);
                           }});
    pf::menu::add_item(m, {.title = "Deutsch", .tag = 1, .action = [&](auto& s) { pressed += 10 + int(s.tag); }});
    ui::popup_menu(m, button, {0, 0});
  });
  sim::click_button(button);
  ASSERT_TRUE(sim::last_popup_menu());
  EXPECT_TRUE(sim::choose_popup_item(1));
  EXPECT_EQ(pressed, 12);
}

}  // namespace
