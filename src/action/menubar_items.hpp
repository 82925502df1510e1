/*
 * Holds nine X-macro lists, one per menu-bar menu, whose rows pair an item name with a title path:
 * the bar title, then any submenu title, then the item's own title. This header expands each list
 * into a scoped uint8 enum whose values are row positions, and into a row count. menubar_items.cpp
 * expands the same lists through KEYWREN_MENUBAR_MENUS with KEYWREN_DEFINE_ITEM_ENUM, so the list
 * macros must stay defined past this header. Static assertions pin each menu's count and the
 * total, so adding or removing a row fails compilation until those numbers follow.
 */
#pragma once
// Namespace keywren::protools::menus::menubar, after the dotted name
// `protools.menus.menubar` that the configuration and the schema use; it lives in the action
// room because the Action union holds these enums.
// The items of the nine DAW menu-bar menus: the names users write as the `item` of a
// menu-bar action. Each menu is its own enum; a name shared by two menus (New, Group,
// Duplicate, ...) is a separate option in each. Values are positions, so each fits 7 bits.
// Each list below is the one place an item lives: one row holds its name and the titles the
// bridge presses from the menu bar down (byte-exact: leading spaces, the one U+2026 ellipsis,
// "none" in lower case). The enum, its descriptor and the daemon's menu-bar title table all
// expand it, and every count derives from it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "action/enum_desc.hpp"

// Keeps a row's item name and drops its titles, so each list becomes a comma-separated enumerator
// list. The enumerators take the values 0, 1, 2 … in row order: File's New is 0 and OpenSession is
// 1. No title ever reaches the enum.
#define KEYWREN_MENUBAR_ENUMERATOR(name, ...) name,
// Ignores its arguments and yields +1, so 0 LIST(KEYWREN_MENUBAR_PLUS_ONE) becomes 0 +1 +1 …, the
// row count as a constant expression. Because it accepts any argument list, it counts the
// two-argument menu rows as readily as the item rows.
#define KEYWREN_MENUBAR_PLUS_ONE(...) +1

