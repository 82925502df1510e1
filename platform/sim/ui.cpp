// Windows and controls on the simulated desktop. They are main-thread objects, as on the real
// desktop, so their state needs no lock; only the list of windows is shared with the driver.
#include "platform/ui.hpp"

#include <algorithm>

#include "platform/sim/desktop.hpp"
#include "platform/sim/trace.hpp"

namespace keywren::platform {
namespace {

using namespace ui;

// Height a titled window adds above its content: a titled window with 400 points of content has a
// frame 428 high.
constexpr double kTitleBar = 28;
// The screen's size, used only to centre windows.
constexpr double kScreenWidth = 1440, kScreenHeight = 900;
// Rows that the page keys move the table selection by.
constexpr std::int64_t kPageRows = 10;

// Passes a parent's size change to each child whose autoresizing mask has the matching sizable
// bit; origins stay put and sizes stop at zero. Each child passes on its own actual change, not
// the parent's. Example: dw = -50 on a sizable child 30 wide leaves it 0 wide, and its children
// get -30.
void resize_children(const View& view, double dw, double dh) {
  // A move with no size change ends the recursion here.
  if (dw == 0 && dh == 0) return;
  for (auto& c : view->subviews) {
    Rect f = c->frame;
    if (c->autoresizing & kWidthSizable) f.width = std::max(0.0, f.width + dw);
    if (c->autoresizing & kHeightSizable) f.height = std::max(0.0, f.height + dh);
    double cdw = f.width - c->frame.width, cdh = f.height - c->frame.height;
    c->frame = f;
    resize_children(c, cdw, cdh);
  }
}

double title_bar(const Window& w) { return (w->style & kStyleTitled) ? kTitleBar : 0; }

// The one place the selection changes. selection_changed fires only when the row really differs;
// -1 means no selection.
void select(const View& table, std::int64_t row) {
  if (table->selected == row) return;
  table->selected = row;
  if (table->table_delegate.selection_changed) table->table_delegate.selection_changed();
}

// Removes the last UTF-8 character.
void drop_last_char(std::string& s) {
  // Pops continuation bytes (10xxxxxx) and stops after popping a lead or ASCII byte. Example: "é"
  // ends in C3 A9, so A9 goes, then C3, then the loop stops.
  while (!s.empty()) {
    unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}

}  // namespace

namespace ui {

double system_font_size() { return 13; }
Font system_font(double size) { return {FontKind::System, size, FontWeight::Regular}; }
Font monospaced_system_font(double size, FontWeight weight) { return {FontKind::MonospacedSystem, size, weight}; }

// Every view starts in the 13-point system font. Labels start bezeled, drawn, editable and
// selectable, unlike LabelStyle's defaults.
View create_view(ViewKind kind, Rect frame) {
  auto v = std::make_shared<ViewObject>();
  v->kind = kind;
  v->frame = frame;
  v->font = system_font(system_font_size());
  if (kind == ViewKind::Label) v->label_style = LabelStyle{true, true, true, true, false};
  return v;
}
ViewKind kind_of(const View& v) { return v->kind; }
// The size delta is taken before the frame is overwritten, so autoresizing children follow.
void set_frame(const View& v, Rect f) {
  double dw = f.width - v->frame.width, dh = f.height - v->frame.height;
  v->frame = f;
  resize_children(v, dw, dh);
}
Rect frame(const View& v) { return v->frame; }
Rect bounds(const View& v) { return {0, 0, v->frame.width, v->frame.height}; }
void set_hidden(const View& v, bool hidden) { v->hidden = hidden; }
bool is_hidden(const View& v) { return v->hidden; }
void set_autoresizing(const View& v, std::uint32_t mask) { v->autoresizing = mask; }
void add_subview(const View& parent, const View& child) {
  parent->subviews.push_back(child);
  child->parent = parent;
}
std::vector<View> subviews(const View& v) { return v->subviews; }
void set_tooltip(const View& v, std::string_view text) { v->tooltip = text; }
std::string tooltip(const View& v) { return v->tooltip; }

void button_set_title(const View& b, std::string_view title) { b->title = title; }
std::string button_title(const View& b) { return b->title; }
void button_set_font(const View& b, Font font) { b->font = font; }
void button_set_action(const View& b, std::function<void()> action) { b->action = std::move(action); }

void label_set_style(const View& l, LabelStyle style) { l->label_style = style; }
LabelStyle label_style(const View& l) { return l->label_style; }
// One run in the label's current font and colour, replacing any attributed runs.
void label_set_text(const View& l, std::string_view text) {
  l->runs = {TextRun{std::string(text), l->font, TextColor::Label}};
}
void label_set_attributed_text(const View& l, std::vector<TextRun> runs) { l->runs = std::move(runs); }
std::string label_text(const View& l) {
  std::string out;
  for (auto& r : l->runs) out += r.text;
  return out;
}
std::vector<TextRun> label_runs(const View& l) { return l->runs; }
// The new font also goes to every existing run, so the per-run fonts of an attributed text are
// lost.
void label_set_font(const View& l, Font font) {
  l->font = font;
  for (auto& r : l->runs) r.font = font;
}

void search_field_set_placeholder(const View& f, std::string_view text) { f->placeholder = text; }
std::string search_field_placeholder(const View& f) { return f->placeholder; }
void search_field_set_text(const View& f, std::string_view text) { f->text = text; }
std::string search_field_text(const View& f) { return f->text; }
void search_field_set_sends_immediately(const View& f, bool on) { f->sends_immediately = on; }
void search_field_set_delegate(const View& f, SearchFieldDelegate d) { f->search_delegate = std::move(d); }
// Delete on an empty field does nothing and fires no callback. A key whose first byte is a control
// character (below 0x20, or 0x7F) is ignored. text_changed follows every accepted edit;
// sends_immediately is not consulted.
void search_field_type_key(const View& f, const KeyEvent& key) {
  if (key.keycode == 51) {  // Delete
    if (f->text.empty()) return;
    drop_last_char(f->text);
  } else {
    if (key.characters.empty()) return;
    unsigned char c0 = static_cast<unsigned char>(key.characters[0]);
    if (c0 < 0x20 || c0 == 0x7F) return;
    f->text += key.characters;
  }
  if (f->search_delegate.text_changed) f->search_delegate.text_changed();
}

// The document view gets its parent link but is not added to the scroll view's subviews.
void scroll_set_document_view(const View& s, const View& doc) {
  s->document = doc;
  if (doc) doc->parent = s;
}
View scroll_document_view(const View& s) { return s->document; }
void scroll_set_scrollers(const View& s, bool vertical, bool autohides) {
  s->vertical_scroller = vertical;
  s->autohides = autohides;
}
// The whole frame: no room is set aside for scrollers.
Rect scroll_content_bounds(const View& s) { return {0, 0, s->frame.width, s->frame.height}; }

void table_set_style(const View& t, TableStyle style) { t->table_style = style; }
void table_add_column(const View& t, Column c) { t->columns.push_back(std::move(c)); }
std::vector<Column> table_columns(const View& t) { return t->columns; }
void table_set_delegate(const View& t, TableDelegate d) { t->table_delegate = std::move(d); }
// A table without number_of_rows has 0 rows. A selection past the new end is cleared through
// select, so selection_changed fires. Example: row 7 is selected and a reload gives 5 rows, so the
// selection becomes -1.
void table_reload(const View& t) {
  t->row_count = t->table_delegate.number_of_rows ? t->table_delegate.number_of_rows() : 0;
  if (t->selected >= t->row_count) select(t, -1);
}
std::int64_t table_row_count(const View& t) { return t->row_count; }
std::vector<SortDescriptor> table_sort_descriptors(const View& t) { return t->sort; }
void table_set_sort_descriptors(const View& t, std::vector<SortDescriptor> d) { t->sort = std::move(d); }
std::int64_t table_selected_row(const View& t) { return t->selected; }
// Rows out of range leave the selection as it was.
void table_select_row(const View& t, std::int64_t row) {
  if (row < 0 || row >= t->row_count) return;
  select(t, row);
}
void table_deselect_all(const View& t) { select(t, -1); }
void table_scroll_row_to_visible(const View& t, std::int64_t row) { t->scrolled_to = row; }
// Keycodes 125, 126, 121 and 116 are the keys press_key maps to moveDown:, moveUp:,
// scrollPageDown: and scrollPageUp:. With no selection, each of them selects row 0. Example: 25
// rows with row 20 selected, and the page-down key gives min(30, 24) = 24.
void table_standard_key_down(const View& t, const KeyEvent& key) {
  std::int64_t n = t->row_count;
  if (n <= 0) return;
  std::int64_t sel = t->selected;
  std::int64_t next = sel;
  switch (key.keycode) {
    // clang-format off
    case 125: next = sel < 0 ? 0 : std::min(sel + 1, n - 1); break;
    case 126: next = sel < 0 ? 0 : std::max<std::int64_t>(sel - 1, 0); break;
    case 121: next = sel < 0 ? 0 : std::min(sel + kPageRows, n - 1); break;
    case 116: next = sel < 0 ? 0 : std::max<std::int64_t>(sel - kPageRows, 0); break;
    default: return;
      // clang-format on
  }
  select(t, next);
  // The row scrolled to follows the selection even when select left it unchanged.
  t->scrolled_to = next;
}

// The frame includes the title bar, and the first content view is a plain view of the content
// size. The window joins the desktop's list under d.mu, because the driver reads that list from
// its own thread.
Window create_window(Rect content, std::uint32_t style, std::string_view title) {
  auto w = std::make_shared<WindowObject>();
  w->style = style;
  w->title = title;
  w->frame = {content.x, content.y, content.width, content.height + ((style & kStyleTitled) ? kTitleBar : 0)};
  w->content = create_view(ViewKind::Plain, {0, 0, content.width, content.height});
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  d.windows.push_back(w);
  return w;
}
void window_set_title(const Window& w, std::string_view title) { w->title = title; }
std::string window_title(const Window& w) { return w->title; }
// Centres on the fixed 1440×900 screen, never below zero. Example: an 800×628 frame gets x = 320,
// y = 136.
void window_center(const Window& w) {
  w->frame.x = std::max(0.0, (kScreenWidth - w->frame.width) / 2);
  w->frame.y = std::max(0.0, (kScreenHeight - w->frame.height) / 2);
}
// The content rectangle is read before the swap. Sizing the new view to it also resizes that
// view's autoresizing children.
void window_set_content_view(const Window& w, const View& v) {
  Rect c = window_content_rect(w);
  w->content = v;
  if (v) set_frame(v, {0, 0, c.width, c.height});
}
View window_content_view(const Window& w) { return w->content; }
Rect window_frame(const Window& w) { return w->frame; }
// The display and animate flags are ignored. The content view is refitted on every call, but
// did_resize fires only when the size changes, not on a move.
void window_set_frame(const Window& w, Rect f, bool, bool) {
  Rect old = w->frame;
  w->frame = f;
  Rect c = window_content_rect(w);
  if (w->content) set_frame(w->content, {0, 0, c.width, c.height});
  if ((old.width != f.width || old.height != f.height) && w->delegate.did_resize) w->delegate.did_resize();
}
Rect window_frame_for_content(const Window& w, Rect c) { return {c.x, c.y, c.width, c.height + title_bar(w)}; }
// Same origin as the frame; the height loses the title bar and stops at zero.
Rect window_content_rect(const Window& w) {
  return {w->frame.x, w->frame.y, w->frame.width, std::max(0.0, w->frame.height - title_bar(w))};
}
void window_set_delegate(const Window& w, WindowDelegate d) { w->delegate = std::move(d); }
void window_make_first_responder(const Window& w, const View& v) { w->first_responder = v; }
// Held weakly, so this is null once nothing else owns the view.
View window_first_responder(const Window& w) { return w->first_responder.lock(); }
void window_order_front_and_make_key(const Window& w) {
  w->visible = true;
  if (tracing()) trace("window shown " + quoted(w->title));
}
// Only a visible window's hiding is traced, while showing traces on every call.
void window_order_out(const Window& w) {
  if (w->visible && tracing()) trace("window hidden " + quoted(w->title));
  w->visible = false;
}
bool window_is_visible(const Window& w) { return w->visible; }

// The menu is stored under the lock for the driver to choose from later. The trace comes after the
// lock is released, since the sink may call back into the desktop.
void popup_menu(const menu::MenuRef& m, const View&, Point) {
  {
    std::lock_guard lock(desktop().mu);
    desktop().last_popup_menu = m;
  }
  if (tracing()) trace("popup menu shown with " + std::to_string(m ? m->items.size() : 0) + " items");
}

}  // namespace ui

namespace sim {

// A copy taken under the lock, so callers iterate without holding it.
std::vector<ui::Window> windows() {
  std::lock_guard lock(desktop().mu);
  return desktop().windows;
}

// The first match in creation order, or null.
ui::Window window_titled(std::string_view title) {
  for (auto& w : windows())
    if (w->title == title) return w;
  return nullptr;
}

// width and height are content sizes. Because the origin is at the bottom left, the top edge is
// kept by lowering y. Example: y 100, height 428, new content 300 titled gives h = 328 and y =
// 200.
void resize_window(const ui::Window& w, double width, double height) {
  run_on_main([&] {
    Rect f = w->frame;
    double h = height + title_bar(w);
    ui::window_set_frame(w, {f.x, f.y + f.height - h, width, h}, true, false);
  });
}

void close_window(const ui::Window& w) {
  run_on_main([&] { ui::window_order_out(w); });
}

// Only the first responder sees the key. In a search field, Return (36) and Enter (76) both become
// insertNewline:. A mapped command the delegate does not handle is dropped, except that Escape
// clears non-empty text and fires text_changed. Unmapped keys are typed. Tables ask their delegate
// first, and other views ignore the key.
void press_key(const ui::Window& w, const ui::KeyEvent& key) {
  run_on_main([&] {
    auto r = ui::window_first_responder(w);
    if (!r) return;
    if (r->kind == ViewKind::SearchField) {
      std::string_view sel;
      switch (key.keycode) {
        case 53:
          sel = "cancelOperation:";
          break;
        case 36:
        // clang-format off
        case 76: sel = "insertNewline:"; break;
        case 125: sel = "moveDown:"; break;
        case 126: sel = "moveUp:"; break;
        case 121: sel = "scrollPageDown:"; break;
        case 116: sel = "scrollPageUp:"; break;
        default: break;
          // clang-format on
      }
      if (!sel.empty()) {
        bool handled = r->search_delegate.do_command && r->search_delegate.do_command(sel);
        if (!handled && sel == "cancelOperation:" && !r->text.empty()) {
          r->text.clear();
          if (r->search_delegate.text_changed) r->search_delegate.text_changed();
        }
        return;
      }
      ui::search_field_type_key(r, key);
    } else if (r->kind == ViewKind::TableView) {
      bool handled = r->table_delegate.key_down && r->table_delegate.key_down(key);
      if (!handled) ui::table_standard_key_down(r, key);
    }
  });
}

// Splits the text at UTF-8 lead bytes into one key event per character, with keycode 0 so nothing
// counts as Delete. Example: "né" gives "n", then the two bytes of "é".
void type_text(const ui::View& field, std::string_view text) {
  run_on_main([&] {
    std::size_t i = 0;
    while (i < text.size()) {
      std::size_t len = 1;
      unsigned char c = static_cast<unsigned char>(text[i]);
      if (c >= 0xF0)
        len = 4;
      else if (c >= 0xE0)
        len = 3;
      else if (c >= 0xC0)
        len = 2;
      ui::KeyEvent key;
      key.characters = std::string(text.substr(i, len));
      ui::search_field_type_key(field, key);
      i += len;
    }
  });
}

void click_button(const ui::View& button) {
  run_on_main([&] {
    if (button->action) button->action();
  });
}

// A header click reverses the direction only when its key already leads the sort, and otherwise
// uses the prototype's. The descriptor then moves to the front with any older one for that key
// removed. Example: [name↑, size↓] and a click on size (prototype ↑) give [size↑, name↑].
void click_table_header(const ui::View& table, std::string_view column_id) {
  run_on_main([&] {
    auto col =
        std::find_if(table->columns.begin(), table->columns.end(), [&](auto& c) { return c.identifier == column_id; });
    if (col == table->columns.end() || !col->sort_prototype) return;
    ui::SortDescriptor d = *col->sort_prototype;
    if (!table->sort.empty() && table->sort.front().key == d.key) d.ascending = !table->sort.front().ascending;
    std::erase_if(table->sort, [&](auto& s) { return s.key == d.key; });
    table->sort.insert(table->sort.begin(), d);
    if (table->table_delegate.sort_descriptors_changed) table->table_delegate.sort_descriptors_changed();
  });
}

// Only a valid row is selected, but double_action still runs for any row, including -1.
void double_click_row(const ui::View& table, std::int64_t row) {
  run_on_main([&] {
    if (row >= 0 && row < table->row_count) select(table, row);
    if (table->table_delegate.double_action) table->table_delegate.double_action(row);
  });
}

// Empty text when the delegate has no cell function or the row is out of range.
std::string table_cell(const ui::View& table, std::int64_t row, std::string_view column_id) {
  std::string out;
  run_on_main([&] {
    if (table->table_delegate.cell && row >= 0 && row < table->row_count)
      out = table->table_delegate.cell(column_id, row).text;
  });
  return out;
}

}  // namespace sim
}  // namespace keywren::platform
