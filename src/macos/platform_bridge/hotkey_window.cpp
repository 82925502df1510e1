// The hotkey list window over the platform's window, table and text stand-ins.
#include "macos/platform_bridge/hotkey_window.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "macos/platform_bridge/c_boundary.hpp"
#include "macos/platform_bridge/desktop_testing.hpp"
#include "platform/app.hpp"
#include "platform/dispatch.hpp"
#include "platform/text.hpp"
#include "platform/ui.hpp"

using keywren::bridge::c_boundary;

namespace {

namespace pf = keywren::platform;
namespace ui = keywren::platform::ui;

// key, mods, apps, name.
using WindowRow = std::array<std::string, 4>;

struct ColumnSpec {
  const char* identifier;
  const char* title;
  double width, min_width, max_width;  // max 0: none
  bool monospaced;
};
// Listed in the order of WindowRow's strings and column_index (key 0, mods 1, apps 2, name 3). The
// first three have equal width, minimum and maximum, so they keep their size. The name column
// starts at 380, may shrink to 80 and has no maximum, so with last_column_only_autoresizes it
// takes up window resizes.
constexpr ColumnSpec kColumns[] = {
    {"key", "Key", 110, 110, 110, true},
    {"mods", "Modifiers", 110, 110, 110, true},
    {"apps", "Applications", 200, 200, 200, false},
    {"name", "Action", 380, 80, 0, false},
};

// The row string a column (or a sort key) shows; any other identifier is the name.
std::size_t column_index(std::string_view identifier) {
  if (identifier == "key") return 0;
  if (identifier == "mods") return 1;
  if (identifier == "apps") return 2;
  return 3;
}

ui::Font column_font(std::size_t index) {
  return index <= 1 ? ui::monospaced_system_font(ui::system_font_size(), ui::FontWeight::Regular)
                    : ui::system_font(ui::system_font_size());
}

// Owned through g_hotkey_source; the delegate's closures hold it only weakly, so after that static
// is reset they report no rows and give empty cells.
struct HotkeyTableSource {
  std::vector<WindowRow> rows;
};

// Main thread only.
ui::Window g_hotkey_window;
// Set together in build_window and reset together in forget_hotkey_window_for_tests. show_on_main
// tests only the window and then uses the source and the table, so the three must stay in step.
std::shared_ptr<HotkeyTableSource> g_hotkey_source;
ui::View g_hotkey_table;

// Sorts the rows by the table's first sort descriptor, if any, and reloads.
void sort_descriptors_did_change(HotkeyTableSource& source, const ui::View& table) {
  // Only the first descriptor counts. With no descriptor the rows and the table are left
  // untouched, and there is no reload.
  auto descriptors = ui::table_sort_descriptors(table);
  if (descriptors.empty()) return;
  const std::size_t index = column_index(descriptors.front().key);
  const bool ascending = descriptors.front().ascending;
  // Stable, so rows that compare equal keep their earlier order. Descending flips the test:
  // comparing "B" with "A" gives a positive order, which puts "B" first.
  std::stable_sort(source.rows.begin(), source.rows.end(), [&](const WindowRow& a, const WindowRow& b) {
    const int order = pf::text::localized_standard_compare(a[index], b[index]);
    return ascending ? order < 0 : order > 0;
  });
  ui::table_reload(table);
}

void show_front() {
  ui::window_order_front_and_make_key(g_hotkey_window);
  pf::app::activate_ignoring_other_apps();
}

// Main thread only. Any activation policy other than Regular becomes Accessory before the window
// appears. The window, scroll view and table are built completely, and only then stored in the
// statics and shown.
void build_window(std::vector<WindowRow> rows) {
  if (pf::app::activation_policy() != pf::app::ActivationPolicy::Regular)
    pf::app::set_activation_policy(pf::app::ActivationPolicy::Accessory);

  auto window = ui::create_window({0, 0, 800, 480}, ui::kStyleTitled | ui::kStyleClosable | ui::kStyleResizable,
                                  "keywren Hotkeys");
  ui::window_center(window);

  auto scroll = ui::create_view(ui::ViewKind::ScrollView, ui::bounds(ui::window_content_view(window)));
  ui::scroll_set_scrollers(scroll, true, true);
  ui::set_autoresizing(scroll, ui::kWidthSizable | ui::kHeightSizable);

  auto table = ui::create_view(ui::ViewKind::TableView, ui::scroll_content_bounds(scroll));
  ui::table_set_style(table,
                      {.alternating_rows = true, .last_column_only_autoresizes = true, .multiple_selection = false});
  // Each column sorts by its own identifier, ascending first. A header click then yields a
  // descriptor carrying that identifier, which column_index maps back to the row string.
  for (const auto& c : kColumns) {
    ui::table_add_column(table, {.identifier = c.identifier,
                                 .title = c.title,
                                 .width = c.width,
                                 .min_width = c.min_width,
                                 .max_width = c.max_width,
                                 .sort_prototype = ui::SortDescriptor{c.identifier, true}});
  }

  auto source = std::make_shared<HotkeyTableSource>();
  source->rows = std::move(rows);
  // The table holds the source weakly, like a data source; the static keeps it alive.
  std::weak_ptr<HotkeyTableSource> weak_source = source;
  std::weak_ptr<ui::ViewObject> weak_table = table;
  ui::TableDelegate delegate;
  delegate.number_of_rows = [weak_source]() -> std::int64_t {
    auto s = weak_source.lock();
    return s ? static_cast<std::int64_t>(s->rows.size()) : 0;
  };
  // A row outside 0..size-1, or an expired source, gives the column's font with empty text and
  // never reads out of range.
  delegate.cell = [weak_source](std::string_view column, std::int64_t row) {
    const std::size_t index = column_index(column);
    ui::Cell cell{.font = column_font(index), .editable = false, .selectable = true};
    auto s = weak_source.lock();
    if (s && row >= 0 && static_cast<std::size_t>(row) < s->rows.size()) cell.text = s->rows[row][index];
    return cell;
  };
  delegate.sort_descriptors_changed = [weak_source, weak_table] {
    auto s = weak_source.lock();
    auto t = weak_table.lock();
    if (s && t) sort_descriptors_did_change(*s, t);
  };
  // No action and no double action: the list is read-only.
  ui::table_set_delegate(table, std::move(delegate));
  ui::table_reload(table);

  ui::scroll_set_document_view(scroll, table);
  ui::window_set_content_view(window, scroll);

  g_hotkey_window = window;
  g_hotkey_source = source;
  g_hotkey_table = table;
  show_front();
}

void show_on_main(std::vector<WindowRow> rows) {
  if (g_hotkey_window) {
    g_hotkey_source->rows = std::move(rows);
    // Keeps the column the user sorted by last.
    sort_descriptors_did_change(*g_hotkey_source, g_hotkey_table);
    // Reloads even when no sort descriptor is set, since sort_descriptors_did_change then returns
    // without reloading.
    ui::table_reload(g_hotkey_table);
    show_front();
    return;
  }
  build_window(std::move(rows));
}

std::string text_or_empty(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace

// Null rows give an empty table, and count is then ignored; with non-null rows, count must not
// exceed the array. Example: two rows, one with a null apps text, become two WindowRows, and that
// row's apps string is empty.
extern "C" void show_hotkey_window(const HotkeyRow* rows, size_t count) {
  c_boundary([&] {
    // Copied here: the caller's texts need to live only until we return.
    std::vector<WindowRow> copy;
    if (rows) {
      copy.reserve(count);
      for (std::size_t i = 0; i < count; ++i)
        copy.push_back({text_or_empty(rows[i].key), text_or_empty(rows[i].mods), text_or_empty(rows[i].apps),
                        text_or_empty(rows[i].name)});
    }
    // The copy moves into the block, which is mutable so the rows can be moved again into
    // show_on_main. The caller never waits for the main queue.
    pf::dispatch::async_main(
        [rows = std::move(copy)]() mutable { c_boundary([&] { show_on_main(std::move(rows)); }); });
  });
}

namespace keywren::bridge {

void forget_hotkey_window_for_tests() noexcept {
  g_hotkey_window.reset();
  g_hotkey_source.reset();
  g_hotkey_table.reset();
}

}  // namespace keywren::bridge
