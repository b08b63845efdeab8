/*
 * Checks which addresses acceptedRoot takes as a server root: an accepted one comes back
 * unchanged, a refused one as nullopt.
 */
#include "app/common/app_config.h"

#include <gtest/gtest.h>

namespace {

using crayonia::AppConfig;

TEST(AppConfigTest, AcceptsHttpsAndLoopbackHttpRootsEndingInASlash) {
  for (const char* root : {"https://catalogue.example/", "https://catalogue.example/api/v2/",
                           "http://127.0.0.1:41234/", "http://localhost/", "http://[::1]:8080/",
                           "http://127.0.0.2/stand-in/"}) {
    EXPECT_EQ(AppConfig::acceptedRoot(root), std::optional<std::string>(root)) << root;
  }
}

TEST(AppConfigTest, RefusesPlainHttpElsewhereAndRootsThatAreNotPlainDirectories) {
  // Several are near misses: 127.0.0.1.example only begins like a loopback address, and the query
  // and fragment cases end in a slash, so looking at the last character alone would let them in.
  for (const char* root :
       {"http://catalogue.example/", "http://10.0.0.1/", "http://127.0.0.1.example/",
        "https://catalogue.example", "https://catalogue.example/api", "https://user@host.example/",
        "https://host.example/?page=1/", "https://host.example/#top/", "ftp://127.0.0.1/",
        "file:///tmp/", "127.0.0.1:8765/", "", "/"}) {
    EXPECT_EQ(AppConfig::acceptedRoot(root), std::nullopt) << root;
  }
}

}  // namespace
