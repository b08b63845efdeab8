#include "image_item_widget.h"

#include "app/common/util/app_snackbar_util.h"
#include "app/modules/widgets/paint_widget.h"
#include "state/app_root.h"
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
  add(picture_);
  picture_.show();
  signal_clicked().connect([this] { openPicture(coloringImage_); });
}

ImageItemWidget::ImageItemWidget(const ColoringImage& coloringImage) : ImageItemWidget() {
  setColoringImage(coloringImage);
}

void ImageItemWidget::setColoringImage(const ColoringImage& coloringImage) {
  coloringImage_ = coloringImage;
  set_name("picture-" + std::to_string(coloringImage.id));
  picture_.setAddress(coloringImage.imageUrl);
  picture_.setDescription(coloringImage.name);
  set_tooltip_text(coloringImage.name);
  if (auto accessible = get_accessible()) accessible->set_name(coloringImage.name);
}

void ImageItemWidget::openPicture(const ColoringImage& coloringImage) {
  if (coloringImage.coloringUrl.empty()) {
    AppSnackBarUtil::customSnackBar(state::tr("coloringNotFound"), AppSnackBarUtil::kInfoIcon,
                                    AppSnackBarUtil::blueAccent());
    return;
  }
  PaintPicture picture{.address = coloringImage.coloringUrl, .image = {}};
  const std::int64_t id = coloringImage.id;
  state::AppRoot::current().navigator().replace(
      [picture, id] { return std::make_unique<PaintWidget>(picture, id); }, "paint");
}

}  // namespace crayonia
