#pragma once
// Stands for the system status bar: one status item with a button (template symbol image or
// title) and its menu.
#include <memory>
#include <string>
#include <string_view>

#include "platform/menu.hpp"

namespace keywren::platform::status_item {

struct StatusItemObject;
using StatusItem = std::shared_ptr<StatusItemObject>;

// A status item of variable length in the system status bar.
StatusItem create();

// Sets the button's image to a system symbol (as a template image); false when no such
// symbol exists, and nothing changes.
bool set_symbol_image(const StatusItem& item, std::string_view symbol_name, std::string_view accessibility_description);

void set_title(const StatusItem& item, std::string_view title);

void set_menu(const StatusItem& item, menu::MenuRef menu);

}  // namespace keywren::platform::status_item
