/*
 * Turns a touch drag or a touchpad scroll at the top of a view into one pull distance, and starts
 * a refresh when the pull is let go far enough. Both inputs feed setPulled, which moves the arrow,
 * and end in letGo, which compares the distance with the threshold. From refresh to finished the
 * refreshing flag holds off new pulls and leaves the indicator to the spinner. The work runs as a
 * coroutine that may outlast the widget, so the two share a flag that tells whether the widget
 * still exists.
 */
#include "widgets/pull_to_refresh.h"

#include "async/spawn.h"

#include <glibmm/main.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/stylecontext.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace widgets {
namespace {

// A touchpad tells no end of its gesture on every desktop: a pause this long is one.
constexpr unsigned kScrollEndMs = 150;
// How far the indicator comes down at most.
constexpr double kIndicatorTravel = 48;

bool fromTouchpad(GdkEventScroll* event) {
  GdkDevice* device = gdk_event_get_source_device(reinterpret_cast<GdkEvent*>(event));
  return device && gdk_device_get_source(device) == GDK_SOURCE_TOUCHPAD;
}

}  // namespace

PullToRefresh::PullToRefresh(Gtk::ScrolledWindow& content, Refresh refresh)
    : content_(content), refresh_(std::move(refresh)) {
  add(content_);
  content_.show();

  indicator_.get_style_context()->add_class("pull-indicator");
  indicator_.set_halign(Gtk::ALIGN_CENTER);
  indicator_.set_valign(Gtk::ALIGN_START);
  arrow_.set_from_icon_name("view-refresh-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR);
  spinner_.set_size_request(24, 24);
  face_.add(arrow_);
  face_.add(spinner_);
  indicator_.pack_start(face_, Gtk::PACK_SHRINK);
  // A show_all from a parent must not reveal the indicator before a pull; its face is shown by
  // itself, since show_all on the indicator would now do nothing.
  indicator_.set_no_show_all(true);
  face_.show_all();
  add_overlay(indicator_);
  set_overlay_pass_through(indicator_, true);

  content_.add_events(Gdk::SMOOTH_SCROLL_MASK | Gdk::TOUCH_MASK);
  content_.signal_scroll_event().connect(sigc::mem_fun(*this, &PullToRefresh::onScroll), false);

  drag_ = Gtk::GestureDrag::create(content_);
  drag_->set_touch_only(true);
  drag_->set_propagation_phase(Gtk::PHASE_CAPTURE);
  // Where the drag began decides: one that starts further down and reaches the top on its way does
  // not become a pull.
  drag_->signal_drag_begin().connect(
      [this](double, double) { dragFromTop_ = atTop() && !refreshing_; });
  drag_->signal_drag_update().connect([this](double, double offsetY) { onDragUpdate(offsetY); });
  drag_->signal_drag_end().connect([this](double, double) {
    // A cancel clears the flag, so a drag end that follows it starts no refresh.
    if (std::exchange(dragFromTop_, false)) letGo();
  });
  drag_->signal_cancel().connect([this](GdkEventSequence*) {
    dragFromTop_ = false;
    setPulled(0);
  });
}

// The content is not ours and may outlive this widget.
PullToRefresh::~PullToRefresh() {
  *alive_ = false;
  scrollEnd_.disconnect();
  remove();
}

bool PullToRefresh::atTop() const {
  auto adjustment = content_.get_vadjustment();
  return adjustment->get_value() <= adjustment->get_lower() + 0.5;
}

// Before the view's own scrolling: while the view is pulled, its scroll events are the pull's.
bool PullToRefresh::onScroll(GdkEventScroll* event) {
  if (event->direction != GDK_SCROLL_SMOOTH || refreshing_ || !fromTouchpad(event)) return false;
  const bool stop = gdk_event_is_scroll_stop_event(reinterpret_cast<GdkEvent*>(event));
  // At rest, a mainly upward scroll at the top begins a pull; once begun, scrolls both ways belong
  // to it until it is back at 0.
  if (pulled_ <= 0) {
    const bool upwards = event->delta_y < 0 && std::abs(event->delta_y) > std::abs(event->delta_x);
    if (stop || !upwards || !atTop()) return false;
  }
  scrollEnd_.disconnect();
  if (stop) {
    letGo();
    return true;
  }
  // Scroll units as the view itself turns them into pixels.
  const double unit =
      std::pow(std::max(1.0, content_.get_vadjustment()->get_page_size()), 2.0 / 3.0);
  // With a page size of 1000 the unit is 100, so a delta of -0.5 adds 50 pixels and two of them
  // pass the threshold of 96.
  setPulled(std::max(0.0, pulled_ - event->delta_y * unit));
  if (pulled_ > 0) {
    scrollEnd_ = Glib::signal_timeout().connect(
        [this] {
          letGo();
          return false;
        },
        kScrollEndMs);
  }
  return true;
}

void PullToRefresh::onDragUpdate(double offsetY) {
  if (!dragFromTop_) return;
  // The drag stays armed here, so moving down again brings the pull back.
  if (offsetY <= 0 || !atTop()) {
    setPulled(0);
    return;
  }
  setPulled(offsetY);
}

// A pull of 60 gives a margin of 30 and an opacity of 0.625; at 96 both reach their limits, 48 and
// 1.
void PullToRefresh::setPulled(double pulled) {
  pulled_ = pulled;
  if (refreshing_) return;
  indicator_.set_visible(pulled_ > 0);
  indicator_.set_margin_top(static_cast<int>(std::min(pulled_ / 2, kIndicatorTravel)));
  arrow_.set_opacity(std::clamp(pulled_ / kThreshold, 0.2, 1.0));
}

void PullToRefresh::letGo() {
  scrollEnd_.disconnect();
  // Read before setPulled clears the distance.
  const bool farEnough = pulled_ >= kThreshold;
  setPulled(0);
  if (farEnough) refresh();
}

void PullToRefresh::refresh() {
  if (refreshing_) return;
  refreshing_ = true;
  pulled_ = 0;
  indicator_.set_margin_top(static_cast<int>(kIndicatorTravel / 2));
  face_.set_visible_child(spinner_);
  spinner_.start();
  indicator_.show();
  async::spawn(run(alive_, this, refresh_()));
}

void PullToRefresh::finished() {
  refreshing_ = false;
  spinner_.stop();
  face_.set_visible_child(arrow_);
  indicator_.hide();
}

// The indicator ends with the refresh, however it ends; a failure still reaches the handler
// of uncaught failures.
async::Task<void> PullToRefresh::run(std::shared_ptr<bool> alive, PullToRefresh* self,
                                     async::Task<void> work) {
  std::exception_ptr failure;
  try {
    co_await std::move(work);
  } catch (...) {
    failure = std::current_exception();
  }
  // The destructor sets the shared flag to false, so a widget that is gone is not touched; the
  // coroutine's own share keeps the flag itself alive.
  if (*alive) self->finished();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace widgets
