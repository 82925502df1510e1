#pragma once
// Stands for the shared application object: the application loop on the main thread, the
// activation policy, activating and hiding this program, and quitting it.
namespace keywren::platform::app {

enum class ActivationPolicy { Regular, Accessory, Prohibited };

// Makes sure the shared application exists (idempotent).
void ensure_shared();

ActivationPolicy activation_policy();
void set_activation_policy(ActivationPolicy policy);

// Runs the application loop on the calling thread, which becomes the main thread: serves the
// main queue, the event tap, Carbon hotkeys, status-menu clicks and windows. Returns only when
// terminate() was called (the simulated desktop's "Quit"); callers then end the process.
// On the real desktop the loop runs only on the process's first thread.
void run();

// Ends the application loop (the "Quit" item's action).
void terminate();

// Brings this program to the front even when another application is active.
void activate_ignoring_other_apps();

// Hides this program, which gives the front back to the previously active application.
void hide();

}  // namespace keywren::platform::app
