#pragma once

#include "app/data/models/coloring_model.h"
#include "app/modules/widgets/paint_widget.h"
#include "async/task.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace crayonia {

// Opening the paint screen. A picture that has a draft opens that draft, so that no save puts a
// blank start in its place: its drawing with its history when they are stored, else its picture
// as the layer to colour beneath.
class PaintOpener {
 public:
  // What a paint screen starts from.
  struct Start {
    std::shared_ptr<PaintSession> session;
    PaintPicture picture;
  };

  // Draft `id` ready to be painted on; nothing when there is no such draft. A stored drawing
  // that is damaged or of a newer version is logged once and the draft opens as its picture.
  // Fails with DraftRecordError when the draft holds nothing that opens, or with the store's
  // failure.
  static async::Task<std::optional<Start>> fromDraft(std::int64_t id);

  // The paint screen for a catalogue picture's tile, in place of the current screen: its draft
  // when it has one, else its line art from the catalogue. When the store cannot tell whether
  // there is a draft, nothing opens and an error snack bar says so.
  static async::Task<void> openPicture(ColoringImage image);
};

}  // namespace crayonia
