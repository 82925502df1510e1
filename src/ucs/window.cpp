/*
 * Shows a searchable table of category rows and puts the chosen row's CatID on the pasteboard.
 * show_ucs_window converts the caller's rows on its own thread and posts show_on_main.
 * show_on_main fills the process-wide WindowState, either builds the window once or swaps the rows
 * into the existing source, then clears the search and calls refresh. The platform views reach
 * UCSTableSource through callbacks that hold it weakly. Each change of query, sort or language
 * ends in refresh, which rebuilds the visible indexes, reloads the table, collapses or expands the
 * window, selects the first row and updates the detail line.
 */
#include "ucs/window.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/app.hpp"
#include "platform/dispatch.hpp"
#include "platform/events.hpp"
#include "platform/menu.hpp"
#include "platform/pasteboard.hpp"
#include "platform/ui.hpp"
#include "ucs/search.hpp"

namespace keywren::ucs {
namespace {

namespace ui = platform::ui;

// Content height when only the search row shows: 10 above the 24-high field and 10 below. With h =
// 44, layout puts the field at y = 10, and the scroll view's height of 44 - 70 = -26 is clamped to
// 0.
constexpr double kCollapsedHeight = 44;

// One choice of the language menu; flag becomes the flag button's title and leads the menu item's
// title.
struct LanguageEntry {
  std::string flag;
  std::string name;
};

// The window's data source and delegate: the rows of the current language, the ones shown
// as the last refresh built them, the search text and the column sort.
class UCSTableSource {
 public:
  // Every row of the current language, shared so choose_language and show_on_main can swap the
  // whole list in one assignment; null leaves the table empty.
  std::shared_ptr<const SearchRows> all_rows;
  std::vector<std::uint32_t> rows;  // indexes into all_rows->rows
  std::string query;
  std::int64_t sort_column = -1;  // -1: no column sort; else 0 CatID .. 3 Synonyms
  bool sort_ascending = false;

  // Counts the visible rows, not all_rows; the table asks for this through its delegate.
  std::int64_t number_of_rows() const { return static_cast<std::int64_t>(rows.size()); }
  void sort_descriptors_did_change();
  void refresh();
  void update_detail();
  void autocopy_selection();
  void window_did_resize();
  void selection_did_change();
  void commit();
  void control_text_did_change();
  bool do_command_by_selector(std::string_view selector);
  void show_language_menu();
  void choose_language(std::int64_t language);
  ui::Cell cell(std::string_view column, std::int64_t row) const;

