// Reading a large config.json-like document (a hotkey list written out many times, with
// escapes, non-ASCII texts and numbers): our token source against RapidJSON's SAX reader
// over the same bytes, then the typed reads on top. Goal: the token source is not slower
// than RapidJSON (compare BM_TokenSource with BM_RapidJsonSax*).
#include <benchmark/benchmark.h>

#include <rapidjson/reader.h>
#include <rapidjson/stream.h>

#include <string>

#include "action/json/token_source.hpp"
#include "config/hotkey_json.hpp"

namespace {

// The text is built once, on the first call, and kept in a function-local static. Each benchmark
// calls this before its timed loop, so building the roughly 5.9 MB string is never timed and every
// benchmark reads the same bytes.
const std::string& document() {
  static const std::string text = [] {
    const char* entries[] = {
        R"({"name":"Spot to DAW","key":"return_key","modifiers":["cmd","opt"],"apps":["Soundminer"],)"
        R"("command":{"soundminer":{"send_to_daw":{"daw":"Protools","command":"Spot To DAW","spot_as_region":true}}}})",
        R"({"name":"Nudge \"fine\"","key":"f5","modifiers":["ctrl","shift"],"apps":["Protools",1],)"
        R"("command":{"protools":{"menu":{"nudge_value":{"item":"OneFrame","state":"on"}}}}})",
        R"({"name":"Crossfade – préréglage","key":24,"window":"Edit: Session\\Main",)"
        R"("command":{"protools":{"edit":{"crossfade":{"adjust_selection":0.125,"fade_preset":"JQ Default"}}}}})",
        R"({"name":"Marker 12","key":"keypad_5","midi":{"msg":"NoteOn","channel":1,"note":60,"velocity":127,"device":"Pad \u00e9"},)"
        R"("command":{"protools":{"marker":{"quickmarker":{"number":12,"color":"lightblue","action":"Set","offset":31000}}}}})",
        R"({"name":"AudioSuite","key":"f13","multitap":{"items":[{"name":"EQ3 7-Band","parent_menu":"EQ","analyze":false,)"
        R"("render":true,"close":true},{"name":"Normalize","render":true},{"name":null,"command":{"config":"Reload"}}]}})",
        R"({"name":"Click Save","key":"s","modifiers":["hyper"],"command":{"macos":{"app":"Rx","command":"click_menu",)"
        R"("menu_path":["File","Save As\u2026"],"toggle":true}}})",
    };
    std::string out = "[\n";
    // The six entries are appended in order on each pass, so the array holds 5000 × 6 = 30,000
    // objects.
    constexpr int kRepeats = 5000;  // about 5.9 MB
    for (int i = 0; i < kRepeats; ++i)
      for (const char* e : entries) {
        // `out` starts as "[\n", which is 2 bytes long. Only the first entry sees that size, so
        // every later entry gets a leading ",\n" and the array ends without a trailing comma.
        if (out.size() > 2) out += ",\n";
        out += "  ";
        out += e;
      }
    out += "\n]\n";
    return out;
  }();
  return text;
}

void BM_TokenSource(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    keywren::json::ScanOptions opt;
    // The limit is the whole text's length, the largest any single value inside it could be.
    opt.max_value_len = text.size();
    // A new source is made on each iteration, so every pass scans from the first byte.
    keywren::json::TokenSource src(text, opt);
    std::size_t tokens = 0;
    keywren::json::Token t;
    for (;;) {
      // Any error marks the run as failed and leaves the loop, so a partial scan is never counted
      // as a full pass.
      if (src.next(t) != keywren::Error::None) {
        state.SkipWithError("token source failed");
        break;
      }
      if (t.kind == keywren::json::TokenKind::End) break;
      // Keeping the token's text pointer, and below the count, stops the compiler from dropping
      // the scan as unused.
      benchmark::DoNotOptimize(t.text.data());
      ++tokens;
    }
    benchmark::DoNotOptimize(tokens);
  }
  // Throughput is iterations times document size, the same figure the RapidJSON runs report, so
  // the byte rates compare directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TokenSource)->Unit(benchmark::kMillisecond);

// In RapidJSON, BaseReaderHandler routes each SAX event it does not override to Default.
// Overriding only Default therefore counts every null, bool, number, string, key and object or
// array boundary as one token, and returning true lets the parse go on.
struct Counter : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Counter> {
  std::size_t tokens = 0;
  bool Default() {
    ++tokens;
    return true;
  }
};

// RapidJSON's defaults (no UTF-8 check) and with the UTF-8 check our source always makes.
template <unsigned Flags>
void BM_RapidJsonSax(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    rapidjson::Reader reader;
    // StringStream reads up to the terminating NUL of c_str(). The document is built only from
    // literals without embedded NULs, so the stream sees the whole text.
    rapidjson::StringStream ss(text.c_str());
    Counter handler;
    // Flags is the template argument; the two registrations below instantiate this with the
    // default flags and with encoding validation.
    if (!reader.Parse<Flags>(ss, handler)) state.SkipWithError("rapidjson failed");
    benchmark::DoNotOptimize(handler.tokens);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RapidJsonSax<rapidjson::kParseDefaultFlags>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJsonSax<rapidjson::kParseValidateEncodingFlag>)->Unit(benchmark::kMillisecond);

// For scale: the typed read of the whole list into Hotkey entries.
void BM_ReadHotkeysJson(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    // The arena is made and dropped inside each iteration, so its cost is timed together with the
    // read.
    keywren::base::Arena arena;
    auto list = keywren::config::read_hotkeys_json(text, arena);
    // A failed read marks the run as skipped instead of reporting a misleading time.
    if (!list) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(list);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadHotkeysJson)->Unit(benchmark::kMillisecond);

}  // namespace
