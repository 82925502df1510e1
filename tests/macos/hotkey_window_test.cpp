// The hotkey list window through the bridge, against the simulated desktop.
#include "macos/platform_bridge/hotkey_window.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>
#include <vector>

#include "macos/platform_bridge/desktop_testing.hpp"
#include "platform/app.hpp"
#include "platform/sim/desktop.hpp"  // the table's delegate and styles, as the desktop holds them
#include "platform/sim/sim.hpp"
#include "platform/ui.hpp"

namespace sim = keywren::platform::sim;
namespace ui = keywren::platform::ui;
namespace app = keywren::platform::app;

namespace {

using Texts = std::array<std::string, 4>;  // key, mods, apps, name
// The column identifiers, in the same order as the fields of Texts. table_cell looks cells up by
// these.
constexpr const char* kColumnIds[] = {"key", "mods", "apps", "name"};

// Owns the texts while a call needs them.
struct Rows {
  // Owns the strings, so the pointers in rows stay valid for as long as this object lives.
  std::vector<Texts> texts;
  std::vector<HotkeyRow> rows;
  explicit Rows(std::vector<Texts> t) : texts(std::move(t)) {
    // The pointers are taken only after the texts have been moved into the member, so they point
    // at the member's strings. Adding to texts later could invalidate them.
    for (auto& r : texts) rows.push_back({r[0].c_str(), r[1].c_str(), r[2].c_str(), r[3].c_str()});
  }
  void show() { show_hotkey_window(rows.data(), rows.size()); }
};

// The window's content view is a scroll view, and the table is that scroll view's document view.
ui::View table_of(const ui::Window& window) { return ui::scroll_document_view(ui::window_content_view(window)); }

// The table as shown, row by row.
std::vector<Texts> shown(const ui::View& table) {
  std::vector<Texts> out;
  // Reads each cell through its column identifier, so the result follows the table's current sort
  // order, not the order rows were given.
  for (std::int64_t r = 0; r < ui::table_row_count(table); ++r) {
    Texts t;
    for (std::size_t c = 0; c < 4; ++c) t[c] = sim::table_cell(table, r, kColumnIds[c]);
    out.push_back(t);
  }
  return out;
}

std::vector<std::string> names(const ui::View& table) {
  std::vector<std::string> out;
  for (auto& t : shown(table)) out.push_back(t[3]);
  return out;
}

class HotkeyWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::reset();
    // Forgets the bridge's window, so each test builds its own instead of reusing one from an
    // earlier test.
    keywren::bridge::forget_hotkey_window_for_tests();
  }
  void TearDown() override {
    // Runs any block still queued before the window is forgotten and the desktop reset.
    sim::drain_main_queue();
    keywren::bridge::forget_hotkey_window_for_tests();
    sim::reset();
  }
  static ui::Window window() { return sim::window_titled("keywren Hotkeys"); }
};

TEST_F(HotkeyWindow, FirstCallShowsTheRowsInTheirOrder) {
  Rows rows({{"F1", "⌘", "Pro Tools", "Zoom"}, {"A", "", "", "Apples"}, {"B", "⌥⇧", "RX, Reaper", "Bounce"}});
  rows.show();
  // show only queues the work. The window exists only after the queue drains, and exactly one
  // block was queued.
  EXPECT_TRUE(sim::windows().empty()) << "built on the main queue, not in the call";
  EXPECT_EQ(sim::drain_main_queue(), 1);

  auto w = window();
  ASSERT_TRUE(w);
  const auto content = ui::window_content_rect(w);
  EXPECT_EQ(content.width, 800);
  EXPECT_EQ(content.height, 480);
  EXPECT_TRUE(ui::window_is_visible(w));
  // Showing the window activates the application itself once.
  EXPECT_EQ(sim::self_activations(), 1);
  // Before any header click, the rows appear in the order they were given, unsorted.
  EXPECT_EQ(shown(table_of(w)), rows.texts);
}

