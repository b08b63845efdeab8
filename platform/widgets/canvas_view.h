// Shows a canvas model: its strokes with a picture layer above them, zoomable and pannable,
// and turns pointer input into strokes.
//
// Committed strokes are kept painted in a surface, so a pointer movement repaints only the
// part of the view its new segment touches, however many strokes there are. Undo and redo
// paint from the model again, starting from a snapshot of all but the latest strokes.
#pragma once

#include "widgets/canvas_model.h"

#include <cairomm/surface.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/gesturezoom.h>

#include <optional>

namespace widgets {

class CanvasView : public Gtk::DrawingArea {
 public:
  // The model must outlive the view.
  explicit CanvasView(CanvasModel& model);

  // The picture shown above the strokes at its natural size, scaled down to fit, at the
  // top-left corner. Null shows none.
  void setPicture(Glib::RefPtr<Gdk::Pixbuf> picture);
  Glib::RefPtr<Gdk::Pixbuf> picture() const { return picture_; }

  double zoom() const { return zoom_; }
  // Zooms to `zoom` (kept within the model's limits), keeping the point at (x, y) of the view
  // where it is.
  void setZoom(double zoom, double x, double y);
  void zoomBy(double factor);  // around the middle of the view
  void resetZoom();

  // A point of the view in the drawing area's own coordinates.
  CanvasPoint toCanvas(double x, double y) const;

  // The strokes and the picture layer, without zoom, at `scale` pixels per logical pixel,
  // transparent where nothing is painted.
  Cairo::RefPtr<Cairo::ImageSurface> renderDrawing(double scale) const;

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  void on_realize() override;
  bool on_button_press_event(GdkEventButton* event) override;
  bool on_motion_notify_event(GdkEventMotion* event) override;
  bool on_button_release_event(GdkEventButton* event) override;
  bool on_scroll_event(GdkEventScroll* event) override;

 private:
  void onModelChanged(CanvasChange change);
  Cairo::RefPtr<Cairo::ImageSurface> newLayer() const;
  void repaintAll();
  void repaintPicture();
  void advanceBase();
  void paintSegment(CanvasPoint from, CanvasPoint to);
  void invalidateAround(CanvasPoint from, CanvasPoint to, double width);
  void clampPan();

  CanvasModel& model_;
  Glib::RefPtr<Gdk::Pixbuf> picture_;
  int width_ = 0;
  int height_ = 0;
  int scale_ = 1;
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
  Cairo::RefPtr<Cairo::ImageSurface> pictureLayer_;

  double zoom_ = 1.0;
  double panX_ = 0;
  double panY_ = 0;
  std::optional<std::pair<double, double>> panFrom_;  // the last point of a pan drag
  Glib::RefPtr<Gtk::GestureZoom> pinch_;
  double pinchStartZoom_ = 1.0;
};

}  // namespace widgets
