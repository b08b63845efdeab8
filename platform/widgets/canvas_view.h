// Shows a canvas model: its strokes with a picture layer above them, zoomable and pannable,
// and turns pointer input into strokes.
//
// The drawing's coordinates are the picture's own pixels, so strokes stay on the picture's
// lines whatever the size of the view. Before a picture is set they are the background's
// pixels, else the view's logical pixels; strokes drawn then move along when that changes.
//
// What is on screen is kept painted in layers of the view's size at the current zoom and pan:
// a pointer movement repaints only the part of the view its new segment touches, however many
// strokes there are, and on X11 shows it at once rather than at the next frame (on Wayland
// only a frame puts it on screen); a zoomed view is as
// sharp as an unzoomed one. After a zoom or a pan
// the old layers are shown moved until they are painted again, once the view is idle. Undo
// and redo paint from the model again, starting from a snapshot of all but the latest strokes.
// Layers that would take more strokes than a frame allows are painted on a worker thread; the
// old ones (or a stand-in picture of the drawing) show until the new ones are ready.
#pragma once

#include "async/task.h"
#include "widgets/canvas_model.h"
#include "widgets/drawing_capture.h"
#include "widgets/fill_region.h"
#include "x11/immediate_input.h"
#include "x11/show_now.h"

#include <cairomm/surface.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/gesturezoom.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace widgets {

class CanvasView : public Gtk::DrawingArea {
 public:
  // The model must outlive the view.
  explicit CanvasView(CanvasModel& model);
  ~CanvasView() override;

  // The picture shown above the strokes at its natural size, scaled down to fit, in the middle
  // of the view; it is drawn, never drawn on, so it may be shared. Null shows none.
  void setPicture(Cairo::RefPtr<Cairo::ImageSurface> picture);
  const Cairo::RefPtr<Cairo::ImageSurface>& picture() const { return picture_; }

  // The drawing as it was last seen (the strokes, and the picture over them, filling the view),
  // shown in place of the strokes until they have first been painted: a drawing of many
  // strokes opened again shows at once.
  void setStandIn(Cairo::RefPtr<Cairo::ImageSurface> standIn) { standIn_ = std::move(standIn); }
  // True while layers are being painted on a worker thread.
  bool painting() const { return rebuild_.has_value(); }

  double zoom() const { return zoom_; }
  // Zooms to `zoom` (kept within the model's limits), keeping the point at (x, y) of the view
  // where it is.
  void setZoom(double zoom, double x, double y);
  void zoomBy(double factor);  // around the middle of the view
  void resetZoom();

  // A point of the view in the drawing's own coordinates.
  CanvasPoint toCanvas(double x, double y) const;
  // Logical pixels of the unzoomed view per unit of the drawing's coordinates.
  double fit() const;

  // What the view shows unzoomed, as a copy that a capture can draw on another thread.
  DrawingSnapshot snapshot() const;
  // The strokes and the picture layer, without zoom, at `scale` pixels per logical pixel of
  // the view, transparent where nothing is painted.
  Cairo::RefPtr<Cairo::ImageSurface> renderDrawing(double scale) const;

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  void on_realize() override;
  void on_unrealize() override;
  bool on_button_press_event(GdkEventButton* event) override;
  bool on_motion_notify_event(GdkEventMotion* event) override;
  bool on_button_release_event(GdkEventButton* event) override;
  bool on_scroll_event(GdkEventScroll* event) override;
  bool on_key_press_event(GdkEventKey* event) override;
  void on_style_updated() override;

 private:
  // Where the drawing's coordinates land in the view: x * scale + dx.
  struct Placement {
    double scale = 1;
    double dx = 0;
    double dy = 0;
    bool operator==(const Placement&) const = default;
  };

  // Logical pixels an arrow key moves a zoomed drawing.
  static constexpr double kKeyPanStep = 40;
  // Layers of more strokes than this are painted on a worker thread: at some 65 µs a stroke,
  // the UI thread would be held for more than a frame.
  static constexpr std::size_t kPaintedAtOnce = 128;

  // Layers being painted on a worker thread: the first `strokes` strokes at `at`.
  struct Rebuild {
    std::uint64_t ticket = 0;
    Placement at;
    int width = 0;
    int height = 0;
    int scale = 1;
    std::size_t strokes = 0;
    std::size_t fewestSince = 0;  // the fewest strokes there were since it began
    // Set when the layers are no longer wanted: the worker stops painting them.
    std::shared_ptr<std::atomic<bool>> unwanted = std::make_shared<std::atomic<bool>>(false);
  };

