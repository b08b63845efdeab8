/*
 * Lays out a start box, a title that takes the spare width and an end box in one row. The buttons
 * are made here, dressed by makeIconButton and owned by buttons_, while the boxes only place them.
 * The placement given at construction fixes how the title is aligned; later style changes and the
 * back button adjust only a title placed at the start.
 */
#include "title_bar.h"

#include <gtkmm/image.h>
#include <gtkmm/stylecontext.h>

namespace widgets {

namespace {

constexpr Gtk::BuiltinIconSize kIconSize = Gtk::ICON_SIZE_LARGE_TOOLBAR;

}  // namespace

void makeIconButton(Gtk::Button& button, const std::string& iconName, const std::string& name) {
  auto* image = Gtk::make_managed<Gtk::Image>();
  if (iconName.empty()) {
    // The icon's room is kept, so that nothing moves when it comes.
    int width = 0;
    int height = 0;
    Gtk::IconSize::lookup(kIconSize, width, height);
    image->set_size_request(width, height);
  } else {
    image->set_from_icon_name(iconName, kIconSize);
  }
  // The button speaks for its icon; the toolkit would otherwise name some icons itself, in
  // English.
  if (auto accessible = image->get_accessible()) accessible->set_name("");
  button.set_image(*image);
  button.set_relief(Gtk::RELIEF_NONE);
  button.set_tooltip_text(name);
  button.set_valign(Gtk::ALIGN_CENTER);
  button.get_style_context()->add_class("icon-button");
  if (auto accessible = button.get_accessible()) accessible->set_name(name);
}

void setIcon(Gtk::Button& button, const std::string& iconName) {
  // A button without an image, or with another kind of widget in its place, is left as it is.
  if (auto* image = dynamic_cast<Gtk::Image*>(button.get_image())) {
    image->set_from_icon_name(iconName, kIconSize);
  }
}

TitleBar::TitleBar(Title placement)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0), placement_(placement) {
  get_style_context()->add_class("title-bar");
  set_size_request(-1, kHeight);
  title_.get_style_context()->add_class("title-bar-title");
  title_.set_ellipsize(Pango::ELLIPSIZE_END);
  title_.set_hexpand(true);
  if (placement == Title::Centred) {
    title_.set_halign(Gtk::ALIGN_CENTER);
    // The same width on both sides keeps the title in the middle of the bar.
    sides_ = Gtk::SizeGroup::create(Gtk::SIZE_GROUP_HORIZONTAL);
    sides_->add_widget(start_);
    sides_->add_widget(end_);
  } else {
    // This label fills the width between the boxes, so xalign moves the text inside it; the
    // centred one is instead shrunk to its text and moved whole.
    title_.set_xalign(0);
    title_.set_margin_start(16);
  }
  if (auto accessible = title_.get_accessible()) accessible->set_role(Atk::ROLE_HEADING);
  start_.set_margin_start(4);
  end_.set_margin_end(4);
  pack_start(start_, Gtk::PACK_SHRINK);
  pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
  pack_end(end_, Gtk::PACK_SHRINK);
  show_all();
}

// Inside the window's header bar the title sits in the middle, as a header bar's does.
void TitleBar::on_style_updated() {
  Gtk::Box::on_style_updated();
  // A centred title is held in place by its alignment and the equal sides, whatever the style
  // class.
  if (placement_ == Title::Centred) return;
  const bool inHeader = get_style_context()->has_class("in-window-header");
  title_.set_xalign(inHeader ? 0.5f : 0.0f);
}

Gtk::Button& TitleBar::addBackButton(std::function<void()> onBack, const std::string& name) {
  // The vector holds pointers, so the reference returned stays valid when later buttons make it
  // grow.
  auto& button = *buttons_.emplace_back(std::make_unique<Gtk::Button>());
  makeIconButton(button, "go-previous-symbolic", name);
  button.set_name("back-button");
  button.signal_clicked().connect(std::move(onBack));
  start_.pack_start(button, Gtk::PACK_SHRINK);
  button.show();
  // The button's own room now sets the title off from the edge, so its margin drops from 16 to 4.
  if (placement_ == Title::Start) title_.set_margin_start(4);
  return button;
}

Gtk::Button& TitleBar::addAction(const std::string& iconName, const std::string& name,
                                 std::function<void()> onClick) {
  auto& button = *buttons_.emplace_back(std::make_unique<Gtk::Button>());
  makeIconButton(button, iconName, name);
  button.signal_clicked().connect(std::move(onClick));
  addActionWidget(button);
  return button;
}

void TitleBar::addActionWidget(Gtk::Widget& widget) {
  end_.pack_start(widget, Gtk::PACK_SHRINK);
  // The constructor's show_all ran before this widget was added, so it is shown here.
  widget.show();
}

}  // namespace widgets
