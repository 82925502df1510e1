// The control socket, served in this process with a dispatcher that returns at once.
// BM_ExecOverBareSocket: one EXEC round trip (connect, send, read "OK\n", closed) against the
//   same bytes answered by a bare Unix-socket server that only reads the line and writes
//   "OK\n"; the goal is a ratio (`exec_over_bare`) of at most 2. Two more figures of the same
//   run say where the time goes: an EXEC whose action does not read (`unreadable_us`: the whole
//   request but the command thread) and the start of one daemon thread (`thread_start_us`),
//   which every command pays before its reply.
// BM_ExecResidentSet: the resident set after 1,000 and after 100,000 EXEC requests whose
//   commands have all ended; the goal is a growth (`growth_kib`) under 1024 KiB.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "base/thread.hpp"
#include "event_tap/hooks.hpp"
#include "event_tap/socket.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kExec = R"(EXEC {"macos":{"command":"print_current_app","text":"bench"}})"
                                   "\n";
// The same size, refused by the reader: no command thread.
constexpr std::string_view kUnreadable = R"(EXEC {"macos":{"command":"print_current_apq","text":"bench"}})"
                                         "\n";

std::atomic<long> g_dispatched{0};

keywren::Error quick(const keywren::action::Action&, keywren::base::Arena&) noexcept {
  g_dispatched.fetch_add(1, std::memory_order_relaxed);
  return keywren::Error::None;
}

std::string temp_dir() {
  std::string tmpl = (fs::temp_directory_path() / "kw-bench-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) std::abort();
  return tmpl;
}

sockaddr_un address(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.data(), path.size());
  return addr;
}

// The daemon's socket, started once for the process.
const std::string& daemon_socket() {
  static const std::string path = [] {
    keywren::event_tap::set_dispatcher(quick);
    const std::string dir = temp_dir();
    if (!keywren::event_tap::socket::start(dir)) std::abort();
    return dir + "/keywren.sock";
  }();
  return path;
}

// The baseline: accept, read to the line feed, "OK\n", close; nothing else.
const std::string& bare_socket() {
  static const std::string path = [] {
    const std::string p = temp_dir() + "/bare.sock";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un addr = address(p);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 128) != 0) std::abort();
    std::thread([fd] {
      char buf[4096];
      for (;;) {
        const int c = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) continue;
        std::size_t len = 0;
        while (len < sizeof buf) {
          const ssize_t n = ::read(c, buf + len, sizeof buf - len);
          if (n <= 0 || std::memchr(buf + len, '\n', static_cast<std::size_t>(n))) break;
          len += static_cast<std::size_t>(n);
        }
        (void)::send(c, "OK\n", 3, MSG_NOSIGNAL);
        ::close(c);
      }
    }).detach();
    return p;
  }();
  return path;
}

// One request on its own connection; aborts unless the reply is the one expected.
void round_trip(const std::string& path, std::string_view request = kExec, std::string_view expected = "OK\n") {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un addr = address(path);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) std::abort();
  if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) std::abort();
  char reply[32];
  std::size_t len = 0;
  for (ssize_t n; (n = ::read(fd, reply + len, sizeof reply - len)) > 0;) len += static_cast<std::size_t>(n);
  ::close(fd);
  if (std::string_view(reply, len) != expected) std::abort();
}

long status_field(std::string_view field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.starts_with(field)) return std::strtol(line.c_str() + field.size(), nullptr, 10);
  return -1;
}

// Every command started has been dispatched and its thread has ended.
void wait_for_commands(long sent, long threads) {
  while (g_dispatched.load() < sent || status_field("Threads:") > threads)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void BM_BareRoundTrip(benchmark::State& state) {
  const std::string& path = bare_socket();
  for (auto _ : state) round_trip(path);
}
BENCHMARK(BM_BareRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_ExecRoundTrip(benchmark::State& state) {
  const std::string& path = daemon_socket();
  for (auto _ : state) round_trip(path);
}
BENCHMARK(BM_ExecRoundTrip)->Unit(benchmark::kMicrosecond);

// Both timed apart over batches within each iteration, interleaved so that both see the same
// machine.
void BM_ExecOverBareSocket(benchmark::State& state) {
  constexpr int kBatch = 64;
  const std::string& exec = daemon_socket();
  const std::string& bare = bare_socket();
  Clock::duration exec_time{}, bare_time{}, unreadable_time{}, thread_time{};
  const long threads = status_field("Threads:");
  for (auto _ : state) {
    // Each batch starts once the threads of the one before have ended, so none pays for another.
    const long sent = g_dispatched.load() + kBatch;
    const auto a = Clock::now();
    for (int i = 0; i < kBatch; ++i) round_trip(exec);
    const auto b = Clock::now();
    wait_for_commands(sent, threads);
    const auto c = Clock::now();
    for (int i = 0; i < kBatch; ++i) round_trip(bare);
    const auto d = Clock::now();
    for (int i = 0; i < kBatch; ++i) round_trip(exec, kUnreadable, "ERR parse\n");
    const auto e = Clock::now();
    for (int i = 0; i < kBatch; ++i)
      if (!keywren::base::start_thread([](void*) {}, nullptr)) std::abort();
    const auto f = Clock::now();
    wait_for_commands(0, threads);
    exec_time += b - a;
    bare_time += d - c;
    unreadable_time += e - d;
    thread_time += f - e;
  }
  const double n = static_cast<double>(state.iterations()) * kBatch;
  auto us = [n](Clock::duration t) { return std::chrono::duration<double, std::micro>(t).count() / n; };
  state.counters["exec_us"] = us(exec_time);
  state.counters["bare_us"] = us(bare_time);
  state.counters["unreadable_us"] = us(unreadable_time);
  state.counters["thread_start_us"] = us(thread_time);
  state.counters["exec_over_bare"] = static_cast<double>(exec_time.count()) / static_cast<double>(bare_time.count());
}
BENCHMARK(BM_ExecOverBareSocket)->Unit(benchmark::kMillisecond);

void BM_ExecResidentSet(benchmark::State& state) {
  const std::string& path = daemon_socket();
  for (auto _ : state) {
    const long threads = status_field("Threads:");
    const long start = g_dispatched.load();
    for (int i = 0; i < 1'000; ++i) round_trip(path);
    wait_for_commands(start + 1'000, threads);
    const long rss_1k = status_field("VmRSS:");
    for (int i = 1'000; i < 100'000; ++i) round_trip(path);
    wait_for_commands(start + 100'000, threads);
    const long rss_100k = status_field("VmRSS:");
    state.counters["rss_1k_kib"] = static_cast<double>(rss_1k);
    state.counters["rss_100k_kib"] = static_cast<double>(rss_100k);
    state.counters["growth_kib"] = static_cast<double>(rss_100k - rss_1k);
  }
}
BENCHMARK(BM_ExecResidentSet)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