namespace keywren::protools::menus::menubar {

// Items of the "File" menu, in menu order; the value is the position.
// clang-format off
#define KEYWREN_MENUBAR_FILE_ITEMS(X) \
  X(New, "File", "New...") \
  X(OpenSession, "File", "Open", "Session...") \
  X(OpenProject, "File", "Open", "Project...") \
  X(OpenSketch, "File", "Open", "Sketch...") \
  X(Dashboard, "File", "Dashboard...") \
  X(CloseSession, "File", "Close Session") \
  X(SaveSession, "File", "Save Session") \
  X(SaveSessionAs, "File", "Save Session As...") \
  X(SaveSessionCopyIn, "File", "Save Session Copy In...") \
  X(SaveAsTemplate, "File", "Save As Template...") \
  X(RevertSessionToSaved, "File", "Revert Session to Saved...") \
  X(StartCollaboration, "File", "Start Collaboration...") \
  X(SendToSibelius, "File", "Send To...", "Sibelius") \
  X(BounceMix, "File", "Bounce Mix...") \
  X(ImportSessionData, "File", "Import", "Session Data...") \
  X(ImportAudio, "File", "Import", "Audio...") \
  X(ImportMIDI, "File", "Import", "MIDI...") \
  X(ImportVideo, "File", "Import", "Video...") \
  X(ImportClipGroups, "File", "Import", "Clip Groups...") \
  X(ImportVENUEChannelNamesAsTrackNames, "File", "Import", "VENUE Channel Names as Track Names") \
  X(ExportSelectedTracksAsNewAAFOMF, "File", "Export", "Selected Tracks as New AAF/OMF...") \
  X(ExportSelectedTracksAsNewSession, "File", "Export", "Selected Tracks as New Session...") \
  X(ExportSelectedTracksAsNewMediaComposerCompatibleSession, "File", "Export", "Selected Tracks as New Media Composer Compatible Session...") \
  X(ExportMIDI, "File", "Export", "MIDI...") \
  X(ExportSibelius, "File", "Export", "Sibelius...") \
  X(ExportSessionInfoAsText, "File", "Export", "Session Info as Text...") \
  X(GetInfo, "File", "Get Info...") \
  X(ScoreSetup, "File", "Score Setup...") \
  X(PrintScore, "File", "Print Score...") \
  X(SignIn, "File", "Sign In")
// clang-format on
namespace File {
// Thirty rows, with values 0 to 29. Each row starts with the bar title "File", followed either by
// the item's title or, for the Open, Send To..., Import and Export groups, by a submenu title and
// then the item's title.
enum class Item : std::uint8_t { KEYWREN_MENUBAR_FILE_ITEMS(KEYWREN_MENUBAR_ENUMERATOR) };
// 0 plus one +1 per row. The assertion near the end fixes this at 30. Inserting a row anywhere but
// the end also shifts the value of every later item, so any value kept as a number changes
// meaning.
inline constexpr std::size_t kItemCount = 0 KEYWREN_MENUBAR_FILE_ITEMS(KEYWREN_MENUBAR_PLUS_ONE);
// The .cpp expands this same list under the dotted prefix, so a row added here reaches both the
// enum and that expansion.
extern const ::keywren::action::EnumDesc Item_desc;
// A value that is no row, such as static_cast<Item>(30), is the outside case.
std::string_view tag_name(Item item) noexcept;  // declared name; empty outside the enum
}  // namespace File

// Items of the "Edit" menu, in menu order; the value is the position.
// clang-format off
#define KEYWREN_MENUBAR_EDIT_ITEMS(X) \
  X(CanTUndo, "Edit", "Can't Undo") \
  X(CanTRedo, "Edit", "Can't Redo") \
  X(RestoreLastSelection, "Edit", "Restore Last Selection") \
  X(Cut, "Edit", "Cut") \
  X(Copy, "Edit", "Copy") \
  X(Paste, "Edit", "Paste") \
  X(Clear, "Edit", "Clear") \
  X(CutSpecialClipGain, "Edit", "Cut Special", "Clip Gain") \
  X(CutSpecialClipEffects, "Edit", "Cut Special", "Clip Effects") \
  X(CutSpecialAllAutomation, "Edit", "Cut Special", "All Automation") \
  X(CutSpecialPanAutomation, "Edit", "Cut Special", "Pan Automation") \
  X(CutSpecialPluginAutomation, "Edit", "Cut Special", "Plugin Automation") \
  X(CopySpecialClipGain, "Edit", "Copy Special", "Clip Gain") \
  X(CopySpecialClipEffects, "Edit", "Copy Special", "Clip Effects") \
  X(CopySpecialAllAutomation, "Edit", "Copy Special", "All Automation") \
  X(CopySpecialPanAutomation, "Edit", "Copy Special", "Pan Automation") \
  X(CopySpecialPluginAutomation, "Edit", "Copy Special", "Plugin Automation") \
  X(CopySpecialAudioAsMIDI, "Edit", "Copy Special", "Audio as MIDI") \
  X(PasteSpecialMergeMIDI, "Edit", "Paste Special", "Merge MIDI") \
  X(PasteSpecialMergeMarkers, "Edit", "Paste Special", "Merge Markers") \
  X(PasteSpecialRepeatToFillSelection, "Edit", "Paste Special", "Repeat to Fill Selection") \
  X(PasteSpecialToCurrentAutomationType, "Edit", "Paste Special", "To Current Automation Type") \
  X(ClearSpecialClipGain, "Edit", "Clear Special", "Clip Gain") \
  X(ClearSpecialClipEffects, "Edit", "Clear Special", "Clip Effects") \
  X(ClearSpecialAllAutomation, "Edit", "Clear Special", "All Automation") \
  X(ClearSpecialPanAutomation, "Edit", "Clear Special", "Pan Automation") \
  X(ClearSpecialPluginAutomation, "Edit", "Clear Special", "Plugin Automation") \
  X(SelectAll, "Edit", "Select All") \
  X(SelectionChangeTimelineToMatchEdit, "Edit", "Selection", "Change Timeline to Match Edit") \
  X(SelectionChangeEditToMatchTimeline, "Edit", "Selection", "Change Edit to Match Timeline") \
  X(SelectionPlayEdit, "Edit", "Selection", "Play Edit") \
  X(SelectionPlayTimeline, "Edit", "Selection", "Play Timeline") \
  X(SelectionMoveEditLeft, "Edit", "Selection", "Move Edit Left") \
  X(SelectionMoveEditRight, "Edit", "Selection", "Move Edit Right") \
  X(SelectionHalveEdit, "Edit", "Selection", "Halve Edit") \
  X(SelectionDoubleEdit, "Edit", "Selection", "Double Edit") \
  X(SelectionDuplicateAndExtendEdit, "Edit", "Selection", "Duplicate and Extend Edit") \
  X(SelectionExtendEditUp, "Edit", "Selection", "Extend Edit Up") \
  X(SelectionExtendEditDown, "Edit", "Selection", "Extend Edit Down") \
  X(SelectionExtendEditUpToMembers, "Edit", "Selection", "Extend Edit Up to Members") \
  X(SelectionExtendEditDownToMembers, "Edit", "Selection", "Extend Edit Down to Members") \
  X(SelectionRemoveEditFromTop, "Edit", "Selection", "Remove Edit from Top") \
  X(SelectionRemoveEditFromBottom, "Edit", "Selection", "Remove Edit from Bottom") \
  X(SelectionMoveEditSelectionToMarkerLaneAbove, "Edit", "Selection", "Move Edit Selection To Marker Lane Above") \
  X(SelectionMoveEditSelectionToMarkerLaneBelow, "Edit", "Selection", "Move Edit Selection To Marker Lane Below") \
  X(SelectionExtendEditSelectionToMarkerLaneAbove, "Edit", "Selection", "Extend Edit Selection To Marker Lane Above") \
  X(SelectionExtendEditSelectionToMarkerLaneBelow, "Edit", "Selection", "Extend Edit Selection To Marker Lane Below") \
  X(Duplicate, "Edit", "Duplicate") \
  X(Repeat, "Edit", "Repeat...") \
  X(Shift, "Edit", "Shift...") \
  X(SpaceClips, "Edit", "Space Clips\xE2\x80\xA6") \
  X(InsertSilence, "Edit", "Insert Silence") \
  X(SnapToNext, "Edit", "Snap to", "Next") \
  X(SnapToPrevious, "Edit", "Snap to", "Previous") \
  X(TrimToSelection, "Edit", "Trim", "To Selection") \
  X(TrimStartToInsertion, "Edit", "Trim", "Start to Insertion") \
  X(TrimEndToInsertion, "Edit", "Trim", "End to Insertion") \
  X(TrimStartToFillSelection, "Edit", "Trim", "Start to Fill Selection") \
  X(TrimEndToFillSelection, "Edit", "Trim", "End to Fill Selection") \
  X(TrimToFillSelection, "Edit", "Trim", "To Fill Selection") \
  X(TrimToFileStart, "Edit", "Trim", "To File Start") \
  X(TrimToFileEnd, "Edit", "Trim", "To File End") \
  X(TrimToFileBoundaries, "Edit", "Trim", "To File Boundaries") \
  X(SeparateAtSelection, "Edit", "Separate", "At Selection") \
  X(SeparateOnGrid, "Edit", "Separate", "On Grid") \
  X(SeparateAtTransients, "Edit", "Separate", "At Transients") \
  X(HealSeparation, "Edit", "Heal Separation") \
  X(Consolidate, "Edit", "Consolidate") \
  X(Mute, "Edit", "Mute") \
  X(CopySelectionToTargetPlaylist, "Edit", "Copy Selection to...", "Target Playlist") \
  X(CopySelectionToNewPlaylist, "Edit", "Copy Selection to...", "New Playlist") \
  X(CopySelectionToDuplicateOfMainPlaylist, "Edit", "Copy Selection to...", "Duplicate of Main Playlist") \
  X(MoveSelectionToTargetPlaylist, "Edit", "Move Selection to...", "Target Playlist") \
  X(MoveSelectionToNewPlaylist, "Edit", "Move Selection to...", "New Playlist") \
  X(MoveSelectionToDuplicateOfMainPlaylist, "Edit", "Move Selection to...", "Duplicate of Main Playlist") \
  X(StripSilence, "Edit", "Strip Silence") \
  X(TCEEditToTimelineSelection, "Edit", "TCE Edit to Timeline Selection") \
  X(AutomationCopyToSend, "Edit", "Automation", "Copy to Send...") \
  X(AutomationThin, "Edit", "Automation", "Thin") \
  X(AutomationThinAll, "Edit", "Automation", "Thin All") \
  X(AutomationConvertVolumeAutomationToClipGain, "Edit", "Automation", "Convert Volume Automation to Clip Gain") \
  X(AutomationConvertClipGainToVolumeAutomation, "Edit", "Automation", "Convert Clip Gain to Volume Automation") \
  X(AutomationCoalesceVolumeAutomationToClipGain, "Edit", "Automation", "Coalesce Volume Automation to Clip Gain") \
  X(AutomationCoalesceClipGainToVolumeAutomation, "Edit", "Automation", "Coalesce Clip Gain to Volume Automation") \
  X(AutomationWriteToCurrent, "Edit", "Automation", "Write to Current") \
  X(AutomationWriteToAllEnabled, "Edit", "Automation", "Write to All Enabled") \
  X(AutomationTrimToCurrent, "Edit", "Automation", "Trim to Current") \
  X(AutomationTrimToAllEnabled, "Edit", "Automation", "Trim to All Enabled") \
  X(AutomationGlideToCurrent, "Edit", "Automation", "Glide to Current") \
  X(AutomationGlideToAllEnabled, "Edit", "Automation", "Glide to All Enabled") \
  X(AutomationGlidePanOnly, "Edit", "Automation", "Glide Pan Only") \
  X(AutomationDuplicateDolbyAtmosPluginAutomationToPanAutomation, "Edit", "Automation", "Duplicate Dolby Atmos Plugin Automation to Pan Automation") \
  X(AutomationDuplicatePanAutomationToDolbyAtmosPluginAutomation, "Edit", "Automation", "Duplicate Pan Automation to Dolby Atmos Plugin Automation") \
  X(AutomationCoalescePanGuideAutomation, "Edit", "Automation", "Coalesce Pan Guide Automation") \
  X(FadesCreate, "Edit", "Fades", "Create...") \
  X(FadesDelete, "Edit", "Fades", "Delete") \
  X(FadesFadeToStart, "Edit", "Fades", "Fade to Start") \
  X(FadesFadeToEnd, "Edit", "Fades", "Fade to End")
// clang-format on
namespace Edit {
// 98 rows, with values 0 to 97, most of them under submenus such as Cut Special, Selection, Trim
// and Automation. Names join the submenu and item words and drop punctuation, but the row's
// strings are what the bridge presses. The SpaceClips title spells its trailing ellipsis as an
// escaped byte sequence and must keep exactly those bytes.
enum class Item : std::uint8_t { KEYWREN_MENUBAR_EDIT_ITEMS(KEYWREN_MENUBAR_ENUMERATOR) };
// Pinned at 98 below; the last row, FadesFadeToEnd, has value 97.
inline constexpr std::size_t kItemCount = 0 KEYWREN_MENUBAR_EDIT_ITEMS(KEYWREN_MENUBAR_PLUS_ONE);
// Edit is also an item of the Window menu. Window::Item::Edit is a scoped enumerator, so it does
// not collide with this namespace.
extern const ::keywren::action::EnumDesc Item_desc;
// Edit::Item::Duplicate has the title "Duplicate", while Track's Duplicate has "Duplicate...";
// each name resolves only within its own menu.
std::string_view tag_name(Item item) noexcept;  // declared name; empty outside the enum
}  // namespace Edit

// Items of the "View" menu, in menu order; the value is the position.
// clang-format off
#define KEYWREN_MENUBAR_VIEW_ITEMS(X) \
  X(MixWindowViewsMicPreamps, "View", "Mix Window Views", "Mic Preamps") \
  X(MixWindowViewsInstruments, "View", "Mix Window Views", "Instruments") \
  X(MixWindowViewsHEAT, "View", "Mix Window Views", "HEAT") \
  X(MixWindowViewsInsertsAE, "View", "Mix Window Views", "Inserts A-E") \
  X(MixWindowViewsInsertsFJ, "View", "Mix Window Views", "Inserts F-J") \
  X(MixWindowViewsSendsAE, "View", "Mix Window Views", "Sends A-E") \
  X(MixWindowViewsSendsFJ, "View", "Mix Window Views", "Sends F-J") \
  X(MixWindowViewsEQCurve, "View", "Mix Window Views", "EQ Curve") \
  X(MixWindowViewsIO, "View", "Mix Window Views", "I/O") \
  X(MixWindowViewsObject, "View", "Mix Window Views", "Object") \
  X(MixWindowViewsMetersAndFaders, "View", "Mix Window Views", "Meters and Faders") \
  X(MixWindowViewsDelayCompensation, "View", "Mix Window Views", "Delay Compensation") \
  X(MixWindowViewsTrackColor, "View", "Mix Window Views", "Track Color") \
  X(MixWindowViewsComments, "View", "Mix Window Views", "Comments") \
  X(MixWindowViewsAll, "View", "Mix Window Views", "All") \
  X(MixWindowViewsMinimal, "View", "Mix Window Views", "Minimal") \
  X(NarrowMix, "View", "Narrow Mix") \
  X(EditWindowViewsComments, "View", "Edit Window Views", "Comments") \
  X(EditWindowViewsMicPreamps, "View", "Edit Window Views", "Mic Preamps") \
  X(EditWindowViewsInstruments, "View", "Edit Window Views", "Instruments") \
  X(EditWindowViewsInsertsAE, "View", "Edit Window Views", "Inserts A-E") \
  X(EditWindowViewsInsertsFJ, "View", "Edit Window Views", "Inserts F-J") \
  X(EditWindowViewsSendsAE, "View", "Edit Window Views", "Sends A-E") \
  X(EditWindowViewsSendsFJ, "View", "Edit Window Views", "Sends F-J") \
  X(EditWindowViewsIO, "View", "Edit Window Views", "I/O") \
  X(EditWindowViewsObject, "View", "Edit Window Views", "Object") \
  X(EditWindowViewsRealTimeProperties, "View", "Edit Window Views", "Real-Time Properties") \
  X(EditWindowViewsTrackColor, "View", "Edit Window Views", "Track Color") \
  X(EditWindowViewsMarkerControls, "View", "Edit Window Views", "Marker Controls") \
  X(EditWindowViewsAll, "View", "Edit Window Views", "All") \
  X(EditWindowViewsMinimal, "View", "Edit Window Views", "Minimal") \
  X(EditWindowViewsPinnedTracks, "View", "Edit Window Views", "Pinned Tracks") \
  X(RulersBarsBeats, "View", "Rulers", "Bars|Beats") \
  X(RulersMinSecs, "View", "Rulers", "Min:Secs") \
  X(RulersTimecode, "View", "Rulers", "Timecode") \
  X(RulersTimecode2, "View", "Rulers", "Timecode 2") \
  X(RulersFeetFrames, "View", "Rulers", "Feet+Frames") \
  X(RulersSamples, "View", "Rulers", "Samples") \
  X(RulersTempo, "View", "Rulers", "Tempo") \
  X(RulersTempoEditor, "View", "Rulers", "    Tempo Editor") \
  X(RulersMeter, "View", "Rulers", "Meter") \
  X(RulersKeySignature, "View", "Rulers", "Key Signature") \
  X(RulersKeySignatureStaff, "View", "Rulers", "    Key Signature Staff") \
  X(RulersChordSymbols, "View", "Rulers", "Chord Symbols") \
  X(RulersMarkers, "View", "Rulers", "Markers") \
  X(RulersMarkers2, "View", "Rulers", "Markers 2") \
  X(RulersMarkers3, "View", "Rulers", "Markers 3") \
  X(RulersMarkers4, "View", "Rulers", "Markers 4") \
  X(RulersMarkers5, "View", "Rulers", "Markers 5") \
  X(RulersAllMarkerRulers, "View", "Rulers", "All Marker Rulers") \
  X(RulersAll, "View", "Rulers", "All") \
  X(RulersMinimal, "View", "Rulers", "Minimal") \
  X(MarkerDisplaysTrackLane, "View", "Marker Displays", "Track Lane") \
  X(MarkerDisplaysRulerLines, "View", "Marker Displays", "Ruler Lines") \
  X(MarkerDisplaysFolderLines, "View", "Marker Displays", "Folder Lines") \
  X(MarkerDisplaysRulerLaneColor, "View", "Marker Displays", "Ruler Lane Color") \
  X(MarkerDisplaysTrackLaneColor, "View", "Marker Displays", "Track Lane Color") \
  X(OtherDisplaysUniverse, "View", "Other Displays", "Universe") \
  X(OtherDisplaysTrackList, "View", "Other Displays", "Track List") \
  X(OtherDisplaysClipList, "View", "Other Displays", "Clip List") \
  X(OtherDisplaysMIDIInputDisplay, "View", "Other Displays", "MIDI Input Display") \
  X(OtherDisplaysLowerDock, "View", "Other Displays", "Lower Dock") \
  X(OtherDisplaysMIDIEditor, "View", "Other Displays", "    MIDI Editor") \
  X(OtherDisplaysClipEffects, "View", "Other Displays", "    Clip Effects") \
  X(ClipSyncPoint, "View", "Clip", "Sync Point") \
  X(ClipProcessingState, "View", "Clip", "Processing State") \
  X(ClipName, "View", "Clip", "Name") \
  X(ClipChannelName, "View", "Clip", "Channel Name") \
  X(ClipSceneAndTake, "View", "Clip", "Scene And Take") \
  X(ClipRating, "View", "Clip", "Rating") \
  X(ClipOverlapShadows, "View", "Clip", "Overlap Shadows") \
  X(ClipTransparency, "View", "Clip", "Transparency") \
  X(ClipOverwriteIndicator, "View", "Clip", "Overwrite Indicator") \
  X(ClipCopyMoveIndicators, "View", "Clip", "Copy/Move Indicators") \
  X(ClipClipGainLine, "View", "Clip", "Clip Gain Line") \
  X(ClipClipGainInfo, "View", "Clip", "Clip Gain Info") \
  X(ClipClipEffectsStatus, "View", "Clip", "Clip Effects Status") \
  X(ClipARANoteOverlay, "View", "Clip", "ARA Note Overlay") \
  X(ClipCurrentTime, "View", "Clip", "Current Time") \
  X(ClipOriginalTimeStamp, "View", "Clip", "Original Time Stamp") \
  X(ClipUserTimeStamp, "View", "Clip", "User Time Stamp") \
  X(ClipNoTime, "View", "Clip", "No Time") \
  X(ClipDisplayOnAllChannels, "View", "Clip", "Display on All Channels") \
  X(WaveformsPeak, "View", "Waveforms", "Peak") \
  X(WaveformsPower, "View", "Waveforms", "Power") \
  X(WaveformsRectified, "View", "Waveforms", "Rectified") \
  X(WaveformsOutlines, "View", "Waveforms", "Outlines") \
  X(WaveformsOverlappedCrossfades, "View", "Waveforms", "Overlapped Crossfades") \
  X(AutomationTrimPlaylist, "View", "Automation", "Trim Playlist") \
  X(AutomationCompositePlaylist, "View", "Automation", "Composite Playlist") \
  X(ExpandedSendsAll, "View", "Expanded Sends", "All") \
  X(ExpandedSendsNone, "View", "Expanded Sends", "None") \
  X(ExpandedSendsSendA, "View", "Expanded Sends", "Send A") \
  X(ExpandedSendsSendB, "View", "Expanded Sends", "Send B") \
  X(ExpandedSendsSendC, "View", "Expanded Sends", "Send C") \
  X(ExpandedSendsSendD, "View", "Expanded Sends", "Send D") \
  X(ExpandedSendsSendE, "View", "Expanded Sends", "Send E") \
  X(ExpandedSendsSendF, "View", "Expanded Sends", "Send F") \
  X(ExpandedSendsSendG, "View", "Expanded Sends", "Send G") \
  X(ExpandedSendsSendH, "View", "Expanded Sends", "Send H") \
  X(ExpandedSendsSendI, "View", "Expanded Sends", "Send I") \
  X(ExpandedSendsSendJ, "View", "Expanded Sends", "Send J") \
  X(TrackNumber, "View", "Track Number") \
  X(TrackTranscriptionLane, "View", "Track Transcription Lane") \
  X(DroppedVideoFrameIndicator, "View", "Dropped Video Frame Indicator") \
  X(TransportCounters, "View", "Transport", "Counters") \
  X(TransportMIDIControls, "View", "Transport", "MIDI Controls") \
  X(TransportSynchronization, "View", "Transport", "Synchronization") \
  X(TransportAbletonLink, "View", "Transport", "Ableton Link") \
  X(TransportOutputMeters, "View", "Transport", "Output Meters") \
  X(TransportExpanded, "View", "Transport", "Expanded") \
  X(MainCounterBarsBeats, "View", "Main Counter", "Bars|Beats") \
  X(MainCounterMinSecs, "View", "Main Counter", "Min:Secs") \
  X(MainCounterTimecode, "View", "Main Counter", "Timecode") \
  X(MainCounterFeetFrames, "View", "Main Counter", "Feet+Frames") \
  X(MainCounterSamples, "View", "Main Counter", "Samples")
// clang-format on
namespace View {
// 116 rows, the longest list, with values 0 to 115. That is the highest value any menu reaches,
// still below 128, so every item fits 7 bits within the uint8. Four titles begin with four spaces
// (RulersTempoEditor, RulersKeySignatureStaff, OtherDisplaysMIDIEditor, OtherDisplaysClipEffects),
// and the spaces are part of what is matched.
enum class Item : std::uint8_t { KEYWREN_MENUBAR_VIEW_ITEMS(KEYWREN_MENUBAR_ENUMERATOR) };
// Expands to 116, pinned below. A list longer than 128 rows would break the 7-bit fit, even though
// a uint8 holds values up to 255.
inline constexpr std::size_t kItemCount = 0 KEYWREN_MENUBAR_VIEW_ITEMS(KEYWREN_MENUBAR_PLUS_ONE);
// Names drop title punctuation: "Bars|Beats" becomes RulersBarsBeats under Rulers and
// MainCounterBarsBeats under Main Counter, "I/O" becomes MixWindowViewsIO, and "Min:Secs" becomes
// RulersMinSecs.
extern const ::keywren::action::EnumDesc Item_desc;
// Names such as ClipClipGainLine repeat a word because the submenu "Clip" and the item "Clip Gain
// Line" each contribute it.
std::string_view tag_name(Item item) noexcept;  // declared name; empty outside the enum
}  // namespace View

// Items of the "Track" menu, in menu order; the value is the position.
// clang-format off
#define KEYWREN_MENUBAR_TRACK_ITEMS(X) \
  X(New, "Track", "New...") \
  X(Group, "Track", "Group...") \
  X(Duplicate, "Track", "Duplicate...") \
  X(SplitIntoMono, "Track", "Split into Mono") \
  X(MakeInactive, "Track", "Make Inactive") \
  X(MoveToNewFolder, "Track", "Move to New Folder...") \
  X(ConvertAuxToRoutingFolder, "Track", "Convert Aux to Routing Folder") \
  X(ChangeTrackWidthMono, "Track", "Change Track Width", "Mono") \
  X(ChangeTrackWidthStereo, "Track", "Change Track Width", "Stereo") \
  X(ChangeTrackWidthLCR, "Track", "Change Track Width", "LCR") \
  X(ChangeTrackWidthQuad, "Track", "Change Track Width", "Quad") \
  X(ChangeTrackWidthLCRS, "Track", "Change Track Width", "LCRS") \
  X(ChangeTrackWidth50, "Track", "Change Track Width", "5.0") \
  X(ChangeTrackWidth51, "Track", "Change Track Width", "5.1") \
  X(ChangeTrackWidth60, "Track", "Change Track Width", "6.0") \
  X(ChangeTrackWidth61, "Track", "Change Track Width", "6.1") \
  X(ChangeTrackWidth70SDDS, "Track", "Change Track Width", "7.0 SDDS") \
  X(ChangeTrackWidth71SDDS, "Track", "Change Track Width", "7.1 SDDS") \
  X(ChangeTrackWidth70, "Track", "Change Track Width", "7.0") \
  X(ChangeTrackWidth71, "Track", "Change Track Width", "7.1") \
  X(ChangeTrackWidth702, "Track", "Change Track Width", "7.0.2") \
  X(ChangeTrackWidth712, "Track", "Change Track Width", "7.1.2") \
  X(ChangeTrackWidth1stOrderAmbisonics, "Track", "Change Track Width", "1st Order Ambisonics") \
  X(ChangeTrackWidth2ndOrderAmbisonics, "Track", "Change Track Width", "2nd Order Ambisonics") \
  X(ChangeTrackWidth3rdOrderAmbisonics, "Track", "Change Track Width", "3rd Order Ambisonics") \
  X(ChangeTrackWidth4thOrderAmbisonics, "Track", "Change Track Width", "4th Order Ambisonics") \
  X(ChangeTrackWidth5thOrderAmbisonics, "Track", "Change Track Width", "5th Order Ambisonics") \
  X(ChangeTrackWidth6thOrderAmbisonics, "Track", "Change Track Width", "6th Order Ambisonics") \
  X(ChangeTrackWidth7thOrderAmbisonics, "Track", "Change Track Width", "7th Order Ambisonics") \
  X(ChangeTrackWidth502, "Track", "Change Track Width", "5.0.2") \
  X(ChangeTrackWidth512, "Track", "Change Track Width", "5.1.2") \
  X(ChangeTrackWidth504, "Track", "Change Track Width", "5.0.4") \
  X(ChangeTrackWidth514, "Track", "Change Track Width", "5.1.4") \
  X(ChangeTrackWidth704, "Track", "Change Track Width", "7.0.4") \
  X(ChangeTrackWidth714, "Track", "Change Track Width", "7.1.4") \
  X(ChangeTrackWidth706, "Track", "Change Track Width", "7.0.6") \
  X(ChangeTrackWidth716, "Track", "Change Track Width", "7.1.6") \
  X(ChangeTrackWidth904, "Track", "Change Track Width", "9.0.4") \
  X(ChangeTrackWidth914, "Track", "Change Track Width", "9.1.4") \
  X(ChangeTrackWidth906, "Track", "Change Track Width", "9.0.6") \
  X(ChangeTrackWidth916, "Track", "Change Track Width", "9.1.6") \
  X(ChangeTrackWidthShowHide, "Track", "Change Track Width", "Show / Hide...") \
  X(Delete, "Track", "Delete") \
  X(Freeze, "Track", "Freeze") \
  X(Commit, "Track", "Commit...") \
  X(Bounce, "Track", "Bounce...") \
  X(ExtractMIDIToNewTrack, "Track", "Extract MIDI to New Track") \
  X(ARAPluginsMelodyne, "Track", "ARA Plugins", "Melodyne") \
  X(ARAPluginsRXSpectralEditor, "Track", "ARA Plugins", "RX Spectral Editor") \
  X(SaveTrackPreset, "Track", "Save Track Preset...") \
  X(BypassInsertsAll, "Track", "Bypass Inserts", "All") \
  X(BypassInsertsInsertsAE, "Track", "Bypass Inserts", "Inserts A-E") \
  X(BypassInsertsInsertsFJ, "Track", "Bypass Inserts", "Inserts F-J") \
  X(BypassInsertsEQ, "Track", "Bypass Inserts", "EQ") \
  X(BypassInsertsDynamics, "Track", "Bypass Inserts", "Dynamics") \
  X(BypassInsertsReverb, "Track", "Bypass Inserts", "Reverb") \
  X(BypassInsertsDelay, "Track", "Bypass Inserts", "Delay") \
  X(BypassInsertsModulation, "Track", "Bypass Inserts", "Modulation") \
  X(MuteSendsAll, "Track", "Mute Sends", "All") \
  X(MuteSendsSendsAE, "Track", "Mute Sends", "Sends A-E") \
  X(MuteSendsSendsFJ, "Track", "Mute Sends", "Sends F-J") \
  X(WriteMIDIRealTimeProperties, "Track", "Write MIDI Real-Time Properties") \
  X(SetRecordTracksToInputOnly, "Track", "Set Record Tracks to Input Only") \
  X(ScrollToTrack, "Track", "Scroll to Track...") \
  X(ClearAllClipIndicators, "Track", "Clear All Clip Indicators") \
  X(CoalesceVCAControllerAutomation, "Track", "Coalesce VCA Controller Automation") \
  X(CoalesceTrimAutomation, "Track", "Coalesce Trim Automation") \
  X(ClearTrimAutomation, "Track", "Clear Trim Automation") \
  X(DesignateAsTargetPlaylist, "Track", "Designate as Target Playlist") \
  X(ShowTargetPlaylist, "Track", "Show Target Playlist") \
  X(ToggleRecentPlaylist, "Track", "Toggle Recent Playlist") \
  X(CreateClickTrack, "Track", "Create Click Track")
// clang-format on
namespace Track {
// 72 rows, with values 0 to 71. The Change Track Width rows are named after their titles with
// dots, spaces and slashes removed: "7.0.2" is ChangeTrackWidth702, "7.0 SDDS" is
// ChangeTrackWidth70SDDS, and "Show / Hide..." is ChangeTrackWidthShowHide. As a result,
// ChangeTrackWidth70 and ChangeTrackWidth702 are different items.
enum class Item : std::uint8_t { KEYWREN_MENUBAR_TRACK_ITEMS(KEYWREN_MENUBAR_ENUMERATOR) };
// Pinned at 72 below; the last row, CreateClickTrack, is 71.
inline constexpr std::size_t kItemCount = 0 KEYWREN_MENUBAR_TRACK_ITEMS(KEYWREN_MENUBAR_PLUS_ONE);
// New, Group and Duplicate share their names with rows of File, Clip and Edit, and their titles
// differ too ("Group..." here, "Group" in Clip). The menu, not the name, therefore decides which
// title is pressed.
extern const ::keywren::action::EnumDesc Item_desc;
std::string_view tag_name(Item item) noexcept;  // declared name; empty outside the enum
}  // namespace Track

// Items of the "Clip" menu, in menu order; the value is the position.
// clang-format off
#define KEYWREN_MENUBAR_CLIP_ITEMS(X) \
  X(EditLockUnlock, "Clip", "Edit Lock/Unlock") \
  X(TimeLockUnlock, "Clip", "Time Lock/Unlock") \
  X(SendToBack, "Clip", "Send to Back") \
  X(BringToFront, "Clip", "Bring to Front") \
  X(RatingNone, "Clip", "Rating", "none") \
  X(Rating1, "Clip", "Rating", "1") \
  X(Rating2, "Clip", "Rating", "2") \
  X(Rating3, "Clip", "Rating", "3") \
  X(Rating4, "Clip", "Rating", "4") \
  X(Rating5, "Clip", "Rating", "5") \
  X(Group, "Clip", "Group") \
  X(Ungroup, "Clip", "Ungroup") \
  X(UngroupAll, "Clip", "Ungroup All") \
  X(Regroup, "Clip", "Regroup") \
  X(Loop, "Clip", "Loop...") \
  X(Unloop, "Clip", "Unloop...") \
  X(Capture, "Clip", "Capture...") \
  X(Rename, "Clip", "Rename...") \
  X(IdentifySyncPoint, "Clip", "Identify Sync Point") \
  X(QuantizeToGrid, "Clip", "Quantize to Grid") \
  X(ClipGainBypass, "Clip", "Clip Gain", "Bypass") \
  X(ClipGainRender, "Clip", "Clip Gain", "Render") \
  X(ClipEffectsBypass, "Clip", "Clip Effects", "Bypass") \
  X(ClipEffectsRender, "Clip", "Clip Effects", "Render") \
  X(ARAPluginsMelodyne, "Clip", "ARA Plugins", "Melodyne") \
  X(ARAPluginsRXSpectralEditor, "Clip", "ARA Plugins", "RX Spectral Editor") \
  X(ElasticProperties, "Clip", "Elastic Properties") \
  X(ConformToTempo, "Clip", "Conform to Tempo") \
  X(RemoveWarp, "Clip", "Remove Warp") \
  X(RemovePitchShift, "Clip", "Remove Pitch Shift")
// clang-format on
namespace Clip {
// 30 rows, with values 0 to 29. The Rating submenu's first item title is "none" in lower case,
// unlike its name RatingNone, and the five ratings are the bare digits "1" to "5". Titles are
// matched byte for byte, so the case must stay.
enum class Item : std::uint8_t { KEYWREN_MENUBAR_CLIP_ITEMS(KEYWREN_MENUBAR_ENUMERATOR) };
// Also 30, like File. The two are asserted separately, so changing one list leaves the other's
// check intact.
inline constexpr std::size_t kItemCount = 0 KEYWREN_MENUBAR_CLIP_ITEMS(KEYWREN_MENUBAR_PLUS_ONE);
// The two ARAPlugins rows repeat Track's names and submenu titles but belong to Clip::Item, and
// their bar title "Clip" selects the menu.
extern const ::keywren::action::EnumDesc Item_desc;
std::string_view tag_name(Item item) noexcept;  // declared name; empty outside the enum
}  // namespace Clip

// Items of the "Event" menu, in menu order; the value is the position.
// clang-format off
#define KEYWREN_MENUBAR_EVENT_ITEMS(X) \
  X(TimeOperationsTimeOperationsWindow, "Event", "Time Operations", "Time Operations Window") \
  X(TimeOperationsChangeMeter, "Event", "Time Operations", "Change Meter...") \
  X(TimeOperationsInsertTime, "Event", "Time Operations", "Insert Time...") \
  X(TimeOperationsCutTime, "Event", "Time Operations", "Cut Time...") \
  X(TimeOperationsMoveSongStart, "Event", "Time Operations", "Move Song Start...") \
  X(TempoOperationsTempoOperationsWindow, "Event", "Tempo Operations", "Tempo Operations Window") \
  X(TempoOperationsConstant, "Event", "Tempo Operations", "Constant...") \
  X(TempoOperationsLinear, "Event", "Tempo Operations", "Linear...") \
  X(TempoOperationsParabolic, "Event", "Tempo Operations", "Parabolic...") \
  X(TempoOperationsSCurve, "Event", "Tempo Operations", "S-Curve...") \
  X(TempoOperationsScale, "Event", "Tempo Operations", "Scale...") \
  X(TempoOperationsStretch, "Event", "Tempo Operations", "Stretch...") \
  X(MIDIOperationsMIDIOperationsWindow, "Event", "MIDI Operations", "MIDI Operations Window") \
  X(MIDIOperationsQuantize, "Event", "MIDI Operations", "Quantize...") \
  X(MIDIOperationsChangeVelocity, "Event", "MIDI Operations", "Change Velocity...") \
  X(MIDIOperationsChangeDuration, "Event", "MIDI Operations", "Change Duration...") \
  X(MIDIOperationsTranspose, "Event", "MIDI Operations", "Transpose...") \
  X(MIDIOperationsSelectSplitNotes, "Event", "MIDI Operations", "Select/Split Notes...") \
  X(MIDIOperationsInputQuantize, "Event", "MIDI Operations", "Input Quantize...") \
  X(MIDIOperationsStepInput, "Event", "MIDI Operations", "Step Input...") \
  X(MIDIOperationsRestorePerformance, "Event", "MIDI Operations", "Restore Performance...") \
  X(MIDIOperationsFlattenPerformance, "Event", "MIDI Operations", "Flatten Performance...") \
  X(MIDITrackOffsets, "Event", "MIDI Track Offsets") \
  X(MIDIRealTimeProperties, "Event", "MIDI Real-Time Properties") \
  X(RemoveDuplicateNotes, "Event", "Remove Duplicate Notes") \
  X(AddKeyChange, "Event", "Add Key Change...") \
  X(ExtractChordsFromSelection, "Event", "Extract Chords from Selection") \
  X(BeatDetective, "Event", "Beat Detective") \
  X(IdentifyBeat, "Event", "Identify Beat...") \
  X(RenumberBars, "Event", "Renumber Bars...") \
  X(AllMIDINotesOff, "Event", "All MIDI Notes Off") \
  X(RetrospectiveRecord, "Event", "Retrospective Record")
// clang-format on
namespace Event {
// 32 rows, with values 0 to 31. Each of the Time, Tempo and MIDI Operations submenus opens with a
// row for its own window, so those names repeat the submenu words, as in
// MIDIOperationsMIDIOperationsWindow.
enum class Item : std::uint8_t { KEYWREN_MENUBAR_EVENT_ITEMS(KEYWREN_MENUBAR_ENUMERATOR) };
// Pinned at 32 below; RetrospectiveRecord, the last row, is 31.
inline constexpr std::size_t kItemCount = 0 KEYWREN_MENUBAR_EVENT_ITEMS(KEYWREN_MENUBAR_PLUS_ONE);
extern const ::keywren::action::EnumDesc Item_desc;
std::string_view tag_name(Item item) noexcept;  // declared name; empty outside the enum
}  // namespace Event

// Items of the "Options" menu, in menu order; the value is the position.
// clang-format off
#define KEYWREN_MENUBAR_OPTIONS_ITEMS(X) \
  X(DestructiveRecord, "Options", "Destructive Record") \
  X(LoopRecord, "Options", "Loop Record") \
  X(QuickPunch, "Options", "QuickPunch") \
  X(TrackPunch, "Options", "TrackPunch") \
  X(DestructivePunch, "Options", "DestructivePunch") \
  X(PrepareDPETracks, "Options", "Prepare DPE Tracks") \
  X(TransportOnline, "Options", "Transport Online") \
  X(VideoTrackOnline, "Options", "Video Track Online") \
  X(PrePostRoll, "Options", "Pre/Post-Roll") \
  X(LoopPlayback, "Options", "Loop Playback") \
  X(DynamicTransport, "Options", "Dynamic Transport") \
  X(EditWindowScrollingNoScrolling, "Options", "Edit Window Scrolling", "No Scrolling") \
  X(EditWindowScrollingAfterPlayback, "Options", "Edit Window Scrolling", "After Playback") \
  X(EditWindowScrollingPage, "Options", "Edit Window Scrolling", "Page") \
  X(EditWindowScrollingContinuous, "Options", "Edit Window Scrolling", "Continuous") \
  X(EditWindowScrollingCenterPlayhead, "Options", "Edit Window Scrolling", "Center Playhead") \
  X(LinkTimelineAndEditSelection, "Options", "Link Timeline and Edit Selection") \
  X(LinkTrackAndEditSelection, "Options", "Link Track and Edit Selection") \
  X(InsertionFollowsPlayback, "Options", "Insertion Follows Playback") \
  X(TabToTransient, "Options", "Tab to Transient") \
  X(MirroredMIDIEditing, "Options", "Mirrored MIDI Editing") \
  X(AutomationFollowsEdit, "Options", "Automation Follows Edit") \
  X(MarkersFollowEdit, "Options", "Markers Follow Edit") \
  X(MarkerTargetFollowsFirstSelectedTrack, "Options", "Marker Target Follows First Selected Track") \
  X(LayeredEditing, "Options", "Layered Editing") \
  X(Click, "Options", "Click") \
  X(MIDIThru, "Options", "MIDI Thru") \
  X(AutoSpotClips, "Options", "Auto-Spot Clips") \
  X(PreFaderMetering, "Options", "Pre-Fader Metering") \
  X(SoloModeSIPSoloInPlace, "Options", "Solo Mode", "SIP (Solo In Place)") \
  X(SoloModeAFLAfterFaderListen, "Options", "Solo Mode", "AFL (After Fader Listen)") \
  X(SoloModePFLPreFaderListen, "Options", "Solo Mode", "PFL (Pre Fader Listen)") \
  X(SoloModeLatch, "Options", "Solo Mode", "Latch") \
  X(SoloModeXORCancelsPreviousSolo, "Options", "Solo Mode", "X-OR (Cancels Previous Solo)") \
  X(SoloModeMomentary, "Options", "Solo Mode", "Momentary") \
  X(EditToolModeKeyboardLock, "Options", "Edit/Tool Mode Keyboard Lock") \
  X(CalibrationMode, "Options", "Calibration Mode") \
  X(DelayCompensation, "Options", "Delay Compensation") \
  X(MIDILiveMode, "Options", "MIDI Live Mode") \
  X(ActivateHEAT, "Options", "Activate HEAT") \
  X(LowLatencyMonitoring, "Options", "Low Latency Monitoring")
// clang-format on
namespace Options {
// 41 rows, with values 0 to 40. Some titles are run together without spaces (QuickPunch,
// TrackPunch, DestructivePunch). The Solo Mode titles carry parentheses and a hyphen that the
// names drop, so SoloModeXORCancelsPreviousSolo presses "X-OR (Cancels Previous Solo)".
enum class Item : std::uint8_t { KEYWREN_MENUBAR_OPTIONS_ITEMS(KEYWREN_MENUBAR_ENUMERATOR) };
// Pinned at 41 below; LowLatencyMonitoring is 40.
inline constexpr std::size_t kItemCount = 0 KEYWREN_MENUBAR_OPTIONS_ITEMS(KEYWREN_MENUBAR_PLUS_ONE);
// Each of the five Edit Window Scrolling rows and the six Solo Mode rows is a separate item with
// its own value.
extern const ::keywren::action::EnumDesc Item_desc;
std::string_view tag_name(Item item) noexcept;  // declared name; empty outside the enum
}  // namespace Options

// Items of the "Setup" menu, in menu order; the value is the position.
// clang-format off
#define KEYWREN_MENUBAR_SETUP_ITEMS(X) \
  X(Hardware, "Setup", "Hardware...") \
  X(PlaybackEngine, "Setup", "Playback Engine...") \
  X(DiskAllocation, "Setup", "Disk Allocation...") \
  X(Peripherals, "Setup", "Peripherals...") \
  X(IO, "Setup", "I/O...") \
  X(MachineTrackArmingProfiles, "Setup", "Machine Track Arming Profiles...") \
  X(VideoSyncOffset, "Setup", "Video Sync Offset...") \
  X(TimecodeOverlaySettings, "Setup", "Timecode Overlay Settings...") \
  X(Session, "Setup", "Session") \
  X(CurrentFeetFramesPosition, "Setup", "Current Feet+Frames Position...") \
  X(CurrentTimecodePosition, "Setup", "Current Timecode Position...") \
  X(ExternalTimecodeOffset, "Setup", "External Timecode Offset...") \
  X(TranscriptionSettings, "Setup", "Transcription Settings...") \
  X(MIDIMIDIStudio, "Setup", "MIDI", "MIDI Studio...") \
  X(MIDIMIDIBeatClock, "Setup", "MIDI", "MIDI Beat Clock...") \
  X(MIDIMIDIInputFilter, "Setup", "MIDI", "MIDI Input Filter...") \
  X(MIDIMIDIInputDevices, "Setup", "MIDI", "MIDI Input Devices...") \
  X(ClickCountoff, "Setup", "Click/Countoff...") \
  X(KeyboardShortcuts, "Setup", "Keyboard Shortcuts...") \
  X(Preferences, "Setup", "Preferences...")
// clang-format on
namespace Setup {
// 20 rows, with values 0 to 19, the shortest list. Only the MIDI rows sit under a submenu, and
// because both the submenu title and the item titles begin with MIDI, the names repeat it, as in
// MIDIMIDIStudio.
enum class Item : std::uint8_t { KEYWREN_MENUBAR_SETUP_ITEMS(KEYWREN_MENUBAR_ENUMERATOR) };
// Pinned at 20 below; Preferences, the last row, is 19.
inline constexpr std::size_t kItemCount = 0 KEYWREN_MENUBAR_SETUP_ITEMS(KEYWREN_MENUBAR_PLUS_ONE);
// Session is the only Setup title without a trailing "...".
extern const ::keywren::action::EnumDesc Item_desc;
std::string_view tag_name(Item item) noexcept;  // declared name; empty outside the enum
}  // namespace Setup

// Items of the "Window" menu, in menu order; the value is the position.
// clang-format off
#define KEYWREN_MENUBAR_WINDOW_ITEMS(X) \
  X(ConfigurationsWindowConfigurationList, "Window", "Configurations", "Window Configuration List") \
  X(ConfigurationsNewConfiguration, "Window", "Configurations", "New Configuration...") \
  X(ConfigurationsUpdateActiveConfiguration, "Window", "Configurations", "Update Active Configuration") \
  X(ConfigurationsAutoUpdateActiveConfiguration, "Window", "Configurations", "Auto-Update Active Configuration") \
  X(ArrangeTile, "Window", "Arrange", "Tile") \
  X(ArrangeTileHorizontal, "Window", "Arrange", "Tile Horizontal") \
  X(ArrangeTileVertical, "Window", "Arrange", "Tile Vertical") \
  X(ArrangeCascade, "Window", "Arrange", "Cascade") \
  X(HideAllFloatingWindows, "Window", "Hide All Floating Windows") \
  X(CloseWindow, "Window", "Close Window") \
  X(Mix, "Window", "Mix") \
  X(Edit, "Window", "Edit") \
  X(SketchToFront, "Window", "Sketch to Front") \
  X(MIDIEditor, "Window", "MIDI Editor") \
  X(ScoreEditor, "Window", "Score Editor") \
  X(MIDIEventList, "Window", "MIDI Event List") \
  X(MIDIEditorsBringToFront, "Window", "MIDI Editors", "Bring to Front") \
  X(MIDIEditorsSendToBack, "Window", "MIDI Editors", "Send to Back") \
  X(MIDIKeyboard, "Window", "MIDI Keyboard") \
  X(ClipList, "Window", "Clip List") \
  X(ClipEffects, "Window", "Clip Effects") \
  X(ARAPluginsRXSpectralEditor, "Window", "ARA Plugins", "RX Spectral Editor") \
  X(Splice, "Window", "Splice") \
  X(Learn, "Window", "Learn") \
  X(SoundFlow, "Window", "SoundFlow") \
  X(TaskManager, "Window", "Task Manager") \
  X(NewWorkspaceDefault, "Window", "New Workspace", "Default") \
  X(NewWorkspaceSoundbase, "Window", "New Workspace", "Soundbase") \
  X(NewWorkspaceTrackPresets, "Window", "New Workspace", "Track Presets") \
  X(WorkspacesBringToFront, "Window", "Workspaces", "Bring to Front") \
  X(WorkspacesSendToBack, "Window", "Workspaces", "Send to Back") \
  X(WorkspacesCloseAllWorkspaces, "Window", "Workspaces", "Close All Workspaces") \
  X(Relink, "Window", "Workspaces", "Relink") \
  X(Transport, "Window", "Transport") \
  X(BigCounter, "Window", "Big Counter") \
  X(Automation, "Window", "Automation") \
  X(MemoryLocations, "Window", "Memory Locations") \
  X(MachineTrackArming, "Window", "Machine Track Arming") \
  X(VideoUniverse, "Window", "Video Universe") \
  X(Video, "Window", "Video") \
  X(ColorPalette, "Window", "Color Palette") \
  X(UICustomization, "Window", "UI Customization") \
  X(MetadataInspector, "Window", "Metadata Inspector") \
  X(UndoHistory, "Window", "Undo History") \
  X(Transcript, "Window", "Transcript") \
  X(ProToolsSearch, "Window", "Pro Tools Search") \
  X(Renderer, "Window", "Renderer") \
  X(TrimAndDownmix, "Window", "Trim and Downmix") \
  X(CollaborationProToolsProjects, "Window", "Collaboration", "Pro Tools Projects") \
  X(CollaborationFindTalent, "Window", "Collaboration", "Find Talent") \
  X(CollaborationMessages, "Window", "Collaboration", "Messages") \
  X(DiskUsage, "Window", "Disk Usage") \
  X(SystemUsage, "Window", "System Usage")
// clang-format on
namespace Window {
// 53 rows, with values 0 to 52. Names do not always carry their submenu: Relink sits under
// Workspaces like WorkspacesBringToFront, yet has no prefix, because the name and the title path
// are independent parts of the row.
enum class Item : std::uint8_t { KEYWREN_MENUBAR_WINDOW_ITEMS(KEYWREN_MENUBAR_ENUMERATOR) };
// Pinned at 53 below; SystemUsage is 52.
inline constexpr std::size_t kItemCount = 0 KEYWREN_MENUBAR_WINDOW_ITEMS(KEYWREN_MENUBAR_PLUS_ONE);
// Mix and Edit are items of this menu. As Window::Item enumerators they stay distinct from the
// Edit namespace.
extern const ::keywren::action::EnumDesc Item_desc;
std::string_view tag_name(Item item) noexcept;  // declared name; empty outside the enum
}  // namespace Window

// The nine menus in the tag order of the menu_bar union, each with its list.
#define KEYWREN_MENUBAR_MENUS(M)            \
  M(File, KEYWREN_MENUBAR_FILE_ITEMS)       \
  M(Edit, KEYWREN_MENUBAR_EDIT_ITEMS)       \
  M(View, KEYWREN_MENUBAR_VIEW_ITEMS)       \
  M(Track, KEYWREN_MENUBAR_TRACK_ITEMS)     \
  M(Clip, KEYWREN_MENUBAR_CLIP_ITEMS)       \
  M(Event, KEYWREN_MENUBAR_EVENT_ITEMS)     \
  M(Options, KEYWREN_MENUBAR_OPTIONS_ITEMS) \
  M(Setup, KEYWREN_MENUBAR_SETUP_ITEMS)     \
  M(Window, KEYWREN_MENUBAR_WINDOW_ITEMS)

// Turns each menu row into +menu::kItemCount. The qualification reaches each menu namespace's own
// count rather than the namespace-level kItemCount defined just below.
#define KEYWREN_MENUBAR_COUNT_MENU(menu, items) +menu::kItemCount
// PLUS_ONE over the nine menu rows gives 9.
inline constexpr std::size_t kMenuCount = 0 KEYWREN_MENUBAR_MENUS(KEYWREN_MENUBAR_PLUS_ONE);
// Sums the nine counts: 30 + 98 + 116 + 72 + 30 + 32 + 41 + 20 + 53 = 492. Inside a menu
// namespace, the name kItemCount still refers to that menu's own count.
inline constexpr std::size_t kItemCount = 0 KEYWREN_MENUBAR_MENUS(KEYWREN_MENUBAR_COUNT_MENU);
#undef KEYWREN_MENUBAR_COUNT_MENU

// The menu bar as the DAW shows it.
static_assert(File::kItemCount == 30 && Edit::kItemCount == 98 && View::kItemCount == 116 && Track::kItemCount == 72 &&
              Clip::kItemCount == 30 && Event::kItemCount == 32 && Options::kItemCount == 41 &&
              Setup::kItemCount == 20 && Window::kItemCount == 53);
// Checked apart from the per-menu assertion. A row moved from File to Edit keeps this total at 492
// but leaves File at 29 and Edit at 99, which the per-menu assertion rejects.
static_assert(kItemCount == 492);

}  // namespace keywren::protools::menus::menubar

#undef KEYWREN_MENUBAR_ENUMERATOR
