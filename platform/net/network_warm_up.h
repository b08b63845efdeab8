// Getting GIO's network services ready before the first request needs them.
#pragma once

namespace net {

// Makes GIO's default proxy resolver and network monitor on a thread of its own and returns
// at once. Safe to call from any thread; the first request then finds both made, or waits
// for them instead of making them again.
void warmUpNetworkServices();

}  // namespace net