  // Everything the view shows: its ground, the layers and the focus ring.
  void paintView(const Cairo::RefPtr<Cairo::Context>& cr);
  void drawLayers(const Cairo::RefPtr<Cairo::Context>& cr);
  // The size the drawing's coordinates are measured against; none means the view's own.
  std::optional<std::pair<int, int>> measuredAgainst() const;
  void followReference();
  // Where the drawing lies in the unzoomed view: scaled down to fit, in its middle.
  Placement unzoomed() const;
  Placement placement() const;
  void onModelChanged(CanvasChange change);
  Cairo::RefPtr<Cairo::ImageSurface> newLayer() const;
  Cairo::RefPtr<Cairo::Context> layerContext(const Cairo::RefPtr<Cairo::ImageSurface>& layer) const;
  void repaintLayers();
  void repaintStrokes();
  // Paints the first `strokes` strokes on a worker thread, to become the base layer.
  void rebuildOnWorker(std::size_t strokes);
  void dropRebuild();
  static async::Task<void> paintOnWorker(std::weak_ptr<char> alive, CanvasView* self,
                                         Rebuild rebuild, std::vector<CanvasItem> items);
  // The first layers of a drawing whose strokes are being painted: the stand-in, if any.
  void showStandIn();
  // The committed layer, ready to be drawn on: a capture may still be reading it.
  const Cairo::RefPtr<Cairo::ImageSurface>& writableCommitted();
  bool fitsView(const Cairo::RefPtr<Cairo::ImageSurface>& layer) const;
  void repaintPicture();
  void placementChanged();
  void advanceBase();
  void paintSegment(CanvasPoint from, CanvasPoint to);
  // [left, right) x [top, bottom) of the drawing's coordinates in the view's pixels, at `at`.
  Gdk::Rectangle onLayers(double left, double top, double right, double bottom,
                          const Placement& at) const;
  // Shows [left, right) x [top, bottom) of the drawing's coordinates again: `atOnce` outside
  // the frame clock, else at the next frame.
  void showPart(double left, double top, double right, double bottom, bool atOnce);
  void clampPan();
  // Fills the shape of the picture under `point` with the model's colour: the region is found
  // on a worker, from a guide made once per picture.
  static async::Task<void> fill(std::weak_ptr<char> alive, CanvasView* self, CanvasPoint point);

  CanvasModel& model_;
  Cairo::RefPtr<Cairo::ImageSurface> picture_;
  std::optional<std::pair<int, int>> reference_;
  int width_ = 0;
  int height_ = 0;
  int scale_ = 1;
  // Where the layers were painted; on screen they are moved to the current placement.
  Placement painted_;
  sigc::connection repaint_;  // paints the layers again at the current placement
  // Every committed stroke, painted.
  Cairo::RefPtr<Cairo::ImageSurface> committed_;
  std::size_t committedStrokes_ = 0;
  // The first `baseStrokes_` strokes, painted: where undo starts painting again from.
  Cairo::RefPtr<Cairo::ImageSurface> base_;
  std::size_t baseStrokes_ = 0;
  // The colour stroke being drawn, opaque; shown with its colour's opacity so that its own
  // overlaps do not darken.
  Cairo::RefPtr<Cairo::ImageSurface> active_;
  bool activeColour_ = false;
  Gdk::Rectangle activeExtent_;  // what of `active_` is painted
  Cairo::RefPtr<Cairo::ImageSurface> pictureLayer_;
  Cairo::RefPtr<Cairo::ImageSurface> standIn_;
  std::optional<Rebuild> rebuild_;
  std::uint64_t tickets_ = 0;

  GdkRGBA ground_{0, 0, 0, 0};  // the background colour of its style, under the strokes
  double zoom_ = 1.0;
  double panX_ = 0;
  double panY_ = 0;
  std::optional<std::pair<double, double>> panFrom_;        // the last point of a pan drag
  std::shared_ptr<const FillGuide> guide_;                  // for picture_ (or the background)
  std::shared_ptr<char> alive_ = std::make_shared<char>();  // gone with the view
  // While realized on X11; elsewhere input comes through the toolkit and parts show at the
  // next frame.
  std::optional<x11::ImmediateInput> input_;
  std::optional<x11::ShowNow> showNow_;
  Glib::RefPtr<Gtk::GestureZoom> pinch_;
  double pinchStartZoom_ = 1.0;
};

}  // namespace widgets
