// A text field for a search: a magnifier at its start and a hint that stays while the field is
// empty, focused or not (the toolkit's own hint leaves as soon as the field takes the focus).
#pragma once

#include <gtkmm/entry.h>

#include <string>

namespace widgets {

class SearchField : public Gtk::Entry {
 public:
  explicit SearchField(const Glib::RefPtr<Gtk::EntryBuffer>& buffer);

  void setHint(const std::string& hint);
  const std::string& hint() const { return hint_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  std::string hint_;
};

}  // namespace widgets
