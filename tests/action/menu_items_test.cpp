// The menu-bar and popup item enums: whole tables walked name -> value -> name.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "action/menubar_items.hpp"
#include "action/popup_items.hpp"

namespace {

using keywren::action::enum_name;
using keywren::action::enum_value;
using keywren::action::EnumDesc;
namespace mb = keywren::protools::menus::menubar;
namespace pp = keywren::protools::menus::menus;

// One row per item enum: its descriptor, expected type name and count, and the first and last
// option names, which pin both ends of the declared order.
struct ItemEnum {
  const EnumDesc* desc;
  std::string_view type_name;
  std::size_t count;
  std::string_view first;
  std::string_view last;
};

// Menu-bar counts come from each enum's kItemCount, so they sum to mb::kItemCount below.
const ItemEnum kMenuBar[] = {
    // clang-format off
    {&mb::File::Item_desc, "protools.menus.menubar.File.Item", mb::File::kItemCount, "New", "SignIn"},
    {&mb::Edit::Item_desc, "protools.menus.menubar.Edit.Item", mb::Edit::kItemCount, "CanTUndo", "FadesFadeToEnd"},
    {&mb::View::Item_desc, "protools.menus.menubar.View.Item", mb::View::kItemCount, "MixWindowViewsMicPreamps", "MainCounterSamples"},
    {&mb::Track::Item_desc, "protools.menus.menubar.Track.Item", mb::Track::kItemCount, "New", "CreateClickTrack"},
    {&mb::Clip::Item_desc, "protools.menus.menubar.Clip.Item", mb::Clip::kItemCount, "EditLockUnlock", "RemovePitchShift"},
    {&mb::Event::Item_desc, "protools.menus.menubar.Event.Item", mb::Event::kItemCount, "TimeOperationsTimeOperationsWindow", "RetrospectiveRecord"},
    {&mb::Options::Item_desc, "protools.menus.menubar.Options.Item", mb::Options::kItemCount, "DestructiveRecord", "LowLatencyMonitoring"},
    {&mb::Setup::Item_desc, "protools.menus.menubar.Setup.Item", mb::Setup::kItemCount, "Hardware", "Preferences"},
    {&mb::Window::Item_desc, "protools.menus.menubar.Window.Item", mb::Window::kItemCount, "ConfigurationsWindowConfigurationList", "SystemUsage"},
    // clang-format on
};

// Popup enums have no count constant here, so their sizes are written as literals.
const ItemEnum kPopups[] = {
    // clang-format off
    {&pp::TrackList::Item_desc, "protools.menus.menus.TrackList.Item", 32, "ShowAllTracks", "SortByVoice"},
    {&pp::GroupList::Item_desc, "protools.menus.menus.GroupList.Item", 8, "NewGroup", "DisplayAllGroups"},
    {&pp::ClipList::Item_desc, "protools.menus.menus.ClipList.Item", 48, "SelectParentInSessionBrowser", "SortDescending"},
    {&pp::ClipFilter::Item_desc, "protools.menus.menus.ClipFilter.Item", 8, "Audio", "IncludeSubsequentlyAddedClips"},
    {&pp::TrackName::Item_desc, "protools.menus.menus.TrackName.Item", 20, "Hide", "GlobalRendererManagement"},
    {&pp::NudgeValue::Item_desc, "protools.menus.menus.NudgeValue.Item", 13, "OneSecond", "FollowMainTimeScale"},
    // clang-format on
};

// Every option: value is its position, name and value convert both ways, names unique,
// plain ASCII identifiers beginning with a capital letter.
void check_whole_enum(const ItemEnum& e) {
  SCOPED_TRACE(std::string(e.type_name));
  const EnumDesc& d = *e.desc;
  EXPECT_EQ(d.name, e.type_name);
  // Every item enum is 8 bits unsigned; because values equal positions, no enum can hold more than
  // 256 options.
  EXPECT_EQ(d.bits, 8);
  EXPECT_FALSE(d.is_signed);
  // ASSERT stops this enum's checks on a size mismatch, so the position checks below never run
  // against a wrongly sized table.
  ASSERT_EQ(d.values.size(), e.count);
  EXPECT_EQ(d.values.front().name, e.first);
  EXPECT_EQ(d.values.back().name, e.last);
  std::set<std::string_view> names;
  for (std::size_t i = 0; i < d.values.size(); ++i) {
    const auto& v = d.values[i];
    SCOPED_TRACE(std::string(v.name));
    // Values are dense from 0 in declared order, so inserting or reordering an option renumbers
    // every option after it.
    EXPECT_EQ(v.value, static_cast<std::int64_t>(i));
    EXPECT_EQ(enum_value(d, v.name), v.value);
    EXPECT_EQ(enum_name(d, v.value), v.name);
    EXPECT_TRUE(names.insert(v.name).second) << "duplicate name";
    ASSERT_FALSE(v.name.empty());
    // The char is cast to unsigned char because passing a negative char to isupper or isalnum is
    // undefined.
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(v.name.front())));
    for (char c : v.name) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;
  }
  // One past the last value and -1 both name nothing: enum_name returns an empty text outside the
  // table.
  EXPECT_EQ(enum_name(d, static_cast<std::int64_t>(e.count)), "");
  EXPECT_EQ(enum_name(d, -1), "");
}

