#pragma once
// Stands for libdispatch: the main queue (served by the application loop) and the global
// concurrent queues.
#include <functional>

namespace keywren::platform::dispatch {

enum class Qos { UserInteractive, UserInitiated, Default, Utility, Background };

// Queues the block on the main queue; it runs on the main thread inside the application loop,
// in submission order. Never waits.
void async_main(std::function<void()> block);

// Queues the block on a global concurrent queue; it runs on a worker thread. Never waits.
void async_global(Qos qos, std::function<void()> block);

// True on the thread that runs (or will run) the application loop.
bool is_main_thread();

}  // namespace keywren::platform::dispatch
