#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <functional>

namespace crayonia {

// Asks whether to delete a draft: a white card with a bold title, a line of text and two
// buttons of equal width, "No" in green at the left and "Yes" in red at the right. "No" has
// the keyboard focus when it opens, so a stray Enter deletes nothing.
class DeleteDraftDialog : public Gtk::Box {
 public:
  DeleteDraftDialog();

  Gtk::Button& noButton() { return no_; }
  Gtk::Button& yesButton() { return yes_; }

  std::function<void()> onNo;
  std::function<void()> onYes;

 private:
  Gtk::Label title_;
  Gtk::Label description_;
  Gtk::Box buttons_{Gtk::ORIENTATION_HORIZONTAL, 12};
  Gtk::Button no_;
  Gtk::Button yes_;
};

}  // namespace crayonia
