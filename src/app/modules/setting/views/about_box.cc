#include "about_box.h"

#include "app/common/app_config.h"
#include "app/helper/asset_helper.h"
#include "state/app_root.h"
#include "state/translated.h"

#include <gdkmm/pixbuf.h>
#include <glibmm/datetime.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace crayonia {
namespace {

constexpr int kLogoSize = 50;
constexpr int kTextGap = 20;  // between the legal line and each text below it

// Licences of what the app is built from, for the box's licence view.
// Their names and licences' names stay as they are in every language.
constexpr const char* kComponents =
    "GTK, GLib, gtkmm, glibmm, cairo, cairomm, Pango, GdkPixbuf, libsoup, librsvg: "
    "GNU Lesser General Public License, version 2.1 or later\n"
    "libsigc++: GNU Lesser General Public License, version 3 or later\n"
    "SQLite: public domain\n"
    "JSON for Modern C++ (nlohmann/json): MIT License";

constexpr const char* kLogo = "assets/images/logo_1.png";

// The first widget inside the box's own parts (it included) that `matches`.
GtkWidget* findInside(Gtk::AboutDialog& box, const std::function<bool(GtkWidget*)>& matches) {
  std::vector<GtkWidget*> pending = {GTK_WIDGET(box.gobj())};
  while (!pending.empty()) {
    GtkWidget* current = pending.back();
    pending.pop_back();
    if (matches(current)) return current;
    if (GTK_IS_CONTAINER(current)) {
      gtk_container_forall(
          GTK_CONTAINER(current),
          [](GtkWidget* child, gpointer list) {
            static_cast<std::vector<GtkWidget*>*>(list)->push_back(child);
          },
          &pending);
    }
  }
  return nullptr;
}

// The box shows its logo at the pixbuf's size in logical pixels, which is blurred on a HiDPI
// screen; there the logo's image gets a surface with as many pixels as the screen has.
void sharpenLogo(Gtk::AboutDialog& box) {
  const int scale = box.get_scale_factor();
  Glib::RefPtr<Gdk::Pixbuf> shown = box.get_logo();
  if (scale < 2 || !shown) return;
  Cairo::RefPtr<Cairo::Surface> sharp = AssetHelper::sharpPicture(kLogo, kLogoSize, scale);
  if (!sharp) return;
  if (GtkWidget* image = findInside(box, [&shown](GtkWidget* widget) {
        return GTK_IS_IMAGE(widget) && gtk_image_get_pixbuf(GTK_IMAGE(widget)) == shown->gobj();
      })) {
    gtk_image_set_from_surface(GTK_IMAGE(image), sharp->cobj());
  }
}

}  // namespace

std::string AboutBox::legalLine(int year) {
  return "© " + std::to_string(year) + " " + AppConfig::serviceName();
}

std::unique_ptr<Gtk::AboutDialog> AboutBox::build(const std::string& version, int year) {
  auto box = std::make_unique<Gtk::AboutDialog>();
  box->set_name("about-box");
  // The box is still worth showing without its logo.
  box->set_logo(AssetHelper::picture(kLogo, kLogoSize));
  box->signal_realize().connect([raw = box.get()] { sharpenLogo(*raw); });
  box->set_program_name(state::tr("appTitle"));
  box->set_version(version);
  box->set_copyright(legalLine(year));
  box->set_license(state::tr("aboutComponents") + "\n\n" + kComponents);
  box->set_wrap_license(true);

  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, kTextGap);
  texts->set_name("about-texts");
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
  texts->set_margin_bottom(16);  // clear of the box's buttons
  texts->show_all();
  // Right below the legal line, on the box's own first page; below the pages they would sit
  // under the room the licence page takes.
  GtkWidget* pages = findInside(*box, [](GtkWidget* widget) { return GTK_IS_STACK(widget); });
  GtkWidget* firstPage = pages ? gtk_stack_get_child_by_name(GTK_STACK(pages), "main") : nullptr;
  if (firstPage && GTK_IS_BOX(firstPage)) {
    texts->set_margin_top(std::max(0, kTextGap - gtk_box_get_spacing(GTK_BOX(firstPage))));
    gtk_box_pack_start(GTK_BOX(firstPage), GTK_WIDGET(texts->gobj()), false, false, 0);
  } else {
    texts->set_margin_top(kTextGap);
    box->get_content_area()->pack_start(*texts, Gtk::PACK_SHRINK);
  }
  box->signal_response().connect([raw = box.get()](int) { raw->hide(); });
  return box;
}

void AboutBox::show(const std::string& version) {
  const int year = Glib::DateTime::create_now_local().get_year();
  state::AppRoot::current().navigator().showWindowDialog(
      build(version, year), {.dismissOnTapOutside = true, .dimOpacity = 0.5});
}

}  // namespace crayonia
