// The paint screen's render of the finished picture, and printing the picture to colour.
#include "paint_widget.h"

#include "app/helper/print_helper.h"
#include "app/modules/home/views/widgets/render_image_dialog.h"
#include "async/spawn.h"
#include "state/app_root.h"
#include "state/translated.h"
#include "widgets/drawing_capture.h"

#include <gtkmm/stylecontext.h>

#include <algorithm>

namespace crayonia {
namespace {

// Ends with no picture when there is no region. The region is taken by value so that the coroutine
// owns it across the wait for the capture.
RenderedImage render(std::optional<widgets::RegionSnapshot> region, int scale) {
  if (!region) co_return std::nullopt;
  // Read before the region is moved into the capture, which may leave it empty.
  const Gdk::Rectangle drawingArea = region->backdrop;
  widgets::CapturedPicture picture = co_await widgets::captureRegion(std::move(*region), scale);
  co_return RenderedDrawing{std::move(picture), drawingArea};
}

// The widget's background in its present style state, or white when the style gives none.
Gdk::RGBA backgroundOf(Gtk::Widget& widget) {
  auto style = widget.get_style_context();
  GdkRGBA* colour = nullptr;
  gtk_style_context_get(style->gobj(), gtk_style_context_get_state(style->gobj()),
                        GTK_STYLE_PROPERTY_BACKGROUND_COLOR, &colour, nullptr);
  Gdk::RGBA result("#FFFFFF");
  if (colour) {
    // The style context hands out an allocated colour that the caller must free, so the result
    // takes its own copy first.
    result = Glib::wrap(colour, true);
    gdk_rgba_free(colour);
  }
  return result;
}

}  // namespace

// The whole painting region, made from the drawing rather than read off the screen: the
// drawing shows whole whatever its zoom, and nothing that covers it is in it.
std::optional<widgets::RegionSnapshot> PaintWidget::regionSnapshot() {
  // Until the background is here, the frame visible and the canvas mapped, the allocations below
  // would not describe a drawing on screen.
  if (!backgroundImage_ || !frame_.get_visible() || !canvas_.get_mapped()) return std::nullopt;
  int backdropX = 0;
  int backdropY = 0;
  int canvasX = 0;
  int canvasY = 0;
  // Both origins are measured from the body, so the backdrop and the drawing area share the
  // coordinates of a region whose corner is 0, 0.
  if (!backdrop_.translate_coordinates(body_, 0, 0, backdropX, backdropY) ||
      !canvas_.translate_coordinates(body_, 0, 0, canvasX, canvasY)) {
    return std::nullopt;
  }
  widgets::RegionSnapshot region;
  region.drawing = canvas_.snapshot();
  region.width = body_.get_allocated_width();
  region.height = body_.get_allocated_height();
  region.backdrop = Gdk::Rectangle(backdropX, backdropY, backdrop_.get_allocated_width(),
                                   backdrop_.get_allocated_height());
  region.backdropColour = backgroundOf(backdrop_);
  region.drawingArea = Gdk::Rectangle(canvasX, canvasY, canvas_.get_allocated_width(),
                                      canvas_.get_allocated_height());
  return region;
}

void PaintWidget::renderAndDisplayImage() {
  // The snapshot is taken before the dialog opens, so it holds the drawing as it was at the press.
  RenderedImage rendered = render(regionSnapshot(), std::max(1, get_scale_factor()));
  // The builder moves out of a local it holds by reference, so it must run once, before this
  // method returns.
  state::AppRoot::current().navigator().showDialog(
      [&rendered] { return std::make_unique<RenderImageDialog>(std::move(rendered)); });
}

printing::PrintJob PaintWidget::lineArtPrintJob() const {
  return {canvas_.picture(), state::tr("appTitle"), {}};
}

void PaintWidget::printLineArt() {
  if (!canvas_.picture()) return;
  async::spawn(PrintHelper::print(*this, lineArtPrintJob(), "printLineArt"));
}

}  // namespace crayonia
