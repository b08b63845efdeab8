#include "error_handling_mixin.h"

#include "app/common/app_config.h"
#include "app/common/util/app_snackbar_util.h"
#include "log/developer_log.h"
#include "state/app_root.h"
#include "state/translated.h"

#include <glib.h>

#include <optional>

namespace crayonia {
namespace {

std::string hostOf(const std::string& address) {
  GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return {};
  std::string host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
  g_uri_unref(uri);
  return host;
}

std::shared_ptr<net::Reachability>& shared() {
  static std::shared_ptr<net::Reachability> instance;
  return instance;
}

}  // namespace

net::Reachability& ErrorHandlingMixin::reachability() {
  if (!shared()) {
    shared() = std::make_shared<net::NetworkMonitorReachability>(hostOf(AppConfig::serverRoot()));
  }
  return *shared();
}

ErrorHandlingMixin::ScopedReachability::ScopedReachability(
    std::shared_ptr<net::Reachability> replacement)
    : previous_(std::exchange(shared(), std::move(replacement))) {}

ErrorHandlingMixin::ScopedReachability::~ScopedReachability() {
  shared() = std::move(previous_);
}

async::Task<bool> ErrorHandlingMixin::checkNetwork() {
  const net::Connection connection = co_await reachability().connection();
  if (connection != net::Connection::None) co_return true;
  showNetworkNotice();
  co_return false;
}

// Failures that overlap (several tabs, or a check and a request) find the first one's notice
// queued and add none of their own.
void ErrorHandlingMixin::showNetworkNotice() const {
  if (tellsTheUser() && !state::AppRoot::current().snackBars().isShowingOrWaiting()) {
    AppSnackBarUtil::errorSnackBar(state::tr("networkError"));
  }
}

async::Task<nlohmann::json> ErrorHandlingMixin::catalogueRequest(net::HttpClient& client,
                                                                 std::string address,
                                                                 net::Query query,
                                                                 std::string operation) {
  std::optional<net::Response> answer;
  try {
    answer = co_await client.get(std::move(address), std::move(query));
  } catch (const std::exception& failure) {
    // The connection kind alone cannot tell a stopped or silent server from a working one
    // (a loopback catalogue is always "connected"), so the failed request tells the user.
    if (net::cannotReach(failure)) showNetworkNotice();
    throw;
  }
  net::Response& response = *answer;
  if (response.status != 200) {
    // A long body would make a line of megabytes.
    logFailure(operation, std::to_string(response.status) + " : " +
                              net::bodyExcerpt(response.data.is_null() ? response.text
                                                                       : response.data.dump()));
    throw UnexpectedStatus(response.status);
  }
  co_return std::move(response.data);
}

void ErrorHandlingMixin::logFailure(const std::string& operation,
                                    const std::string& failure) const {
  devlog::error(*this, operation + " - error: " + failure);
}

}  // namespace crayonia
