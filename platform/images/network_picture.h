// A picture from a web address, as a widget: a spinner while it loads, an error mark when it
// cannot be had, then the picture in the chosen layout.
//
// It fetches only while mapped, at the size it is given (in device pixels, so it is sharp on
// HiDPI screens): a widget that is never shown never fetches. While mapped its request goes
// before those of hidden pictures; unmapped, the request drops back but is kept, and it is
// withdrawn when the address changes or the widget goes. In the natural layout the widget asks
// for the picture's own size.
#pragma once

#include "images/picture_canvas.h"
#include "images/picture_loader.h"
#include "images/picture_placement.h"

#include <gtkmm/image.h>
#include <gtkmm/spinner.h>
#include <gtkmm/stack.h>

#include <memory>
#include <optional>
#include <string>

namespace images {

class NetworkPicture : public Gtk::Stack {
 public:
  enum class State { Waiting, Loading, Shown, Failed };

  // Without a loader, the process's shared one.
  explicit NetworkPicture(Layout layout = Layout::Contain,
                          std::shared_ptr<PictureLoader> loader = nullptr);
  ~NetworkPicture() override;

  // An empty address or one that is not http or https shows the error mark at once.
  void setAddress(std::string address);
  const std::string& address() const { return address_; }

  // What a screen reader says for the picture.
  void setDescription(const Glib::ustring& description);

  State state() const { return state_; }
  // The picture as decoded: in the natural layout its full size; empty until loaded.
  const Cairo::RefPtr<Cairo::ImageSurface>& picture() const { return picture_; }
  const std::string& failure() const { return failure_; }

  // Emitted when a picture first appears for the address, and when loading it fails (with the
  // reason).
  sigc::signal<void()>& signalLoaded() { return loaded_; }
  sigc::signal<void(const std::string&)>& signalFailed() { return failed_; }

 protected:
  void on_map() override;
  void on_unmap() override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  // The size to ask for in an area of `width` x `height` logical pixels; nothing while the
  // area is too small to be real.
  std::optional<PictureSize> wantedSize(int width, int height) const;
  std::optional<PictureSize> wantedSize() const;
  bool wantsNewSize(const std::optional<PictureSize>& wanted) const;
  void startRequest(const std::optional<PictureSize>& wanted);
  void received(PictureOutcome outcome);
  void display(const Cairo::RefPtr<Cairo::ImageSurface>& picture);
  void fail(const std::string& reason);
  void scaleChanged();

  const Layout layout_;
  const std::shared_ptr<PictureLoader> loader_;
  Gtk::Spinner spinner_;
  Gtk::Image errorMark_;
  PictureCanvas canvas_;

  std::string address_;
  State state_ = State::Failed;
  PictureTicket ticket_;
  PictureSize requested_;
  int requestedScale_ = 1;
  Cairo::RefPtr<Cairo::ImageSurface> picture_;
  std::string failure_;
  sigc::signal<void()> loaded_;
  sigc::signal<void(const std::string&)> failed_;
};

}  // namespace images
