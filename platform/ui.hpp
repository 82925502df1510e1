#pragma once
// Stands for AppKit windows and controls: windows, plain views, buttons, labels (text fields),
// search fields, scroll views, table views, fonts and pop-up menus. Everything here is a
// main-thread object: call these functions on the main thread only (queue work there with
// dispatch::async_main). Coordinates have their origin at the bottom left.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/menu.hpp"

namespace keywren::platform::ui {

// ---- fonts and styled text -------------------------------------------------------------
enum class FontKind { System, MonospacedSystem };
enum class FontWeight { Regular, Semibold };
struct Font {
  FontKind kind = FontKind::System;
  double size = 13;
  FontWeight weight = FontWeight::Regular;
  friend bool operator==(const Font&, const Font&) = default;
};
double system_font_size();  // 13
Font system_font(double size);
Font monospaced_system_font(double size, FontWeight weight);

enum class TextColor { Label, SecondaryLabel };
struct TextRun {  // one run of an attributed text
  std::string text;
  Font font;
  TextColor color = TextColor::Label;
};

// ---- key events delivered to windows and views ---------------------------------------
struct KeyEvent {
  std::uint16_t keycode = 0;
  std::string characters;       // UTF-8; empty for keys without characters
  std::uint64_t modifiers = 0;  // the events:: flag bits (kFlagCommand, ...)
};

// ---- views -------------------------------------------------------------------------------
enum class ViewKind { Plain, Button, Label, SearchField, ScrollView, TableView };

struct ViewObject;
using View = std::shared_ptr<ViewObject>;

// Autoresizing: which sizes follow the superview.
inline constexpr std::uint32_t kWidthSizable = 2;
inline constexpr std::uint32_t kHeightSizable = 16;

View create_view(ViewKind kind, Rect frame);
ViewKind kind_of(const View& view);
void set_frame(const View& view, Rect frame);
Rect frame(const View& view);
Rect bounds(const View& view);  // (0, 0, width, height)
void set_hidden(const View& view, bool hidden);
bool is_hidden(const View& view);
void set_autoresizing(const View& view, std::uint32_t mask);
void add_subview(const View& parent, const View& child);
std::vector<View> subviews(const View& view);
void set_tooltip(const View& view, std::string_view text);
std::string tooltip(const View& view);

// Button (push button bezel).
void button_set_title(const View& button, std::string_view title);
std::string button_title(const View& button);
void button_set_font(const View& button, Font font);
void button_set_action(const View& button, std::function<void()> action);

// Label: a text field that shows text, optionally editable/selectable, bezel and background.
struct LabelStyle {
  bool bezeled = false;
  bool draws_background = false;
  bool editable = false;
  bool selectable = true;
  bool truncates_tail = false;
};
void label_set_style(const View& label, LabelStyle style);
LabelStyle label_style(const View& label);
void label_set_text(const View& label, std::string_view text);
void label_set_attributed_text(const View& label, std::vector<TextRun> runs);
std::string label_text(const View& label);           // the plain text of whatever is shown
std::vector<TextRun> label_runs(const View& label);  // one run for plain text
void label_set_font(const View& label, Font font);

// Search field. text_changed runs after every edit (with "sends immediately" set, for every
// keystroke); do_command is asked for editing commands such as "cancelOperation:" (Escape),
// "insertNewline:" (Return), "moveUp:", "moveDown:" and returns true when it handled them.
struct SearchFieldDelegate {
  std::function<void()> text_changed;
  std::function<bool(std::string_view selector)> do_command;
};
void search_field_set_placeholder(const View& field, std::string_view text);
std::string search_field_placeholder(const View& field);
void search_field_set_text(const View& field, std::string_view text);  // no text_changed
std::string search_field_text(const View& field);
void search_field_set_sends_immediately(const View& field, bool on);
void search_field_set_delegate(const View& field, SearchFieldDelegate delegate);
// Hands a key to the field's editor (typing its characters, as the user would).
void search_field_type_key(const View& field, const KeyEvent& key);

// Scroll view.
void scroll_set_document_view(const View& scroll, const View& document);
View scroll_document_view(const View& scroll);
void scroll_set_scrollers(const View& scroll, bool vertical, bool autohides);
Rect scroll_content_bounds(const View& scroll);

// Table view.
struct SortDescriptor {
  std::string key;
  bool ascending = true;
  friend bool operator==(const SortDescriptor&, const SortDescriptor&) = default;
};
struct Column {
  std::string identifier;
  std::string title;
  double width = 100;
  double min_width = 10;
  double max_width = 0;  // 0: no maximum
  std::optional<SortDescriptor> sort_prototype;
};
struct Cell {
  std::string text;
  Font font;
  bool editable = false;
  bool selectable = true;
};
struct TableDelegate {
  std::function<std::int64_t()> number_of_rows;
  // The cell for a column identifier and a row; the table reuses cells per identifier.
  std::function<Cell(std::string_view column, std::int64_t row)> cell;
  std::function<void()> sort_descriptors_changed;  // after a header click
  std::function<void()> selection_changed;         // after the selection changed (any cause)
  std::function<void(std::int64_t clicked_row)> double_action;
  // Key presses while the table has the focus; return false for the table's standard handling.
  std::function<bool(const KeyEvent& key)> key_down;
};
struct TableStyle {
  bool alternating_rows = false;
  bool last_column_only_autoresizes = false;
  bool multiple_selection = false;
};
void table_set_style(const View& table, TableStyle style);
void table_add_column(const View& table, Column column);
std::vector<Column> table_columns(const View& table);
void table_set_delegate(const View& table, TableDelegate delegate);
void table_reload(const View& table);
std::int64_t table_row_count(const View& table);  // as of the last reload
std::vector<SortDescriptor> table_sort_descriptors(const View& table);
void table_set_sort_descriptors(const View& table, std::vector<SortDescriptor> descriptors);  // no callback
std::int64_t table_selected_row(const View& table);                                           // -1: none
void table_select_row(const View& table, std::int64_t row);                                   // replaces the selection
void table_deselect_all(const View& table);
void table_scroll_row_to_visible(const View& table, std::int64_t row);
// The standard handling of a key (arrows and page keys move the selection).
void table_standard_key_down(const View& table, const KeyEvent& key);

// ---- windows -----------------------------------------------------------------------------
inline constexpr std::uint32_t kStyleTitled = 1;
inline constexpr std::uint32_t kStyleClosable = 2;
inline constexpr std::uint32_t kStyleMiniaturizable = 4;
inline constexpr std::uint32_t kStyleResizable = 8;

struct WindowObject;
using Window = std::shared_ptr<WindowObject>;

struct WindowDelegate {
  std::function<void()> did_resize;
};

// A window with that content rectangle; not released when closed (closing orders it out).
Window create_window(Rect content_rect, std::uint32_t style_mask, std::string_view title);
void window_set_title(const Window& window, std::string_view title);
std::string window_title(const Window& window);
void window_center(const Window& window);
void window_set_content_view(const Window& window, const View& view);
View window_content_view(const Window& window);
Rect window_frame(const Window& window);
void window_set_frame(const Window& window, Rect frame, bool display, bool animate);
// The frame a window of this style needs around a content rectangle (and the reverse).
Rect window_frame_for_content(const Window& window, Rect content_rect);
Rect window_content_rect(const Window& window);
void window_set_delegate(const Window& window, WindowDelegate delegate);
void window_make_first_responder(const Window& window, const View& view);
View window_first_responder(const Window& window);
void window_order_front_and_make_key(const Window& window);
void window_order_out(const Window& window);
bool window_is_visible(const Window& window);

// ---- pop-up menu ------------------------------------------------------------------------
// Pops the menu up at a point of the view, with no item positioned under the pointer. On the
// real desktop this is modal: it returns only when the menu closes (the simulation returns at
// once and the driver chooses later).
void popup_menu(const menu::MenuRef& menu, const View& view, Point at);

}  // namespace keywren::platform::ui
