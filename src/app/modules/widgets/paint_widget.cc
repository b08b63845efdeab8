#include "paint_widget.h"

#include "app/common/app_config.h"
#include "app/helper/asset_helper.h"
#include "app/helper/colour_name_helper.h"
#include "app/helper/shared_preference_helper.h"
#include "app/modules/widgets/colour_dialog.h"
#include "app/modules/widgets/palette_colours.h"
#include "app/routes/app_pages.h"
#include "async/spawn.h"
#include "images/picture_surface.h"
#include "state/app_root.h"
#include "state/snack_bar_view.h"
#include "state/translated.h"
#include "state/widget_style.h"
#include "state/window_header.h"
#include "widgets/focus_order.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/stylecontext.h>

#include <algorithm>

namespace crayonia {
namespace {

constexpr const char* kNearBlack = "rgba(0,0,0,0.87)";
constexpr const char* kGrey = "rgba(0,0,0,0.54)";
constexpr const char* kFaint = "rgba(0,0,0,0.26)";  // a tool that cannot be used now

Gdk::RGBA toRgba(std::uint32_t argb) {
  Gdk::RGBA colour;
  colour.set_rgba(((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                  (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0);
  return colour;
}

std::uint32_t toArgb(const Gdk::RGBA& colour) {
  auto channel = [](double value) { return std::uint32_t(std::lround(value * 255)); };
  return channel(colour.get_alpha()) << 24 | channel(colour.get_red()) << 16 |
         channel(colour.get_green()) << 8 | channel(colour.get_blue());
}

// Whether the keyboard focus of `widget`'s window lies within it.
bool holdsFocus(Gtk::Widget& widget) {
  auto* window = dynamic_cast<Gtk::Window*>(widget.get_toplevel());
  Gtk::Widget* focus = window ? window->get_focus() : nullptr;
  return focus && (focus == &widget || focus->is_ancestor(widget));
}

}  // namespace

PaintWidget::PaintWidget(PaintPicture picture, std::int64_t id)
    : PaintWidget(PaintSession::create(id), std::move(picture)) {}

PaintWidget::PaintWidget(std::shared_ptr<PaintSession> session, PaintPicture picture)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), session_(std::move(session)), draft_(picture.draft) {
  set_name("paint-widget");

  backButton_ = &titleBar_.addBackButton([] { state::AppRoot::current().back(); });
  state::translateControl(*backButton_, "back", "Escape");
  // The screen shows no title; a screen reader still finds where it is by its heading.
  state::onLocaleChange(*this, [this] {
    if (auto accessible = titleBar_.title().get_accessible()) {
      accessible->set_name(state::tr("paintHeading"));
    }
  });
  auto& render =
      titleBar_.addAction("image-x-generic-symbolic", {}, [this] { renderAndDisplayImage(); });
  render.set_name("render-button");
  state::translateName(render, "render");
  auto& save = titleBar_.addAction("document-save-as-symbolic", {},
                                   [this] { async::spawn(saveImageToDraft()); });
  save.set_name("save-button");
  state::translateControl(save, "saveDraft", "<Control>s");
  printButton_ = &titleBar_.addAction("document-print-symbolic", {}, [this] { printLineArt(); });
  printButton_->set_name("print-button");
  state::translateControl(*printButton_, "printLineArt", "<Control>p");
  printButton_->set_sensitive(false);  // until the picture is there
  startAgainButton_ = &titleBar_.addAction("edit-clear-all-symbolic", {}, [this] { startAgain(); });
  startAgainButton_->set_name("start-again-button");
  state::translateName(*startAgainButton_, "startAgain");
  pack_start(titleBar_, Gtk::PACK_SHRINK);
  state::WindowHeader::setScreenBar(*this, titleBar_);

  // The body: light grey, the white drawing area in its middle once the background's shape
  // is known, the stroke-width panel over its bottom edge.
  body_.set_name("paint-body");
  ground_.get_style_context()->add_class("paint-body");
  backdrop_.get_style_context()->add_class("drawing-area");
  frame_.set_shadow_type(Gtk::SHADOW_NONE);
  frame_.unset_label();  // an empty label still takes a line of height
  frame_.set_no_show_all(true);
  drawingArea_.set_name("drawing-area");
  drawingArea_.add(canvas_);
  state::translateName(canvas_, "drawing", false);
  drawingArea_.show_all();
  backdrop_.add(drawingArea_);
  backdrop_.show();
  frame_.add(backdrop_);
  ground_.add(frame_);
  body_.add(ground_);
  body_.add_overlay(pictureStatus_);
  strokePanel_.set_halign(Gtk::ALIGN_CENTER);
  strokePanel_.set_valign(Gtk::ALIGN_END);
  strokePanel_.setWidth(kStartWidth);
  strokePanel_.onChange = [this](double width) { setFreeStyleStrokeWidth(width); };
  body_.add_overlay(strokePanel_);
  // The panel lies over the drawing's bottom edge, so it comes after the drawing.
  widgets::setFocusOrder(body_, {&ground_, &pictureStatus_, &strokePanel_});
  body_.set_vexpand(true);
  body_.set_hexpand(true);
  workspace_.pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  buildPalette();
  pack_start(workspace_, Gtk::PACK_EXPAND_WIDGET);

  buildToolRow();
  pack_start(toolRow_, Gtk::PACK_SHRINK);

  // A stroke growing point by point changes nothing the tools show.
  controller().signalChanged().connect([this](widgets::CanvasChange change) {
    if (change == widgets::CanvasChange::StrokeExtended) return;
    if ((change == widgets::CanvasChange::StrokeStarted &&
         controller().mode() == widgets::DrawingMode::Draw) ||
        change == widgets::CanvasChange::Filled) {
      rememberColour(controller().colour());
    }
    // A stroke changes only what can be undone.
    if (change == widgets::CanvasChange::StrokeStarted ||
        change == widgets::CanvasChange::StrokeEnded) {
      showHistory();
    } else {
      rebuild();
    }
    holdLogoutWhileUnsaved();
  });
  saved_ = session_->signalSaved().connect([this] { holdLogoutWhileUnsaved(); });
  session_->setView([this] { return savedView(); });
  state::Navigator::setBackGuard(*this, [this] { return leave(); });
  signal_hierarchy_changed().connect([this](Gtk::Widget*) { watchWindow(); });
  show_all();
  placePalette(get_allocated_width());
  state::onLocaleChange(*this, [this] {
    state::setText(strokePanel_.label(), state::tr("strokeWidth"));
    rebuild();
  });
  // The drawing first; Tab goes on through the panel and the tools, and the screen's keys
  // work wherever the focus is on it.
  state::Navigator::setInitialFocus(*this, canvas_);

  canvas_.setStandIn(picture.standIn);
  Cairo::RefPtr<Cairo::ImageSurface> lineArt = session_->lineArt();
  if (!lineArt && picture.image) lineArt = images::pictureSurface(picture.image);
  if (lineArt) {
    showLineArt(std::move(lineArt));
  } else {
    pictureAddress_ = picture.address;
    loadPicture();
  }
  initBackground();
}

void PaintWidget::loadPicture() {
  lineArt_ = Coming::Pending;
  showPictureStatus();
  pictureTicket_ = images::PictureLoader::shared()->request(
      pictureAddress_, images::PictureSize::natural(), images::Priority::InView,
      [this](images::PictureOutcome outcome) {
        if (outcome.picture) {
          showLineArt(outcome.picture);
        } else {
          lineArt_ = Coming::Failed;
          showPictureStatus();
        }
      });
}

void PaintWidget::retryPictures() {
  if (lineArt_ == Coming::Failed) loadPicture();
  if (background_ == Coming::Failed) initBackground();
}

void PaintWidget::showPictureStatus() {
  using State = PictureStatus::State;
  const bool failed = lineArt_ == Coming::Failed || background_ == Coming::Failed;
  const bool pending = lineArt_ == Coming::Pending || background_ == Coming::Pending;
  pictureStatus_.show(failed ? State::Failed : pending ? State::Loading : State::Ready);
}

void PaintWidget::showLineArt(Cairo::RefPtr<Cairo::ImageSurface> lineArt) {
  lineArt_ = Coming::Here;
  showPictureStatus();
  canvas_.setPicture(lineArt);
  session_->setLineArt(std::move(lineArt));
  printButton_->set_sensitive(true);
}

// The background picture decides the drawing area's shape; it is fetched at every start.
// Until it has loaded, or when it cannot be, there is no drawing area; a draft, which must open
// offline as well, then takes its line art's shape.
void PaintWidget::initBackground() {
  background_ = Coming::Pending;
  showPictureStatus();
  backgroundTicket_ = images::PictureLoader::shared()->request(
      AppConfig::backgroundUrl(), images::PictureSize::natural(), images::Priority::InView,
      [this](images::PictureOutcome outcome) {
        if (!outcome.picture) {
          if (draft_ && canvas_.picture()) {
            background_ = Coming::Here;  // the line art's shape serves
            shapeDrawingArea(canvas_.picture());
          } else {
            background_ = Coming::Failed;
          }
          showPictureStatus();
          return;
        }
        background_ = Coming::Here;
        showPictureStatus();
        backgroundImage_ = outcome.picture;
        controller().setBackground(outcome.picture);
        shapeDrawingArea(outcome.picture);
      });
}

void PaintWidget::shapeDrawingArea(const Cairo::RefPtr<Cairo::ImageSurface>& shape) {
  frame_.set(Gtk::ALIGN_CENTER, Gtk::ALIGN_CENTER,
             float(shape->get_width()) / float(shape->get_height()), false);
  frame_.show();
  // The screen started on its first control for want of a drawing; the drawing takes the
  // keyboard now, unless the user has moved on.
  if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
      window && window->get_focus() == backButton_) {
    canvas_.grab_focus();
  }
}

template <typename ButtonType>
ButtonType& PaintWidget::addTool(const std::string& name, const std::string& key,
                                 const std::string& accelerator) {
  auto owned = std::make_unique<ButtonType>();
  ButtonType& button = *owned;
  tools_.push_back(std::move(owned));
  button.set_name(name);
  button.set_relief(Gtk::RELIEF_NONE);
  button.set_size_request(-1, 48);
  if (!accelerator.empty()) {
    state::translateControl(button, key, accelerator);
  } else if (!key.empty()) {
    state::translateName(button, key);
  }
  toolRow_.pack_start(button, Gtk::PACK_EXPAND_WIDGET);
  return button;
}

void PaintWidget::buildToolRow() {
  toolRow_.set_name("tool-row");
  toolRow_.set_homogeneous(true);
  toolRow_.get_style_context()->add_class("tool-row");
  state::SnackBarView::keepClear(toolRow_);
  state::SnackBarView::keepClear(strokePanel_);

  undoIcon_.set_from_icon_name("edit-undo-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR);
  redoIcon_.set_from_icon_name("edit-redo-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR);
  eraserIcon_.set_from_icon_name("crayonia-eraser-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR);
  brushIcon_.set_from_icon_name("crayonia-brush-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR);
  fillIcon_.set_from_icon_name("crayonia-fill-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR);
  paletteIcon_.set_from_icon_name("crayonia-palette-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR);
  for (Gtk::Image* icon : {&undoIcon_, &redoIcon_, &brushIcon_, &fillIcon_, &paletteIcon_}) {
    icon->set_pixel_size(24);
  }
  state::setWidgetCss(paletteIcon_, std::string("* { color: ") + kGrey + "; }");
  for (Gtk::Image* icon : {&undoIcon_, &redoIcon_}) {
    state::setWidgetCss(
        *icon, std::string("* { color: ") + kGrey + "; } *:disabled { color: " + kFaint + "; }");
  }

  auto& undo = addTool<Gtk::Button>("undo-button", "undo", "<Control>z");
  undo.set_image(undoIcon_);
  undo.signal_clicked().connect([this] { this->undo(); });
  auto& redo = addTool<Gtk::Button>("redo-button", "redo", "<Control><Shift>z");
  redo.set_image(redoIcon_);
  redo.signal_clicked().connect([this] { this->redo(); });
  eraserButton_ = &addTool<Gtk::ToggleButton>("eraser-button", "eraser", "e");
  eraserButton_->set_image(eraserIcon_);
  eraserButton_->signal_clicked().connect([this] {
    if (showingMode_) return;
    toggleFreeStyleErase();
    showMode();
  });
  brushButton_ = &addTool<Gtk::ToggleButton>("brush-button", "brush", "b");
  brushButton_->set_image(brushIcon_);
  brushButton_->signal_clicked().connect([this] {
    if (showingMode_) return;
    toggleFreeStyleDraw();
    showMode();
  });
  fillButton_ = &addTool<Gtk::ToggleButton>("fill-button", "fill", "f");
  fillButton_->set_image(fillIcon_);
  fillButton_->signal_clicked().connect([this] {
    if (showingMode_) return;
    toggleFill();
    showMode();
  });
  // Named with its colour by nameColourButton.
  colourButton_ = &addTool<Gtk::Button>("colour-button", "", "");
  colourButton_->set_image(colourIcon_);
  colourButton_->signal_clicked().connect([this] { colorPickerDialog(); });
  for (Gtk::Button* button : {&undo, &redo, colourButton_}) button->set_always_show_image(true);
  for (Gtk::ToggleButton* button : {eraserButton_, brushButton_, fillButton_}) {
    button->set_always_show_image(true);
  }

  // The palette's button, for windows too narrow to show it along the side.
  paletteButton_ = &addTool<Gtk::MenuButton>("palette-button", "palette", "");
  paletteButton_->set_image(paletteIcon_);
  paletteButton_->set_always_show_image(true);
  palettePopover_ = Gtk::make_managed<Gtk::Popover>();
  paletteButton_->set_popover(*palettePopover_);
  palettePopover_->add(popoverPalette_);
  popoverPalette_.show();

  // The colour button's picture, sharp at the screen's scale.
  if (auto picture = AssetHelper::sharpPicture("assets/images/colour_picker_icon.png", 24,
                                               get_scale_factor())) {
    colourIcon_.set(picture);
  } else {
    colourIcon_.set_from_icon_name("applications-graphics-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR);
  }
}

// The tools, the panel and their looks follow every change of the canvas at once.
void PaintWidget::rebuild() {
  showHistory();
  const widgets::DrawingMode mode = controller().mode();
  const bool erasing = mode == widgets::DrawingMode::Erase;
  eraserIcon_.set_pixel_size(erasing ? 26 : 24);
  state::setWidgetCss(eraserIcon_,
                      std::string("* { color: ") + (erasing ? kNearBlack : kGrey) + "; }");
  // The tool in use shows the colour it puts down, outlined so that white or a pale colour
  // still shows on the light tool row.
  const std::string colourCss = "* { color: " + state::cssColor(toRgba(controller().colour())) +
                                "; -gtk-icon-shadow: 0 0 1px rgba(0,0,0,0.9); }";
  const std::string greyCss = std::string("* { color: ") + kGrey + "; }";
  state::setWidgetCss(brushIcon_, mode == widgets::DrawingMode::Draw ? colourCss : greyCss);
  state::setWidgetCss(fillIcon_, mode == widgets::DrawingMode::Fill ? colourCss : greyCss);
  // A fill has no width. A panel that goes hands the keyboard to the drawing.
  const bool widths = mode == widgets::DrawingMode::Draw || mode == widgets::DrawingMode::Erase;
  if (!widths && holdsFocus(strokePanel_)) canvas_.grab_focus();
  strokePanel_.set_visible(widths);
  if (strokePanel_.width() != controller().strokeWidth()) {
    strokePanel_.setWidth(controller().strokeWidth());
  }
  showMode();
  nameColourButton();
  for (PaletteStrip* palette : {&sidePalette_, &popoverPalette_}) {
    palette->setSelected(controller().colour());
  }
}

void PaintWidget::showHistory() {
  // The last undo or redo done with the keyboard leaves the focus on the other history button,
  // not on one that can no longer take it.
  Gtk::Button& undo = *tools_[0];
  Gtk::Button& redo = *tools_[1];
  const bool canUndo = controller().canUndo();
  const bool canRedo = controller().canRedo();
  if (canUndo) undo.set_sensitive(true);
  if (canRedo) redo.set_sensitive(true);
  if (undo.has_focus() && !canUndo && canRedo) redo.grab_focus();
  if (redo.has_focus() && !canRedo && canUndo) undo.grab_focus();
  undo.set_sensitive(canUndo);
  redo.set_sensitive(canRedo);
  // Starting again is for a canvas with something on it.
  const bool drawn = controller().changed();
  if (!drawn && startAgainButton_->has_focus()) canvas_.grab_focus();
  startAgainButton_->set_sensitive(drawn);
}

void PaintWidget::showMode() {
  const widgets::DrawingMode mode = controller().mode();
  showingMode_ = true;
  eraserButton_->set_active(mode == widgets::DrawingMode::Erase);
  brushButton_->set_active(mode == widgets::DrawingMode::Draw);
  fillButton_->set_active(mode == widgets::DrawingMode::Fill);
  showingMode_ = false;
}

// A screen reader says which colour the brush paints in as it names the button.
void PaintWidget::nameColourButton() {
  const std::string name =
      state::tr("pickColorNow", {{"colour", ColourNameHelper::spoken(controller().colour())}});
  // Most changes leave the colour as it was; a tooltip set again sends GTK looking for the
  // widget under the pointer, with several round trips to the display.
  state::nameWidget(*colourButton_, name);
}

void PaintWidget::toggleFreeStyleDraw() {
  controller().setMode(widgets::DrawingMode::Draw);
}

void PaintWidget::toggleFreeStyleErase() {
  controller().setMode(controller().mode() == widgets::DrawingMode::Erase
                           ? widgets::DrawingMode::None
                           : widgets::DrawingMode::Erase);
}

void PaintWidget::toggleFill() {
  controller().setMode(widgets::DrawingMode::Fill);
}

void PaintWidget::pickColour(std::uint32_t argb) {
  controller().setColour(argb);
  if (controller().mode() != widgets::DrawingMode::Fill) toggleFreeStyleDraw();
}

void PaintWidget::buildPalette() {
  paletteSide_.set_name("palette-side");
  paletteSide_.get_style_context()->add_class("palette-side");
  paletteSide_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  paletteSide_.set_propagate_natural_width(true);
  paletteSide_.add(sidePalette_);
  paletteSide_.set_no_show_all(true);
  sidePalette_.show();
  workspace_.pack_start(paletteSide_, Gtk::PACK_SHRINK);
  sidePalette_.onPick = [this](std::uint32_t argb) { pickColour(argb); };
  popoverPalette_.onPick = [this](std::uint32_t argb) {
    pickColour(argb);
    palettePopover_->popdown();
  };
  // The store may still be opening while the screen is built.
  const sigc::slot<void()> showRecent = sigc::track_obj(
      [this] {
        recent_ = recentFromText(SharedPreference::get(SharedPreference::kRecentColours));
        // The colour in use shows marked from the start; it is remembered once drawn with.
        const std::uint32_t colour = controller().colour();
        const bool listed =
            std::ranges::any_of(kPalette, [&](const auto& c) { return c.argb == colour; }) ||
            std::ranges::find(recent_, colour) != recent_.end();
        const auto shown = listed ? recent_ : withRecent(recent_, colour);
        for (PaletteStrip* palette : {&sidePalette_, &popoverPalette_}) {
          palette->setRecent(shown);
        }
      },
      *this);
  // A slot does nothing once the screen is gone.
  SharedPreference::whenOpen([showRecent] { showRecent(); });
}

void PaintWidget::placePalette(int width) {
  const bool wide = width >= kSidePaletteWidth;
  if (paletteSide_.get_visible() == wide && paletteButton_->get_visible() != wide) return;
  if (!wide && holdsFocus(paletteSide_)) paletteButton_->grab_focus();
  paletteSide_.set_visible(wide);
  paletteButton_->set_visible(!wide);
  if (wide) palettePopover_->popdown();
}

void PaintWidget::on_size_allocate(Gtk::Allocation& allocation) {
  placePalette(allocation.get_width());
  Gtk::Box::on_size_allocate(allocation);
}

void PaintWidget::rememberColour(std::uint32_t argb) {
  if (!recent_.empty() && recent_.front() == argb) return;
  recent_ = withRecent(std::move(recent_), argb);
  for (PaletteStrip* palette : {&sidePalette_, &popoverPalette_}) palette->setRecent(recent_);
  async::spawn(SharedPreference::set(SharedPreference::kRecentColours, recentText(recent_)));
}

void PaintWidget::undo() {
  controller().undo();
}

void PaintWidget::redo() {
  controller().redo();
}

void PaintWidget::startAgain() {
  session_->startAgain();
}

void PaintWidget::setFreeStyleStrokeWidth(double width) {
  controller().setStrokeWidth(width);
}

void PaintWidget::colorPickerDialog() {
  state::AppRoot::current().navigator().showDialog([this] {
    auto dialog = std::make_unique<ColourDialog>(toRgba(controller().colour()));
    // The dialog may outlive the screen; it reaches the drawing through its session.
    dialog->onColour = [session = session_](const Gdk::RGBA& colour) {
      session->canvas().setColour(toArgb(colour));
    };
    dialog->onClose = [session = session_] {
      // A colour chosen for filling stays with the fill tool.
      if (session->canvas().mode() != widgets::DrawingMode::Fill) {
        session->canvas().setMode(widgets::DrawingMode::Draw);
      }
      state::AppRoot::current().navigator().pop();
    };
    return dialog;
  });
}

bool PaintWidget::on_key_press_event(GdkEventKey* event) {
  const auto modifiers = event->state & gtk_accelerator_get_default_mod_mask();
  const bool ctrl = modifiers == GDK_CONTROL_MASK;
  const bool ctrlShift = modifiers == (GDK_CONTROL_MASK | GDK_SHIFT_MASK);
  const guint key = gdk_keyval_to_lower(event->keyval);
  if (ctrl && key == GDK_KEY_z) {
    undo();
  } else if ((ctrlShift && key == GDK_KEY_z) || (ctrl && key == GDK_KEY_y)) {
    redo();
  } else if (modifiers == 0 && key == GDK_KEY_e) {
    toggleFreeStyleErase();
  } else if (modifiers == 0 && key == GDK_KEY_b) {
    toggleFreeStyleDraw();
  } else if (modifiers == 0 && key == GDK_KEY_f) {
    toggleFill();
  } else if ((ctrl || ctrlShift) &&
             (key == GDK_KEY_plus || key == GDK_KEY_equal || key == GDK_KEY_KP_Add)) {
    canvas_.zoomBy(1.25);
  } else if (ctrl && (key == GDK_KEY_minus || key == GDK_KEY_KP_Subtract)) {
    canvas_.zoomBy(0.8);
  } else if (ctrl && (key == GDK_KEY_0 || key == GDK_KEY_KP_0)) {
    canvas_.resetZoom();
  } else if (ctrl && key == GDK_KEY_s) {
    async::spawn(saveImageToDraft());
  } else if (ctrl && key == GDK_KEY_p) {
    printLineArt();
  } else {
    return Gtk::Box::on_key_press_event(event);
  }
  return true;
}

}  // namespace crayonia
