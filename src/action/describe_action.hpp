/*
 * Connects the App, menu and other action enums, and the Action root, to the describe.hpp
 * machinery. The type_ptr specialisation for Action points at a single object declared extern, so
 * records, lists and unions anywhere can refer to Action without seeing its tables. Each
 * KEYWREN_DESCRIBE_ENUM line specialises enum_desc_for, which gives make_type a non-null enum_desc
 * for that enum. An enum left off this list would get a null enum_desc, and write_enum would then
 * refuse every value for it.
 */
#pragma once
// Descriptor building blocks shared by the action tables (action_desc.cpp) and the Hotkey
// tables (config/hotkey_desc.cpp): every enum's descriptor, and the Action root, whose
// tables exist once, in action_desc.cpp.
#include "action/action.hpp"
#include "action/describe.hpp"

namespace keywren::action {
// The descriptor of Action (the same object action_type() returns).
extern const TypeDesc action_type_desc;
}  // namespace keywren::action

namespace keywren::action::describe {

// This specialisation must be visible before any use of type_ptr<Action>; otherwise that use picks
// the primary template, which builds a descriptor from the type itself.
template <>
inline constexpr const TypeDesc* type_ptr<Action> = &action_type_desc;

// This reuses the EnumDesc object the enum's own file already defines, such as App_desc, rather
// than building a copy, so names and values come from one table.
#define KEYWREN_DESCRIBE_ENUM(E, desc) \
  template <>                          \
  inline constexpr const EnumDesc* enum_desc_for<E> = &(desc);

// Enums are leaves, so their order here does not matter. They must still all appear before any
// record or union table that holds one of these enums.
KEYWREN_DESCRIBE_ENUM(::keywren::App, ::keywren::App_desc)
KEYWREN_DESCRIBE_ENUM(::keywren::MenuState, ::keywren::MenuState_desc)
KEYWREN_DESCRIBE_ENUM(event_tap::keys::Code, event_tap::keys::Code_desc)
KEYWREN_DESCRIBE_ENUM(SoundminerLaunch, SoundminerLaunch_desc)
KEYWREN_DESCRIBE_ENUM(MacosCommand, MacosCommand_desc)
KEYWREN_DESCRIBE_ENUM(Config, Config_desc)
KEYWREN_DESCRIBE_ENUM(UcsLanguage, UcsLanguage_desc)
KEYWREN_DESCRIBE_ENUM(BetweenMarkersCommand, BetweenMarkersCommand_desc)
KEYWREN_DESCRIBE_ENUM(Conform, Conform_desc)
KEYWREN_DESCRIBE_ENUM(Solo, Solo_desc)
KEYWREN_DESCRIBE_ENUM(Minimize, Minimize_desc)
KEYWREN_DESCRIBE_ENUM(QuickmarkerColor, QuickmarkerColor_desc)
KEYWREN_DESCRIBE_ENUM(QuickmarkerAction, QuickmarkerAction_desc)
KEYWREN_DESCRIBE_ENUM(GotoDirection, GotoDirection_desc)
KEYWREN_DESCRIBE_ENUM(Plugin, Plugin_desc)
KEYWREN_DESCRIBE_ENUM(Toggle, Toggle_desc)
KEYWREN_DESCRIBE_ENUM(ExportSelected, ExportSelected_desc)
KEYWREN_DESCRIBE_ENUM(menubar_items::File::Item, menubar_items::File::Item_desc)
KEYWREN_DESCRIBE_ENUM(menubar_items::Edit::Item, menubar_items::Edit::Item_desc)
KEYWREN_DESCRIBE_ENUM(menubar_items::View::Item, menubar_items::View::Item_desc)
KEYWREN_DESCRIBE_ENUM(menubar_items::Track::Item, menubar_items::Track::Item_desc)
KEYWREN_DESCRIBE_ENUM(menubar_items::Clip::Item, menubar_items::Clip::Item_desc)
KEYWREN_DESCRIBE_ENUM(menubar_items::Event::Item, menubar_items::Event::Item_desc)
KEYWREN_DESCRIBE_ENUM(menubar_items::Options::Item, menubar_items::Options::Item_desc)
KEYWREN_DESCRIBE_ENUM(menubar_items::Setup::Item, menubar_items::Setup::Item_desc)
KEYWREN_DESCRIBE_ENUM(menubar_items::Window::Item, menubar_items::Window::Item_desc)
KEYWREN_DESCRIBE_ENUM(popup_items::TrackList::Item, popup_items::TrackList::Item_desc)
KEYWREN_DESCRIBE_ENUM(popup_items::GroupList::Item, popup_items::GroupList::Item_desc)
KEYWREN_DESCRIBE_ENUM(popup_items::ClipList::Item, popup_items::ClipList::Item_desc)
KEYWREN_DESCRIBE_ENUM(popup_items::ClipFilter::Item, popup_items::ClipFilter::Item_desc)
KEYWREN_DESCRIBE_ENUM(popup_items::TrackName::Item, popup_items::TrackName::Item_desc)
KEYWREN_DESCRIBE_ENUM(popup_items::NudgeValue::Item, popup_items::NudgeValue::Item_desc)

}  // namespace keywren::action::describe
