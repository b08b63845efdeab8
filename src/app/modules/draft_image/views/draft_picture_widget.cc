/*
 * Moves a stack of spinner, broken mark and canvas through four states, from Waiting to Shown or
 * Broken. A request needs a draft, a mapped widget and a usable size, so setDraft, on_map and
 * on_size_allocate can each start it, whichever completes the set. The answer comes at once from
 * memory or later through the ticket, and both ways end in received.
 */
#include "draft_picture_widget.h"

namespace crayonia {
namespace {

constexpr int kMarkSize = 48;

// Sizes within this range of the one asked for are drawn from the picture already there.
bool closeEnough(int asked, int now) {
  // With 200 asked for, a present size of 100 to 250 keeps the picture, while 99 or 251 asks
  // again. Growth has the narrower margin, since enlarging a picture blurs it.
  return now <= asked * 5 / 4 && now * 2 >= asked;
}

}  // namespace

DraftPictureWidget::DraftPictureWidget(std::shared_ptr<DraftPictureLoader> pictures)
    : pictures_(std::move(pictures)) {
  set_homogeneous(true);
  spinner_.set_size_request(24, 24);
  spinner_.set_halign(Gtk::ALIGN_CENTER);
  spinner_.set_valign(Gtk::ALIGN_CENTER);
  brokenMark_.set_from_icon_name("image-missing-symbolic", Gtk::ICON_SIZE_DIALOG);
  brokenMark_.set_pixel_size(kMarkSize);
  brokenMark_.set_halign(Gtk::ALIGN_CENTER);
  brokenMark_.set_valign(Gtk::ALIGN_CENTER);
  add(spinner_, "loading");
  add(brokenMark_, "broken");
  add(canvas_, "picture");
  spinner_.show();
  brokenMark_.show();
  canvas_.show();
  // A new scale factor can leave the allocation as it was, so a resize is queued to have
  // on_size_allocate compare the scales.
  property_scale_factor().signal_changed().connect([this] {
    if (get_mapped() && draft_) queue_resize();
  });
}

void DraftPictureWidget::setDraft(const DraftSummary& draft) {
  const bool sameDraft = draft_ && draft_->id == draft.id;
  const bool sameVersion = sameDraft && draft_->version() == draft.version();
  draft_ = draft;
  // Binding the same version again keeps what is loading or shown. This includes Broken, so a
  // failed picture is not read again just because its tile was rebound.
  if (sameVersion && state_ != State::Waiting) return;
  // Cancelled before the new request, so that an answer for the former draft or version is not
  // taken for this one.
  ticket_.cancel();
  if (!sameDraft) {
    picture_.reset();
    canvas_.clear();
    set_visible_child(spinner_);
    spinner_.start();
  }
  setState(State::Waiting);
  if (get_mapped()) {
    if (auto size = wantedSize(get_allocated_width(), get_allocated_height())) startRequest(*size);
  }
}

void DraftPictureWidget::on_map() {
  Gtk::Stack::on_map();
  if (state_ != State::Waiting) return;
  if (auto size = wantedSize(get_allocated_width(), get_allocated_height())) startRequest(*size);
}

// A tile that scrolled away or was put aside reads nothing more for the draft it showed.
void DraftPictureWidget::on_unmap() {
  // Going back to Waiting makes on_map ask again when the tile returns. With nothing pending, a
  // shown picture keeps its state.
  if (ticket_.pending()) {
    ticket_.cancel();
    setState(State::Waiting);
  }
  Gtk::Stack::on_unmap();
}

// The request comes before the children are placed: a picture kept in memory shows at once,
// in this allocation.
void DraftPictureWidget::on_size_allocate(Gtk::Allocation& allocation) {
  if (get_mapped() && draft_) {
    if (auto size = wantedSize(allocation.get_width(), allocation.get_height())) {
      const bool resized = get_scale_factor() != requestedScale_ ||
                           !closeEnough(requested_.width, size->width) ||
                           !closeEnough(requested_.height, size->height);
      // Waiting asks at any usable size, a loading or shown picture only after a large enough
      // change, and a broken one not at all.
      if (state_ == State::Waiting || (state_ != State::Broken && resized)) startRequest(*size);
    }
  }
  Gtk::Stack::on_size_allocate(allocation);
}

std::optional<images::PictureSize> DraftPictureWidget::wantedSize(int width, int height) const {
  // GTK widgets start with an allocation of 1 by 1, which is no size to ask a picture for. At
  // scale 2, a tile of 150 by 180 asks for one within 300 by 360.
  if (width < 2 || height < 2) return std::nullopt;
  const int scale = get_scale_factor();
  return images::PictureSize::within(width * scale, height * scale);
}

void DraftPictureWidget::startRequest(const images::PictureSize& size) {
  if (!draft_) return;
  // Recorded before the lookup, because received uses requestedScale_ and may be called from here
  // directly.
  requested_ = size;
  requestedScale_ = get_scale_factor();
  if (auto picture = pictures_->cached(*draft_, size)) {
    ticket_.cancel();
    received({.picture = picture, .failure = {}});
    return;
  }
  ticket_ = pictures_->request(
      *draft_, size, [this](DraftPictureOutcome outcome) { received(std::move(outcome)); });
  // A picture already there stays on screen meanwhile. After a resize the state remains Shown as
  // well, while a new save goes from Waiting to Loading.
  if (!picture_) {
    set_visible_child(spinner_);
    spinner_.start();
  }
  if (state_ != State::Shown) setState(State::Loading);
}

void DraftPictureWidget::received(DraftPictureOutcome outcome) {
  spinner_.stop();
  if (outcome.picture) {
    picture_ = outcome.picture;
    canvas_.setPicture(picture_, requestedScale_);
    set_visible_child(canvas_);
    setState(State::Shown);
    return;
  }
  // A failed read also drops the older picture kept from an earlier save or size.
  picture_.reset();
  canvas_.clear();
  set_visible_child(brokenMark_);
  setState(State::Broken);
}

// Emits only on a real change and after storing it, so a listener that reads state() gets the new
// value.
void DraftPictureWidget::setState(State state) {
  if (state == state_) return;
  state_ = state;
  stateChanged_.emit();
}

}  // namespace crayonia
