// Selection adjustments read from either notation are checked before anything is sent: a
// value that is not a number, is infinite, or would move an edge by more than a day ends the
// action with InvalidNumber, and the DAW sees nothing.
#include <string>
#include <vector>

#include "action/json/action_json.hpp"
#include "action/zon/read.hpp"
#include "action/zon/zon.hpp"
#include "daw_actions_fixture.hpp"
#include "main/protools_actions.hpp"

namespace keywren::test {
namespace {

const action::Edit& edit_of(const action::Action& a) { return std::get<action::Edit>(std::get<action::Protools>(a)); }

class NumberGuards : public DawActions {
 protected:
  // Runs the edit action and checks that nothing reached the DAW or the desktop.
  void expect_refused(const action::Action& a, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(captured([&] { return main::run_edit(edit_of(a), arena); }), Error::InvalidNumber);
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(sim::performed().empty());
    EXPECT_TRUE(sim::posted().empty());
    EXPECT_TRUE(lines.empty());
  }
};

// The JSON forms: numbers as numbers, and the texts a number may be written as.
TEST_F(NumberGuards, AdjustmentsReadFromJson) {
  const std::vector<std::string> values = {R"("nan")", R"("NaN")", R"("inf")", R"("-inf")", "1e30", "-1e30"};
  const std::vector<std::string> records = {
      R"({"protools":{"edit":{"between_markers":{"command":"Trim","adjust_selection":)",
      R"({"protools":{"edit":{"between_markers":{"command":"Clear","adjust_selection":)",
      R"({"protools":{"edit":{"crossfade":{"adjust_selection":)",
  };
  for (const auto& record : records) {
    for (const auto& value : values) {
      const std::string text = record + value + "}}}}";
      base::Arena read_arena;
      auto a = action::read_action_json(text, read_arena, {});
      ASSERT_TRUE(a) << text << ": " << error_name(a.error());
      SetUp();
      expect_refused(*a, text);
    }
  }
}

TEST_F(NumberGuards, AdjustmentsReadFromZon) {
  const std::vector<std::string> values = {"nan", "inf", "-inf", "1e30", "-1e30"};
  const std::vector<std::string> records = {
      ".{ .protools = .{ .edit = .{ .between_markers = .{ .command = .Paste, .adjust_selection = ",
      ".{ .protools = .{ .edit = .{ .between_markers = .{ .command = .Clear, .adjust_selection = ",
      ".{ .protools = .{ .edit = .{ .crossfade = .{ .adjust_selection = ",
  };
  for (const auto& record : records) {
    for (const auto& value : values) {
      const std::string text = record + value + " } } } }";
      base::Arena read_arena;
      auto node = zon::parse(text, read_arena);
      ASSERT_TRUE(node) << text;
      auto a = zon::read_action(zon::Reader{read_arena}, *node);
      ASSERT_TRUE(a) << text << ": " << error_name(a.error());
      SetUp();
      expect_refused(*a, text);
    }
  }
}

// A day at 24 fps is the bound; Clear moves its edges by twice the adjustment at once.
TEST_F(NumberGuards, TheBoundIsADayOfFramesPerMove) {
  using action::BetweenMarkersCommand;
  expect_refused(action::Protools{action::Edit{action::Crossfade{.adjust_selection = 2073601}}},
                 "crossfade past a day");
  SetUp();
  expect_refused(action::Protools{action::Edit{
                     action::BetweenMarkers{.adjust_selection = 1036801, .command = BetweenMarkersCommand::Clear}}},
                 "Clear past half a day");

  SetUp();
  EXPECT_EQ(captured([&] {
              return main::run_edit(action::Crossfade{.adjust_selection = 2073600, .fade_automation = false}, arena);
            }),
            Error::None);
  EXPECT_FALSE(sent().empty());
  SetUp();
  EXPECT_EQ(captured([&] {
              return main::run_edit(
                  action::BetweenMarkers{.adjust_selection = 1036801, .command = BetweenMarkersCommand::Trim}, arena);
            }),
            Error::None);
  EXPECT_FALSE(sent().empty());
}

}  // namespace
}  // namespace keywren::test
