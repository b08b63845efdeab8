/*
 * Turns canvas items into cairo calls. Both list painters hand single items to paintStroke, which
 * passes fills on to paintFill. Coordinates are the drawing's own, so the caller sets the
 * context's transform first. Strokes leave their operator, source and line settings in the
 * context, so each painter sets the operator it needs.
 */
#include "widgets/canvas_paint.h"

namespace widgets {
namespace {

void setColour(const Cairo::RefPtr<Cairo::Context>& cr, std::uint32_t argb) {
  // 0x80FF0000 gives red 1.0 and alpha 128/255, about 0.5.
  cr->set_source_rgba(((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                      (argb & 0xFF) / 255.0, alphaOf(argb));
}

}  // namespace

double alphaOf(std::uint32_t argb) {
  return ((argb >> 24) & 0xFF) / 255.0;
}

// Each run is a one-pixel-high box: cairo fills boxes with their exact coverage, several
// times faster than a scaled mask of the region.
void paintFill(const Cairo::RefPtr<Cairo::Context>& cr, const ColourFill& fill) {
  if (!fill.region || fill.region->area() == 0) return;
  // Keeps the fill's scale from reaching the items painted after it.
  cr->save();
  cr->set_operator(Cairo::OPERATOR_OVER);
  setColour(cr, fill.colour);
  cr->scale(fill.scale, fill.scale);
  // With scale 2, a run from 3 to 7 in row 2 covers x 6 to 14 and y 4 to 6.
  fill.region->forEachRun(
      [&](int y, int begin, int end) { cr->rectangle(begin, y, end - begin, 1); });
  cr->fill();
  cr->restore();
}

void paintStroke(const Cairo::RefPtr<Cairo::Context>& cr, const CanvasItem& item) {
  if (const auto* fill = std::get_if<ColourFill>(&item.shape)) return paintFill(cr, *fill);
  const PointList* points = nullptr;
  double width = 0;
  if (const auto* stroke = std::get_if<ColourStroke>(&item.shape)) {
    cr->set_operator(Cairo::OPERATOR_OVER);
    setColour(cr, stroke->colour);
    points = &stroke->points;
    width = stroke->width;
  } else if (const auto* erase = std::get_if<EraseStroke>(&item.shape)) {
    cr->set_operator(Cairo::OPERATOR_CLEAR);
    points = &erase->points;
    width = erase->width;
  }
  // A group matches no branch above and paints nothing here; paintItems opens groups.
  if (!points || points->empty()) return;
  cr->set_line_width(width);
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  cr->set_line_join(Cairo::LINE_JOIN_ROUND);
  cr->move_to(points->front().x, points->front().y);
  // Cairo strokes nothing for a lone move_to; a zero-length line gets its round caps.
  if (points->size() == 1) cr->line_to(points->front().x, points->front().y);
  for (std::size_t i = 1; i < points->size(); ++i) cr->line_to((*points)[i].x, (*points)[i].y);
  cr->stroke();
}

void paintStrokes(const Cairo::RefPtr<Cairo::Context>& cr,
                  const std::vector<const CanvasItem*>& strokes, std::size_t from, std::size_t to) {
  // No bounds check: `to` must not exceed the list's size.
  for (std::size_t i = from; i < to; ++i) paintStroke(cr, *strokes[i]);
}

void paintItems(const Cairo::RefPtr<Cairo::Context>& cr, const std::vector<CanvasItem>& items) {
  for (const CanvasItem& item : items) {
    if (const auto* group = std::get_if<ItemGroup>(&item.shape)) {
      paintItems(cr, group->items);
    } else {
      paintStroke(cr, item);
    }
  }
}

void paintPicture(const Cairo::RefPtr<Cairo::Context>& cr,
                  const Cairo::RefPtr<Cairo::Surface>& picture) {
  if (!picture) return;
  cr->set_operator(Cairo::OPERATOR_OVER);
  cr->set_source(picture, 0, 0);
  // The filter belongs to the current source pattern, so it must follow set_source.
  cairo_pattern_set_filter(cairo_get_source(cr->cobj()), CAIRO_FILTER_GOOD);
  cr->paint();
}

}  // namespace widgets
