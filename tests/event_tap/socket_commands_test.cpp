// What RUN and EXEC hand to the dispatcher: a control socket served inside the test process,
// over a real Unix socket, with a dispatcher of the test's own.
#include <gtest/gtest.h>

#include <array>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/arena.hpp"
#include "config/hotkey.hpp"
#include "event_tap/hooks.hpp"
#include "event_tap/process_state.hpp"
#include "event_tap/socket.hpp"
#include "support/daemon_fixture.hpp"

namespace keywren::event_tap::test {
namespace {

struct Ran {
  std::string text;  // the Macos action's `text`
  action::Macos macos;
  bool own_arena;  // not process_arena
};

std::mutex g_mu;
std::condition_variable g_cv;
std::vector<Ran> g_ran;

Error record(const action::Action& a, base::Arena& arena) noexcept {
  const auto* macos = std::get_if<action::Macos>(&a);
  std::lock_guard lock(g_mu);
  if (macos) g_ran.push_back(Ran{std::string(macos->text.view()), *macos, &arena != &base::process_arena()});
  g_cv.notify_all();
  return Error::None;
}

// Waits until `count` commands have been dispatched (bounded), and returns them.
std::vector<Ran> wait_for(std::size_t count) {
  std::unique_lock lock(g_mu);
  g_cv.wait_for(lock, std::chrono::seconds(60), [&] { return g_ran.size() >= count; });
  return g_ran;
}

template <std::size_t N>
action::Action macos_text(const char (&text)[N]) {
  return action::Action{action::Macos{.text = action::ZText{text}, .command = action::MacosCommand::quit}};
}

const action::Action kFirst = macos_text("first");
const action::Action kSecond = macos_text("second");
const action::Action kMarker = macos_text("marker");
const action::Action kTapStep = macos_text("tap step");
const config::TapItem kSteps[] = {config::TapItem{.name = action::ZText{"EQ3"}, .command = kTapStep}};

const config::Hotkey kList[] = {
    {.name = "Twice", .command = kFirst},
    {.name = "Twice", .command = kSecond},
    {.command = kSecond},  // unnamed
    {.name = "Tapper", .multitap = config::Multitap{kSteps}, .command = std::nullopt},
    {.name = "Idle"},
    {.name = "Marker", .command = kMarker},
};

class SocketCommands : public ::testing::Test {
 protected:
  // One server for the whole process: it listens until the process ends, and its folder goes
  // then.
  struct Folder {
    std::string path;
    ~Folder() {
      std::error_code ec;
      if (!path.empty()) fs::remove_all(path, ec);
    }
  };
  static void SetUpTestSuite() {
    static Folder folder;
    static std::string path = [] {
      std::string tmpl = (fs::temp_directory_path() / "kw-cmd-XXXXXX").string();
      if (!::mkdtemp(tmpl.data())) return std::string();
      folder.path = tmpl;
      if (!socket::start(tmpl)) return std::string();
      return tmpl + "/keywren.sock";
    }();
    socket_path_ = path;
  }
  void SetUp() override {
    ASSERT_FALSE(socket_path_.empty());
    set_dispatcher(record);
    ASSERT_EQ(set_active_hotkeys(kList), Error::None);
    std::lock_guard lock(g_mu);
    g_ran.clear();
  }
  void TearDown() override { set_dispatcher(nullptr); }

  static std::optional<std::string> ask(std::string_view bytes) { return request(socket_path_, bytes); }

  static std::string socket_path_;
};
std::string SocketCommands::socket_path_;

TEST_F(SocketCommands, RunTakesTheFirstEntryOfTheName) {
  EXPECT_EQ(ask("RUN Twice\n"), "OK\n");
  const auto ran = wait_for(1);
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_EQ(ran[0].text, "first");
}

TEST_F(SocketCommands, ListedAndRunnableAreTheNamedEntriesWithACommand) {
  EXPECT_EQ(ask("LIST\n"), "Twice\nTwice\nMarker\n");
  EXPECT_EQ(ask("RUN Tapper\n"), "OK\n");
  EXPECT_EQ(ask("RUN Idle\n"), "OK\n");
  EXPECT_EQ(ask("RUN Marker\n"), "OK\n");
  // Commands run on threads of their own, in no fixed order: give a stray one time to show.
  wait_for(1);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto ran = wait_for(1);
  ASSERT_EQ(ran.size(), 1u) << "the multi-tap entry and the entry without a command run nothing";
  EXPECT_EQ(ran[0].text, "marker");
}

TEST_F(SocketCommands, ExecRunsTheActionWithUnknownKeysSkipped) {
  EXPECT_EQ(ask(R"(EXEC {"macos":{"text":"hi","colour":{"deep":[1,{"x":null}]},"command":"quit","app":"Rx"}})"
                "\n"),
            "OK\n");
  const auto ran = wait_for(1);
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_EQ(ran[0].text, "hi");
  EXPECT_EQ(ran[0].macos.command, action::MacosCommand::quit);
  EXPECT_EQ(ran[0].macos.app, App::Rx);
  EXPECT_TRUE(ran[0].own_arena);
}

// Each EXEC reads its action into its command's own arena: thousands of requests with long
// texts, readable or not, leave the process arena as it was, and every command still sees its
// own text after the request buffer has been reused.
TEST_F(SocketCommands, NothingOfARequestStaysInTheProcessArena) {
  constexpr int kRequests = 2400;  // about 2 MB of readable texts: more than a chunk
  const std::string filler(1000, 'f');
  const std::size_t before = base::process_arena().mapped_bytes();
  std::set<std::string> sent;
  for (int i = 0; i < kRequests; ++i) {
    const std::string text = std::to_string(i) + filler;
    if (i % 4 != 3) {
      sent.insert(text);
      ASSERT_EQ(ask(R"(EXEC {"macos":{"text":")" + text +
                    R"(","command":"quit"}})"
                    "\n"),
                "OK\n");
    } else {
      ASSERT_EQ(ask(R"(EXEC {"macos":{"text":")" + text +
                    R"(","command":"no such"}})"
                    "\n"),
                "ERR parse\n");
    }
  }
  const auto ran = wait_for(sent.size());
  std::set<std::string> seen;
  for (const Ran& r : ran) seen.insert(r.text);
  EXPECT_EQ(seen, sent);
  EXPECT_EQ(base::process_arena().mapped_bytes(), before);
}

}  // namespace
}  // namespace keywren::event_tap::test
