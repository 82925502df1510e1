#pragma once
// Stands for CoreMIDI: a client, a MIDI 1.0 input port whose receive block runs on the MIDI
// receive thread, the sources present now and their names.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keywren::platform::midi {

// One packet of an event list: Universal MIDI Packet words (a MIDI 1.0 channel message is one
// word holding status, data 1 and data 2 in its three low bytes).
struct Packet {
  std::vector<std::uint32_t> words;
};
struct EventList {
  std::vector<Packet> packets;
};

using ClientId = std::uint32_t;
using PortId = std::uint32_t;
using SourceId = std::uint32_t;  // 0 is no source

// Runs on the MIDI receive thread; `connection_ref` is the value given to connect_source.
using ReceiveBlock = std::function<void(const EventList& list, std::uintptr_t connection_ref)>;

std::optional<ClientId> create_client(std::string_view name);
std::optional<PortId> create_input_port(ClientId client, std::string_view name, ReceiveBlock block);

std::size_t source_count();
SourceId source_at(std::size_t index);  // 0 when out of range

// The source's name property, if it has one.
std::optional<std::string> source_name(SourceId source);

bool connect_source(PortId port, SourceId source, std::uintptr_t connection_ref);

}  // namespace keywren::platform::midi
