// Apps: names both ways, the text form, display names and bundle identifiers.
#include <gtest/gtest.h>

#include <string>

#include "action/apps.hpp"

namespace {

using keywren::App;
using keywren::Error;

// One expected row per App, in enumerator order; the row's index must equal the enumerator's
// value.
struct AppRow {
  App app;
  std::string_view name;
  std::string_view display;
  std::string_view bundle_new;  // also the only one
  std::string_view bundle_old;  // empty: no older version
};

const AppRow kApps[] = {
    {App::Protools, "Protools", "Pro Tools", "com.avid.ProTools", ""},
    {App::Reaper, "Reaper", "Soundminer Reaper Extension", "com.cockos.reaper", ""},
    {App::Soundminer, "Soundminer", "Soundminer", "com.soundminer.v7", "com.soundminer.v6"},
    {App::Rx, "Rx", "iZotope RX 11", "com.izotope.RX11", "com.izotope.RX10"},
    {App::Loomtag, "Loomtag", "Loomtag", "com.thornfield.loomtag", ""},
    {App::Matchbox, "Matchbox", "Matchbox", "com.thecargocult.matchbox", ""},
    {App::Envy, "Envy", "Envy", "com.thecargocult.envyeditor", ""},
    {App::Spectralayers, "Spectralayers", "SpectraLayers", "com.Steinberg.SpectraLayers13",
     "com.Steinberg.SpectraLayers12"},
    {App::None, "None", "    No DAW    ", "", ""},
};

// Holds the id that the bundle lookup last passed to the installed check, so the test sees which
// id was asked about.
std::string g_asked;
bool installed_yes(const char* id) {
  g_asked = id;
  return true;
}
bool installed_no(const char* id) {
  g_asked = id;
  return false;
}

TEST(Apps, EveryAppConvertsBothWaysAndHasItsTexts) {
  ASSERT_EQ(keywren::App_desc.values.size(), std::size(kApps));
  for (std::size_t i = 0; i < std::size(kApps); ++i) {
    const AppRow& r = kApps[i];
    SCOPED_TRACE(std::string(r.name));
    EXPECT_EQ(static_cast<std::size_t>(r.app), i);
    EXPECT_EQ(keywren::App_desc.values[i].name, r.name);
    EXPECT_EQ(keywren::App_desc.values[i].value, static_cast<std::int64_t>(i));
    EXPECT_EQ(keywren::app_name(r.app), r.name);
    EXPECT_EQ(keywren::app_from_name(r.name), r.app);
    EXPECT_EQ(keywren::app_display_name(r.app), r.display);

    // Cleared for each app, so an app that never asks leaves it empty.
    g_asked.clear();
    EXPECT_EQ(keywren::app_bundle_id(r.app, installed_yes), r.bundle_new);
    // When the check says not installed, the lookup gives the older id if there is one, else the
    // only id.
    const std::string_view old_or_only = r.bundle_old.empty() ? r.bundle_new : r.bundle_old;
    EXPECT_EQ(keywren::app_bundle_id(r.app, installed_no), old_or_only);
    // Only apps with two versions ask, and they ask about the newer one.
    EXPECT_EQ(g_asked, r.bundle_old.empty() ? "" : std::string(r.bundle_new));
    // The returned view must be followed by a zero byte, so its data can be passed on as a C
    // string.
    const std::string_view id = keywren::app_bundle_id(r.app, installed_no);
    EXPECT_EQ(id.data()[id.size()], '\0');
  }
  // 9 is one past None, the last value, so it has no display name and no bundle id.
  EXPECT_EQ(keywren::app_display_name(static_cast<App>(9)), "");
  EXPECT_EQ(keywren::app_bundle_id(static_cast<App>(9), installed_yes), "");
}

TEST(Apps, TextFormTakesNamesThenValues) {
  struct Case {
    std::string_view text;
    std::optional<App> app;
  };
  // Exact names match first, with their case; after that, decimal values 0 to 8, with an optional
  // '+'. "9" and "16" name no App, "256" does not fit 8 bits, and fractions, "-0", "-1" and empty
  // text fail with InvalidEnumTag.
  const Case cases[] = {
      // clang-format off
      {"Protools", App::Protools}, {"0", App::Protools},   {"8", App::None},
      {"4", App::Loomtag},         {"+4", App::Loomtag},   {"None", App::None},
      {"ProTools", {}},            {"protools", {}},       {"9", {}},
      {"16", {}},                  {"1.0", {}},            {"-0", {}},
      {"", {}},                    {"-1", {}},             {"256", {}},
      // clang-format on
  };
  for (const auto& c : cases) {
    auto got = keywren::app_from_text(c.text);
    if (c.app) {
      EXPECT_EQ(got, *c.app) << c.text;
    } else {
      ASSERT_FALSE(got.has_value()) << c.text;
      EXPECT_EQ(got.error(), Error::InvalidEnumTag) << c.text;
    }
  }
}

}  // namespace
