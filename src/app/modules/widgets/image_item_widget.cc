/*
 * Builds a picture tile whose click opens the picture it currently holds. setColoringImage()
 * stores a record and loads its preview, then showDraft() derives the mark, the spoken name and
 * the tooltip from that record. showDraft() runs again when the set of drafts or the locale
 * changes, so the tile stays current without being bound anew.
 */
#include "image_item_widget.h"

#include "app/modules/widgets/paint_opener.h"
#include "app/providers/draft_image_provider.h"
#include "async/spawn.h"
#include "state/translated.h"

#include <gtkmm/stylecontext.h>

namespace crayonia {

ImageItemWidget::ImageItemWidget() {
  get_style_context()->add_class("picture-tile");
  set_relief(Gtk::RELIEF_NONE);
  picture_.set_margin_start(6);
  picture_.set_margin_end(6);
  picture_.set_margin_top(6);
  picture_.set_margin_bottom(6);
  card_.add(picture_);
  add(card_);
  card_.show();
  picture_.show();
  signal_clicked().connect([this] { openPicture(coloringImage_); });
  // A member slot on a trackable widget is disconnected when the tile is destroyed, so the
  // provider never calls a dead tile.
  DraftImageProvider::db().signalIdsChanged().connect(
      sigc::mem_fun(*this, &ImageItemWidget::showDraft));
  state::onLocaleChange(*this, [this] { showDraft(); });
}

ImageItemWidget::ImageItemWidget(const ColoringImage& coloringImage) : ImageItemWidget() {
  setColoringImage(coloringImage);
}

// The record is stored first because showDraft() reads its id and name from the member.
void ImageItemWidget::setColoringImage(const ColoringImage& coloringImage) {
  coloringImage_ = coloringImage;
  set_name("picture-" + std::to_string(coloringImage.id));
  picture_.setAddress(coloringImage.imageUrl);
  picture_.setDescription(coloringImage.name);
  showDraft();
}

void ImageItemWidget::showDraft() {
  const bool drafted = DraftImageProvider::db().hasDraft(coloringImage_.id);
  // Once made, the mark is kept and merely hidden, so a reused tile can go from a drafted picture
  // to one without a draft and back.
  if (drafted && !mark_) {
    mark_ = std::make_unique<Gtk::Label>();
    mark_->get_style_context()->add_class("in-progress-mark");
    mark_->set_name("in-progress-mark");
    mark_->set_halign(Gtk::ALIGN_END);
    mark_->set_valign(Gtk::ALIGN_START);
    card_.add_overlay(*mark_);
    // Lets clicks on the mark reach the tile beneath it.
    card_.set_overlay_pass_through(*mark_, true);
  }
  if (mark_) {
    state::setText(*mark_, state::tr("inProgress"));
    mark_->set_visible(drafted);
  }
  const std::string& name = coloringImage_.name;
  // The spoken name includes the draft state, while the tooltip stays the plain picture name.
  const std::string spoken = drafted ? state::tr("inProgressTile", {{"name", name}}) : name;
  state::nameWidget(*this, spoken, false);
  state::setTooltip(*this, name);
}

void ImageItemWidget::openPicture(const ColoringImage& coloringImage) {
  async::spawn(PaintOpener::openPicture(coloringImage));
}

}  // namespace crayonia
