/*
 * Builds a dialog card that holds three bodies at once, waiting, not found and picture, and shows
 * one at a time. The constructor wires the buttons and then starts showWhenRendered(), which waits
 * for the render and ends in showPicture() or showNotFound(). The picture's PNG bytes and drawing
 * area are kept at that point for later saving and printing. Work that outlasts the dialog is
 * guarded by the shared alive_ flag, while isDownloading_ drives the look of the download button.
 */
#include "render_image_dialog.h"

#include "async/spawn.h"
#include "log/developer_log.h"
#include "state/app_root.h"
#include "state/snack_bar_view.h"
#include "state/translated.h"
#include "widgets/title_bar.h"

#include <gtkmm/stylecontext.h>

namespace crayonia {

RenderImageDialog::RenderImageDialog(RenderedImage renderedImage)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  set_name("render-image-dialog");
  get_style_context()->add_class("dialog-card");
  // Clear of the window's edges, whatever the picture's size.
  set_margin_top(16);
  set_margin_bottom(16);
  set_margin_start(16);
  set_margin_end(16);
  state::onLocaleChange(*this, [this] {
    if (auto accessible = get_accessible()) accessible->set_name(state::tr("renderedPicture"));
  });

  // While the render runs: a small spinner in a low box.
  pending_.set_name("render-pending");
  pending_.set_size_request(200, 80);
  spinner_.set_size_request(32, 32);
  spinner_.set_halign(Gtk::ALIGN_CENTER);
  spinner_.set_valign(Gtk::ALIGN_CENTER);
  spinner_.set_hexpand(true);
  state::translateName(spinner_, "loading", false);
  pending_.pack_start(spinner_, Gtk::PACK_EXPAND_WIDGET);
  spinner_.start();

  notFound_.set_name("render-not-found");
  notFound_.set_justify(Gtk::JUSTIFY_CENTER);
  notFound_.set_margin_top(8);
  notFound_.set_margin_bottom(8);
  state::translate(notFound_, "imgNotFound");

  // The picture: the close button above it at the right, the actions below it.
  content_.set_name("render-content");
  close_.set_name("render-close");
  widgets::makeIconButton(close_, "window-close-symbolic", {});
  state::translateName(close_, "close");
  close_.set_halign(Gtk::ALIGN_END);
  // Closes this dialog; a snack bar on screen stays, so its button can still be used.
  close_.signal_clicked().connect([this] {
    auto& navigator = state::AppRoot::current().navigator();
    // The pop removes whatever is current, so without this test a click that arrives while
    // something else is on top would close that instead.
    if (navigator.currentWidget() == this) navigator.pop();
  });
  state::translateName(picture_, "renderedPicture");
  picture_.set_vexpand(true);

  print_.set_name("render-print");
  printIcon_.set_from_icon_name("document-print-symbolic", Gtk::ICON_SIZE_BUTTON);
  printContent_.pack_start(printIcon_, Gtk::PACK_SHRINK);
  printContent_.pack_start(printLabel_, Gtk::PACK_SHRINK);
  print_.add(printContent_);
  state::translate(printLabel_, "print");
  state::translateName(print_, "print", false);
  print_.signal_clicked().connect([this] { async::spawn(print()); });

  download_.set_name("render-download");
  download_.get_style_context()->add_class("suggested-action");
  downloadIcon_.set_from_icon_name("folder-download-symbolic", Gtk::ICON_SIZE_BUTTON);
  downloadSpinner_.set_size_request(16, 16);
  // Keeps the show_all() below from revealing this spinner beside the icon while nothing is being
  // saved.
  downloadSpinner_.set_no_show_all(true);
  downloadContent_.pack_start(downloadIcon_, Gtk::PACK_SHRINK);
  downloadContent_.pack_start(downloadSpinner_, Gtk::PACK_SHRINK);
  downloadContent_.pack_start(downloadLabel_, Gtk::PACK_SHRINK);
  download_.add(downloadContent_);
  state::translate(downloadLabel_, "downloadImg");
  state::translateName(download_, "downloadImg", false);
  // Always enabled: a second press saves the picture once more, under a new name.
  download_.signal_clicked().connect([this] { async::spawn(download()); });
  isDownloading_.observe([this](const bool&) { updateDownloadButton(); });
  // The button's accessible description holds translated text, so a new locale has to set it
  // again.
  state::onLocaleChange(*this, [this] { updateDownloadButton(); });

  actions_.set_halign(Gtk::ALIGN_CENTER);
  state::SnackBarView::keepClear(actions_);
  actions_.pack_start(print_, Gtk::PACK_SHRINK);
  actions_.pack_start(download_, Gtk::PACK_SHRINK);
  content_.pack_start(close_, Gtk::PACK_SHRINK);
  content_.pack_start(picture_, Gtk::PACK_EXPAND_WIDGET);
  content_.pack_start(actions_, Gtk::PACK_SHRINK);

  pack_start(pending_, Gtk::PACK_SHRINK);
  pack_start(notFound_, Gtk::PACK_SHRINK);
  pack_start(content_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
  // Hiding must follow show_all(), which would bring both bodies back; only the waiting body is
  // left on screen.
  notFound_.hide();
  content_.hide();

  // Started after the hide() calls, so they cannot hide a body that the coroutine has already
  // shown.
  async::spawn(showWhenRendered(std::move(renderedImage)));
}

// Coroutines hold their own copies of the shared pointer, so they can still read the flag after
// the dialog's members are gone.
RenderImageDialog::~RenderImageDialog() {
  *alive_ = false;
}

async::Task<void> RenderImageDialog::showWhenRendered(RenderedImage renderedImage) {
  // Copied before the first wait, because alive_ itself may not be reached through a destroyed
  // dialog afterwards.
  const std::shared_ptr<bool> alive = alive_;
  std::optional<RenderedDrawing> drawing;
  try {
    drawing = co_await std::move(renderedImage);
  } catch (const std::exception& failure) {
    // A failed render is only logged here; drawing stays empty, so the user gets the not-found
    // text below.
    devlog::error("RenderImageDialog", std::string("render - error: ") + failure.what());
  }
  // Must come before any member is used, as the dialog may have been closed during the wait.
  if (!*alive) co_return;
  // Both forms are required: the surface is what gets displayed, and the PNG bytes are what
  // download() saves.
  if (drawing && drawing->picture.surface && !drawing->picture.png.empty()) {
    showPicture(std::move(*drawing));
  } else {
    showNotFound();
  }
}

void RenderImageDialog::showPicture(RenderedDrawing drawing) {
  png_ = std::move(drawing.picture.png);
  drawingArea_ = drawing.drawingArea;
  picture_.setPicture(std::move(drawing.picture.surface));
  body_ = Body::Picture;
  spinner_.stop();
  pending_.hide();
  content_.show();
  // With the focus here, Enter or Space saves the picture straight away.
  download_.grab_focus();
}

void RenderImageDialog::showNotFound() {
  body_ = Body::NotFound;
  spinner_.stop();
  pending_.hide();
  notFound_.show();
}

void RenderImageDialog::updateDownloadButton() {
  const bool downloading = isDownloading_.get();
  downloadIcon_.set_visible(!downloading);
  downloadSpinner_.set_visible(downloading);
  if (downloading) {
    downloadSpinner_.start();
  } else {
    downloadSpinner_.stop();
  }
  // The swap of icon and spinner is purely visual, so the description carries the same state to
  // assistive tools.
  if (auto accessible = download_.get_accessible()) {
    accessible->set_description(downloading ? state::tr("loading") : "");
  }
}

}  // namespace crayonia
