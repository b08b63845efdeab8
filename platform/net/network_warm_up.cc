#include "net/network_warm_up.h"

#include <gio/gio.h>

namespace net {

// Both are made at the first request otherwise, on the main thread, before the first frame:
// the proxy resolver loads GIO's proxy modules (and reads the desktop's proxy settings), the
// network monitor reads the routing table and, on a desktop, connects to the system bus.
void warmUpNetworkServices() {
  g_thread_unref(g_thread_new(
      "network-warm-up",
      [](gpointer) -> gpointer {
        g_proxy_resolver_get_default();
        g_network_monitor_get_default();
        return nullptr;
      },
      nullptr));
}

}  // namespace net
