/*
 * Holds constant title tables for three edit-window popups and checks them at compile time against
 * the item lists expanded from the popup item macros. Each row pairs an enum value with one or two
 * titles. The static_asserts prove that row i holds value i, that each row has a first title, and
 * that no track-name row has a second title. lookup can therefore index a table directly by enum
 * value and return a span of one or two titles pointing into the constant row.
 */
#include "main/popup_titles.hpp"

#include <array>
#include <cstddef>
#include <iterator>

namespace keywren::main {
namespace {

using TL = popup_items::TrackList::Item;
using GL = popup_items::GroupList::Item;
using TN = popup_items::TrackName::Item;

// Each row names its item, so a row out of place fails to compile rather than pressing the
// neighbouring entry.
template <class Item>
struct Row {
  Item item;
  // A one-title initialiser such as {"Hide"} leaves the second slot value-initialised to nullptr,
  // which lookup reads as a one-title path.
  std::array<const char*, 2> titles;  // the second is null for an item of the popup itself
};

// Rows must follow the enum's order. "Show Only", "Hide" and "Sort Tracks by" are submenu titles
// that are repeated for each of their items.
constexpr Row<TL> kTrackList[] = {
    {TL::ShowAllTracks, {"Show All Tracks"}},
    {TL::ShowOnlySelectedTracks, {"Show Only Selected Tracks"}},
    {TL::HideAllTracks, {"Hide All Tracks"}},
    {TL::HideSelectedTracks, {"Hide Selected Tracks"}},
    {TL::RestorePreviouslyShownTracks, {"Restore Previously Shown Tracks"}},
    {TL::ShowOnlyFolders, {"Show Only", "Folders"}},
    {TL::ShowOnlyAudioTracks, {"Show Only", "Audio Tracks"}},
    {TL::ShowOnlyMidiTracks, {"Show Only", "MIDI Tracks"}},
    {TL::ShowOnlyAuxTracks, {"Show Only", "Aux Tracks"}},
    {TL::ShowOnlyMasterTracks, {"Show Only", "Master Tracks"}},
    {TL::ShowOnlyInstrumentTracks, {"Show Only", "Instrument Tracks"}},
    {TL::ShowOnlyVcaMasters, {"Show Only", "VCA Masters"}},
    {TL::ShowOnlyInactiveTracks, {"Show Only", "Inactive Tracks"}},
    {TL::ShowOnlyFrozenTracks, {"Show Only", "Frozen Tracks"}},
    {TL::ShowOnlyTracksWithClips, {"Show Only", "Tracks With Clips"}},
    {TL::ShowOnlyTracksWithClipsInSelection, {"Show Only", "Tracks With Clips Within Timeline Selection"}},
    {TL::HideFolders, {"Hide", "Folders"}},
    {TL::HideAudioTracks, {"Hide", "Audio Tracks"}},
    {TL::HideMidiTracks, {"Hide", "MIDI Tracks"}},
    {TL::HideAuxTracks, {"Hide", "Aux Tracks"}},
    {TL::HideMasterTracks, {"Hide", "Master Tracks"}},
    {TL::HideInstrumentTracks, {"Hide", "Instrument Tracks"}},
    {TL::HideVcaMasters, {"Hide", "VCA Masters"}},
    {TL::HideInactiveTracks, {"Hide", "Inactive Tracks"}},
    {TL::HideFrozenTracks, {"Hide", "Frozen Tracks"}},
    {TL::HideTracksWithClips, {"Hide", "Tracks With Clips"}},
    {TL::HideTracksWithClipsInSelection, {"Hide", "Tracks With Clips Within Timeline Selection"}},
    {TL::SortByName, {"Sort Tracks by", "Name"}},
    {TL::SortByType, {"Sort Tracks by", "Type"}},
    {TL::SortByEditGroup, {"Sort Tracks by", "Edit Group"}},
    {TL::SortByMixGroup, {"Sort Tracks by", "Mix Group"}},
    {TL::SortByVoice, {"Sort Tracks by", "Voice"}},
};

// The same order rule holds here; "Display" is the one submenu.
constexpr Row<GL> kGroupList[] = {
    {GL::NewGroup, {"New Group..."}},
    {GL::SuspendAllGroups, {"Suspend All Groups"}},
    {GL::ModifyGroups, {"Modify Groups"}},
    {GL::DeleteActiveGroup, {"Delete Active Group"}},
    {GL::RestorePreviouslyShownTracks, {"Restore Previously Shown Tracks"}},
    {GL::DisplayEditGroups, {"Display", "Edit Groups"}},
    {GL::DisplayMixGroups, {"Display", "Mix Groups"}},
    {GL::DisplayAllGroups, {"Display", "All Groups"}},
};

// Every row has one title, and the assertion below enforces this.
constexpr Row<TN> kTrackName[] = {
    {TN::Hide, {"Hide"}},
    {TN::HideAndMakeInactive, {"Hide and Make Inactive"}},
    {TN::MakeInactive, {"Make Inactive"}},
    {TN::ScrollIntoView, {"Scroll Into View"}},
    {TN::Pin, {"Pin"}},
    {TN::Freeze, {"Freeze"}},
    {TN::Commit, {"Commit..."}},
    {TN::Bounce, {"Bounce..."}},
    {TN::ExtractMidiToNewTrack, {"Extract MIDI to New Track"}},
    {TN::SaveTrackPreset, {"Save Track Preset..."}},
    {TN::New, {"New..."}},
    {TN::Rename, {"Rename..."}},
    {TN::BatchRename, {"Batch Rename..."}},
    {TN::Color, {"Color..."}},
    {TN::Duplicate, {"Duplicate..."}},
    {TN::SplitIntoMono, {"Split into Mono"}},
    {TN::Delete, {"Delete..."}},
    {TN::KeepTrackTranscribed, {"Keep Track Transcribed"}},
    {TN::ShowTranscriptionLane, {"Show Transcription Lane"}},
    {TN::GlobalRendererManagement, {"Global Renderer Management..."}},
};

// Each entry of an item list expands to +1, so a list of three entries gives 0 +1 +1 +1 = 3.
#define KEYWREN_PLUS_ONE(...) +1
constexpr std::size_t kTrackListItems = 0 KEYWREN_POPUP_TRACKLIST_ITEMS(KEYWREN_PLUS_ONE);
constexpr std::size_t kGroupListItems = 0 KEYWREN_POPUP_GROUPLIST_ITEMS(KEYWREN_PLUS_ONE);
constexpr std::size_t kTrackNameItems = 0 KEYWREN_POPUP_TRACKNAME_ITEMS(KEYWREN_PLUS_ONE);
#undef KEYWREN_PLUS_ONE

template <class Item, std::size_t N>
constexpr bool one_row_per_value_in_order(const Row<Item> (&table)[N], std::size_t values) {
  // A missing or extra row makes the counts differ and fails the build.
  if (N != values) return false;
  for (std::size_t i = 0; i < N; ++i)
    if (static_cast<std::size_t>(table[i].item) != i || table[i].titles[0] == nullptr) return false;
  return true;
}
static_assert(one_row_per_value_in_order(kTrackList, kTrackListItems));
static_assert(one_row_per_value_in_order(kGroupList, kGroupListItems));
static_assert(one_row_per_value_in_order(kTrackName, kTrackNameItems));
// The lambda is called at once inside static_assert, so the check runs at compile time.
static_assert([] {
  for (const auto& row : kTrackName)
    if (row.titles[1] != nullptr) return false;
  return true;
}());

template <class Item, std::size_t N>
std::span<const char* const> lookup(const Row<Item> (&table)[N], Item item) noexcept {
  const auto i = static_cast<std::size_t>(item);
  // A value cast in from outside the enum gives an empty span instead of reading past the table.
  if (i >= N) return {};
  const auto& titles = table[i].titles;
  // For example, ShowOnlyFolders gives {"Show Only", "Folders"} with count 2, and ShowAllTracks
  // gives {"Show All Tracks"} with count 1.
  return {titles.data(), titles[1] != nullptr ? 2u : 1u};
}

}  // namespace

// The enum type of the argument picks the overload, and so the table.
std::span<const char* const> popup_title_path(popup_items::TrackList::Item item) noexcept {
  return lookup(kTrackList, item);
}
std::span<const char* const> popup_title_path(popup_items::GroupList::Item item) noexcept {
  return lookup(kGroupList, item);
}
std::span<const char* const> popup_title_path(popup_items::TrackName::Item item) noexcept {
  return lookup(kTrackName, item);
}

}  // namespace keywren::main
