// Owning pointers for the cairo and librsvg objects the builder makes.
#pragma once

#include <cairo.h>
#include <glib-object.h>

#include <memory>

namespace crayonia::catalogue {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct ObjectDeleter {
  void operator()(gpointer object) const { g_object_unref(object); }
};

using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using CairoPtr = std::unique_ptr<cairo_t, CairoDeleter>;
template <typename T>
using ObjectPtr = std::unique_ptr<T, ObjectDeleter>;

}  // namespace crayonia::catalogue
