#pragma once
// The entries of the DAW edit window's popup menus that the popup-list actions name.
// NudgeValue::Item serves both the nudge and the grid popup.
#include <cstdint>
#include <string_view>

#include "action/enum_desc.hpp"

#define KEYWREN_ENUMERATOR(name) name,

namespace keywren::protools::menus::menus {

// Entries of the TrackList popup of the edit window; the value is the position.
#define KEYWREN_POPUP_TRACKLIST_ITEMS(X) \
  X(ShowAllTracks) \
  X(ShowOnlySelectedTracks) \
  X(HideAllTracks) \
  X(HideSelectedTracks) \
  X(RestorePreviouslyShownTracks) \
  X(ShowOnlyFolders) \
  X(ShowOnlyAudioTracks) \
  X(ShowOnlyMidiTracks) \
  X(ShowOnlyAuxTracks) \
  X(ShowOnlyMasterTracks) \
  X(ShowOnlyInstrumentTracks) \
  X(ShowOnlyVcaMasters) \
  X(ShowOnlyInactiveTracks) \
  X(ShowOnlyFrozenTracks) \
  X(ShowOnlyTracksWithClips) \
  X(ShowOnlyTracksWithClipsInSelection) \
  X(HideFolders) \
  X(HideAudioTracks) \
  X(HideMidiTracks) \
  X(HideAuxTracks) \
  X(HideMasterTracks) \
  X(HideInstrumentTracks) \
  X(HideVcaMasters) \
  X(HideInactiveTracks) \
  X(HideFrozenTracks) \
  X(HideTracksWithClips) \
  X(HideTracksWithClipsInSelection) \
  X(SortByName) \
  X(SortByType) \
  X(SortByEditGroup) \
  X(SortByMixGroup) \
  X(SortByVoice)
namespace TrackList {
enum class Item : std::uint8_t { KEYWREN_POPUP_TRACKLIST_ITEMS(KEYWREN_ENUMERATOR) };
extern const ::keywren::action::EnumDesc Item_desc;
std::string_view tag_name(Item item) noexcept;  // declared name; empty outside the enum
}  // namespace TrackList

// Entries of the GroupList popup of the edit window; the value is the position.
#define KEYWREN_POPUP_GROUPLIST_ITEMS(X) \
  X(NewGroup) \
  X(SuspendAllGroups) \
  X(ModifyGroups) \
  X(DeleteActiveGroup) \
  X(RestorePreviouslyShownTracks) \
  X(DisplayEditGroups) \
  X(DisplayMixGroups) \
  X(DisplayAllGroups)
namespace GroupList {
enum class Item : std::uint8_t { KEYWREN_POPUP_GROUPLIST_ITEMS(KEYWREN_ENUMERATOR) };
extern const ::keywren::action::EnumDesc Item_desc;
std::string_view tag_name(Item item) noexcept;  // declared name; empty outside the enum
}  // namespace GroupList

// Entries of the ClipList popup of the edit window; the value is the position.
#define KEYWREN_POPUP_CLIPLIST_ITEMS(X) \
  X(SelectParentInSessionBrowser) \
  X(Clear) \
  X(Rename) \
  X(BatchRename) \
  X(AutoRename) \
  X(TimeStamp) \
  X(SpotToEditInsertion) \
  X(ReplaceClip) \
  X(CopyAudioAsMidi) \
  X(Compact) \
  X(ExportClipDefinitions) \
  X(ExportClipsAsFiles) \
  X(ExportClipGroups) \
  X(RecalculateWaveformOverviews) \
  X(TimelineDropOrder) \
  X(TopToBottom) \
  X(LeftToRight) \
  X(ShowTimebase) \
  X(ShowColor) \
  X(ShowProcessingState) \
  X(ShowFileType) \
  X(ShowFileName) \
  X(ShowDiskName) \
  X(ShowFullPath) \
  X(ShowChannelName) \
  X(ShowSceneAndTake) \
  X(SelectAll) \
  X(SelectUnused) \
  X(SelectUnusedAudioExceptWholeFiles) \
  X(SelectOffline) \
  X(SortByClipType) \
  X(SortByName) \
  X(SortByLength) \
  X(SortByOriginalTimeStamp) \
  X(SortByUserTimeStamp) \
  X(SortByTimebase) \
  X(SortByStartInParent) \
  X(SortByEndInParent) \
  X(SortByFileName) \
  X(SortByFileLength) \
  X(SortByFileCreationDate) \
  X(SortByFileModificationDate) \
  X(SortByDiskName) \
  X(SortByTrackFormatWidth) \
  X(SortByChannelName) \
  X(SortBySceneAndTake) \
  X(SortAscending) \
  X(SortDescending)
namespace ClipList {
enum class Item : std::uint8_t { KEYWREN_POPUP_CLIPLIST_ITEMS(KEYWREN_ENUMERATOR) };
extern const ::keywren::action::EnumDesc Item_desc;
std::string_view tag_name(Item item) noexcept;  // declared name; empty outside the enum
}  // namespace ClipList

// Entries of the ClipFilter popup of the edit window; the value is the position.
#define KEYWREN_POPUP_CLIPFILTER_ITEMS(X) \
  X(Audio) \
  X(Midi) \
  X(Video) \
  X(Groups) \
  X(WholeFileClips) \
  X(Subclips) \
  X(AutoCreated) \
  X(IncludeSubsequentlyAddedClips)
namespace ClipFilter {
enum class Item : std::uint8_t { KEYWREN_POPUP_CLIPFILTER_ITEMS(KEYWREN_ENUMERATOR) };
extern const ::keywren::action::EnumDesc Item_desc;
std::string_view tag_name(Item item) noexcept;  // declared name; empty outside the enum
}  // namespace ClipFilter

// Entries of the TrackName popup of the edit window; the value is the position.
#define KEYWREN_POPUP_TRACKNAME_ITEMS(X) \
  X(Hide) \
  X(HideAndMakeInactive) \
  X(MakeInactive) \
  X(ScrollIntoView) \
  X(Pin) \
  X(Freeze) \
  X(Commit) \
  X(Bounce) \
  X(ExtractMidiToNewTrack) \
  X(SaveTrackPreset) \
  X(New) \
  X(Rename) \
  X(BatchRename) \
  X(Color) \
  X(Duplicate) \
  X(SplitIntoMono) \
  X(Delete) \
  X(KeepTrackTranscribed) \
  X(ShowTranscriptionLane) \
  X(GlobalRendererManagement)
namespace TrackName {
enum class Item : std::uint8_t { KEYWREN_POPUP_TRACKNAME_ITEMS(KEYWREN_ENUMERATOR) };
extern const ::keywren::action::EnumDesc Item_desc;
std::string_view tag_name(Item item) noexcept;  // declared name; empty outside the enum
}  // namespace TrackName

// Entries of the NudgeValue popup of the edit window; the value is the position.
#define KEYWREN_POPUP_NUDGEVALUE_ITEMS(X) \
  X(OneSecond) \
  X(SixFrames) \
  X(OneFrame) \
  X(HalfFrame) \
  X(QuarterFrame) \
  X(OneSubFrame) \
  X(FormatBarsBeats) \
  X(FormatMinSecs) \
  X(FormatTimecode) \
  X(FormatFeetFrames) \
  X(FormatSamples) \
  X(FormatClipsMarkers) \
  X(FollowMainTimeScale)
namespace NudgeValue {
enum class Item : std::uint8_t { KEYWREN_POPUP_NUDGEVALUE_ITEMS(KEYWREN_ENUMERATOR) };
extern const ::keywren::action::EnumDesc Item_desc;
std::string_view tag_name(Item item) noexcept;  // declared name; empty outside the enum
}  // namespace NudgeValue

}  // namespace keywren::protools::menus::menus

#undef KEYWREN_ENUMERATOR
