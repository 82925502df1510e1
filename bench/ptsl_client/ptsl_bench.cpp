// ptsl_send round trips against the simulator, next to plain synchronous gRPC
// unary calls to the same simulator in the same run. Goal: the median of
// PtslSend within 1.15 times the median of PlainUnary. Run with
//   --benchmark_repetitions=20 --benchmark_enable_random_interleaving=true
//   --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <grpcpp/client_context.h>
#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>

#include <memory>

#include "daw-sim/simulator.hpp"
#include "ptsl/ptsl.h"
#include "ptsl_client/scripting_service.grpc.pb.h"
#include "ptsl_client/session.hpp"
#include "ptsl_client/testing.hpp"

namespace {

keywren::daw_sim::Simulator& sim() {
  static auto* s = [] {
    auto* made = new keywren::daw_sim::Simulator();
    made->set_recording(false);
    keywren::ptsl_client::testing::set_target(made->target());
    return made;
  }();
  return *s;
}

constexpr char kBody[] = R"({"location_type":"TLType_Samples"})";

void PtslSend(benchmark::State& state) {
  sim();
  std::size_t len = 0;
  std::uint32_t flag = 0;
  for (auto _ : state) {
    std::uint8_t* reply = ptsl_send(82, reinterpret_cast<const std::uint8_t*>(kBody), sizeof kBody - 1, &len, &flag);
    if (reply == nullptr || flag != 0) state.SkipWithError("ptsl_send failed");
    ptsl_free(reply, len);
  }
}

// The same request and reply through a generated stub, nothing around it.
void PlainUnary(benchmark::State& state) {
  auto channel = grpc::CreateChannel(sim().target(), grpc::InsecureChannelCredentials());
  auto stub = ::ptsl::PTSL::NewStub(channel);
  const ::ptsl::Request request = keywren::ptsl_client::make_request(82, "sim-1", kBody);
  for (auto _ : state) {
    grpc::ClientContext context;
    ::ptsl::Response response;
    if (!stub->SendGrpcRequest(&context, request, &response).ok()) state.SkipWithError("call failed");
    benchmark::DoNotOptimize(response);
  }
}

BENCHMARK(PtslSend)->UseRealTime();
BENCHMARK(PlainUnary)->UseRealTime();

}  // namespace
