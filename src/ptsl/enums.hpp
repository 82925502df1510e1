#pragma once
// The DAW's enumerations as its scripting service names them: the family name, "_" and the
// tag ("EMode_Slip"). Values are numbered from 0 in declared order, one byte each. The
// descriptor of each family lists the service names, so the typed reply reader and the
// request writer take names from one place.
#include <cstdint>
#include <string_view>

#include "action/enum_desc.hpp"

namespace keywren::ptsl {

// X(family, tag), in declared order.
// clang-format off
#define KEYWREN_PTSL_STCRATE(X, F)                                                                     \
  X(F, Unknown) X(F, Fps23976) X(F, Fps24) X(F, Fps25) X(F, Fps2997) X(F, Fps2997Drop) X(F, Fps30)     \
  X(F, Fps30Drop) X(F, Fps47952) X(F, Fps48) X(F, Fps50) X(F, Fps5994) X(F, Fps5994Drop) X(F, Fps60)   \
  X(F, Fps60Drop) X(F, Fps100) X(F, Fps11988) X(F, Fps11988Drop) X(F, Fps120) X(F, Fps120Drop)
// clang-format on
// clang-format off
#define KEYWREN_PTSL_TLTYPE(X, F)                                                                     \
  X(F, Unknown) X(F, Samples) X(F, Ticks) X(F, Frames) X(F, MinSecs) X(F, TimeCode) X(F, BarsBeats)   \
  X(F, FeetFrames) X(F, Seconds)
// clang-format on
// clang-format off
#define KEYWREN_PTSL_TOOPTIONS(X, F) \
  X(F, Unknown) X(F, BarsBeats) X(F, MinSecs) X(F, TimeCode) X(F, FeetFrames) X(F, Samples)
// clang-format on
#define KEYWREN_PTSL_TUVIDEO(X, F) X(F, Unknown) X(F, None) X(F, In) X(F, Out)
#define KEYWREN_PTSL_TBOOL(X, F) X(F, Unknown) X(F, None) X(F, False) X(F, True)
// clang-format off
#define KEYWREN_PTSL_ETOOL(X, F)                                                                     \
  X(F, Unknown) X(F, ZoomNormal) X(F, ZoomSingle) X(F, TrimStandard) X(F, TrimTce) X(F, TrimScrub)   \
  X(F, TrimLoop) X(F, Selector) X(F, GrabberTime) X(F, GrabberSeparation) X(F, GrabberObject)        \
  X(F, SmartTool) X(F, Scrubber) X(F, PencilFreeHand) X(F, PencilLine) X(F, PencilTriangle)          \
  X(F, PencilSquare) X(F, PencilRandom) X(F, PencilParabolic) X(F, PencilSCurve)
// clang-format on
// clang-format off
#define KEYWREN_PTSL_EMODE(X, F)                                                                   \
  X(F, Unknown) X(F, Shuffle) X(F, Slip) X(F, Spot) X(F, GridAbsolute) X(F, GridRelative)          \
  X(F, ShuffleSnapToGridAbsolute) X(F, SlipSnapToGridAbsolute) X(F, SpotSnapToGridAbsolute)        \
  X(F, ShuffleSnapToGridRelative) X(F, SlipSnapToGridRelative) X(F, SpotSnapToGridRelative)
// clang-format on
// clang-format off
#define KEYWREN_PTSL_ADOPTIONS(X, F) \
  X(F, Unknown) X(F, AllAutomation) X(F, PanAutomation) X(F, PlugInAutomation) X(F, ClipGain) X(F, ClipEffects)
// clang-format on
// Note the orders: TProperties has None last, MLReference BarBeat before Absolute.
#define KEYWREN_PTSL_TPROPERTIES(X, F) X(F, Unknown) X(F, Marker) X(F, Selection) X(F, None)
#define KEYWREN_PTSL_MLREFERENCE(X, F) X(F, Unknown) X(F, BarBeat) X(F, Absolute) X(F, FollowTrackTimebase)
#define KEYWREN_PTSL_MARKERLOCATION(X, F) X(F, Unknown) X(F, MainRuler) X(F, Track) X(F, NamedRuler)
// Families the program uses one tag of; no other tag is declared.
#define KEYWREN_PTSL_TLFILTER(X, F) X(F, All)
#define KEYWREN_PTSL_TASTATE(X, F) X(F, Set)
#define KEYWREN_PTSL_THEIGHT(X, F) X(F, Micro)
#define KEYWREN_PTSL_PSOPTIONS(X, F) X(F, RepeatToFillSelection)

// Every family once: X(family, list macro).
// clang-format off
#define KEYWREN_PTSL_FAMILIES(X)                                                               \
  X(STCRate, KEYWREN_PTSL_STCRATE) X(TLType, KEYWREN_PTSL_TLTYPE)                              \
  X(TOOptions, KEYWREN_PTSL_TOOPTIONS) X(TUVideo, KEYWREN_PTSL_TUVIDEO)                        \
  X(TBool, KEYWREN_PTSL_TBOOL) X(ETool, KEYWREN_PTSL_ETOOL) X(EMode, KEYWREN_PTSL_EMODE)       \
  X(ADOptions, KEYWREN_PTSL_ADOPTIONS) X(TProperties, KEYWREN_PTSL_TPROPERTIES)                \
  X(MLReference, KEYWREN_PTSL_MLREFERENCE) X(MarkerLocation, KEYWREN_PTSL_MARKERLOCATION)      \
  X(TLFilter, KEYWREN_PTSL_TLFILTER) X(TAState, KEYWREN_PTSL_TASTATE)                          \
  X(THeight, KEYWREN_PTSL_THEIGHT) X(PSOptions, KEYWREN_PTSL_PSOPTIONS)
// clang-format on

#define KEYWREN_PTSL_ENUMERATOR(F, tag) tag,
#define KEYWREN_PTSL_DECLARE_FAMILY(F, LIST)                                     \
  enum class F : std::uint8_t { LIST(KEYWREN_PTSL_ENUMERATOR, F) };              \
  extern const ::keywren::action::EnumDesc F##_desc;                             \
  /* "F_tag"; empty for a number that is no value of the family */               \
  inline std::string_view service_name(F v) noexcept {                           \
    return ::keywren::action::enum_name(F##_desc, static_cast<std::int64_t>(v)); \
  }
KEYWREN_PTSL_FAMILIES(KEYWREN_PTSL_DECLARE_FAMILY)
#undef KEYWREN_PTSL_DECLARE_FAMILY

// Every family's descriptor, in the order above (for tests and tools).
inline constexpr std::size_t kFamilyCount = 15;
const ::keywren::action::EnumDesc* const* all_families() noexcept;

}  // namespace keywren::ptsl
