#pragma once

#include "app/data/models/draft_image.h"
#include "async/task.h"
#include "widgets/canvas_model.h"
#include "widgets/drawing_capture.h"

#include <cairomm/surface.h>
#include <sigc++/signal.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace crayonia {

// One drawing on the paint screen and what becomes of it: the canvas with its history, the
// draft it is saved under, and the rules for saving and leaving. The screen owns it through a
// shared_ptr and forwards the user's actions to it; its coroutines hold it as well, so a save
// that outlives the screen still ends well. It touches no widget of the screen.
class PaintSession : public std::enable_shared_from_this<PaintSession> {
 public:
  using Bytes = DraftImage::Bytes;

  enum class SaveOutcome { NothingNew, Saved, Failed };

  // What the stored picture is made of: the drawing as the view shows it unzoomed, at `scale`
  // pixels per logical pixel.
  struct View {
    widgets::DrawingSnapshot drawing;
    int scale = 1;
  };

  static constexpr std::uint32_t kStartColour = 0xFF0284C7;
  static constexpr double kStartWidth = 5.0;

  // A new drawing under `id`: the catalogue picture's id, or a draft's.
  static std::shared_ptr<PaintSession> create(std::int64_t id);
  // A drawing opened again from draft `id`: the steps of `history` on `lineArt`, whose PNG file
  // as stored is `lineArtPng`. The drawing counts as saved as it is.
  static std::shared_ptr<PaintSession> reopen(std::int64_t id,
                                              Cairo::RefPtr<Cairo::ImageSurface> lineArt,
                                              std::shared_ptr<const Bytes> lineArtPng,
                                              widgets::CanvasHistory history);

  PaintSession(const PaintSession&) = delete;
  PaintSession& operator=(const PaintSession&) = delete;

  std::int64_t id() const { return id_; }
  widgets::CanvasModel& canvas() { return canvas_; }
  const widgets::CanvasModel& canvas() const { return canvas_; }

  // The picture the drawing lies beneath, kept with the drawing so that it opens again the same
  // way, offline too. Points are in its pixels once it is set.
  const Cairo::RefPtr<Cairo::ImageSurface>& lineArt() const { return lineArt_; }
  void setLineArt(Cairo::RefPtr<Cairo::ImageSurface> lineArt);

  // The drawing is other than when it was opened or last saved: something was drawn, erased,
  // filled, cleared, undone or redone since, and not taken back by undo or redo. The one rule
  // for whether leaving asks and whether a save stores anything.
  bool unsaved() const { return canvas_.position() != savedPosition_; }
  // Clears the canvas as one step that undo takes back.
  void startAgain() { canvas_.clear(); }

  // Where the stored picture comes from; without a view it is the drawing at the line art's
  // size. Called at the start of a save only.
  void setView(std::function<std::optional<View>()> view) { view_ = std::move(view); }

  // Saves the drawing as draft `id`, the picture and the drawing with its history in one write,
  // with the loading overlay while it takes long and a snack bar that tells how it went. With
  // nothing new it stores nothing and says so. The drawing is left as it is.
  async::Task<SaveOutcome> save();

  // Leaves the paint screen for the screen beneath it, or for home in its place when there is
  // none; with `closing`, closes the window instead.
  void leave(bool closing);
  // Saves, then leaves as leave() does while the screen is still the one on top. After a failed
  // save it stays, so nothing is lost.
  async::Task<void> saveAndLeave(bool closing);
  // The window is closing at the user's word: it is not to ask again.
  bool closing() const { return closing_; }

  // Emitted after every save that stored the drawing.
  sigc::signal<void()>& signalSaved() { return saved_; }

 private:
  explicit PaintSession(std::int64_t id);

  struct Stored;
  // Everything a save needs from the UI thread, copied at its start.
  struct Pending;
  Pending prepare();
  static Stored encode(Pending pending);

  const std::int64_t id_;
  widgets::CanvasModel canvas_;
  Cairo::RefPtr<Cairo::ImageSurface> lineArt_;
  // The line art's PNG file, made once: at the first save, or read with the draft.
  std::shared_ptr<const Bytes> lineArtPng_;
  std::uint64_t savedPosition_ = 0;
  bool closing_ = false;
  std::function<std::optional<View>()> view_;
  sigc::signal<void()> saved_;
};

}  // namespace crayonia
