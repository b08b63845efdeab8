#pragma once

#include "async/task.h"
#include "printing/picture_print.h"
#include "state/observable.h"
#include "widgets/drawing_capture.h"
#include "widgets/zoomable_picture.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <memory>
#include <optional>
#include <string>

namespace crayonia {

// The painting region as rendered: the picture, and where its white drawing area lies in it
// (logical pixels).
struct RenderedDrawing {
  widgets::CapturedPicture picture;
  Gdk::Rectangle drawingArea;
};

// A render the dialog waits for; nothing when there was nothing to render.
using RenderedImage = async::Task<std::optional<RenderedDrawing>>;

// Shows the rendered drawing once its render is done, and saves it to the Pictures folder or
// prints it.
class RenderImageDialog : public Gtk::Box {
 public:
  // The album of the Pictures folder that saved pictures go to.
  static constexpr const char* kAlbum = "Crayonia";

  enum class Body { Pending, NotFound, Picture };

  explicit RenderImageDialog(RenderedImage renderedImage);
  ~RenderImageDialog() override;

  Body body() const { return body_; }
  // True while a save of this dialog runs.
  const state::Observable<bool>& isDownloading() const { return isDownloading_; }
  // The PNG file of the render; empty until it is shown.
  const std::vector<std::uint8_t>& renderedPng() const { return png_; }

  Gtk::Button& closeButton() { return close_; }
  Gtk::Button& downloadButton() { return download_; }
  Gtk::Button& printButton() { return print_; }
  widgets::ZoomablePicture& picture() { return picture_; }

  // Saves the picture as a new file of the album and tells how it went.
  async::Task<void> download();
  // The finished picture for the printer: the drawing area of the render.
  printing::PrintJob printJob() const;

 private:
  async::Task<void> showWhenRendered(RenderedImage renderedImage);
  void showPicture(RenderedDrawing drawing);
  void showNotFound();
  async::Task<void> print();
  void updateDownloadButton();

  Body body_ = Body::Pending;
  state::Observable<bool> isDownloading_{false};
  int downloads_ = 0;  // saves running
  std::vector<std::uint8_t> png_;
  Gdk::Rectangle drawingArea_;

  Gtk::Box pending_;
  Gtk::Spinner spinner_;
  Gtk::Label notFound_;
  Gtk::Box content_{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::Button close_;
  widgets::ZoomablePicture picture_;
  Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 12};
  Gtk::Button print_;
  Gtk::Box printContent_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Image printIcon_;
  Gtk::Label printLabel_;
  Gtk::Button download_;
  Gtk::Box downloadContent_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Image downloadIcon_;
  Gtk::Spinner downloadSpinner_;
  Gtk::Label downloadLabel_;
  // False once the dialog is gone; a save or a print that outlives it checks before touching it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace crayonia
