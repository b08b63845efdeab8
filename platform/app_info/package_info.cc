/*
 * Reads the application's name, id and version from a JSON file, with the file work handed to
 * async::onWorker.
 */
#include "package_info.h"

#include "async/worker.h"
#include "binding/engine_binding.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>

namespace app_info {

async::Task<PackageInfo> PackageInfo::fromPlatform() {
  co_return co_await fromFile(platform::EngineBinding::host().dataPath("app_info.json"));
}

async::Task<PackageInfo> PackageInfo::fromFile(std::string path) {
  co_return co_await async::onWorker([path] {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("Cannot read the application information in " + path);
    // With false as the last argument, malformed text gives a discarded value instead of an
    // exception; that is not an object, so the check below turns it down.
    const auto json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object() || !json.contains("version") || !json["version"].is_string()) {
      throw std::runtime_error("No version in " + path);
    }
    PackageInfo info;
    // A missing name or id becomes empty text, so a file with just a version is accepted.
    info.appName = json.value("name", "");
    info.applicationId = json.value("id", "");
    info.version = json["version"].get<std::string>();
    return info;
  });
}

}  // namespace app_info
