#pragma once

#include "app/modules/widgets/palette_strip.h"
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
#include <gtkmm/spinner.h>
#include <gtkmm/togglebutton.h>
#include <gtkmm/window.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace crayonia {

// The picture to colour over: a catalogue picture's address, or a picture in memory.
struct PaintPicture {
  std::string address;
  Glib::RefPtr<Gdk::Pixbuf> image;
};

// The paint screen: brush and eraser strokes beneath the picture's lines.
class PaintWidget : public Gtk::Box {
 public:
  static constexpr std::uint32_t kStartColour = 0xFF0284C7;
  static constexpr double kStartWidth = 5.0;
  // Windows this wide, or wider, show the palette along the side.
  static constexpr int kSidePaletteWidth = 1000;

  PaintWidget(PaintPicture picture, std::int64_t id);
  ~PaintWidget() override;

  std::int64_t id() const { return id_; }
  // The drawing canvas's controller.
  widgets::CanvasModel& controller() { return controller_; }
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
  void setFreeStyleStrokeWidth(double width);
  void colorPickerDialog();
  // Opens the rendered picture dialog at once; the painting region is rendered meanwhile.
  void renderAndDisplayImage();
  // The picture to colour, blank, for the printer.
  printing::PrintJob lineArtPrintJob() const;
  // Saves the drawing as a draft under this screen's id, with the loading overlay and a snack
  // bar that tells how it went.
  async::Task<void> saveImageToDraft();
  // Drawn since the last save (or at all, before any).
  bool unsaved() const;

 protected:
  bool on_key_press_event(GdkEventKey* event) override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  // The user's request to go back: asks first when something is drawn.
  bool leave();
  // Leaves for the screen beneath, or home in this screen's place when there is none.
  void leaveScreen();
  // The prompt for leaving with something drawn; `closing` when the window is to close.
  void showLeavePrompt(bool closing);
  async::Task<bool> save();
  async::Task<void> saveAndLeave(bool closing);
  // Closing the window asks first while something is unsaved.
  void watchWindow();
  bool onWindowClose();
  void closeWindow();
  // The session does not end without asking while something is unsaved.
  void holdSessionWhileUnsaved();
  void releaseSession();
  // The painting region as it is now; none while there is no drawing area.
  std::optional<widgets::RegionSnapshot> regionSnapshot();
  void printLineArt();
  void initBackground();
  void loadPicture(const PaintPicture& picture);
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

  const std::int64_t id_;
  widgets::CanvasModel controller_;
  widgets::TitleBar titleBar_;
  Gtk::Overlay body_;
  Gtk::EventBox ground_;    // the light-grey body
  Gtk::EventBox backdrop_;  // white, behind the canvas
  Gtk::AspectFrame frame_{"", Gtk::ALIGN_CENTER, Gtk::ALIGN_CENTER, 1.0f, false};
  Gtk::Overlay drawingArea_;
  widgets::CanvasView canvas_{controller_};
  Gtk::Box pictureStatus_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Spinner spinner_;
  Gtk::Image pictureError_;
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
  Gtk::Button* backButton_ = nullptr;   // in the title bar
  Gtk::Button* printButton_ = nullptr;  // in the title bar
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
  // False once the screen is gone; a save that outlives it checks before touching it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::uint64_t savedRevision_ = 0;
  bool closing_ = false;
  sigc::connection windowClose_;
  Gtk::Window* watchedWindow_ = nullptr;
  guint sessionHold_ = 0;
};

}  // namespace crayonia
