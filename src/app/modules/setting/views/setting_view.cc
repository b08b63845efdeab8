/*
 * Builds the settings screen: a title bar with a back control above a scrolling page with a
 * privacy item and an about item. Pressing an item spawns one of the two static coroutines, which
 * use no member of the view and so do not depend on the screen staying open. The visible texts are
 * set in a single locale callback.
 */
#include "setting_view.h"

#include "about_box.h"
#include "app/common/app_config.h"
#include "app_info/package_info.h"
#include "async/spawn.h"
#include "state/app_root.h"
#include "state/translated.h"
#include "state/window_header.h"
#include "url_launcher/url_launcher.h"

#include <glib.h>

#include <stdexcept>

namespace crayonia {

SettingView::SettingView() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
  set_name("setting-view");
  state::translateControl(
      titleBar_.addBackButton([] { state::AppRoot::current().navigator().pop(); }), "back",
      "Escape");
  pack_start(titleBar_, Gtk::PACK_SHRINK);
  state::WindowHeader::setScreenBar(*this, titleBar_);

  auto& privacy = privacyGroup_.addItem("security-high-symbolic", [] { async::spawn(openUrl()); });
  privacy.set_name("privacy-item");
  auto& about = aboutGroup_.addItem("help-about-symbolic", [] { async::spawn(showAbout()); });
  about.set_name("about-item");

  page_.set_margin_start(16);
  page_.set_margin_end(16);
  page_.set_margin_top(16);
  page_.set_margin_bottom(16);
  page_.pack_start(privacyGroup_, Gtk::PACK_SHRINK);
  page_.pack_start(aboutGroup_, Gtk::PACK_SHRINK);
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.add(page_);
  pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);

  // The captured item references stay usable as long as the groups, members of this view, keep
  // their items.
  state::onLocaleChange(*this, [this, &privacy, &about] {
    state::setText(titleBar_.title(), state::tr("setting"));
    privacy.setTexts(state::tr("privacy"), state::tr("privacyDescription"));
    about.setTexts(state::tr("about"), state::tr("aboutDescription"));
  });
  show_all();
}

// An address that does not parse as an absolute URI never reaches the launcher, because the ||
// stops at the first true operand. A refused launch ends in the same exception.
async::Task<void> SettingView::openUrl() {
  const std::string address = AppConfig::privacyPolicyUrl();
  if (!g_uri_is_valid(address.c_str(), G_URI_FLAGS_NONE, nullptr) ||
      !co_await url_launcher::launchUrl(address)) {
    throw std::runtime_error("Could not launch " + address);
  }
}

async::Task<void> SettingView::showAbout() {
  const app_info::PackageInfo info = co_await app_info::PackageInfo::fromPlatform();
  AboutBox::show(info.version);
}

}  // namespace crayonia