TEST(MenuItems, EveryMenuBarEnumRoundTripsAndHoldsEveryListedItem) {
  std::size_t total = 0;
  for (const auto& e : kMenuBar) {
    check_whole_enum(e);
    total += e.desc->values.size();
    // With at most 116 options the values run from 0 to 115, all below 128.
    EXPECT_LE(e.desc->values.size(), 116u);  // every value fits 7 bits
  }
  // The nine menu-bar enums together must hold exactly mb::kItemCount options, so the shared count
  // tracks every per-menu table.
  EXPECT_EQ(total, mb::kItemCount);
}

TEST(MenuItems, EveryPopupEnumRoundTrips) {
  for (const auto& e : kPopups) check_whole_enum(e);
}

// Spot checks tie enumerators to the descriptor tables; TrackName has 20 options (0 to 19), so
// tag_name of 20 is empty.
TEST(MenuItems, EnumeratorsMatchTheirDescribedValues) {
  EXPECT_EQ(mb::File::tag_name(mb::File::Item::SignIn), "SignIn");
  EXPECT_EQ(static_cast<int>(mb::Edit::Item::SpaceClips), 50);
  EXPECT_EQ(mb::Edit::tag_name(mb::Edit::Item::TrimToSelection), "TrimToSelection");
  EXPECT_EQ(static_cast<int>(mb::View::Item::MainCounterSamples), 115);
  EXPECT_EQ(mb::Window::tag_name(mb::Window::Item::Relink), "Relink");
  EXPECT_EQ(static_cast<int>(mb::Window::Item::Relink), 32);
  // Item{0} builds the scoped enum directly from its underlying value, naming the first ClipList
  // option.
  EXPECT_EQ(pp::ClipList::tag_name(pp::ClipList::Item{0}), "SelectParentInSessionBrowser");
  EXPECT_EQ(static_cast<int>(pp::NudgeValue::Item::OneFrame), 2);
  EXPECT_EQ(static_cast<int>(pp::TrackList::Item::SortByName), 27);
  EXPECT_EQ(pp::TrackName::tag_name(static_cast<pp::TrackName::Item>(20)), "");
}

// A name shared by several enums is a separate option of each, with its own value.
TEST(MenuItems, SharedNamesTakeTheValueOfTheirOwnEnum) {
  // An empty value means enum_value must find nothing for that name in that one descriptor.
  struct Case {
    const EnumDesc* desc;
    std::string_view name;
    std::optional<std::int64_t> value;
  };
  const Case cases[] = {
      {&mb::File::Item_desc, "New", 0},
      {&mb::Track::Item_desc, "New", 0},
      {&mb::Edit::Item_desc, "Duplicate", 47},
      {&mb::Track::Item_desc, "Duplicate", 2},
      {&mb::Track::Item_desc, "Group", 1},
      {&mb::Clip::Item_desc, "Group", 10},
      {&mb::Track::Item_desc, "ARAPluginsMelodyne", 47},
      {&mb::Clip::Item_desc, "ARAPluginsMelodyne", 24},
      {&mb::Track::Item_desc, "ARAPluginsRXSpectralEditor", 48},
      {&mb::Clip::Item_desc, "ARAPluginsRXSpectralEditor", 25},
      {&mb::Window::Item_desc, "ARAPluginsRXSpectralEditor", 21},
      {&mb::Edit::Item_desc, "Clear", 6},
      {&pp::ClipList::Item_desc, "Clear", 1},
      {&pp::TrackList::Item_desc, "RestorePreviouslyShownTracks", 4},
      {&pp::GroupList::Item_desc, "RestorePreviouslyShownTracks", 4},
      {&pp::TrackList::Item_desc, "SortByName", 27},
      {&pp::ClipList::Item_desc, "SortByName", 31},
      {&pp::ClipList::Item_desc, "Rename", 2},
      {&pp::TrackName::Item_desc, "Rename", 11},
      {&pp::ClipList::Item_desc, "BatchRename", 3},
      {&pp::TrackName::Item_desc, "BatchRename", 12},
      {&pp::ClipList::Item_desc, "SortByClipType", 30},
      // Names that only another enum has, and near spellings, name nothing.
      {&mb::File::Item_desc, "Cut", std::nullopt},
      {&mb::Edit::Item_desc, "ScrollToTrack", std::nullopt},
      {&mb::Track::Item_desc, "ScrollToTrack", 63},
      {&pp::TrackList::Item_desc, "SortByClipType", std::nullopt},
      {&mb::Edit::Item_desc, "CanTUndo", 0},
      {&mb::Edit::Item_desc, "cantundo", std::nullopt},
      {&mb::Edit::Item_desc, "CantUndo", std::nullopt},
      {&mb::Edit::Item_desc, "CANTUNDO", std::nullopt},
      {&pp::NudgeValue::Item_desc, "oneFrame", std::nullopt},
      {&pp::NudgeValue::Item_desc, "OneFrame ", std::nullopt},
      {&pp::NudgeValue::Item_desc, "", std::nullopt},
  };
  // Each lookup searches only the given descriptor, byte for byte, so a name shared by several
  // enums yields each enum's own value.
  for (const auto& c : cases) EXPECT_EQ(enum_value(*c.desc, c.name), c.value) << c.desc->name << " " << c.name;
}

}  // namespace
