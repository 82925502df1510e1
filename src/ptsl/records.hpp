#pragma once
// Request and reply records of the DAW commands the program sends. Members are declared in
// the order they are written; an absent optional member is left out of the request, and a
// reply member the DAW leaves out (or gives as null) stays absent. Texts and lists are views:
// requests point at the caller's data, replies at copies in the caller's arena.
//
// Each request record names its command (`kCommand`) and, where the command's reply is read,
// its reply record (`Reply`). `record_type<R>()` is the descriptor the request writer and the
// typed reply reader walk.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "action/descriptor.hpp"
#include "ptsl/enums.hpp"

namespace keywren::ptsl {

// Command ids, named after what the program uses them for.
namespace cmd {
inline constexpr std::int32_t kListTracks = 3;
inline constexpr std::int32_t kFadesFromPreset = 7;
inline constexpr std::int32_t kVersionUpFirstStep = 18;
inline constexpr std::int32_t kSaveSessionAs = 19;
inline constexpr std::int32_t kCopy = 21;
inline constexpr std::int32_t kClear = 23;
inline constexpr std::int32_t kAutomationData = 26;
inline constexpr std::int32_t kPasteSpecial = 27;
inline constexpr std::int32_t kSessionTimecodeRate = 38;
inline constexpr std::int32_t kSessionPath = 43;
inline constexpr std::int32_t kSetMemoryLocation = 68;
inline constexpr std::int32_t kListMemoryLocations = 69;
inline constexpr std::int32_t kGetEditMode = 74;
inline constexpr std::int32_t kSetEditMode = 75;
inline constexpr std::int32_t kGetEditTool = 76;
inline constexpr std::int32_t kSetEditTool = 77;
inline constexpr std::int32_t kSetTimelineSelection = 81;
inline constexpr std::int32_t kGetTimelineSelection = 82;
inline constexpr std::int32_t kGoToMemoryLocation = 84;
inline constexpr std::int32_t kSetTrackState = 86;
inline constexpr std::int32_t kSetTrackHeight = 160;
}  // namespace cmd

// Fixed request texts of the commands whose replies are scanned raw.
inline constexpr std::string_view kListAllTracksRequest =
    R"({"track_filter_list":[{"filter":"TLFilter_All","is_inverted":false}],"pagination_request":{"limit":0,"offset":0}})";
inline constexpr std::string_view kSelectionInSamplesRequest = R"({"location_type":"TLType_Samples"})";
inline constexpr std::string_view kEmptyRequest = "{}";

// ------------------------------------------------------------ replies

// Command 82.
struct TimelineSelection {
  std::optional<std::string_view> play_start_marker_time;
  std::optional<std::string_view> in_time;
  std::optional<std::string_view> out_time;
  std::optional<std::string_view> pre_roll_start_time;
  std::optional<std::string_view> post_roll_stop_time;
  std::optional<bool> pre_roll_enabled;
  std::optional<bool> post_roll_enabled;
};

// Command 7.
struct FadesFromPresetReply {
  std::optional<std::string_view> fade_preset_name;
};

// Command 38.
struct SessionTimecodeRate {
  std::optional<STCRate> current_setting;
  std::optional<std::span<const STCRate>> possible_settings;
};

// Command 74.
struct EditModeSetting {
  std::optional<EMode> current_setting;
  std::optional<std::span<const EMode>> possible_settings;
};

// Command 76.
struct EditToolSetting {
  std::optional<ETool> current_setting;
  std::optional<std::span<const ETool>> possible_settings;
};

// Command 43: the session file. `session_path` must be in the reply (MissingField otherwise).
struct SessionPath {
  std::optional<std::string_view> path;
  std::optional<bool> is_online;
  std::optional<std::string_view> file_id;
};
struct SessionPathReply {
  SessionPath session_path;
};

// Command 160.
struct TrackHeightReply {
  std::optional<std::int32_t> success_count;
};

// Command 68, both ways.
struct GeneralProperties {
  std::optional<bool> zoom_settings;
  std::optional<bool> pre_post_roll_times;
  std::optional<bool> track_visibility;
  std::optional<bool> track_heights;
  std::optional<bool> group_enables;
  std::optional<bool> window_configuration;
  std::optional<std::int32_t> window_configuration_index;
  std::optional<std::string_view> window_configuration_name;
  std::optional<std::int32_t> venue_snapshot_index;
  std::optional<std::string_view> venue_snapshot_name;
};

// The reply of command 68: the request's members, `number` signed.
struct MemoryLocationReply {
  std::optional<std::int32_t> number;
  std::optional<std::string_view> name;
  std::optional<std::string_view> start_time;
  std::optional<std::string_view> end_time;
  std::optional<TProperties> time_properties;
  std::optional<MLReference> reference;
  std::optional<GeneralProperties> general_properties;
  std::optional<std::string_view> comments;
  std::optional<std::int32_t> color_index;
  std::optional<MarkerLocation> location;
  std::optional<std::string_view> track_name;
};

// ------------------------------------------------------------ requests

// Command 81.
struct SetTimelineSelection {
  static constexpr std::int32_t kCommand = cmd::kSetTimelineSelection;
  std::optional<std::string_view> play_start_marker_time;
  std::optional<std::string_view> in_time;
  std::optional<std::string_view> out_time;
  std::optional<std::string_view> pre_roll_start_time;
  std::optional<std::string_view> post_roll_stop_time;
  std::optional<TBool> pre_roll_enabled;
  std::optional<TBool> post_roll_enabled;
  std::optional<TUVideo> update_video_to;
  std::optional<TBool> propagate_to_satellites;
  TLType location_type = TLType::Unknown;
};

// Command 82.
struct GetTimelineSelection {
  static constexpr std::int32_t kCommand = cmd::kGetTimelineSelection;
  using Reply = TimelineSelection;
  std::optional<TOOptions> time_scale;
  TLType location_type = TLType::Unknown;
};

// Command 77; without a tool the request is "{}".
struct SetEditTool {
  static constexpr std::int32_t kCommand = cmd::kSetEditTool;
  std::optional<ETool> edit_tool;
};

// Command 75; without a mode the request is "{}".
struct SetEditMode {
  static constexpr std::int32_t kCommand = cmd::kSetEditMode;
  std::optional<EMode> edit_mode;
};

// Command 86.
struct SetTrackState {
  static constexpr std::int32_t kCommand = cmd::kSetTrackState;
  std::optional<std::span<const std::string_view>> track_names;
  std::optional<std::span<const std::string_view>> track_ids;
  std::optional<bool> enabled;
};

// Command 26.
struct AutomationData {
  static constexpr std::int32_t kCommand = cmd::kAutomationData;
  ADOptions automation_data_option = ADOptions::Unknown;
};

// Command 7; the preset name is written also when empty.
struct FadesFromPreset {
  static constexpr std::int32_t kCommand = cmd::kFadesFromPreset;
  using Reply = FadesFromPresetReply;
  std::string_view fade_preset_name;
  bool auto_adjust_bounds = false;
};

// Command 19.
struct SaveSessionAs {
  static constexpr std::int32_t kCommand = cmd::kSaveSessionAs;
  std::string_view session_name;
  std::string_view session_location;
};

// Command 27.
struct PasteSpecial {
  static constexpr std::int32_t kCommand = cmd::kPasteSpecial;
  PSOptions paste_special_option = PSOptions::RepeatToFillSelection;
};

// Command 84.
struct GoToMemoryLocation {
  static constexpr std::int32_t kCommand = cmd::kGoToMemoryLocation;
  std::uint32_t number = 0;
};

// Command 160.
struct SetTrackHeight {
  static constexpr std::int32_t kCommand = cmd::kSetTrackHeight;
  using Reply = TrackHeightReply;
  std::optional<std::span<const std::string_view>> track_names;
  std::optional<std::span<const std::string_view>> track_ids;
  THeight height = THeight::Micro;
};

// Command 68.
struct MemoryLocation {
  static constexpr std::int32_t kCommand = cmd::kSetMemoryLocation;
  using Reply = MemoryLocationReply;
  std::optional<std::uint32_t> number;
  std::optional<std::string_view> name;
  std::optional<std::string_view> start_time;
  std::optional<std::string_view> end_time;
  std::optional<TProperties> time_properties;
  std::optional<MLReference> reference;
  std::optional<GeneralProperties> general_properties;
  std::optional<std::string_view> comments;
  std::optional<std::int32_t> color_index;
  std::optional<MarkerLocation> location;
  std::optional<std::string_view> track_name;
};

// Replies read without a request record of their own ("{}" requests): 38, 43, 74, 76.

// The descriptor of a record above.
template <class R>
const action::TypeDesc& record_type() noexcept;

// clang-format off
#define KEYWREN_PTSL_RECORDS(X)                                                                  \
  X(TimelineSelection) X(FadesFromPresetReply) X(SessionTimecodeRate) X(EditModeSetting)         \
  X(EditToolSetting) X(SessionPath) X(SessionPathReply) X(TrackHeightReply) X(GeneralProperties) X(MemoryLocationReply)             \
  X(SetTimelineSelection) X(GetTimelineSelection) X(SetEditTool) X(SetEditMode) X(SetTrackState) \
  X(AutomationData) X(FadesFromPreset) X(SaveSessionAs) X(PasteSpecial) X(GoToMemoryLocation)    \
  X(SetTrackHeight) X(MemoryLocation)
// clang-format on
#define KEYWREN_PTSL_DECLARE_RECORD_TYPE(R) \
  template <>                               \
  const action::TypeDesc& record_type<R>() noexcept;
KEYWREN_PTSL_RECORDS(KEYWREN_PTSL_DECLARE_RECORD_TYPE)
#undef KEYWREN_PTSL_DECLARE_RECORD_TYPE

}  // namespace keywren::ptsl
