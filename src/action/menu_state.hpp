#pragma once
// How a menu action presses its item: `toggle` presses it in any case, `on` only while it is
// unchecked, `off` only while it is checked. The bridge takes the value as its press mode
// (0, 1, 2), so it is held in 32 bits. A menu action's state is never absent.
#include <cstdint>

#include "action/enum_desc.hpp"

namespace keywren {

#define KEYWREN_MENU_STATES(X) X(toggle) X(on) X(off)
enum class MenuState : std::uint32_t {
#define KEYWREN_MENU_STATE(name) name,
  KEYWREN_MENU_STATES(KEYWREN_MENU_STATE)
#undef KEYWREN_MENU_STATE
};
extern const action::EnumDesc MenuState_desc;

}  // namespace keywren
