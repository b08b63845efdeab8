#pragma once

#include "app/modules/widgets/paint_session.h"
#include "app/modules/widgets/palette_strip.h"
#include "app/modules/widgets/picture_status.h"
#include "app/modules/widgets/stroke_width_panel.h"
#include "async/task.h"
#include "images/picture_loader.h"
#include "printing/picture_print.h"
#include "widgets/canvas_model.h"
#include "widgets/canvas_view.h"
#include "widgets/title_bar.h"

#include <gtkmm/aspectframe.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/image.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/overlay.h>
#include <gtkmm/popover.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/togglebutton.h>
#include <gtkmm/window.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace crayonia {

// The picture to colour over: a catalogue picture's address, or a picture in memory. A session
// that has its line art already needs neither.
struct PaintPicture {
  std::string address;
  Glib::RefPtr<Gdk::Pixbuf> image;
  // Opened from a draft: when the background cannot be loaded (offline), the drawing area takes
  // the picture's shape, so the draft still opens.
  bool draft = false;
  // The drawing as it was saved, shown until its strokes are painted.
  Cairo::RefPtr<Cairo::ImageSurface> standIn = {};
};

// The paint screen: brush and eraser strokes beneath the picture's lines. The drawing and what
// becomes of it belong to its session; the screen lays out the tools and forwards the user's
// actions.
class PaintWidget : public Gtk::Box {
 public:
  static constexpr std::uint32_t kStartColour = PaintSession::kStartColour;
  static constexpr double kStartWidth = PaintSession::kStartWidth;
  // Windows this wide, or wider, show the palette along the side.
  static constexpr int kSidePaletteWidth = 1000;

  // A new drawing saved under `id`.
  PaintWidget(PaintPicture picture, std::int64_t id);
  PaintWidget(std::shared_ptr<PaintSession> session, PaintPicture picture);
  ~PaintWidget() override;

  std::int64_t id() const { return session_->id(); }
  const std::shared_ptr<PaintSession>& session() const { return session_; }
  // The drawing canvas's controller.
  widgets::CanvasModel& controller() { return session_->canvas(); }
  widgets::CanvasView& canvas() { return canvas_; }
  const Cairo::RefPtr<Cairo::ImageSurface>& backgroundImage() const { return backgroundImage_; }

  void toggleFreeStyleDraw();
  void toggleFreeStyleErase();
  // A tap fills the shape of the picture under it.
  void toggleFill();
  // A colour of the palette: the brush (or the fill) takes it at once.
  void pickColour(std::uint32_t argb);
  // The last colours drawn with, newest first.
  const std::vector<std::uint32_t>& recentColours() const { return recent_; }
  void undo();
  void redo();
  // Clears the canvas as one step that undo takes back.
  void startAgain();
  void setFreeStyleStrokeWidth(double width);
  void colorPickerDialog();
  // Opens the rendered picture dialog at once; the painting region is rendered meanwhile.
  void renderAndDisplayImage();
  // The picture to colour, blank, for the printer.
  printing::PrintJob lineArtPrintJob() const;
  // Saves the drawing as a draft under this screen's id, with the loading overlay and a snack
  // bar that tells how it went.
  async::Task<PaintSession::SaveOutcome> saveImageToDraft();
  // Changed since the drawing was opened or last saved (see PaintSession::unsaved).
  bool unsaved() const { return session_->unsaved(); }

