// Refreshes a scrolling view that is pulled down past its top: by a finger on a touch screen,
// or by a touchpad scrolling on upwards once the view is at its top. An arrow follows the pull;
// let go past the threshold, a small spinner shows until the refresh has ended.
#pragma once

#include "async/task.h"

#include <gtkmm/box.h>
#include <gtkmm/gesturedrag.h>
#include <gtkmm/image.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>
#include <gtkmm/stack.h>

#include <functional>
#include <memory>

namespace widgets {

class PullToRefresh : public Gtk::Overlay {
 public:
  using Refresh = std::function<async::Task<void>()>;

  // Logical pixels of pull that start a refresh.
  static constexpr double kThreshold = 96;

  // Shows `content`, which it does not own, and runs `refresh` for each refresh.
  PullToRefresh(Gtk::ScrolledWindow& content, Refresh refresh);
  ~PullToRefresh() override;

  // Refreshes as a pull let go past the threshold does; nothing while a refresh runs.
  void refresh();
  bool refreshing() const { return refreshing_; }
  // How far the view is pulled now, in logical pixels.
  double pulled() const { return pulled_; }
  // The arrow and the spinner, for a name a screen reader speaks.
  Gtk::Widget& indicator() { return indicator_; }

 private:
  bool atTop() const;
  bool onScroll(GdkEventScroll* event);
  void onDragUpdate(double offsetY);
  void setPulled(double pulled);
  void letGo();
  void finished();
  static async::Task<void> run(std::shared_ptr<bool> alive, PullToRefresh* self,
                               async::Task<void> work);

  Gtk::ScrolledWindow& content_;
  Refresh refresh_;
  Gtk::Box indicator_;
  Gtk::Stack face_;
  Gtk::Image arrow_;
  Gtk::Spinner spinner_;
  Glib::RefPtr<Gtk::GestureDrag> drag_;
  bool dragFromTop_ = false;
  bool refreshing_ = false;
  double pulled_ = 0;
  sigc::connection scrollEnd_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace widgets
