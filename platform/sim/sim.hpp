#pragma once
// The simulated desktop's driver: what tests (and tools) use to set the desktop up, to act as
// the user or another application, and to read back what the program did. The platform
// interfaces themselves are implemented over this in-memory desktop, thread-safe. Elements
// handed out here are references of their own, with no messaging time-out.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/accessibility.hpp"
#include "platform/carbon_hotkeys.hpp"
#include "platform/events.hpp"
#include "platform/geometry.hpp"
#include "platform/midi.hpp"
#include "platform/ui.hpp"
#include "platform/workspace.hpp"

namespace keywren::platform::sim {

// Empties the desktop: applications, volumes, logs, taps, hotkeys, MIDI, windows, pasteboard,
// the clock (back to real time), every recorded list and the trace sink. Call at the start of
// each test.
void reset();

// ---- trace ----------------------------------------------------------------------------------
// Receives one short readable line, without a line feed, for each thing the program asks of
// the desktop: actions performed, attributes set, events posted, activations, launches, quit
// requests, scripts, the event tap, hotkey registrations, the status item and its menu,
// windows shown, pasteboard writes, system log lines, the application loop. Called on the
// thread that asked, never with the desktop's lock held, so it may call back into the desktop;
// calls from several threads may overlap. No sink by default: then nothing is formatted.
using TraceSink = std::function<void(std::string_view line)>;
void set_trace(TraceSink sink);  // null: none

// ---- clock --------------------------------------------------------------------------------
// Virtual time: clock::now_ms starts at `start_ms` and moves only by sleeps and advance().
void use_virtual_clock(std::int64_t start_ms = 0);
// Moves virtual time forward and runs every reaction that falls due, in time order; a sleeping
// global-queue block whose wake time falls due runs on at that time, before time moves further.
void advance(std::int64_t ms);
// Runs `fn` once when the clock reaches now + delay_ms (on the thread that moves the clock;
// under the real clock on the desktop's timer thread).
void after(std::int64_t delay_ms, std::function<void()> fn);
// Runs `hold` on a global-queue block's thread each time the block starts a sleep or a wait
// under the virtual clock, once its wake time is set and it no longer counts as running, and
// without the desktop's lock: a test holds the block there, as a loaded machine may leave its
// thread unscheduled. Null: none.
void hold_global_blocks_asleep(std::function<void()> hold);

// ---- applications ---------------------------------------------------------------------------
struct AppSpec {
  std::optional<std::string> bundle_id;
  std::int32_t pid = 0;  // 0: pick the next free id
  std::string name;
  std::optional<std::string> location;  // where the workspace finds it; absent: not installed
  bool running = true;
  bool frontmost = false;
  bool accepts_activation = true;        // activate() answers this (false: the request is refused)
  std::int64_t activation_delay_ms = 0;  // an accepted activation brings it to the front this much later
  std::int64_t launch_delay_ms = 0;      // open_application(): it runs this much later
  std::int64_t quit_delay_ms = 0;        // terminate(): it stops this much later
  bool refuses_quit = false;             // terminate() is sent, and the application keeps running
  // Every Accessibility call on its elements takes this long (a slow, not hung, application);
  // one whose reference's time-out is shorter gives up after the time-out (CannotComplete).
  std::int64_t ax_call_ms = 0;
  // Builds the application's element tree at each start (a relaunch gets a fresh tree).
  std::function<void(const ax::Element& app)> build;
};
// Adds an application; returns its application element (null when not running).
ax::Element add_app(const AppSpec& def);
// The application element of the running application with that pid.
ax::Element app_element(std::int32_t pid);
void set_frontmost(std::int32_t pid);  // -1: none
void quit(std::int32_t pid);           // stops it at once; its elements go stale
// Makes every call on the application's elements time out (CannotComplete) after the
// messaging time-out in force, which the virtual clock is moved by.
void set_hung(std::int32_t pid, bool hung);
// The running pid of a bundle identifier (first instance), or -1.
std::int32_t pid_of(std::string_view bundle_id);

// What the program did to applications.
std::vector<std::string> launched();              // locations opened
std::vector<std::int32_t> terminate_requests();   // pids asked to quit
std::vector<std::int32_t> activations();          // pids asked to activate
std::vector<std::uint32_t> activation_options();  // options of each activation

// ---- accessibility trees -------------------------------------------------------------------
struct ElementSpec {
  std::string role;
  std::string subrole;
  std::optional<std::string> title;
  std::string identifier;
  std::optional<std::string> description;
  std::optional<ax::Value> value;
  std::optional<Point> position;
  std::optional<Size> size;
  std::optional<bool> enabled;
  std::optional<std::string> mark_char;  // AXMenuItemMarkChar
  std::vector<std::string> actions;
  // Actions that run modally: perform_action returns only when the modal state ends (a pop-up
  // window of the application closes, or end_modal) or the reference's time-out passes
  // (CannotComplete).
  std::vector<std::string> modal_actions;
  std::map<std::string, ax::AxError> failures;  // attribute -> error; "actions" fails the names
  std::vector<ElementSpec> children;
};
// Appends a subtree under `parent`; returns its root.
ax::Element add_child(const ax::Element& parent, const ElementSpec& def);
// Finds the first element (depth first, parent before children) with that identifier / title.
ax::Element find(const ax::Element& root, std::string_view identifier_or_title);
// Takes the element out of its tree; every reference to it goes stale.
void remove(const ax::Element& element);
void set_value(const ax::Element& element, std::string_view attribute, ax::Value value);
void fail_attribute(const ax::Element& element, std::string_view attribute, ax::AxError error);
// The messaging time-out last set through any reference to the element (0: none). Which
// reference a call is bounded by is the reference's own affair (see accessibility.hpp).
float messaging_timeout(const ax::Element& element);
// The Accessibility permission: without it every call fails with ApiDisabled and no tap can be made.
void set_accessibility_trusted(bool trusted);

// Reactions to actions performed by the program. The reaction runs `delay_ms` of clock time
// after the action (0: at once, inside the call).
void on_action(const ax::Element& element, std::string_view action, std::int64_t delay_ms,
               std::function<void()> reaction);
// Makes an action of the element modal or not (see ElementSpec::modal_actions).
void set_modal(const ax::Element& element, std::string_view action, bool modal);
// Ends the modal actions in progress on the element (the user dismissed what they showed).
void end_modal(const ax::Element& element);
// Runs `reaction` once the attribute of the element has been read `reads` times.
void on_reads(const ax::Element& element, std::string_view attribute, int reads, std::function<void()> reaction);

// Menus (menu bars, pop-ups, submenus) built from item specs.
struct MenuItemSpec {
  std::string title;
  std::optional<std::string> mark_char;  // shown check mark (AXMenuItemMarkChar)
  std::optional<std::string> value;      // AXValue text
  bool enabled = true;
  std::vector<MenuItemSpec> submenu;  // non-empty: the item opens a submenu on AXPress
  std::function<void()> on_press;     // also runs when pressed
};
// The application's menu bar: top-level titles, each with its menu.
ax::Element set_menu_bar(const ax::Element& app, const std::vector<MenuItemSpec>& menus);
// Makes the trigger open a pop-up window with these items `delay_ms` after "AXShowMenu"
// (and after a synthetic click inside its frame, when `opens_on_click`). "AXShowMenu" is then
// modal, as on the real desktop: the call returns only when the pop-up closes or the
// reference's time-out passes. Pressing an item closes the pop-up; "AXCancel" on it or Escape
// posted to the process closes it.
void attach_popup(const ax::Element& app, const ax::Element& trigger, std::vector<MenuItemSpec> items,
                  std::int64_t delay_ms, bool opens_on_show_menu = true, bool opens_on_click = false);
// Adds a window with a title (and optional subrole and children) to the application.
ax::Element add_window(const ax::Element& app, std::string_view title, std::string_view subrole = "AXStandardWindow",
                       std::vector<ElementSpec> children = {});
// The application's open pop-up window, if any.
ax::Element open_popup(const ax::Element& app);

struct ActionRecord {
  std::int32_t pid = -1;
  std::string action;
  std::string role;
  std::string title;
  std::string identifier;
};
std::vector<ActionRecord> performed();  // every action performed, in order
struct SetRecord {
  std::int32_t pid = -1;
  std::string attribute;
  std::string element_title;
};
std::vector<SetRecord> attributes_set();

// ---- synthetic events -------------------------------------------------------------------------
struct Posted {
  events::Event event;
  std::optional<events::Stream> stream;  // set when posted to a stream
  std::int32_t pid = -1;                 // set when posted to a process
};
std::vector<Posted> posted();
void set_cursor(Point where);
// The user holds these modifier keys (events::kFlag..., 0: none): every event the program
// creates starts with their flags, as real events do.
void hold_modifiers(std::uint64_t flags);
// Makes the next event creations fail (true) or succeed again (false).
void fail_event_creation(bool fail);

// ---- keyboard event tap -----------------------------------------------------------------------
// Makes the next tap or run-loop source creation fail.
void fail_tap_creation(bool fail);
void fail_run_loop_source(bool fail);
// A key event from the keyboard, through every enabled tap (on the main thread). Returns what
// reaches the applications: the event (maybe changed) or nothing when a tap dropped it.
std::optional<events::Event> inject(const events::Event& event);
std::optional<events::Event> inject_key(std::uint16_t keycode, bool down, std::uint64_t flags = 0);
// The system disables every enabled tap as too slow and tells their callbacks. It also does
// so by itself, under the virtual clock, after any block on the main thread (a tap callback,
// a menu click, a hotkey handler, a main-queue block) that ran longer than a second.
void tap_timeout();
// The system disables every enabled tap because of user input (secure input) and tells them.
void tap_disabled_by_user_input();
// Whether the tap of the program is enabled (false when there is none).
bool tap_enabled();

// ---- Carbon hotkeys ----------------------------------------------------------------------------
// Another program holds this combination: registering it fails.
void hold_hotkey(std::uint32_t keycode, std::uint32_t modifiers);
// The user presses a combination; true when a registered hotkey was delivered to the handler.
bool press_hotkey(std::uint32_t keycode, std::uint32_t modifiers);
std::vector<carbon::HotKeyId> registered_hotkeys();
// Delivers one hot-key-pressed event as it stands (nothing: an event whose id cannot be read)
// to the installed handlers on the main thread; returns the handlers' statuses.
std::vector<std::int32_t> deliver_hotkey_event(std::optional<carbon::HotKeyId> id);

// ---- MIDI ---------------------------------------------------------------------------------------
// A source (present from now on); a source without a name has none.
midi::SourceId add_midi_source(std::optional<std::string> name);
// Sends an event list from the source; waits until the receive thread has delivered it.
void send_midi(midi::SourceId source, const midi::EventList& list);

// ---- status item, windows, pasteboard, logs ------------------------------------------------
// The status item's button title and symbol image ("" when none), and its menu as shown.
std::string status_title();
std::string status_symbol();
void set_missing_symbols(bool missing);  // no system symbol exists
// The items shown, with Option held or not (an alternate replaces the item before it).
std::vector<menu::ItemRef> status_menu(bool option_held);
// Clicks the shown item with that title (on the main thread); false when none is shown/enabled.
bool click_status_item(std::string_view title, bool option_held = false);
// The last pop-up menu the program showed and where; choose one of its items.
menu::MenuRef last_popup_menu();
bool choose_popup_item(std::size_t index);

std::vector<ui::Window> windows();  // every window made, in order
ui::Window window_titled(std::string_view title);
// The user resizes the window's content / closes it with its close button.
void resize_window(const ui::Window& window, double content_width, double content_height);
void close_window(const ui::Window& window);
// The user presses a key in the window: it goes to the first responder (search field: editing
// commands or typing; table: key_down, then standard handling).
void press_key(const ui::Window& window, const ui::KeyEvent& key);
// The user types text into the search field (one edit per character).
void type_text(const ui::View& field, std::string_view text);
void click_button(const ui::View& button);
void click_table_header(const ui::View& table, std::string_view column_id);
void double_click_row(const ui::View& table, std::int64_t row);
// The cell text the table shows now.
std::string table_cell(const ui::View& table, std::int64_t row, std::string_view column_id);

std::vector<std::string> pasteboard_history();  // every text put on it, in order
std::vector<std::string> system_log();
std::vector<std::string> scripts_run();
// Answers each script: an error description, or nothing for success.
void set_script_handler(std::function<std::optional<std::string>(std::string_view source)> handler);
int self_activations();  // app::activate_ignoring_other_apps calls
int self_hides();

// ---- volumes -------------------------------------------------------------------------------
void add_volume(const workspace::Volume& volume, bool hidden = false);
void unmount(std::string_view name);

// ---- main thread ----------------------------------------------------------------------------
// Without a running application loop the calling thread serves the main queue: runs every
// queued block (and those they queue) and returns how many ran.
int drain_main_queue();
// Runs `fn` on the main thread: inline when no loop runs or when already on it, else queued
// and waited for.
void run_on_main(const std::function<void()>& fn);
// Whether app::terminate() was called.
bool terminated();

// ---- secret store ---------------------------------------------------------------------------
// The folder of the secret files; default: $HOME/.local/share/keywren/secrets.
void set_secret_dir(std::string path);

}  // namespace keywren::platform::sim
