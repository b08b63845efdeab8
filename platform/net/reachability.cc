/*
 * Reports the connection from the network monitor's current state, with a verdict on the service's
 * host, worked out once in the constructor, as the fallback.
 */
#include "reachability.h"

#include <gio/gio.h>

namespace net {
bool isLoopbackHost(const std::string& host) {
  if (host == "localhost") return true;
  // GInetAddress does not parse the brackets of an IPv6 host, so "[::1]" becomes "::1".
  std::string bare = host;
  if (bare.size() > 2 && bare.front() == '[' && bare.back() == ']') {
    bare = bare.substr(1, bare.size() - 2);
  }
  GInetAddress* address = g_inet_address_new_from_string(bare.c_str());
  // No name is looked up: a host name other than "localhost" counts as not loopback.
  if (!address) return false;
  const bool loopback = g_inet_address_get_is_loopback(address);
  g_object_unref(address);
  return loopback;
}

NetworkMonitorReachability::NetworkMonitorReachability(std::string serviceHost)
    : serviceIsLocal_(!serviceHost.empty() && isLoopbackHost(serviceHost)) {}

async::Task<Connection> NetworkMonitorReachability::connection() {
  GNetworkMonitor* monitor = g_network_monitor_get_default();
  if (g_network_monitor_get_network_available(monitor)) co_return Connection::Network;
  co_return serviceIsLocal_ ? Connection::Loopback : Connection::None;
}

}  // namespace net
