// Large colour swatches to pick from with one click, and a row of the colours used last.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/togglebutton.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace crayonia {

class PaletteStrip : public Gtk::Box {
 public:
  static constexpr int kSwatchSize = 40;

  // `columns` swatches to a row.
  explicit PaletteStrip(int columns = 3);

  // Marks the swatch of `argb`, in the palette and in the recent row, as the colour in use;
  // a colour of neither marks none.
  void setSelected(std::uint32_t argb);
  // The colours used last, newest first.
  void setRecent(const std::vector<std::uint32_t>& recent);

  // Every colour the user picks here.
  std::function<void(std::uint32_t)> onPick;

  // Swatches in rows: one stop for Tab, which starts on the colour in use; arrow keys move
  // between the swatches.
  class SwatchGrid : public Gtk::Box {
   public:
    explicit SwatchGrid(int columns);
    void addSwatch(Gtk::ToggleButton& swatch);
    void clear();

   protected:
    bool on_focus(Gtk::DirectionType direction) override;

   private:
    int columns_;
    // Rows of boxes rather than a grid, whose children a screen reader meets last first.
    std::vector<std::unique_ptr<Gtk::Box>> rows_;
    std::vector<Gtk::ToggleButton*> swatches_;
  };

  struct Swatch {
    std::uint32_t argb;
    Gtk::ToggleButton button;
  };
  const std::vector<std::unique_ptr<Swatch>>& paletteSwatches() const { return palette_; }
  const std::vector<std::unique_ptr<Swatch>>& recentSwatches() const { return recent_; }

 private:
  std::unique_ptr<Swatch> makeSwatch(std::uint32_t argb);
  void mark();

  SwatchGrid grid_;
  Gtk::Label recentLabel_;
  SwatchGrid recentRow_;
  std::vector<std::unique_ptr<Swatch>> palette_;
  std::vector<std::unique_ptr<Swatch>> recent_;
  std::uint32_t selected_ = 0;
  bool marking_ = false;
};

}  // namespace crayonia
