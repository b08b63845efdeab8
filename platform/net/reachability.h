// Whether the machine has a network connection.
#pragma once

#include "async/task.h"

#include <string>

namespace net {

enum class Connection { None, Loopback, Network };

class Reachability {
 public:
  virtual ~Reachability() = default;
  virtual async::Task<Connection> connection() = 0;
};

// The desktop's network monitor. A machine without a network still reaches a service on
// its own loopback interface, so `serviceHost` being a loopback host counts as connected.
class NetworkMonitorReachability : public Reachability {
 public:
  explicit NetworkMonitorReachability(std::string serviceHost = {});
  async::Task<Connection> connection() override;

 private:
  bool serviceIsLocal_;
};

// True for "localhost", 127.0.0.0/8 and ::1.
bool isLoopbackHost(const std::string& host);

}  // namespace net
