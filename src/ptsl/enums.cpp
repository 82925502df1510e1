/*
 * Expands the family list once to build, for each family, a table pairing each service name such
 * as "EMode_Slip" with its enumerator's value, plus a descriptor over that table. It expands the
 * list a second time to collect the descriptors' addresses in list order.
 */
#include "ptsl/enums.hpp"

namespace keywren::ptsl {

#define KEYWREN_PTSL_VALUE(F, tag) ::keywren::action::EnumValue{#F "_" #tag, static_cast<std::int64_t>(F::tag)},
#define KEYWREN_PTSL_DEFINE_FAMILY(F, LIST)                                            \
  namespace {                                                                          \
  constexpr ::keywren::action::EnumValue F##_values[] = {LIST(KEYWREN_PTSL_VALUE, F)}; \
  }                                                                                    \
  constinit const ::keywren::action::EnumDesc F##_desc{#F, F##_values, 8, false, true};
KEYWREN_PTSL_FAMILIES(KEYWREN_PTSL_DEFINE_FAMILY)
#undef KEYWREN_PTSL_DEFINE_FAMILY
#undef KEYWREN_PTSL_VALUE

const ::keywren::action::EnumDesc* const* all_families() noexcept {
#define KEYWREN_PTSL_ADDRESS(F, LIST) &F##_desc,
  static constexpr const ::keywren::action::EnumDesc* kAll[] = {KEYWREN_PTSL_FAMILIES(KEYWREN_PTSL_ADDRESS)};
#undef KEYWREN_PTSL_ADDRESS
  // Breaks the build when the family list and kFamilyCount disagree.
  static_assert(sizeof(kAll) / sizeof(kAll[0]) == kFamilyCount);
  return kAll;
}

}  // namespace keywren::ptsl
