#pragma once
// The simulated desktop the daemon's benchmarks run on: the DAW running and frontmost, with an
// edit window. Set up once per process; every benchmark of the binary shares it.
#include "platform/sim/sim.hpp"

namespace keywren::bench {

inline constexpr const char* kDawBundleId = "com.avid.ProTools";

inline void daw_frontmost() {
  static const bool done = [] {
    namespace sim = platform::sim;
    sim::reset();
    sim::AppSpec daw;
    daw.bundle_id = kDawBundleId;
    daw.name = "DAW";
    daw.location = "/Applications/DAW.app";
    daw.frontmost = true;
    daw.build = [](const platform::ax::Element& app) { sim::add_window(app, "Edit: Session"); };
    sim::add_app(daw);
    return true;
  }();
  (void)done;
}

}  // namespace keywren::bench
