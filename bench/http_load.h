// Many HTTP clients at once from one thread: each connects, asks, reads the whole answer and the
// server's close, and starts again at once, for a while. Every request is timed from its
// connect to the end of its answer.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct LoadResult {
  std::size_t answered = 0;  // with status 200 and the whole body
  std::size_t errors = 0;
  std::map<std::string, std::size_t> errorKinds;
  std::vector<double> latencyMs;  // of the answered ones, sorted
  double seconds = 0;

  // The latency below which `fraction` of the answered requests fall.
  double percentile(double fraction) const;
};

struct LoadPlan {
  int port = 0;
  std::size_t clients = 500;
  std::chrono::milliseconds duration{std::chrono::seconds(30)};
  // A request that takes longer than this is an error.
  std::chrono::milliseconds timeout{std::chrono::seconds(5)};
  std::vector<std::string> targets;  // taken in turn
};

LoadResult runLoad(const LoadPlan& plan);

}  // namespace bench
