// Descriptors of the DAW request and reply records: the request writer and the typed reply
// reader walk these, so field names and order come from the structs themselves.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#include "action/describe.hpp"
#include "ptsl/records.hpp"

namespace keywren::action::describe {

// Maps each family's enum type to its descriptor from enums.cpp, so a field of enum type is
// described with the family's service names. The request writer and the reply reader then convert
// between values and names such as "EMode_Slip". These explicit specializations come before the
// KEYWREN_DESCRIBE_RECORD uses below, because a specialization declared after the variable
// template's first use with that type makes the program ill-formed.
#define KEYWREN_PTSL_ENUM_FOR(F, LIST) \
  template <>                          \
  inline constexpr const EnumDesc* enum_desc_for<::keywren::ptsl::F> = &::keywren::ptsl::F##_desc;
// Expanded over KEYWREN_PTSL_FAMILIES, the same list that declares the enums and defines their
// descriptors. Each of the 15 families therefore gets exactly one mapping, and a family added to
// that list is mapped here with no further edit.
KEYWREN_PTSL_FAMILIES(KEYWREN_PTSL_ENUM_FOR)
#undef KEYWREN_PTSL_ENUM_FOR

#define KEYWREN_PTSL_USING(R) using ::keywren::ptsl::R;
KEYWREN_PTSL_RECORDS(KEYWREN_PTSL_USING)
#undef KEYWREN_PTSL_USING

#define F(R, m) KEYWREN_FIELD(R, m, Default)

// Leaves first.
KEYWREN_DESCRIBE_RECORD(TimelineSelection, "ptsl.TimelineSelection", F(TimelineSelection, play_start_marker_time),
                        F(TimelineSelection, in_time), F(TimelineSelection, out_time),
                        F(TimelineSelection, pre_roll_start_time), F(TimelineSelection, post_roll_stop_time),
                        F(TimelineSelection, pre_roll_enabled), F(TimelineSelection, post_roll_enabled))
KEYWREN_DESCRIBE_RECORD(FadesFromPresetReply, "ptsl.FadesFromPresetReply", F(FadesFromPresetReply, fade_preset_name))
KEYWREN_DESCRIBE_RECORD(SessionTimecodeRate, "ptsl.SessionTimecodeRate", F(SessionTimecodeRate, current_setting),
                        F(SessionTimecodeRate, possible_settings))
KEYWREN_DESCRIBE_RECORD(EditModeSetting, "ptsl.EditModeSetting", F(EditModeSetting, current_setting),
                        F(EditModeSetting, possible_settings))
KEYWREN_DESCRIBE_RECORD(EditToolSetting, "ptsl.EditToolSetting", F(EditToolSetting, current_setting),
                        F(EditToolSetting, possible_settings))
KEYWREN_DESCRIBE_RECORD(SessionPath, "ptsl.SessionPath", F(SessionPath, path), F(SessionPath, is_online),
                        F(SessionPath, file_id))
KEYWREN_DESCRIBE_RECORD(SessionPathReply, "ptsl.SessionPathReply",
                        KEYWREN_FIELD(SessionPathReply, session_path, Required))
KEYWREN_DESCRIBE_RECORD(TrackHeightReply, "ptsl.TrackHeightReply", F(TrackHeightReply, success_count))
KEYWREN_DESCRIBE_RECORD(GeneralProperties, "ptsl.GeneralProperties", F(GeneralProperties, zoom_settings),
                        F(GeneralProperties, pre_post_roll_times), F(GeneralProperties, track_visibility),
                        F(GeneralProperties, track_heights), F(GeneralProperties, group_enables),
                        F(GeneralProperties, window_configuration), F(GeneralProperties, window_configuration_index),
                        F(GeneralProperties, window_configuration_name), F(GeneralProperties, venue_snapshot_index),
                        F(GeneralProperties, venue_snapshot_name))
KEYWREN_DESCRIBE_RECORD(MemoryLocationReply, "ptsl.MemoryLocationReply", F(MemoryLocationReply, number),
                        F(MemoryLocationReply, name), F(MemoryLocationReply, start_time),
                        F(MemoryLocationReply, end_time), F(MemoryLocationReply, time_properties),
                        F(MemoryLocationReply, reference), F(MemoryLocationReply, general_properties),
                        F(MemoryLocationReply, comments), F(MemoryLocationReply, color_index),
                        F(MemoryLocationReply, location), F(MemoryLocationReply, track_name))
KEYWREN_DESCRIBE_RECORD(SetTimelineSelection, "ptsl.SetTimelineSelection",
                        F(SetTimelineSelection, play_start_marker_time), F(SetTimelineSelection, in_time),
                        F(SetTimelineSelection, out_time), F(SetTimelineSelection, pre_roll_start_time),
                        F(SetTimelineSelection, post_roll_stop_time), F(SetTimelineSelection, pre_roll_enabled),
                        F(SetTimelineSelection, post_roll_enabled), F(SetTimelineSelection, update_video_to),
                        F(SetTimelineSelection, propagate_to_satellites), F(SetTimelineSelection, location_type))
KEYWREN_DESCRIBE_RECORD(GetTimelineSelection, "ptsl.GetTimelineSelection", F(GetTimelineSelection, time_scale),
                        F(GetTimelineSelection, location_type))
KEYWREN_DESCRIBE_RECORD(SetEditTool, "ptsl.SetEditTool", F(SetEditTool, edit_tool))
KEYWREN_DESCRIBE_RECORD(SetEditMode, "ptsl.SetEditMode", F(SetEditMode, edit_mode))
KEYWREN_DESCRIBE_RECORD(SetTrackState, "ptsl.SetTrackState", F(SetTrackState, track_names), F(SetTrackState, track_ids),
                        F(SetTrackState, enabled))
KEYWREN_DESCRIBE_RECORD(AutomationData, "ptsl.AutomationData", F(AutomationData, automation_data_option))
KEYWREN_DESCRIBE_RECORD(FadesFromPreset, "ptsl.FadesFromPreset", F(FadesFromPreset, fade_preset_name),
                        F(FadesFromPreset, auto_adjust_bounds))
KEYWREN_DESCRIBE_RECORD(SaveSessionAs, "ptsl.SaveSessionAs", F(SaveSessionAs, session_name),
                        F(SaveSessionAs, session_location))
KEYWREN_DESCRIBE_RECORD(PasteSpecial, "ptsl.PasteSpecial", F(PasteSpecial, paste_special_option))
KEYWREN_DESCRIBE_RECORD(GoToMemoryLocation, "ptsl.GoToMemoryLocation", F(GoToMemoryLocation, number))
KEYWREN_DESCRIBE_RECORD(SetTrackHeight, "ptsl.SetTrackHeight", F(SetTrackHeight, track_names),
                        F(SetTrackHeight, track_ids), F(SetTrackHeight, height))
KEYWREN_DESCRIBE_RECORD(MemoryLocation, "ptsl.MemoryLocation", F(MemoryLocation, number), F(MemoryLocation, name),
                        F(MemoryLocation, start_time), F(MemoryLocation, end_time), F(MemoryLocation, time_properties),
                        F(MemoryLocation, reference), F(MemoryLocation, general_properties),
                        F(MemoryLocation, comments), F(MemoryLocation, color_index), F(MemoryLocation, location),
                        F(MemoryLocation, track_name))
#undef F

}  // namespace keywren::action::describe

namespace keywren::ptsl {

// Defines each specialization declared in records.hpp as a reference to the describe layer's
// type_v object. type_v is a namespace-scope variable with static storage, so the reference stays
// valid for the whole program. Code that includes only records.hpp can reach a record's descriptor
// without seeing the describe macros or the enum mapping above.
#define KEYWREN_PTSL_DEFINE_RECORD_TYPE(R)            \
  template <>                                         \
  const action::TypeDesc& record_type<R>() noexcept { \
    return ::keywren::action::describe::type_v<R>;    \
  }
// The same KEYWREN_PTSL_RECORDS list drives the declarations in records.hpp and these definitions,
// so the two always cover the same records. A record added to the list is described only through a
// KEYWREN_DESCRIBE_RECORD entry above. That entry should follow the leaves-first order used for
// GeneralProperties before MemoryLocation and SessionPath before SessionPathReply.
KEYWREN_PTSL_RECORDS(KEYWREN_PTSL_DEFINE_RECORD_TYPE)
#undef KEYWREN_PTSL_DEFINE_RECORD_TYPE

}  // namespace keywren::ptsl