TEST_F(HotkeyWindow, ColumnsAndCells) {
  Rows rows({{"F1", "⌘", "Pro Tools", "Zoom"}});
  rows.show();
  sim::drain_main_queue();
  auto table = table_of(window());
  ASSERT_TRUE(table);

  struct Expected {
    const char* id;
    const char* title;
    double width, min, max;
    ui::FontKind font;
  };
  // The first three columns have equal width, minimum and maximum, which fixes their size. Action
  // has minimum 80 and maximum 0. Each column's sort prototype ascends by its own identifier.
  const Expected expected[] = {
      {"key", "Key", 110, 110, 110, ui::FontKind::MonospacedSystem},
      {"mods", "Modifiers", 110, 110, 110, ui::FontKind::MonospacedSystem},
      {"apps", "Applications", 200, 200, 200, ui::FontKind::System},
      {"name", "Action", 380, 80, 0, ui::FontKind::System},
  };
  auto columns = ui::table_columns(table);
  ASSERT_EQ(columns.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const auto& e = expected[i];
    SCOPED_TRACE(e.id);
    EXPECT_EQ(columns[i].identifier, e.id);
    EXPECT_EQ(columns[i].title, e.title);
    EXPECT_EQ(columns[i].width, e.width);
    EXPECT_EQ(columns[i].min_width, e.min);
    EXPECT_EQ(columns[i].max_width, e.max);
    EXPECT_EQ(columns[i].sort_prototype, (ui::SortDescriptor{e.id, true}));
  }

  EXPECT_TRUE(table->table_style.alternating_rows);
  EXPECT_TRUE(table->table_style.last_column_only_autoresizes);
  EXPECT_FALSE(table->table_style.multiple_selection);
  EXPECT_FALSE(table->table_delegate.double_action) << "no double action";

  // Cells: fonts by column; selectable for copying, never editable.
  const auto size = ui::system_font_size();
  for (const auto& e : expected) {
    SCOPED_TRACE(e.id);
    ui::Cell cell;
    // The delegate's cell is asked for on the main thread, through run_on_main.
    sim::run_on_main([&] { cell = table->table_delegate.cell(e.id, 0); });
    EXPECT_EQ(cell.font.kind, e.font);
    EXPECT_EQ(cell.font.size, size);
    EXPECT_EQ(cell.font.weight, ui::FontWeight::Regular);
    EXPECT_FALSE(cell.editable);
    EXPECT_TRUE(cell.selectable);
  }
  // An unknown column identifier shows the name.
  EXPECT_EQ(sim::table_cell(table, 0, "other"), "Zoom");
}

TEST_F(HotkeyWindow, WindowStyleAndPlacement) {
  Rows rows({});
  rows.show();
  sim::drain_main_queue();
  auto w = window();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->style, ui::kStyleTitled | ui::kStyleClosable | ui::kStyleResizable);
  const auto frame = ui::window_frame(w);
  EXPECT_GT(frame.x, 0);  // centred on the screen, not left at the origin
  EXPECT_GT(frame.y, 0);
  auto scroll = ui::window_content_view(w);
  EXPECT_EQ(ui::kind_of(scroll), ui::ViewKind::ScrollView);
  EXPECT_TRUE(scroll->vertical_scroller);
  EXPECT_TRUE(scroll->autohides);
  EXPECT_EQ(scroll->autoresizing, ui::kWidthSizable | ui::kHeightSizable);

  // Resizing the window carries the table along.
  sim::resize_window(w, 1000, 600);
  EXPECT_EQ(ui::frame(scroll).width, 1000);
  EXPECT_EQ(ui::frame(scroll).height, 600);
}

TEST_F(HotkeyWindow, ActivationPolicyBeforeTheFirstWindow) {
  struct Case {
    app::ActivationPolicy before, after;
  };
  // Regular and Accessory are kept, while Prohibited is raised to Accessory before the window
  // appears.
  const Case cases[] = {
      {app::ActivationPolicy::Regular, app::ActivationPolicy::Regular},
      {app::ActivationPolicy::Accessory, app::ActivationPolicy::Accessory},
      {app::ActivationPolicy::Prohibited, app::ActivationPolicy::Accessory},
  };
  for (const auto& c : cases) {
    // SetUp runs again for each case, so every case gets a freshly built window.
    SetUp();
    app::set_activation_policy(c.before);
    // A null array with count 0 still builds the window, which is enough to trigger the policy
    // change.
    show_hotkey_window(nullptr, 0);
    sim::drain_main_queue();
    EXPECT_EQ(app::activation_policy(), c.after) << static_cast<int>(c.before);
  }
}

