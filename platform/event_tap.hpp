#pragma once
// Stands for the Quartz keyboard event tap with its run-loop source: a callback on the main
// thread that passes, changes or drops each event, enable/disable, and the time-out notice
// (type TapDisabledByTimeout) when the system disabled a slow tap.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/events.hpp"

namespace keywren::platform::tap {

enum class Location { Hid, Session, AnnotatedSession };
enum class Placement { HeadInsert, TailAppend };
enum class Options { Default, ListenOnly };  // Default: an active filter that may change or drop events

// Return the event to pass it (changed or not), nothing to drop it. Runs on the main thread.
using Callback = std::function<std::optional<events::Event>(events::EventType type, const events::Event& event)>;

struct TapObject;
using Tap = std::shared_ptr<TapObject>;
struct SourceObject;
using RunLoopSource = std::shared_ptr<SourceObject>;

// Creates an enabled tap for the event types of `event_mask` (for example 0x1C00 for key down,
// key up and flags changed). Null when the tap cannot be made (no Accessibility permission).
Tap create(Location location, Placement placement, Options options, std::uint64_t event_mask, Callback callback);

void enable(const Tap& tap, bool on);
bool is_enabled(const Tap& tap);

// A run-loop source for the tap's port; null when it cannot be made.
RunLoopSource create_run_loop_source(const Tap& tap);

// Adds the source to the main run loop in the common modes; the tap sees events from then on.
void add_to_main_run_loop(const RunLoopSource& source);

}  // namespace keywren::platform::tap
