/*
 * Expands KEYWREN_DEFINE_ITEM_ENUM once per menu, in KEYWREN_MENUBAR_MENUS order, under the dotted
 * namespace prefix.
 */
#include "action/menubar_items.hpp"

namespace keywren::protools::menus::menubar {

#define KEYWREN_MENUBAR_DEFINE(menu, items) KEYWREN_DEFINE_ITEM_ENUM("protools.menus.menubar.", menu, items)
KEYWREN_MENUBAR_MENUS(KEYWREN_MENUBAR_DEFINE)
#undef KEYWREN_MENUBAR_DEFINE

}  // namespace keywren::protools::menus::menubar