TEST_F(HotkeyWindow, RowsAreCopiedAtCallTimeAndNullsShowEmpty) {
  {
    // The Rows object lives on the heap and is destroyed at the end of this block, before the
    // queue drains. The table can show Zoom only if the texts were copied during the call.
    auto rows = std::make_unique<Rows>(std::vector<Texts>{{"F1", "⌘", "Pro Tools", "Zoom"}});
    rows->show();
    // The caller's texts change and go away before the main queue runs.
    rows->texts[0][3].assign("Changed!");
  }
  sim::drain_main_queue();
  EXPECT_EQ(names(table_of(window())), std::vector<std::string>{"Zoom"});

  // A null pointer in any field shows as an empty cell rather than being skipped.
  const HotkeyRow with_nulls[] = {{nullptr, nullptr, nullptr, nullptr}, {"K", nullptr, "App", nullptr}};
  show_hotkey_window(with_nulls, 2);
  sim::drain_main_queue();
  EXPECT_EQ(shown(table_of(window())), (std::vector<Texts>{{"", "", "", ""}, {"K", "", "App", ""}}));

  // No rows at all, or no array, gives an empty table.
  show_hotkey_window(with_nulls, 0);
  sim::drain_main_queue();
  EXPECT_EQ(ui::table_row_count(table_of(window())), 0);
  // A null array shows no rows, whatever count comes with it.
  show_hotkey_window(nullptr, 5);
  sim::drain_main_queue();
  EXPECT_EQ(ui::table_row_count(table_of(window())), 0);
}

TEST_F(HotkeyWindow, ASecondCallRefreshesTheSameWindow) {
  Rows first({{"A", "", "", "one"}, {"B", "", "", "two"}});
  first.show();
  sim::drain_main_queue();
  auto w = window();
  ASSERT_TRUE(w);
  // Closing only hides the window, and the same object is reused and shown again below.
  sim::close_window(w);
  EXPECT_FALSE(ui::window_is_visible(w));

  // Called from a command thread this time.
  Rows second({{"C", "", "", "three"}});
  // Called from a thread other than the one that drains the queue. The work still lands on the
  // main queue.
  std::thread([&] { second.show(); }).join();
  sim::drain_main_queue();
  ASSERT_EQ(sim::windows().size(), 1u);
  EXPECT_EQ(window(), w);
  EXPECT_TRUE(ui::window_is_visible(w));
  // Every call activates the application again, so two calls give two activations.
  EXPECT_EQ(sim::self_activations(), 2);
  EXPECT_EQ(names(table_of(w)), std::vector<std::string>{"three"});
}

// Each column gives the rows another order under the Finder's comparison: case-insensitive,
// digit runs by value.
const std::vector<Texts> kSortRows = {
    {"F10", "⌘", "Reaper", "delta"},
    {"a", "⌥", "Pro Tools", "Alpha"},
    {"F2", "⇧", "", "charlie"},
    {"B", "⌃", "iZotope RX", "Bravo"},
};

TEST_F(HotkeyWindow, EachColumnSortsBothWays) {
  struct Case {
    const char* column;
    std::vector<std::string> ascending;  // by name
  };
  const Case cases[] = {
      {"key", {"Alpha", "Bravo", "charlie", "delta"}},
      {"mods", {"charlie", "Bravo", "delta", "Alpha"}},  // ⇧ ⌃ ⌘ ⌥
      {"apps", {"charlie", "Bravo", "Alpha", "delta"}},
      {"name", {"Alpha", "Bravo", "charlie", "delta"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    SetUp();
    Rows rows(kSortRows);
    rows.show();
    sim::drain_main_queue();
    auto table = table_of(window());
    // Before a header is clicked, the rows keep their given order.
    EXPECT_EQ(names(table), (std::vector<std::string>{"delta", "Alpha", "charlie", "Bravo"}));
    // The first click on a header sorts ascending. A second click on the same header reverses the
    // order.
    sim::click_table_header(table, c.column);
    EXPECT_EQ(names(table), c.ascending);
    sim::click_table_header(table, c.column);
    EXPECT_EQ(names(table), std::vector<std::string>(c.ascending.rbegin(), c.ascending.rend()));
  }
}

TEST_F(HotkeyWindow, ANewCallKeepsTheUsersSort) {
  Rows rows(kSortRows);
  rows.show();
  sim::drain_main_queue();
  auto table = table_of(window());
  sim::click_table_header(table, "apps");
  // The second click leaves the table descending by application.
  sim::click_table_header(table, "apps");  // descending

  Rows next({{"1", "", "Matchbox", "m"}, {"2", "", "Envy", "e"}, {"3", "", "Soundminer", "s"}});
  next.show();
  sim::drain_main_queue();
  // The new rows arrive already in the kept order. Descending by application gives Soundminer,
  // Matchbox, Envy, so the names read s, m, e.
  EXPECT_EQ(names(table), (std::vector<std::string>{"s", "m", "e"}));
}

TEST_F(HotkeyWindow, DoubleClickChangesNothing) {
  Rows rows(kSortRows);
  rows.show();
  sim::drain_main_queue();
  auto table = table_of(window());
  // Double-clicking a row neither changes the rows nor opens another window.
  sim::double_click_row(table, 1);
  EXPECT_EQ(shown(table), kSortRows);
  EXPECT_EQ(sim::windows().size(), 1u);
}

}  // namespace
