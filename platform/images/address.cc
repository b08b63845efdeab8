/*
 * Screens addresses by parsing them with GLib, and names cached files by hashing the exact address
 * bytes, so two spellings of one address get different keys.
 */
#include "images/address.h"

#include <glib.h>
#include <libsoup/soup.h>

#include <memory>

namespace images {

bool isWebAddress(std::string_view address) {
  const std::string text(address);
  std::unique_ptr<GUri, decltype(&g_uri_unref)> uri(
      g_uri_parse(text.c_str(), static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), nullptr),
      &g_uri_unref);
  if (!uri) return false;
  // GUri gives the scheme in lower case whatever the address spelt.
  const std::string_view scheme = g_uri_get_scheme(uri.get());
  // The host is null or empty when the address names none, so both are tested.
  const char* host = g_uri_get_host(uri.get());
  return (scheme == "http" || scheme == "https") && host && *host;
}

std::string cacheKey(std::string_view address) {
  std::unique_ptr<gchar, decltype(&g_free)> hex(
      g_compute_checksum_for_data(G_CHECKSUM_SHA256,
                                  reinterpret_cast<const guchar*>(address.data()), address.size()),
      &g_free);
  return hex.get();
}

}  // namespace images
