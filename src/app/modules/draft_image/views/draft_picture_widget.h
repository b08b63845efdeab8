#pragma once

#include "app/data/models/draft_summary.h"
#include "app/providers/draft_picture_loader.h"
#include "images/picture_canvas.h"
#include "images/picture_size.h"

#include <gtkmm/image.h>
#include <gtkmm/spinner.h>
#include <gtkmm/stack.h>

#include <memory>
#include <optional>

namespace crayonia {

// A draft's picture in a tile: a spinner while it is read, a broken-picture mark when it cannot
// be shown, else the picture scaled down to fit. It asks for the picture only while it is on
// screen, at the size it is given in device pixels, so it is sharp on HiDPI screens.
class DraftPictureWidget : public Gtk::Stack {
 public:
  enum class State { Waiting, Loading, Shown, Broken };

  explicit DraftPictureWidget(std::shared_ptr<DraftPictureLoader> pictures);

  // Shows another draft, or a new save of the same one; a picture already shown of the same
  // draft stays until its new one has come.
  void setDraft(const DraftSummary& draft);

  State state() const { return state_; }
  Glib::RefPtr<Gdk::Pixbuf> picture() const { return picture_; }
  // Emitted when the state changes.
  sigc::signal<void()>& signalState() { return stateChanged_; }

 protected:
  void on_map() override;
  void on_unmap() override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  std::optional<images::PictureSize> wantedSize(int width, int height) const;
  void startRequest(const images::PictureSize& size);
  void received(DraftPictureOutcome outcome);
  void setState(State state);

  const std::shared_ptr<DraftPictureLoader> pictures_;
  Gtk::Spinner spinner_;
  Gtk::Image brokenMark_;
  images::PictureCanvas canvas_{images::Layout::Contain};
  std::optional<DraftSummary> draft_;
  State state_ = State::Waiting;
  DraftPictureTicket ticket_;
  images::PictureSize requested_;
  int requestedScale_ = 1;
  Glib::RefPtr<Gdk::Pixbuf> picture_;
  sigc::signal<void()> stateChanged_;
};

}  // namespace crayonia
