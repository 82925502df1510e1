// The menu actions end to end: a socket EXEC to the running program, which presses on the
// simulated DAW it runs beside; the desktop's trace shows what was pressed.
#include <gtest/gtest.h>

#include <string>

#include "main/popup_titles.hpp"
#include "support/daemon_fixture.hpp"

namespace keywren::test {
namespace {

using event_tap::test::Daemon;

// Waits for a line of the trace that holds both parts; the bound only stops a hang.
bool traced(const Daemon& d, const std::string& a, const std::string& b) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < end) {
    std::istringstream lines(d.trace_text());
    for (std::string line; std::getline(lines, line);) {
      if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST(MenuThroughTheProgram, AMenuBarActionPressesTheItemOnTheDawsMenuBar) {
  Daemon d({.trace = true});
  ASSERT_TRUE(d.wait_for_socket());
  EXPECT_EQ(d.request("EXEC {\"protools\":{\"menu\":{\"menu_bar\":{\"edit\":{\"item\":\"Copy\"}}}}}\n"), "OK\n");
  EXPECT_TRUE(traced(d, "AXPress", "title=\"Copy\"")) << d.trace_text();
}

// The program's DAW spells the trim submenu "Trim"; the edit action's own spelling is "Trim Clip".
TEST(MenuThroughTheProgram, AnEditActionPressesTheTrimsUnderTheDawsSpellingOfTheSubmenu) {
  Daemon d({.trace = true});
  ASSERT_TRUE(d.wait_for_socket());
  EXPECT_EQ(d.request("EXEC {\"protools\":{\"edit\":{\"trim_to_selection\":{}}}}\n"), "OK\n");
  EXPECT_TRUE(traced(d, "AXPress", "title=\"To Selection\"")) << d.trace_text();
  EXPECT_TRUE(traced(d, "AXPress", "title=\"End to Fill Selection\"")) << d.trace_text();
}

TEST(MenuThroughTheProgram, ATrackListActionOpensThePopupAndSelectsTheItem) {
  Daemon d({.trace = true});
  ASSERT_TRUE(d.wait_for_socket());
  const auto item = protools::menus::menus::TrackList::Item::ShowAllTracks;
  const std::string title = main::popup_title_path(item).back();
  EXPECT_EQ(d.request("EXEC {\"protools\":{\"menu\":{\"track_list\":{\"item\":\"ShowAllTracks\"}}}}\n"), "OK\n");
  EXPECT_TRUE(traced(d, "AXShowMenu", "AXPopUpButton")) << d.trace_text();
  EXPECT_TRUE(traced(d, "AXPress", "title=\"" + title + "\"")) << d.trace_text();
  EXPECT_EQ(d.stderr_text(), "streamdeck: plugin source not found\n") << "the popup printed nothing";
}

}  // namespace
}  // namespace keywren::test
