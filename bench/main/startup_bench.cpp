// Start-up. The program runs as a subprocess in a temporary HOME (its "Library/Application
// Support" made); each benchmark starts it 20 times and reports the median, in ms.
//   BM_StartUpToSocket   start until a connect() to the control socket succeeds (polled every
//                        100 µs), then the process is killed: the goal figure
//   BM_StartUpToExit     the whole start-up without the Accessibility permission: the program
//                        runs every step up to the event tap, then ends by itself
//   BM_NoHome            the program without HOME: loading, static set-up and the simulated
//                        desktop, then it ends at the first start-up step
//   BM_SpawnTrue         /bin/true: what starting and waiting for any process costs here
// And in this process, the start-up steps that could weigh (ms):
//   BM_UcsTables         parsing the embedded category list and building the row tables, from
//                        memory the process has never used, as at start-up
//   BM_ImportConfig      the configuration import: no file (the usual first start), and the
//                        exported built-in list as config.zon and as config.json
//   BM_SimulatedDesktop  the program's desktop set-up (the DAW and its menu bar)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/arena.hpp"
#include "config/config_files.hpp"
#include "main/program/simulated_desktop.hpp"
#include "platform/sim/sim.hpp"
#include "ucs/tables.hpp"

extern char** environ;

namespace {

using namespace keywren;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kStarts = 20;
constexpr auto kSocketWait = std::chrono::seconds(30);

struct TempHome {
  fs::path home;
  TempHome() {
    std::string tmpl = (fs::temp_directory_path() / "keywren-startup-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    home = tmpl;
    fs::create_directories(home / "Library/Application Support");
  }
  ~TempHome() {
    std::error_code ec;
    fs::remove_all(home, ec);
  }
  fs::path socket() const { return home / "Library/Application Support/keywren/keywren.sock"; }
};

// The environment of this process without HOME and the desktop's settings, plus `extra`.
std::vector<std::string> environment(std::initializer_list<std::string> extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string_view v(*e);
    if (v.starts_with("HOME=") || v.starts_with("KEYWREN_SIM_")) continue;
    env.emplace_back(v);
  }
  env.insert(env.end(), extra);
  return env;
}

// Starts `program` with stdin and both outputs on /dev/null; -1 when it cannot start.
pid_t spawn(const char* program, std::vector<std::string> env) {
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string path = program;
  char* argv[] = {path.data(), nullptr};
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// The exit status, or -1 when the process did not exit normally.
int wait_exit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool connects(const fs::path& socket_path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string p = socket_path.string();
  if (p.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs `one` kStarts times; reports the median as the iteration's time and as counters.
template <class One>
void starts(benchmark::State& state, One one) {
  for (auto _ : state) {
    std::vector<double> ms;
    for (int i = 0; i < kStarts; ++i) {
      std::string error;
      const std::optional<double> t = one(error);
      if (!t) {
        state.SkipWithError(error.c_str());
        return;
      }
      ms.push_back(*t);
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    state.SetIterationTime(median / 1e3);
    state.counters["median_ms"] = median;
    state.counters["min_ms"] = ms.front();
    state.counters["max_ms"] = ms.back();
  }
}

void BM_StartUpToSocket(benchmark::State& state) {
  TempHome home;
  starts(state, [&](std::string& error) -> std::optional<double> {
    std::error_code ec;
    fs::remove(home.socket(), ec);  // so only this start's socket can answer
    const auto start = Clock::now();
    const pid_t pid = spawn(KEYWREN_PROGRAM, environment({"HOME=" + home.home.string()}));
    if (pid < 0) {
      error = "the program could not be started";
      return std::nullopt;
    }
    const timespec poll{0, 100'000};
    while (!connects(home.socket())) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        error = "the program ended before its socket listened (exit status " +
                std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
        return std::nullopt;
      }
      if (Clock::now() - start > kSocketWait) {
        ::kill(pid, SIGKILL);
        (void)wait_exit(pid);
        error = "no socket listened at " + home.socket().string() + " within 30 s";
        return std::nullopt;
      }
      ::nanosleep(&poll, nullptr);
    }
    const double ms = ms_since(start);
    ::kill(pid, SIGKILL);
    (void)wait_exit(pid);
    return ms;
  });
}
BENCHMARK(BM_StartUpToSocket)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StartUpToExit(benchmark::State& state) {
  TempHome home;
  starts(state, [&](std::string& error) -> std::optional<double> {
    const auto start = Clock::now();
    const pid_t pid =
        spawn(KEYWREN_PROGRAM, environment({"HOME=" + home.home.string(), "KEYWREN_SIM_FAULTS=no-accessibility"}));
    if (pid < 0 || wait_exit(pid) != 0) {
      error = "the program did not end with status 0 without the Accessibility permission";
      return std::nullopt;
    }
    return ms_since(start);
  });
}
BENCHMARK(BM_StartUpToExit)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_NoHome(benchmark::State& state) {
  starts(state, [&](std::string& error) -> std::optional<double> {
    const auto start = Clock::now();
    const pid_t pid = spawn(KEYWREN_PROGRAM, environment({}));
    if (pid < 0 || wait_exit(pid) != 1) {
      error = "the program did not end with status 1 without HOME";
      return std::nullopt;
    }
    return ms_since(start);
  });
}
BENCHMARK(BM_NoHome)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SpawnTrue(benchmark::State& state) {
  starts(state, [&](std::string& error) -> std::optional<double> {
    const auto start = Clock::now();
    const pid_t pid = spawn("/bin/true", environment({}));
    if (pid < 0 || wait_exit(pid) != 0) {
      error = "/bin/true did not run";
      return std::nullopt;
    }
    return ms_since(start);
  });
}
BENCHMARK(BM_SpawnTrue)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_UcsTables(benchmark::State& state) {
  const std::string_view list = ucs::embedded_category_list();
  for (auto _ : state) {
    state.PauseTiming();
    base::release_cached_chunks();
    state.ResumeTiming();
    base::Arena arena(base::process_arena().chunk_bytes());
    auto parsed = ucs::parse_category_list(list, arena);
    auto tables = ucs::build_row_tables(parsed->records, arena);
    benchmark::DoNotOptimize(tables->at(19).rows);
  }
}
BENCHMARK(BM_UcsTables)->Unit(benchmark::kMillisecond);

// Arg 0: no configuration file; 1: the exported config.zon; 2: the exported config.json.
void BM_ImportConfig(benchmark::State& state) {
  TempHome home;
  base::Arena paths_arena;
  auto paths = config::make_config_paths(paths_arena, home.home.string());
  if (!paths) std::abort();
  if (state.range(0) != 0 && config::export_config(state.range(0) == 2, *paths) != Error::None) std::abort();
  for (auto _ : state) {
    base::Arena arena(base::process_arena().chunk_bytes());
    auto list = config::import_config(arena, *paths);
    if (list.has_value() != (state.range(0) != 0)) {
      state.SkipWithError("unexpected import result");
      break;
    }
    benchmark::DoNotOptimize(list);
  }
}
BENCHMARK(BM_ImportConfig)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_SimulatedDesktop(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    platform::sim::reset();
    state.ResumeTiming();
    program::set_up_simulated_desktop();
  }
  platform::sim::reset();
}
BENCHMARK(BM_SimulatedDesktop)->Unit(benchmark::kMillisecond);

}  // namespace