  // Maps a visible position to its texts. A negative position (no selection), a position past the
  // visible rows, or a missing list gives null, which every caller treats as nothing to show or
  // copy.
  const RowTexts* row_at(std::int64_t i) const {
    if (!all_rows || i < 0 || i >= number_of_rows()) return nullptr;
    return &all_rows->rows[rows[static_cast<std::size_t>(i)]];
  }
};

// Everything of the window lives here; touched on the main thread only.
struct WindowState {
  ui::Window window;
  std::shared_ptr<UCSTableSource> source;
  ui::View table;
  ui::View search;
  ui::View flag_button;
  ui::View detail;
  ui::View scroll;
  // Indexed by language; show_on_main replaces the list on every call.
  std::vector<LanguageEntry> languages;
  // May equal languages.size() when the caller passed a negative language; flag_of then gives an
  // empty title and no menu item is ticked.
  std::size_t language = 0;
  // When set, the selected CatID is copied on every selection change, but only while a search text
  // is present.
  bool autocopy = false;
  bool add_underscore = false;
  // Passed to wants_expanded together with the query and the row count to choose between collapsed
  // and expanded.
  bool minimal = false;
  // refresh compares this with wants_expanded, so the frame changes only when the wanted state
  // differs.
  bool expanded = true;
  // The last content height seen while expanded, restored by set_expanded; it starts at the 480
  // the window is built with.
  double expanded_height = 480.0;
};

// forget_ucs_window_for_tests assigns a fresh value through this reference rather than replacing
// the pointer, so every caller of g() keeps seeing the same object.
WindowState& g() {
  static WindowState* state = new WindowState;  // lives as long as the process
  return *state;
}

// An out-of-range index gives an empty flag: with three languages, index 3 yields an empty string.
std::string flag_of(std::size_t language) {
  const auto& langs = g().languages;
  return language < langs.size() ? langs[language].flag : std::string();
}

// Places the controls from the content bounds, with y counted up from the bottom. For 800 x 480:
// top = 480 - 34 = 446, the flag sits at y 444 and is 28 high, the search field spans x 64 to 790,
// the detail line sits at y 416, and the scroll view fills 0 to 410. It returns early while there
// is no content view.
void layout() {
  WindowState& s = g();
  ui::View content = ui::window_content_view(s.window);
  if (!content) return;
  platform::Rect b = ui::bounds(content);
  double w = b.width;
  double h = b.height;
  double top = h - 10 - 24;
  ui::set_frame(s.flag_button, {10, top - 2, 46, 28});
  ui::set_frame(s.search, {64, top, w - 64 - 10, 24});
  ui::set_frame(s.detail, {10, top - 10 - 20, w - 20, 20});
  double scroll_h = h - 70;
  ui::set_frame(s.scroll, {0, 0, w, scroll_h < 0 ? 0 : scroll_h});
}

// Shows or hides the detail line and the table, keeping the window's top edge in place.
void set_expanded(bool expanded) {
  WindowState& s = g();
  // Stored before the frame changes, so the resize it causes remembers only expanded heights.
  s.expanded = expanded;
  ui::set_hidden(s.detail, !expanded);
  ui::set_hidden(s.scroll, !expanded);
  // Converts the wanted content height to a frame height, then sets y = old.y + old.height -
  // needed.height. When collapsing shrinks the frame, y rises by as much as the height drops, so
  // the top edge stays put.
  double content_h = expanded ? s.expanded_height : kCollapsedHeight;
  platform::Rect old = ui::window_frame(s.window);
  platform::Rect needed = ui::window_frame_for_content(s.window, {0, 0, old.width, content_h});
  ui::window_set_frame(s.window, {old.x, old.y + old.height - needed.height, old.width, needed.height},
                       /*display=*/true, /*animate=*/false);
  // Hidden state and frame are set first, so layout places the views for the new content height.
  layout();
}

// Clears the pasteboard before writing so the CatID is its only content; add_underscore appends
// one '_' to the CatID text.
void copy_catid(const RowTexts& row) {
  std::string text = row[kCatId];
  if (g().add_underscore) text += '_';
  platform::pasteboard::clear_contents();
  platform::pasteboard::set_string(text);
}

// Used by commit and by both Escape paths; the window and its state stay for the next show.
void close_and_hide() {
  ui::window_order_out(g().window);
  platform::app::hide();
}

// Order matters. The table is reloaded with the new row count before row 0 is selected, and the
// detail line and autocopy read that selection afterwards. An empty result clears the selection,
// so update_detail shows an empty line and autocopy copies nothing.
void UCSTableSource::refresh() {
  WindowState& s = g();
  // Recomputes the visible indexes from all rows, the search text and the column sort; a sort
  // column of -1 passes through as no column sort.
  rows = all_rows ? visible_rows(*all_rows, query, ColumnSort{static_cast<int>(sort_column), sort_ascending})
                  : std::vector<std::uint32_t>{};
  ui::table_reload(s.table);
  bool want = wants_expanded(query, rows.size(), s.minimal);
  if (want != s.expanded) set_expanded(want);
  if (!rows.empty()) {
    ui::table_select_row(s.table, 0);
    ui::table_scroll_row_to_visible(s.table, 0);
  } else {
    ui::table_deselect_all(s.table);
  }
  update_detail();
  autocopy_selection();
}

// Uses only the first descriptor. An empty list keeps the previous column and direction and does
// no refresh.
void UCSTableSource::sort_descriptors_did_change() {
  std::vector<ui::SortDescriptor> sort = ui::table_sort_descriptors(g().table);
  if (sort.empty()) return;
  // Maps the descriptor key, a column id such as "catid", to the column number that refresh passes
  // to visible_rows.
  sort_column = sort_column_for_key(sort.front().key);
  sort_ascending = sort.front().ascending;
  refresh();
}

// Shows the selected row's CatID in semibold monospaced text, then ": " and the explanation in the
// secondary colour; no selection shows an empty line.
void UCSTableSource::update_detail() {
  WindowState& s = g();
  const RowTexts* row = row_at(ui::table_selected_row(s.table));
  if (!row) {
    ui::label_set_text(s.detail, "");
    return;
  }
  double size = ui::system_font_size();
  ui::label_set_attributed_text(
      s.detail,
      {ui::TextRun{(*row)[kCatId], ui::monospaced_system_font(size, ui::FontWeight::Semibold), ui::TextColor::Label},
       ui::TextRun{": " + (*row)[kExplanation], ui::system_font(size), ui::TextColor::SecondaryLabel}});
}

// Copies only while a search text is present. The refresh that runs when the window opens with an
// empty search therefore never writes to the pasteboard.
void UCSTableSource::autocopy_selection() {
  WindowState& s = g();
  if (!s.autocopy || query.empty()) return;
  if (const RowTexts* row = row_at(ui::table_selected_row(s.table))) copy_catid(*row);
}

// Lays the views out again, then remembers the content height while expanded, so set_expanded can
// restore a height set by resizing.
void UCSTableSource::window_did_resize() {
  WindowState& s = g();
  layout();
  if (s.expanded) s.expanded_height = ui::bounds(ui::window_content_view(s.window)).height;
}

void UCSTableSource::selection_did_change() {
  update_detail();
  autocopy_selection();
}

// Copies the selected row, or row 0 when none is selected, then hides; with matches but no
// selection, Return still copies the first match.
void UCSTableSource::commit() {
  std::int64_t selected = ui::table_selected_row(g().table);
  const RowTexts* row = row_at(selected >= 0 ? selected : 0);
  if (!row) return;  // nothing to copy: the window stays
  copy_catid(*row);
  close_and_hide();
}

// The search field sends on every keystroke (set in build_window), so each change filters again at
// once.
void UCSTableSource::control_text_did_change() {
  query = ui::search_field_text(g().search);
  refresh();
}

// Handles the search field's key commands; true tells the field the command was consumed, false
// leaves it to the field.
bool UCSTableSource::do_command_by_selector(std::string_view selector) {
  WindowState& s = g();
  if (selector == "insertNewline:") {
    commit();
    return true;
  }
  // Escape with text clears the search and shows every row again; a second Escape on the empty
  // field hides the window.
  if (selector == "cancelOperation:") {
    if (ui::search_field_text(s.search).empty()) {
      close_and_hide();
    } else {
      ui::search_field_set_text(s.search, "");
      query.clear();
      refresh();
    }
    return true;
  }
  // Arrow keys in the search field move the table selection without moving focus, so typing can go
  // on.
  if (selector == "moveDown:" || selector == "moveUp:") {
    if (rows.empty()) return true;
    std::int64_t current = ui::table_selected_row(s.table);
    // Any negative selection becomes -1, so Down selects row 0, and Up gives -2, which is clamped
    // to 0. On the last of 5 rows, Down gives 5, which is clamped to 4.
    if (current < 0) current = -1;
    std::int64_t next = current + (selector == "moveDown:" ? 1 : -1);
    if (next < 0) next = 0;
    if (next > number_of_rows() - 1) next = number_of_rows() - 1;
    ui::table_select_row(s.table, next);
    ui::table_scroll_row_to_visible(s.table, next);
    update_detail();
    autocopy_selection();
    return true;
  }
  return false;
}

// Builds a fresh menu on each click and ticks the current language. Each item's tag is its index
// into languages, and its action calls choose_language through a weak reference, so a menu that
// outlives the source does nothing.
void UCSTableSource::show_language_menu() {
  WindowState& s = g();
  platform::menu::MenuRef m = platform::menu::create();
  for (std::size_t i = 0; i < s.languages.size(); ++i) {
    platform::menu::Item item;
    item.title = s.languages[i].flag + "   " + s.languages[i].name;
    item.tag = static_cast<std::int64_t>(i);
    item.state = i == s.language ? platform::menu::State::On : platform::menu::State::Off;
    std::weak_ptr<UCSTableSource> self = g().source;
    item.action = [self](platform::menu::Item& sender) {
      if (auto src = self.lock()) src->choose_language(sender.tag);
    };
    platform::menu::add_item(m, std::move(item));
  }
  ui::popup_menu(m, s.flag_button, {0, 0});
}

// Tags outside 0..INT32_MAX and languages without a table are refused before anything changes, so
// the old rows, flag and language stay. The new list is fully built before any state is touched.
void UCSTableSource::choose_language(std::int64_t language) {
  if (language < 0 || language > INT32_MAX) return;
  std::size_t count = 0;
  const UcsRow* table = ucs_rows_for_language(static_cast<std::uint32_t>(language), &count);
  if (!table) return;
  auto fresh = std::make_shared<const SearchRows>(make_search_rows(rows_from_table(table, count)));
  WindowState& s = g();
  s.language = static_cast<std::size_t>(language);
  ui::button_set_title(s.flag_button, flag_of(s.language));
  all_rows = std::move(fresh);
  refresh();  // the same search and sort, on the new rows
}

// The column ids from build_window pick the field, and any other id falls through to Synonyms.
// Only the CatID column uses a monospaced font. A row outside the visible range gives a cell with
// no text.
ui::Cell UCSTableSource::cell(std::string_view column, std::int64_t row) const {
  double size = ui::system_font_size();
  ui::Cell c;
  c.editable = false;
  c.selectable = true;
  c.font = column == "catid" ? ui::monospaced_system_font(size, ui::FontWeight::Regular) : ui::system_font(size);
  std::size_t field = column == "catid"         ? kCatId
                      : column == "category"    ? kCategory
                      : column == "subcategory" ? kSubcategory
                                                : kSynonyms;
  if (const RowTexts* r = row_at(row)) c.text = (*r)[field];
  return c;
}

// The first character of a key as a code point; 0 when it has none.
char32_t first_char(std::string_view utf8) {
  if (utf8.empty()) return 0;
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  unsigned char c = b(0);
  if (c < 0x80) return c;
  std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
  if (len == 0 || utf8.size() < len) return 0;
  char32_t cp = c & (0x3F >> (len - 1));
  for (std::size_t i = 1; i < len; ++i) cp = (cp << 6) | (b(i) & 0x3F);
  return cp;
}

// Keys while the table has the focus; false leaves the key to the table's standard handling.
bool table_key_down(const ui::KeyEvent& key) {
  WindowState& s = g();
  switch (key.keycode) {
    // Escape here hides even when the search holds text; Escape in the search field clears the
    // text first.
    case 53:  // Escape
      close_and_hide();
      return true;
    case 36:  // Return
    case 76:  // keypad Enter
      s.source->commit();
      return true;
    // Paging and arrow keys are left to the table's own handling.
    case 116:  // Page Up
    case 121:  // Page Down
    case 125:  // Down arrow
    case 126:  // Up arrow
      return false;
    default:
      break;
  }
  // Only the first character of the event decides. Keys with Command or Control are not typed into
  // the search.
  char32_t c = first_char(key.characters);
  bool shortcut = (key.modifiers & (platform::events::kFlagCommand | platform::events::kFlagControl)) != 0;
  if (c >= 0x20 && c <= 0xF6FF && !shortcut) {
    // Typing in the table goes on in the search field.
    ui::window_make_first_responder(s.window, s.search);
    ui::search_field_type_key(s.search, key);
    return true;
  }
  return false;
}

// Builds the views once and wires every delegate to the source through weak references. Only
// WindowState owns the source, so resetting the state detaches every callback.
void build_window(std::shared_ptr<const SearchRows> rows) {
  WindowState& s = g();
  platform::app::ensure_shared();
  // A regular app keeps its policy; any other becomes Accessory before the window is created.
  if (platform::app::activation_policy() != platform::app::ActivationPolicy::Regular)
    platform::app::set_activation_policy(platform::app::ActivationPolicy::Accessory);

  s.window = ui::create_window({0, 0, 800, 480}, ui::kStyleTitled | ui::kStyleClosable | ui::kStyleResizable,
                               "Universal Category System");
  ui::window_center(s.window);

  auto source = std::make_shared<UCSTableSource>();
  source->all_rows = std::move(rows);
  // Every row starts visible in table order; the refresh in show_on_main recomputes this list
  // right after.
  source->rows.resize(source->all_rows->rows.size());
  for (std::size_t i = 0; i < source->rows.size(); ++i) source->rows[i] = static_cast<std::uint32_t>(i);
  source->query.clear();
  source->sort_column = -1;
  source->sort_ascending = false;
  s.source = source;
  // The platform's callbacks hold the source weakly: the statics own it.
  std::weak_ptr<UCSTableSource> self = source;

  // 800 x 480 is the size that layout and expanded_height start from.
  ui::View content = ui::create_view(ui::ViewKind::Plain, {0, 0, 800, 480});

  ui::View flag = ui::create_view(ui::ViewKind::Button, {});
  ui::button_set_title(flag, flag_of(s.language));
  ui::button_set_font(flag, ui::system_font(16));
  ui::button_set_action(flag, [self] {
    if (auto src = self.lock()) src->show_language_menu();
  });
  ui::set_tooltip(flag, "Choose language");

  ui::View search = ui::create_view(ui::ViewKind::SearchField, {});
  ui::search_field_set_placeholder(search, "Search CatID, category, subcategory, or synonyms");
  ui::search_field_set_delegate(search, ui::SearchFieldDelegate{[self] {
                                                                  if (auto src = self.lock())
                                                                    src->control_text_did_change();
                                                                },
                                                                [self](std::string_view selector) {
                                                                  auto src = self.lock();
                                                                  return src && src->do_command_by_selector(selector);
                                                                }});
  // Sends the text on each keystroke rather than on Return, so filtering follows typing.
  ui::search_field_set_sends_immediately(search, true);

  ui::View detail = ui::create_view(ui::ViewKind::Label, {});
  ui::label_set_style(
      detail,
      ui::LabelStyle{
          .bezeled = false, .draws_background = false, .editable = false, .selectable = true, .truncates_tail = true});

  // 410 is the 480 content height minus the 70 that layout keeps above the table.
  ui::View scroll = ui::create_view(ui::ViewKind::ScrollView, {0, 0, 800, 410});
  ui::scroll_set_scrollers(scroll, /*vertical=*/true, /*autohides=*/true);

  ui::View table = ui::create_view(ui::ViewKind::TableView, ui::scroll_content_bounds(scroll));
  ui::set_autoresizing(table, ui::kWidthSizable);
  ui::table_set_style(
      table,
      ui::TableStyle{.alternating_rows = true, .last_column_only_autoresizes = true, .multiple_selection = false});
  struct ColumnSpec {
    const char* id;
    const char* title;
    double width, min, max;
  };
  // CatID and Category are fixed at 110 and Subcategory at 200, since width, minimum and maximum
  // are equal; only Synonyms can change width, down to 80. Each column sorts by its own id and
  // starts ascending.
  for (const ColumnSpec& c :
       {ColumnSpec{"catid", "CatID", 110, 110, 110}, ColumnSpec{"category", "Category", 110, 110, 110},
        ColumnSpec{"subcategory", "Subcategory", 200, 200, 200}, ColumnSpec{"synonyms", "Synonyms", 380, 80, 0}}) {
    ui::table_add_column(table, ui::Column{c.id, c.title, c.width, c.min, c.max, ui::SortDescriptor{c.id, true}});
  }
  ui::TableDelegate td;
  td.number_of_rows = [self]() -> std::int64_t {
    auto src = self.lock();
    return src ? src->number_of_rows() : 0;
  };
  td.cell = [self](std::string_view column, std::int64_t row) {
    auto src = self.lock();
    return src ? src->cell(column, row) : ui::Cell{};
  };
  td.sort_descriptors_changed = [self] {
    if (auto src = self.lock()) src->sort_descriptors_did_change();
  };
  td.selection_changed = [self] {
    if (auto src = self.lock()) src->selection_did_change();
  };
  td.double_action = [self](std::int64_t) {
    if (auto src = self.lock()) src->commit();
  };
  // Needs no weak reference: table_key_down reaches the source through WindowState.
  td.key_down = [](const ui::KeyEvent& key) { return table_key_down(key); };
  ui::table_set_delegate(table, std::move(td));
  ui::scroll_set_document_view(scroll, table);

  for (const ui::View& v : {flag, search, detail, scroll}) ui::add_subview(content, v);
  ui::window_set_content_view(s.window, content);
  ui::window_make_first_responder(s.window, search);

  // The views are stored only after the window is assembled; layout, called last, reads them from
  // WindowState.
  s.table = table;
  s.search = search;
  s.flag_button = flag;
  s.detail = detail;
  s.scroll = scroll;
  // Matches the frame just created, so the first refresh changes the frame only if wants_expanded
  // asks for the collapsed state.
  s.expanded = true;
  s.expanded_height = 480;
  ui::window_set_delegate(s.window, ui::WindowDelegate{[self] {
                            if (auto src = self.lock()) src->window_did_resize();
                          }});
  layout();
}

// Runs on the main queue with rows already converted. A negative language selects no entry,
// because language becomes languages.size(). Every call resets the search, refreshes with the
// current sort, and brings the window and the app to the front.
void show_on_main(std::shared_ptr<const SearchRows> rows, std::vector<LanguageEntry> languages, std::int32_t language,
                  bool autocopy, bool add_underscore, bool minimal) {
  WindowState& s = g();
  s.languages = std::move(languages);
  s.language = language < 0 ? s.languages.size() : static_cast<std::size_t>(language);
  s.autocopy = autocopy;
  s.add_underscore = add_underscore;
  s.minimal = minimal;
  if (s.window) {
    // Rows, languages and flags are new; the column sort, the frame and the remembered
    // height stay as the user left them.
    s.source->all_rows = std::move(rows);
    ui::button_set_title(s.flag_button, flag_of(s.language));
  } else {
    build_window(std::move(rows));
  }
  // query is cleared along with the field, so refresh filters with an empty search.
  ui::search_field_set_text(s.search, "");
  s.source->query.clear();
  s.source->refresh();
  ui::window_make_first_responder(s.window, s.search);
  ui::window_order_front_and_make_key(s.window);
  platform::app::activate_ignoring_other_apps();
}

}  // namespace

// A null languages pointer gives an empty list, and null flag or name pointers give empty strings.
// The block owns its copies, so the caller's arrays are not read after the return.
extern "C" void show_ucs_window(const UcsRow* rows, std::size_t row_count, const UcsLanguage* languages,
                                std::size_t language_count, std::int32_t language, bool autocopy, bool add_underscore,
                                bool minimal) noexcept {
  try {
    // The conversion happens here, on the caller's thread, so the main thread only swaps lists.
    auto list = std::make_shared<const SearchRows>(make_search_rows(rows_from_table(rows, row_count)));
    std::vector<LanguageEntry> langs;
    if (languages) {
      langs.reserve(language_count);
      for (std::size_t i = 0; i < language_count; ++i) {
        const UcsLanguage& l = languages[i];
        langs.push_back({l.flag ? l.flag : "", l.name ? l.name : ""});
      }
    }
    platform::dispatch::async_main(
        [list = std::move(list), langs = std::move(langs), language, autocopy, add_underscore, minimal]() mutable {
          try {
            show_on_main(std::move(list), std::move(langs), language, autocopy, add_underscore, minimal);
          } catch (...) {
            // Out of memory on the main thread: the window stays as it was.
          }
        });
  } catch (...) {
    // Out of memory while copying the inputs: nothing is shown.
  }
}

// Orders out the current window, then resets every field to its default, dropping the window
// handle and the source; the callbacks of the old views then find no source.
void forget_ucs_window_for_tests() noexcept {
  if (g().window) ui::window_order_out(g().window);
  g() = WindowState{};
}

}  // namespace keywren::ucs
