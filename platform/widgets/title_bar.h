// A flat bar at the top of a screen: an optional back button, a title and actions.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/sizegroup.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace widgets {

class TitleBar : public Gtk::Box {
 public:
  enum class Title { Start, Centred };

  explicit TitleBar(Title placement = Title::Start);

  Gtk::Label& title() { return title_; }
  // A back arrow at the start that runs `onBack`; its accessible name is `name`.
  Gtk::Button& addBackButton(std::function<void()> onBack, const std::string& name = "Back");
  // An icon button at the end, in the order added; see makeIconButton for an empty icon name.
  Gtk::Button& addAction(const std::string& iconName, const std::string& name,
                         std::function<void()> onClick);
  // Any widget at the end (a menu button, for instance); the bar keeps no ownership.
  void addActionWidget(Gtk::Widget& widget);

  static constexpr int kHeight = 56;

 protected:
  void on_style_updated() override;

 private:
  Gtk::Box start_{Gtk::ORIENTATION_HORIZONTAL, 0};
  Gtk::Label title_;
  Gtk::Box end_{Gtk::ORIENTATION_HORIZONTAL, 0};
  Glib::RefPtr<Gtk::SizeGroup> sides_;  // a centred title's
  std::vector<std::unique_ptr<Gtk::Button>> buttons_;
  Title placement_;
};

// A flat icon button with an accessible name and tooltip. Without an icon name it keeps the
// icon's room empty until setIcon shows one.
void makeIconButton(Gtk::Button& button, const std::string& iconName, const std::string& name);
void setIcon(Gtk::Button& button, const std::string& iconName);

}  // namespace widgets
