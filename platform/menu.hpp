#pragma once
// Stands for menus and menu items (used by the status item and by pop-up menus): titles, tags,
// states (check marks), alternates shown while a modifier is held, separators and actions.
// Menus are main-thread objects.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace keywren::platform::menu {

enum class State { Off, On, Mixed };

// Modifier mask of an alternate item or key equivalent.
inline constexpr std::uint32_t kModShift = 1u << 17;
inline constexpr std::uint32_t kModControl = 1u << 18;
inline constexpr std::uint32_t kModOption = 1u << 19;
inline constexpr std::uint32_t kModCommand = 1u << 20;

struct Item;
using ItemRef = std::shared_ptr<Item>;

// One item. An item without an action (and that does not quit) is shown disabled.
struct Item {
  std::string title;
  std::int64_t tag = 0;
  bool separator = false;
  State state = State::Off;
  bool alternate = false;  // shown in place of the item before it while `modifier_mask` is held
  std::uint32_t modifier_mask = 0;
  std::string key_equivalent;                // "q" with kModCommand for Quit
  bool quits = false;                        // the application's terminate action
  std::function<void(Item& sender)> action;  // runs on the main thread

  bool enabled() const { return !separator && (quits || static_cast<bool>(action)); }
};

struct Menu {
  std::vector<ItemRef> items;
};
using MenuRef = std::shared_ptr<Menu>;

MenuRef create();
ItemRef add_item(const MenuRef& menu, Item item);
ItemRef add_separator(const MenuRef& menu);

// Once an item is in a menu, it changes only through these, so that a real backend can mirror
// each change into the live menu (its fields are read freely).
void set_state(Item& item, State state);
void set_title(Item& item, std::string title);
void set_alternate(Item& item, bool alternate, std::uint32_t modifier_mask);

}  // namespace keywren::platform::menu
