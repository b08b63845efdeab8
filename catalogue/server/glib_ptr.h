// Owners for the GLib objects the server keeps.
#pragma once

#include <glib-object.h>

#include <memory>

namespace crayonia::catalogue {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Removes the source from its main context as well as dropping the reference.
struct SourceDestroy {
  void operator()(GSource* source) const {
    g_source_destroy(source);
    g_source_unref(source);
  }
};
using SourcePtr = std::unique_ptr<GSource, SourceDestroy>;

}  // namespace crayonia::catalogue