 protected:
  bool on_key_press_event(GdkEventKey* event) override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  // The user's request to go back: asks first when something is unsaved.
  bool leave();
  // The prompt for leaving with something unsaved; `closing` when the window is to close.
  void showLeavePrompt(bool closing);
  // Closing the window asks first while something is unsaved.
  void watchWindow();
  bool onWindowClose();
  // The desktop's session does not end without asking while something is unsaved.
  void holdLogoutWhileUnsaved();
  void releaseLogout();
  // What a save stores as the picture: the drawing as the view shows it.
  std::optional<PaintSession::View> savedView();
  // The painting region as it is now; none while there is no drawing area.
  std::optional<widgets::RegionSnapshot> regionSnapshot();
  void printLineArt();
  void initBackground();
  void loadPicture();
  // Asks again for the pictures that could not be had.
  void retryPictures();
  // What the screen shows in place of its drawing, from how its pictures are coming.
  void showPictureStatus();
  // The picture the drawing lies beneath, on the canvas and in the session.
  void showLineArt(Cairo::RefPtr<Cairo::ImageSurface> lineArt);
  // The drawing area's shape: the background's, or the line art's for a draft without one.
  void shapeDrawingArea(const Cairo::RefPtr<Cairo::ImageSurface>& shape);
  void buildToolRow();
  void buildPalette();
  // The palette lies along the side of a wide window, behind a button in a narrow one.
  void placePalette(int width);
  // Drawn with `argb`: it heads the recent colours, here and in the stored preference.
  void rememberColour(std::uint32_t argb);
  // A button of the tool row; `key` is the translation key of its name, `accelerator` the
  // keys that do the same.
  template <typename ButtonType>
  ButtonType& addTool(const std::string& name, const std::string& key,
                      const std::string& accelerator);
  void rebuild();
  // Undo and redo can be pressed while there is something to undo or redo.
  void showHistory();
  // The brush, fill and eraser buttons are pressed while their mode is in force.
  void showMode();
  void nameColourButton();

  // Before the canvas view, which draws its model.
  const std::shared_ptr<PaintSession> session_;
  const bool draft_;
  widgets::TitleBar titleBar_;
  Gtk::Overlay body_;
  Gtk::EventBox ground_;    // the light-grey body
  Gtk::EventBox backdrop_;  // white, behind the canvas
  Gtk::AspectFrame frame_{"", Gtk::ALIGN_CENTER, Gtk::ALIGN_CENTER, 1.0f, false};
  Gtk::Overlay drawingArea_;
  widgets::CanvasView canvas_{session_->canvas()};
  PictureStatus pictureStatus_{[this] { retryPictures(); }};
  StrokeWidthPanel strokePanel_;
  Gtk::Box workspace_{Gtk::ORIENTATION_HORIZONTAL};  // the body, and the palette at its side
  Gtk::ScrolledWindow paletteSide_;
  PaletteStrip sidePalette_{3};
  Gtk::MenuButton* paletteButton_ = nullptr;  // in the tool row
  Gtk::Popover* palettePopover_ = nullptr;    // the button's
  PaletteStrip popoverPalette_{6};
  std::vector<std::uint32_t> recent_;
  Gtk::Box toolRow_{Gtk::ORIENTATION_HORIZONTAL};
  std::vector<std::unique_ptr<Gtk::Button>> tools_;
  Gtk::ToggleButton* eraserButton_ = nullptr;
  Gtk::ToggleButton* brushButton_ = nullptr;
  Gtk::ToggleButton* fillButton_ = nullptr;
  Gtk::Button* colourButton_ = nullptr;
  bool showingMode_ = false;
  Gtk::Button* backButton_ = nullptr;        // in the title bar
  Gtk::Button* printButton_ = nullptr;       // in the title bar
  Gtk::Button* startAgainButton_ = nullptr;  // in the title bar
  Gtk::Image undoIcon_;
  Gtk::Image redoIcon_;
  Gtk::Image eraserIcon_;
  Gtk::Image brushIcon_;
  Gtk::Image fillIcon_;
  Gtk::Image paletteIcon_;
  Gtk::Image colourIcon_;
  Cairo::RefPtr<Cairo::ImageSurface> backgroundImage_;
  images::PictureTicket backgroundTicket_;
  images::PictureTicket pictureTicket_;
  enum class Coming { Pending, Here, Failed };
  std::string pictureAddress_;  // the line art's, while it is to be fetched
  Coming lineArt_ = Coming::Pending;
  Coming background_ = Coming::Pending;
  sigc::connection windowClose_;
  sigc::connection saved_;
  Gtk::Window* watchedWindow_ = nullptr;
  guint logoutHold_ = 0;
};

}  // namespace crayonia
