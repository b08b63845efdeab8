#include "about_box.h"

#include "app/common/app_config.h"
#include "binding/engine_binding.h"
#include "state/app_root.h"
#include "state/translated.h"

#include <gdkmm/pixbuf.h>
#include <glibmm/datetime.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>

namespace crayonia {
namespace {

constexpr int kLogoSize = 50;

// Licences of what the app is built from, for the box's licence view.
constexpr const char* kComponents =
    "Crayonia uses these components, each under its own licence:\n\n"
    "GTK, GLib, gtkmm, glibmm, cairo, cairomm, Pango, GdkPixbuf, libsoup, librsvg: "
    "GNU Lesser General Public License, version 2.1 or later\n"
    "libsigc++: GNU Lesser General Public License, version 3 or later\n"
    "SQLite: public domain\n"
    "JSON for Modern C++ (nlohmann/json): MIT License";

Glib::RefPtr<Gdk::Pixbuf> logo() {
  try {
    return Gdk::Pixbuf::create_from_file(
        platform::EngineBinding::host().dataPath("assets/images/logo_1.png"), kLogoSize, kLogoSize,
        true);
  } catch (const Glib::Error&) {
    return {};  // the box is still worth showing without its logo
  }
}

}  // namespace

std::string AboutBox::legalLine(int year) {
  return "© " + std::to_string(year) + " " + AppConfig::serviceName();
}

std::unique_ptr<Gtk::AboutDialog> AboutBox::build(const std::string& version, int year) {
  auto box = std::make_unique<Gtk::AboutDialog>();
  box->set_name("about-box");
  box->set_logo(logo());
  box->set_program_name(state::tr("appTitle"));
  box->set_version(version);
  box->set_copyright(legalLine(year));
  box->set_license(kComponents);
  box->set_wrap_license(true);

  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 20);
  texts->set_name("about-texts");
  texts->set_margin_top(20);
  texts->set_margin_start(24);
  texts->set_margin_end(24);
  for (const char* key : {"aboutContent", "aboutDeveloper", "aboutContact"}) {
    auto* label = Gtk::make_managed<Gtk::Label>(state::tr(key));
    label->set_line_wrap(true);
    label->set_max_width_chars(48);
    label->set_justify(Gtk::JUSTIFY_CENTER);
    label->set_selectable(true);
    texts->pack_start(*label, Gtk::PACK_SHRINK);
  }
  texts->show_all();
  box->get_content_area()->pack_start(*texts, Gtk::PACK_SHRINK);
  box->signal_response().connect([raw = box.get()](int) { raw->hide(); });
  return box;
}

void AboutBox::show(const std::string& version) {
  const int year = Glib::DateTime::create_now_local().get_year();
  state::AppRoot::current().navigator().showWindowDialog(
      build(version, year), {.dismissOnTapOutside = true, .dimOpacity = 0.5});
}

}  // namespace crayonia
