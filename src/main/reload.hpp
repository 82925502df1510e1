#pragma once
// Reloading the configuration: what the status menu's "Reload Config File" and the `config`
// action `Reload` do.

namespace keywren::main {

// Imports the configuration into process_arena and publishes the list it gives; true when the
// new list is in use. Whatever fails (no file, a read error, a text that is no valid
// configuration, memory) keeps the list in use, which may be one loaded earlier. Prints nothing.
bool reload_hotkeys() noexcept;

}  // namespace keywren::main
