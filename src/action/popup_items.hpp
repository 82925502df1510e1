#pragma once
// Namespace keywren::protools::menus::menus, after the dotted name `protools.menus.menus`
// that the configuration and the schema use; it lives in the action room because the Action
// union holds these enums.
// The entries of the DAW edit window's popup menus that the popup-list actions name.
// NudgeValue::Item serves both the nudge and the grid popup. Where the popup operations press
// an entry by its titles (ClipList, ClipFilter, NudgeValue), its row also holds those titles,
// byte for byte (a second title is an item of the first title's submenu), so the enum, its
// descriptor and the title table all expand one list.
#include <cstdint>
#include <string_view>

#include "action/enum_desc.hpp"

#define KEYWREN_ENUMERATOR(name, ...) name,

namespace keywren::protools::menus::menus {

// Entries of the TrackList popup of the edit window; the value is the position.
// clang-format off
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
// clang-format on
namespace TrackList {
enum class Item : std::uint8_t { KEYWREN_POPUP_TRACKLIST_ITEMS(KEYWREN_ENUMERATOR) };
extern const ::keywren::action::EnumDesc Item_desc;
std::string_view tag_name(Item item) noexcept;  // declared name; empty outside the enum
}  // namespace TrackList

// Entries of the GroupList popup of the edit window; the value is the position.
// clang-format off
#define KEYWREN_POPUP_GROUPLIST_ITEMS(X) \
  X(NewGroup) \
  X(SuspendAllGroups) \
  X(ModifyGroups) \
  X(DeleteActiveGroup) \
  X(RestorePreviouslyShownTracks) \
  X(DisplayEditGroups) \
  X(DisplayMixGroups) \
  X(DisplayAllGroups)
// clang-format on
namespace GroupList {
enum class Item : std::uint8_t { KEYWREN_POPUP_GROUPLIST_ITEMS(KEYWREN_ENUMERATOR) };
extern const ::keywren::action::EnumDesc Item_desc;
std::string_view tag_name(Item item) noexcept;  // declared name; empty outside the enum
}  // namespace GroupList

// Entries of the ClipList popup of the edit window; the value is the position.
// clang-format off
#define KEYWREN_POPUP_CLIPLIST_ITEMS(X) \
  X(SelectParentInSessionBrowser, "Select Parent in Session Browser") \
  X(Clear, "Clear...") \
  X(Rename, "Rename...") \
  X(BatchRename, "Batch Rename...") \
  X(AutoRename, "Auto Rename...") \
  X(TimeStamp, "Time Stamp...") \
  X(SpotToEditInsertion, "Spot to Edit Insertion") \
  X(ReplaceClip, "Replace Clip...") \
  X(CopyAudioAsMidi, "Copy Audio as MIDI") \
  X(Compact, "Compact...") \
  X(ExportClipDefinitions, "Export Clip Definitions...") \
  X(ExportClipsAsFiles, "Export Clips as Files...") \
  X(ExportClipGroups, "Export Clip Groups...") \
  X(RecalculateWaveformOverviews, "Recalculate Waveform Overviews") \
  X(TimelineDropOrder, "Timeline Drop Order") \
  X(TopToBottom, "Timeline Drop Order", "Top to Bottom") \
  X(LeftToRight, "Timeline Drop Order", "Left to Right") \
  X(ShowTimebase, "Show", "Timebase") \
  X(ShowColor, "Show", "Color") \
  X(ShowProcessingState, "Show", "Processing State") \
  X(ShowFileType, "Show", "File Type") \
  X(ShowFileName, "Show", "File Name") \
  X(ShowDiskName, "Show", "Disk Name") \
  X(ShowFullPath, "Show", "Full Path") \
  X(ShowChannelName, "Show", "Channel Name") \
  X(ShowSceneAndTake, "Show", "Scene and Take") \
  X(SelectAll, "Select", "All") \
  X(SelectUnused, "Select", "Unused") \
  X(SelectUnusedAudioExceptWholeFiles, "Select", "Unused Audio Except Whole Files") \
  X(SelectOffline, "Select", "Offline") \
  X(SortByClipType, "Sort by", "Clip Type") \
  X(SortByName, "Sort by", "Name") \
  X(SortByLength, "Sort by", "Length") \
  X(SortByOriginalTimeStamp, "Sort by", "Original Time Stamp") \
  X(SortByUserTimeStamp, "Sort by", "User Time Stamp") \
  X(SortByTimebase, "Sort by", "Timebase") \
  X(SortByStartInParent, "Sort by", "Start in Parent") \
  X(SortByEndInParent, "Sort by", "End in Parent") \
  X(SortByFileName, "Sort by", "File Name") \
  X(SortByFileLength, "Sort by", "File Length") \
  X(SortByFileCreationDate, "Sort by", "File Creation Date") \
  X(SortByFileModificationDate, "Sort by", "File Modification Date") \
  X(SortByDiskName, "Sort by", "Disk Name") \
  X(SortByTrackFormatWidth, "Sort by", "Track Format/Width") \
  X(SortByChannelName, "Sort by", "By Channel Name") \
  X(SortBySceneAndTake, "Sort by", "By Scene and Take") \
  X(SortAscending, "Sort by", "Ascending") \
  X(SortDescending, "Sort by", "Descending")
// clang-format on
namespace ClipList {
enum class Item : std::uint8_t { KEYWREN_POPUP_CLIPLIST_ITEMS(KEYWREN_ENUMERATOR) };
extern const ::keywren::action::EnumDesc Item_desc;
std::string_view tag_name(Item item) noexcept;  // declared name; empty outside the enum
}  // namespace ClipList

// Entries of the ClipFilter popup of the edit window; the value is the position.
// clang-format off
#define KEYWREN_POPUP_CLIPFILTER_ITEMS(X) \
  X(Audio, "Audio") \
  X(Midi, "MIDI") \
  X(Video, "Video") \
  X(Groups, "Groups") \
  X(WholeFileClips, "Whole File Clips") \
  X(Subclips, "Subclips") \
  X(AutoCreated, "Auto-Created") \
  X(IncludeSubsequentlyAddedClips, "Include subsequently added clips")
// clang-format on
namespace ClipFilter {
enum class Item : std::uint8_t { KEYWREN_POPUP_CLIPFILTER_ITEMS(KEYWREN_ENUMERATOR) };
extern const ::keywren::action::EnumDesc Item_desc;
std::string_view tag_name(Item item) noexcept;  // declared name; empty outside the enum
}  // namespace ClipFilter

// Entries of the TrackName popup of the edit window; the value is the position.
// clang-format off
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
// clang-format on
namespace TrackName {
enum class Item : std::uint8_t { KEYWREN_POPUP_TRACKNAME_ITEMS(KEYWREN_ENUMERATOR) };
extern const ::keywren::action::EnumDesc Item_desc;
std::string_view tag_name(Item item) noexcept;  // declared name; empty outside the enum
}  // namespace TrackName

// Entries of the NudgeValue popup of the edit window; the value is the position.
// clang-format off
#define KEYWREN_POPUP_NUDGEVALUE_ITEMS(X) \
  X(OneSecond, "1 second") \
  X(SixFrames, "6 frames") \
  X(OneFrame, "1 frame") \
  X(HalfFrame, "1/2 frame") \
  X(QuarterFrame, "1/4 frame") \
  X(OneSubFrame, "1 sub frame") \
  X(FormatBarsBeats, "Bars|Beats") \
  X(FormatMinSecs, "Min:Secs") \
  X(FormatTimecode, "Timecode") \
  X(FormatFeetFrames, "Feet+Frames") \
  X(FormatSamples, "Samples") \
  X(FormatClipsMarkers, "Clips/Markers") \
  X(FollowMainTimeScale, "Follow Main Time Scale")
// clang-format on
namespace NudgeValue {
enum class Item : std::uint8_t { KEYWREN_POPUP_NUDGEVALUE_ITEMS(KEYWREN_ENUMERATOR) };
extern const ::keywren::action::EnumDesc Item_desc;
std::string_view tag_name(Item item) noexcept;  // declared name; empty outside the enum
}  // namespace NudgeValue

}  // namespace keywren::protools::menus::menus

#undef KEYWREN_ENUMERATOR
