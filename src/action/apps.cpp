/*
 * Maps each App value to its declared name, parses names or decimal text back to an App, and gives
 * each app a display name and a bundle identifier. kApps is generated from the same X-macro list
 * as the enum, so its order and values follow the enum. kInfo is a parallel table indexed by the
 * enum's value, and the static_assert keeps the two tables the same length. Name lookups go
 * through App_desc, while display names and bundle identifiers go through info().
 */
#include "action/apps.hpp"

#include "action/enum_text.hpp"

namespace keywren {
namespace {

// Each entry pairs the stringised enumerator with its numeric value, so "Rx" carries the value 3.
constexpr action::EnumValue kApps[] = {
#define KEYWREN_APP(name) {#name, static_cast<std::int64_t>(App::name)},
    KEYWREN_APPS(KEYWREN_APP)
#undef KEYWREN_APP
};

struct AppInfo {
  std::string_view display_name;
  // Literals, so NUL-terminated; kept with their lengths because matching compares them per entry.
  std::string_view bundle_id;  // the only one, or the newer one when `older` is set
  std::string_view older;      // used while the newer one is not installed
};

// Rows must stay in enum order, because row i is read for App value i (row 3 is Rx). None has an
// empty bundle_id and no older entry, so app_bundle_id gives "" for it.
constexpr AppInfo kInfo[] = {
    {"Pro Tools", "com.avid.ProTools"},
    {"Soundminer Reaper Extension", "com.cockos.reaper"},
    {"Soundminer", "com.soundminer.v7", "com.soundminer.v6"},
    {"iZotope RX 11", "com.izotope.RX11", "com.izotope.RX10"},
    {"Loomtag", "com.thornfield.loomtag"},
    {"Matchbox", "com.thecargocult.matchbox"},
    {"Envy", "com.thecargocult.envyeditor"},
    {"SpectraLayers", "com.Steinberg.SpectraLayers13", "com.Steinberg.SpectraLayers12"},
    {"    No DAW    ", ""},
};
static_assert(std::size(kInfo) == std::size(kApps), "one row of app facts per App value");

// A value past the table, such as one cast from a wider integer, gives null rather than a read
// past the end.
const AppInfo* info(App app) noexcept {
  const auto i = static_cast<std::size_t>(app);
  return i < std::size(kInfo) ? &kInfo[i] : nullptr;
}

}  // namespace

// Because of constinit this object is constant-initialised, so the static descriptor tables that
// point at it never see it unset.
constinit const action::EnumDesc App_desc{"App", kApps, 8, false};

std::string_view app_name(App app) noexcept { return action::enum_name(App_desc, static_cast<std::int64_t>(app)); }

std::optional<App> app_from_name(std::string_view name) noexcept {
  if (auto v = action::enum_value(App_desc, name)) return static_cast<App>(*v);
  return std::nullopt;
}

// Fails with InvalidEnumTag when the text matches neither a name nor a declared value.
Result<App> app_from_text(std::string_view text) noexcept {
  if (auto v = action::enum_from_text(App_desc, text)) return static_cast<App>(*v);
  return fail(Error::InvalidEnumTag);
}

std::string_view app_display_name(App app) noexcept {
  const AppInfo* i = info(app);
  return i ? i->display_name : std::string_view{};
}

std::string_view app_bundle_id(App app, AppInstalledFn installed) noexcept {
  const AppInfo* i = info(app);
  if (!i) return {};
  // The callback is consulted only for rows with an older identifier. For Soundminer, a null
  // callback, or one that reports "com.soundminer.v7" as absent, yields "com.soundminer.v6".
  // data() is passed as a C string, which relies on the literal's trailing zero byte.
  if (!i->older.empty() && !(installed && installed(i->bundle_id.data()))) return i->older;
  return i->bundle_id;
}

}  // namespace keywren
