#pragma once

#include <optional>
#include <string>

namespace crayonia {

// Addresses compiled into the app.
class AppConfig {
 public:
  // The catalogue server's root address, ending in a slash: the built-in one, or the one the
  // CRAYONIA_SERVER_ROOT environment variable names when acceptedRoot takes it.
  static const std::string& serverRoot();
  // `candidate` when it may be a catalogue root: https, or plain http on a loopback host,
  // without user, query or fragment, ending in a slash.
  static std::optional<std::string> acceptedRoot(const std::string& candidate);
  // The privacy page: the server root followed by the privacy path.
  static std::string privacyPolicyUrl();
  // The paint screen's background picture; one on the built-in server follows the root.
  static const std::string& backgroundUrl();
  static const char* serviceName();
  static const char* version();

  // Points the app at another catalogue while it lives; for tests against a local server.
  class ScopedServerRoot {
   public:
    explicit ScopedServerRoot(std::string root);
    ~ScopedServerRoot();
    ScopedServerRoot(const ScopedServerRoot&) = delete;
    ScopedServerRoot& operator=(const ScopedServerRoot&) = delete;

   private:
    std::string previous_;
  };
  class ScopedBackgroundUrl {
   public:
    explicit ScopedBackgroundUrl(std::string address);
    ~ScopedBackgroundUrl();
    ScopedBackgroundUrl(const ScopedBackgroundUrl&) = delete;
    ScopedBackgroundUrl& operator=(const ScopedBackgroundUrl&) = delete;

   private:
    std::string previous_;
  };

 private:
  static std::string& root();
  static std::string& background();
};

}  // namespace crayonia
