#pragma once
// The items of the nine DAW menu-bar menus: the names users write as the `item` of a
// menu-bar action. Each menu is its own enum; a name shared by two menus (New, Group,
// Duplicate, ...) is a separate option in each. Values are positions, so each fits 7 bits.
// Each list below is the one place its names live: the enum and its descriptor both expand it.
#include <cstdint>
#include <string_view>

#include "action/enum_desc.hpp"

#define KEYWREN_ENUMERATOR(name) name,

namespace keywren::protools::menus::menubar {

// Items of the "File" menu, in menu order; the value is the position.
#define KEYWREN_MENUBAR_FILE_ITEMS(X) \
  X(New) \
  X(OpenSession) \
  X(OpenProject) \
  X(OpenSketch) \
  X(Dashboard) \
  X(CloseSession) \
  X(SaveSession) \
  X(SaveSessionAs) \
  X(SaveSessionCopyIn) \
  X(SaveAsTemplate) \
  X(RevertSessionToSaved) \
  X(StartCollaboration) \
  X(SendToSibelius) \
  X(BounceMix) \
  X(ImportSessionData) \
  X(ImportAudio) \
  X(ImportMIDI) \
  X(ImportVideo) \
  X(ImportClipGroups) \
  X(ImportVENUEChannelNamesAsTrackNames) \
  X(ExportSelectedTracksAsNewAAFOMF) \
  X(ExportSelectedTracksAsNewSession) \
  X(ExportSelectedTracksAsNewMediaComposerCompatibleSession) \
  X(ExportMIDI) \
  X(ExportSibelius) \
  X(ExportSessionInfoAsText) \
  X(GetInfo) \
  X(ScoreSetup) \
  X(PrintScore) \
  X(SignIn)
namespace File {
enum class Item : std::uint8_t { KEYWREN_MENUBAR_FILE_ITEMS(KEYWREN_ENUMERATOR) };
extern const ::keywren::action::EnumDesc Item_desc;
std::string_view tag_name(Item item) noexcept;  // declared name; empty outside the enum
}  // namespace File

// Items of the "Edit" menu, in menu order; the value is the position.
#define KEYWREN_MENUBAR_EDIT_ITEMS(X) \
  X(CanTUndo) \
  X(CanTRedo) \
  X(RestoreLastSelection) \
  X(Cut) \
  X(Copy) \
  X(Paste) \
  X(Clear) \
  X(CutSpecialClipGain) \
  X(CutSpecialClipEffects) \
  X(CutSpecialAllAutomation) \
  X(CutSpecialPanAutomation) \
  X(CutSpecialPluginAutomation) \
  X(CopySpecialClipGain) \
  X(CopySpecialClipEffects) \
  X(CopySpecialAllAutomation) \
  X(CopySpecialPanAutomation) \
  X(CopySpecialPluginAutomation) \
  X(CopySpecialAudioAsMIDI) \
  X(PasteSpecialMergeMIDI) \
  X(PasteSpecialMergeMarkers) \
  X(PasteSpecialRepeatToFillSelection) \
  X(PasteSpecialToCurrentAutomationType) \
  X(ClearSpecialClipGain) \
  X(ClearSpecialClipEffects) \
  X(ClearSpecialAllAutomation) \
  X(ClearSpecialPanAutomation) \
  X(ClearSpecialPluginAutomation) \
  X(SelectAll) \
  X(SelectionChangeTimelineToMatchEdit) \
  X(SelectionChangeEditToMatchTimeline) \
  X(SelectionPlayEdit) \
  X(SelectionPlayTimeline) \
  X(SelectionMoveEditLeft) \
  X(SelectionMoveEditRight) \
  X(SelectionHalveEdit) \
  X(SelectionDoubleEdit) \
  X(SelectionDuplicateAndExtendEdit) \
  X(SelectionExtendEditUp) \
  X(SelectionExtendEditDown) \
  X(SelectionExtendEditUpToMembers) \
  X(SelectionExtendEditDownToMembers) \
  X(SelectionRemoveEditFromTop) \
  X(SelectionRemoveEditFromBottom) \
  X(SelectionMoveEditSelectionToMarkerLaneAbove) \
  X(SelectionMoveEditSelectionToMarkerLaneBelow) \
  X(SelectionExtendEditSelectionToMarkerLaneAbove) \
  X(SelectionExtendEditSelectionToMarkerLaneBelow) \
  X(Duplicate) \
  X(Repeat) \
  X(Shift) \
  X(SpaceClips) \
  X(InsertSilence) \
  X(SnapToNext) \
  X(SnapToPrevious) \
  X(TrimToSelection) \
  X(TrimStartToInsertion) \
  X(TrimEndToInsertion) \
  X(TrimStartToFillSelection) \
  X(TrimEndToFillSelection) \
  X(TrimToFillSelection) \
  X(TrimToFileStart) \
  X(TrimToFileEnd) \
  X(TrimToFileBoundaries) \
  X(SeparateAtSelection) \
  X(SeparateOnGrid) \
  X(SeparateAtTransients) \
  X(HealSeparation) \
  X(Consolidate) \
  X(Mute) \
  X(CopySelectionToTargetPlaylist) \
  X(CopySelectionToNewPlaylist) \
  X(CopySelectionToDuplicateOfMainPlaylist) \
  X(MoveSelectionToTargetPlaylist) \
  X(MoveSelectionToNewPlaylist) \
  X(MoveSelectionToDuplicateOfMainPlaylist) \
  X(StripSilence) \
  X(TCEEditToTimelineSelection) \
  X(AutomationCopyToSend) \
  X(AutomationThin) \
  X(AutomationThinAll) \
  X(AutomationConvertVolumeAutomationToClipGain) \
  X(AutomationConvertClipGainToVolumeAutomation) \
  X(AutomationCoalesceVolumeAutomationToClipGain) \
  X(AutomationCoalesceClipGainToVolumeAutomation) \
  X(AutomationWriteToCurrent) \
  X(AutomationWriteToAllEnabled) \
  X(AutomationTrimToCurrent) \
  X(AutomationTrimToAllEnabled) \
  X(AutomationGlideToCurrent) \
  X(AutomationGlideToAllEnabled) \
  X(AutomationGlidePanOnly) \
  X(AutomationDuplicateDolbyAtmosPluginAutomationToPanAutomation) \
  X(AutomationDuplicatePanAutomationToDolbyAtmosPluginAutomation) \
  X(AutomationCoalescePanGuideAutomation) \
  X(FadesCreate) \
  X(FadesDelete) \
  X(FadesFadeToStart) \
  X(FadesFadeToEnd)
namespace Edit {
enum class Item : std::uint8_t { KEYWREN_MENUBAR_EDIT_ITEMS(KEYWREN_ENUMERATOR) };
extern const ::keywren::action::EnumDesc Item_desc;
std::string_view tag_name(Item item) noexcept;  // declared name; empty outside the enum
}  // namespace Edit

// Items of the "View" menu, in menu order; the value is the position.
#define KEYWREN_MENUBAR_VIEW_ITEMS(X) \
  X(MixWindowViewsMicPreamps) \
  X(MixWindowViewsInstruments) \
  X(MixWindowViewsHEAT) \
  X(MixWindowViewsInsertsAE) \
  X(MixWindowViewsInsertsFJ) \
  X(MixWindowViewsSendsAE) \
  X(MixWindowViewsSendsFJ) \
  X(MixWindowViewsEQCurve) \
  X(MixWindowViewsIO) \
  X(MixWindowViewsObject) \
  X(MixWindowViewsMetersAndFaders) \
  X(MixWindowViewsDelayCompensation) \
  X(MixWindowViewsTrackColor) \
  X(MixWindowViewsComments) \
  X(MixWindowViewsAll) \
  X(MixWindowViewsMinimal) \
  X(NarrowMix) \
  X(EditWindowViewsComments) \
  X(EditWindowViewsMicPreamps) \
  X(EditWindowViewsInstruments) \
  X(EditWindowViewsInsertsAE) \
  X(EditWindowViewsInsertsFJ) \
  X(EditWindowViewsSendsAE) \
  X(EditWindowViewsSendsFJ) \
  X(EditWindowViewsIO) \
  X(EditWindowViewsObject) \
  X(EditWindowViewsRealTimeProperties) \
  X(EditWindowViewsTrackColor) \
  X(EditWindowViewsMarkerControls) \
  X(EditWindowViewsAll) \
  X(EditWindowViewsMinimal) \
  X(EditWindowViewsPinnedTracks) \
  X(RulersBarsBeats) \
  X(RulersMinSecs) \
  X(RulersTimecode) \
  X(RulersTimecode2) \
  X(RulersFeetFrames) \
  X(RulersSamples) \
  X(RulersTempo) \
  X(RulersTempoEditor) \
  X(RulersMeter) \
  X(RulersKeySignature) \
  X(RulersKeySignatureStaff) \
  X(RulersChordSymbols) \
  X(RulersMarkers) \
  X(RulersMarkers2) \
  X(RulersMarkers3) \
  X(RulersMarkers4) \
  X(RulersMarkers5) \
  X(RulersAllMarkerRulers) \
  X(RulersAll) \
  X(RulersMinimal) \
  X(MarkerDisplaysTrackLane) \
  X(MarkerDisplaysRulerLines) \
  X(MarkerDisplaysFolderLines) \
  X(MarkerDisplaysRulerLaneColor) \
  X(MarkerDisplaysTrackLaneColor) \
  X(OtherDisplaysUniverse) \
  X(OtherDisplaysTrackList) \
  X(OtherDisplaysClipList) \
  X(OtherDisplaysMIDIInputDisplay) \
  X(OtherDisplaysLowerDock) \
  X(OtherDisplaysMIDIEditor) \
  X(OtherDisplaysClipEffects) \
  X(ClipSyncPoint) \
  X(ClipProcessingState) \
  X(ClipName) \
  X(ClipChannelName) \
  X(ClipSceneAndTake) \
  X(ClipRating) \
  X(ClipOverlapShadows) \
  X(ClipTransparency) \
  X(ClipOverwriteIndicator) \
  X(ClipCopyMoveIndicators) \
  X(ClipClipGainLine) \
  X(ClipClipGainInfo) \
  X(ClipClipEffectsStatus) \
  X(ClipARANoteOverlay) \
  X(ClipCurrentTime) \
  X(ClipOriginalTimeStamp) \
  X(ClipUserTimeStamp) \
  X(ClipNoTime) \
  X(ClipDisplayOnAllChannels) \
  X(WaveformsPeak) \
  X(WaveformsPower) \
  X(WaveformsRectified) \
  X(WaveformsOutlines) \
  X(WaveformsOverlappedCrossfades) \
  X(AutomationTrimPlaylist) \
  X(AutomationCompositePlaylist) \
  X(ExpandedSendsAll) \
  X(ExpandedSendsNone) \
  X(ExpandedSendsSendA) \
  X(ExpandedSendsSendB) \
  X(ExpandedSendsSendC) \
  X(ExpandedSendsSendD) \
  X(ExpandedSendsSendE) \
  X(ExpandedSendsSendF) \
  X(ExpandedSendsSendG) \
  X(ExpandedSendsSendH) \
  X(ExpandedSendsSendI) \
  X(ExpandedSendsSendJ) \
  X(TrackNumber) \
  X(TrackTranscriptionLane) \
  X(DroppedVideoFrameIndicator) \
  X(TransportCounters) \
  X(TransportMIDIControls) \
  X(TransportSynchronization) \
  X(TransportAbletonLink) \
  X(TransportOutputMeters) \
  X(TransportExpanded) \
  X(MainCounterBarsBeats) \
  X(MainCounterMinSecs) \
  X(MainCounterTimecode) \
  X(MainCounterFeetFrames) \
  X(MainCounterSamples)
namespace View {
enum class Item : std::uint8_t { KEYWREN_MENUBAR_VIEW_ITEMS(KEYWREN_ENUMERATOR) };
extern const ::keywren::action::EnumDesc Item_desc;
std::string_view tag_name(Item item) noexcept;  // declared name; empty outside the enum
}  // namespace View

// Items of the "Track" menu, in menu order; the value is the position.
#define KEYWREN_MENUBAR_TRACK_ITEMS(X) \
  X(New) \
  X(Group) \
  X(Duplicate) \
  X(SplitIntoMono) \
  X(MakeInactive) \
  X(MoveToNewFolder) \
  X(ConvertAuxToRoutingFolder) \
  X(ChangeTrackWidthMono) \
  X(ChangeTrackWidthStereo) \
  X(ChangeTrackWidthLCR) \
  X(ChangeTrackWidthQuad) \
  X(ChangeTrackWidthLCRS) \
  X(ChangeTrackWidth50) \
  X(ChangeTrackWidth51) \
  X(ChangeTrackWidth60) \
  X(ChangeTrackWidth61) \
  X(ChangeTrackWidth70SDDS) \
  X(ChangeTrackWidth71SDDS) \
  X(ChangeTrackWidth70) \
  X(ChangeTrackWidth71) \
  X(ChangeTrackWidth702) \
  X(ChangeTrackWidth712) \
  X(ChangeTrackWidth1stOrderAmbisonics) \
  X(ChangeTrackWidth2ndOrderAmbisonics) \
  X(ChangeTrackWidth3rdOrderAmbisonics) \
  X(ChangeTrackWidth4thOrderAmbisonics) \
  X(ChangeTrackWidth5thOrderAmbisonics) \
  X(ChangeTrackWidth6thOrderAmbisonics) \
  X(ChangeTrackWidth7thOrderAmbisonics) \
  X(ChangeTrackWidth502) \
  X(ChangeTrackWidth512) \
  X(ChangeTrackWidth504) \
  X(ChangeTrackWidth514) \
  X(ChangeTrackWidth704) \
  X(ChangeTrackWidth714) \
  X(ChangeTrackWidth706) \
  X(ChangeTrackWidth716) \
  X(ChangeTrackWidth904) \
  X(ChangeTrackWidth914) \
  X(ChangeTrackWidth906) \
  X(ChangeTrackWidth916) \
  X(ChangeTrackWidthShowHide) \
  X(Delete) \
  X(Freeze) \
  X(Commit) \
  X(Bounce) \
  X(ExtractMIDIToNewTrack) \
  X(ARAPluginsMelodyne) \
  X(ARAPluginsRXSpectralEditor) \
  X(SaveTrackPreset) \
  X(BypassInsertsAll) \
  X(BypassInsertsInsertsAE) \
  X(BypassInsertsInsertsFJ) \
  X(BypassInsertsEQ) \
  X(BypassInsertsDynamics) \
  X(BypassInsertsReverb) \
  X(BypassInsertsDelay) \
  X(BypassInsertsModulation) \
  X(MuteSendsAll) \
  X(MuteSendsSendsAE) \
  X(MuteSendsSendsFJ) \
  X(WriteMIDIRealTimeProperties) \
  X(SetRecordTracksToInputOnly) \
  X(ScrollToTrack) \
  X(ClearAllClipIndicators) \
  X(CoalesceVCAControllerAutomation) \
  X(CoalesceTrimAutomation) \
  X(ClearTrimAutomation) \
  X(DesignateAsTargetPlaylist) \
  X(ShowTargetPlaylist) \
  X(ToggleRecentPlaylist) \
  X(CreateClickTrack)
namespace Track {
enum class Item : std::uint8_t { KEYWREN_MENUBAR_TRACK_ITEMS(KEYWREN_ENUMERATOR) };
extern const ::keywren::action::EnumDesc Item_desc;
std::string_view tag_name(Item item) noexcept;  // declared name; empty outside the enum
}  // namespace Track

// Items of the "Clip" menu, in menu order; the value is the position.
#define KEYWREN_MENUBAR_CLIP_ITEMS(X) \
  X(EditLockUnlock) \
  X(TimeLockUnlock) \
  X(SendToBack) \
  X(BringToFront) \
  X(RatingNone) \
  X(Rating1) \
  X(Rating2) \
  X(Rating3) \
  X(Rating4) \
  X(Rating5) \
  X(Group) \
  X(Ungroup) \
  X(UngroupAll) \
  X(Regroup) \
  X(Loop) \
  X(Unloop) \
  X(Capture) \
  X(Rename) \
  X(IdentifySyncPoint) \
  X(QuantizeToGrid) \
  X(ClipGainBypass) \
  X(ClipGainRender) \
  X(ClipEffectsBypass) \
  X(ClipEffectsRender) \
  X(ARAPluginsMelodyne) \
  X(ARAPluginsRXSpectralEditor) \
  X(ElasticProperties) \
  X(ConformToTempo) \
  X(RemoveWarp) \
  X(RemovePitchShift)
namespace Clip {
enum class Item : std::uint8_t { KEYWREN_MENUBAR_CLIP_ITEMS(KEYWREN_ENUMERATOR) };
extern const ::keywren::action::EnumDesc Item_desc;
std::string_view tag_name(Item item) noexcept;  // declared name; empty outside the enum
}  // namespace Clip

// Items of the "Event" menu, in menu order; the value is the position.
#define KEYWREN_MENUBAR_EVENT_ITEMS(X) \
  X(TimeOperationsTimeOperationsWindow) \
  X(TimeOperationsChangeMeter) \
  X(TimeOperationsInsertTime) \
  X(TimeOperationsCutTime) \
  X(TimeOperationsMoveSongStart) \
  X(TempoOperationsTempoOperationsWindow) \
  X(TempoOperationsConstant) \
  X(TempoOperationsLinear) \
  X(TempoOperationsParabolic) \
  X(TempoOperationsSCurve) \
  X(TempoOperationsScale) \
  X(TempoOperationsStretch) \
  X(MIDIOperationsMIDIOperationsWindow) \
  X(MIDIOperationsQuantize) \
  X(MIDIOperationsChangeVelocity) \
  X(MIDIOperationsChangeDuration) \
  X(MIDIOperationsTranspose) \
  X(MIDIOperationsSelectSplitNotes) \
  X(MIDIOperationsInputQuantize) \
  X(MIDIOperationsStepInput) \
  X(MIDIOperationsRestorePerformance) \
  X(MIDIOperationsFlattenPerformance) \
  X(MIDITrackOffsets) \
  X(MIDIRealTimeProperties) \
  X(RemoveDuplicateNotes) \
  X(AddKeyChange) \
  X(ExtractChordsFromSelection) \
  X(BeatDetective) \
  X(IdentifyBeat) \
  X(RenumberBars) \
  X(AllMIDINotesOff) \
  X(RetrospectiveRecord)
namespace Event {
enum class Item : std::uint8_t { KEYWREN_MENUBAR_EVENT_ITEMS(KEYWREN_ENUMERATOR) };
extern const ::keywren::action::EnumDesc Item_desc;
std::string_view tag_name(Item item) noexcept;  // declared name; empty outside the enum
}  // namespace Event

// Items of the "Options" menu, in menu order; the value is the position.
#define KEYWREN_MENUBAR_OPTIONS_ITEMS(X) \
  X(DestructiveRecord) \
  X(LoopRecord) \
  X(QuickPunch) \
  X(TrackPunch) \
  X(DestructivePunch) \
  X(PrepareDPETracks) \
  X(TransportOnline) \
  X(VideoTrackOnline) \
  X(PrePostRoll) \
  X(LoopPlayback) \
  X(DynamicTransport) \
  X(EditWindowScrollingNoScrolling) \
  X(EditWindowScrollingAfterPlayback) \
  X(EditWindowScrollingPage) \
  X(EditWindowScrollingContinuous) \
  X(EditWindowScrollingCenterPlayhead) \
  X(LinkTimelineAndEditSelection) \
  X(LinkTrackAndEditSelection) \
  X(InsertionFollowsPlayback) \
  X(TabToTransient) \
  X(MirroredMIDIEditing) \
  X(AutomationFollowsEdit) \
  X(MarkersFollowEdit) \
  X(MarkerTargetFollowsFirstSelectedTrack) \
  X(LayeredEditing) \
  X(Click) \
  X(MIDIThru) \
  X(AutoSpotClips) \
  X(PreFaderMetering) \
  X(SoloModeSIPSoloInPlace) \
  X(SoloModeAFLAfterFaderListen) \
  X(SoloModePFLPreFaderListen) \
  X(SoloModeLatch) \
  X(SoloModeXORCancelsPreviousSolo) \
  X(SoloModeMomentary) \
  X(EditToolModeKeyboardLock) \
  X(CalibrationMode) \
  X(DelayCompensation) \
  X(MIDILiveMode) \
  X(ActivateHEAT) \
  X(LowLatencyMonitoring)
namespace Options {
enum class Item : std::uint8_t { KEYWREN_MENUBAR_OPTIONS_ITEMS(KEYWREN_ENUMERATOR) };
extern const ::keywren::action::EnumDesc Item_desc;
std::string_view tag_name(Item item) noexcept;  // declared name; empty outside the enum
}  // namespace Options

// Items of the "Setup" menu, in menu order; the value is the position.
#define KEYWREN_MENUBAR_SETUP_ITEMS(X) \
  X(Hardware) \
  X(PlaybackEngine) \
  X(DiskAllocation) \
  X(Peripherals) \
  X(IO) \
  X(MachineTrackArmingProfiles) \
  X(VideoSyncOffset) \
  X(TimecodeOverlaySettings) \
  X(Session) \
  X(CurrentFeetFramesPosition) \
  X(CurrentTimecodePosition) \
  X(ExternalTimecodeOffset) \
  X(TranscriptionSettings) \
  X(MIDIMIDIStudio) \
  X(MIDIMIDIBeatClock) \
  X(MIDIMIDIInputFilter) \
  X(MIDIMIDIInputDevices) \
  X(ClickCountoff) \
  X(KeyboardShortcuts) \
  X(Preferences)
namespace Setup {
enum class Item : std::uint8_t { KEYWREN_MENUBAR_SETUP_ITEMS(KEYWREN_ENUMERATOR) };
extern const ::keywren::action::EnumDesc Item_desc;
std::string_view tag_name(Item item) noexcept;  // declared name; empty outside the enum
}  // namespace Setup

// Items of the "Window" menu, in menu order; the value is the position.
#define KEYWREN_MENUBAR_WINDOW_ITEMS(X) \
  X(ConfigurationsWindowConfigurationList) \
  X(ConfigurationsNewConfiguration) \
  X(ConfigurationsUpdateActiveConfiguration) \
  X(ConfigurationsAutoUpdateActiveConfiguration) \
  X(ArrangeTile) \
  X(ArrangeTileHorizontal) \
  X(ArrangeTileVertical) \
  X(ArrangeCascade) \
  X(HideAllFloatingWindows) \
  X(CloseWindow) \
  X(Mix) \
  X(Edit) \
  X(SketchToFront) \
  X(MIDIEditor) \
  X(ScoreEditor) \
  X(MIDIEventList) \
  X(MIDIEditorsBringToFront) \
  X(MIDIEditorsSendToBack) \
  X(MIDIKeyboard) \
  X(ClipList) \
  X(ClipEffects) \
  X(ARAPluginsRXSpectralEditor) \
  X(Splice) \
  X(Learn) \
  X(SoundFlow) \
  X(TaskManager) \
  X(NewWorkspaceDefault) \
  X(NewWorkspaceSoundbase) \
  X(NewWorkspaceTrackPresets) \
  X(WorkspacesBringToFront) \
  X(WorkspacesSendToBack) \
  X(WorkspacesCloseAllWorkspaces) \
  X(Relink) \
  X(Transport) \
  X(BigCounter) \
  X(Automation) \
  X(MemoryLocations) \
  X(MachineTrackArming) \
  X(VideoUniverse) \
  X(Video) \
  X(ColorPalette) \
  X(UICustomization) \
  X(MetadataInspector) \
  X(UndoHistory) \
  X(Transcript) \
  X(ProToolsSearch) \
  X(Renderer) \
  X(TrimAndDownmix) \
  X(CollaborationProToolsProjects) \
  X(CollaborationFindTalent) \
  X(CollaborationMessages) \
  X(DiskUsage) \
  X(SystemUsage)
namespace Window {
enum class Item : std::uint8_t { KEYWREN_MENUBAR_WINDOW_ITEMS(KEYWREN_ENUMERATOR) };
extern const ::keywren::action::EnumDesc Item_desc;
std::string_view tag_name(Item item) noexcept;  // declared name; empty outside the enum
}  // namespace Window

}  // namespace keywren::protools::menus::menubar

#undef KEYWREN_ENUMERATOR
