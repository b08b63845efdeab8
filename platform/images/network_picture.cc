#include "images/network_picture.h"

#include "async/spawn.h"
#include "images/address.h"

namespace images {
namespace {

constexpr int kMarkSize = 32;

// Sizes within this range of the one asked for are drawn from the picture already there.
bool closeEnough(int asked, int now) {
  if (asked <= 0 || now <= 0) return asked == now;
  return now <= asked * 5 / 4 && now * 2 >= asked;
}

}  // namespace

NetworkPicture::NetworkPicture(Layout layout, std::shared_ptr<PictureLoader> loader)
    : layout_(layout),
      loader_(loader ? std::move(loader) : PictureLoader::shared()),
      canvas_(layout) {
  // The natural layout takes the size of what it shows; the others the size they are given.
  set_homogeneous(layout != Layout::Natural);

  spinner_.set_size_request(24, 24);
  spinner_.set_halign(Gtk::ALIGN_CENTER);
  spinner_.set_valign(Gtk::ALIGN_CENTER);
  errorMark_.set_from_icon_name("dialog-error-symbolic", Gtk::ICON_SIZE_DIALOG);
  errorMark_.set_pixel_size(kMarkSize);
  errorMark_.set_halign(Gtk::ALIGN_CENTER);
  errorMark_.set_valign(Gtk::ALIGN_CENTER);
  add(spinner_, "loading");
  add(errorMark_, "failed");
  add(canvas_, "picture");
  spinner_.show();
  errorMark_.show();
  canvas_.show();
  if (auto accessible = get_accessible()) accessible->set_role(Atk::ROLE_IMAGE);

  property_scale_factor().signal_changed().connect(
      sigc::mem_fun(*this, &NetworkPicture::scaleChanged));
  fail("No address");
}

NetworkPicture::~NetworkPicture() = default;

void NetworkPicture::setDescription(const Glib::ustring& description) {
  if (auto accessible = get_accessible()) accessible->set_name(description);
}

void NetworkPicture::setAddress(std::string address) {
  if (address == address_ && state_ != State::Failed) return;
  ticket_.cancel();
  picture_.clear();
  canvas_.clear();
  address_ = std::move(address);
  if (address_.empty()) return fail("No address");
  if (!isWebAddress(address_)) return fail("Not an http or https address: \"" + address_ + "\"");
  state_ = State::Waiting;
  failure_.clear();
  set_visible_child(spinner_);
  spinner_.start();
  if (get_mapped()) startRequest(wantedSize());
}

void NetworkPicture::on_map() {
  Gtk::Stack::on_map();
  const auto wanted = wantedSize();
  if (state_ == State::Waiting || (state_ == State::Shown && wantsNewSize(wanted))) {
    startRequest(wanted);
  } else {
    ticket_.setPriority(Priority::InView);
  }
}

void NetworkPicture::on_unmap() {
  ticket_.setPriority(Priority::Background);
  Gtk::Stack::on_unmap();
}

// The request is made before the children are placed: a picture from the memory cache shows at
// once, and the canvas that shows it must be placed in this allocation. Shown after it, the
// canvas would keep the size it had (none) until something else laid the widget out again.
void NetworkPicture::on_size_allocate(Gtk::Allocation& allocation) {
  if (get_mapped()) {
    const auto wanted = wantedSize(allocation.get_width(), allocation.get_height());
    if (state_ == State::Waiting || (state_ != State::Failed && wantsNewSize(wanted))) {
      startRequest(wanted);
    }
  }
  Gtk::Stack::on_size_allocate(allocation);
}

void NetworkPicture::scaleChanged() {
  const auto wanted = wantedSize();
  if (get_mapped() && state_ != State::Failed && wantsNewSize(wanted)) startRequest(wanted);
}

// Nothing while the widget has no real size yet: a request at 1x1 would be wasted.
std::optional<PictureSize> NetworkPicture::wantedSize(int width, int height) const {
  if (layout_ == Layout::Natural) return PictureSize::natural();
  if (width < 2 || height < 2) return std::nullopt;
  const int scale = get_scale_factor();
  if (layout_ == Layout::Cover) return PictureSize::covering(width * scale, height * scale);
  return PictureSize::within(width * scale, height * scale);
}

std::optional<PictureSize> NetworkPicture::wantedSize() const {
  return wantedSize(get_allocated_width(), get_allocated_height());
}

bool NetworkPicture::wantsNewSize(const std::optional<PictureSize>& wanted) const {
  if (layout_ == Layout::Natural) return false;
  if (!wanted) return false;
  return get_scale_factor() != requestedScale_ || !closeEnough(requested_.width, wanted->width) ||
         !closeEnough(requested_.height, wanted->height);
}

void NetworkPicture::startRequest(const std::optional<PictureSize>& wanted) {
  if (!wanted) return;
  requested_ = *wanted;
  requestedScale_ = layout_ == Layout::Natural ? 1 : get_scale_factor();
  if (auto picture = loader_->cached(address_, requested_)) {
    ticket_.cancel();
    display(picture);
    return;
  }
  ticket_ = loader_->request(address_, requested_, Priority::InView,
                             [this](PictureOutcome outcome) { received(std::move(outcome)); });
  // A picture already shown stays up while a sharper one comes.
  if (state_ != State::Shown) {
    state_ = State::Loading;
    set_visible_child(spinner_);
    spinner_.start();
  }
}

void NetworkPicture::received(PictureOutcome outcome) {
  if (outcome.picture) return display(outcome.picture);
  const std::string reason = async::describe(outcome.failure);
  // A new size that fails to come leaves the picture there is.
  if (state_ == State::Shown) return;
  fail(reason);
}

void NetworkPicture::display(const Cairo::RefPtr<Cairo::ImageSurface>& picture) {
  const bool first = state_ != State::Shown;
  picture_ = picture;
  canvas_.setPicture(picture, requestedScale_);
  state_ = State::Shown;
  spinner_.stop();
  set_visible_child(canvas_);
  if (first) loaded_.emit();
}

void NetworkPicture::fail(const std::string& reason) {
  state_ = State::Failed;
  failure_ = reason;
  spinner_.stop();
  set_visible_child(errorMark_);
  failed_.emit(reason);
}

}  // namespace images
