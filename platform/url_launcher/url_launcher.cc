/*
 * Sends an address to the native half under a method name and completes with its yes or no.
 */
#include "url_launcher.h"

#include "binding/engine_binding.h"

namespace url_launcher {
namespace {

async::Task<bool> ask(std::string method, std::string address) {
  using Arguments = Glib::Variant<std::tuple<Glib::ustring>>;
  Glib::VariantBase reply = co_await platform::EngineBinding::send(
      kChannel, std::move(method), Arguments::create(std::make_tuple(Glib::ustring(address))));
  // An empty reply or one that is not a boolean counts as no; the type is checked before the cast,
  // which would throw.
  co_return reply&& reply.is_of_type(Glib::VARIANT_TYPE_BOOL) &&
      Glib::VariantBase::cast_dynamic<Glib::Variant<bool>>(reply).get();
}

}  // namespace

async::Task<bool> launchUrl(std::string address) {
  return ask("launch", std::move(address));
}

async::Task<bool> canLaunchUrl(std::string address) {
  return ask("canLaunch", std::move(address));
}

}  // namespace url_launcher
