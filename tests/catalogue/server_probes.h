// What the kernel says about a running server: its open descriptors, its processor time, and
// the connections waiting in its listening queue.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>

namespace catalogue_testing {

// Descriptors the process `pid` holds open.
std::size_t openDescriptors(int pid);

// Processor time, user and system, the process `pid` has used so far.
std::chrono::microseconds processorTime(int pid);

// Connections to 127.0.0.1:`port` whose handshake is done but that the server has not taken
// yet; nothing when nothing listens there.
std::optional<std::size_t> waitingToBeTaken(int port);

// Connections to 127.0.0.1:`port` that the server has taken and still holds a descriptor for.
std::size_t takenConnections(int port);

}  // namespace catalogue_testing
