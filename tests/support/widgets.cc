/*
 * Operates widgets by building GDK events by hand and giving them to gtk_main_do_event(), which
 * handles them before it returns. Clicks, touches and scrolls go to the deepest GDK window that
 * targetAt() finds under the point, a drag stays with the widget's own window, and keys go to the
 * toplevel's. The widget must therefore be realized in a window first. Button and touch events
 * share the clock of nextClickTime(). The waiting functions hook a window's draw signal and run
 * the main loop until it has fired.
 */
#include "widgets.h"

#include "main_loop.h"

#include <gtk/gtk.h>

#include <map>

namespace testing_support {
namespace {

// Adds a widget before its children, so findByName() meets an outer match before an inner one.
// gtk_container_forall() also visits the internal children that a container made for itself, which
// gtk_container_foreach() would leave out.
void collect(GtkWidget* widget, std::vector<Gtk::Widget*>& out) {
  out.push_back(Glib::wrap(widget));
  if (GTK_IS_CONTAINER(widget)) {
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer data) {
          collect(child, *static_cast<std::vector<Gtk::Widget*>*>(data));
        },
        &out);
  }
}

// The deepest visible GDK window under (x, y) of `window`, with the point in its
// coordinates.
GdkWindow* windowAt(GdkWindow* window, double& x, double& y) {
  // GDK lists the topmost child first, so the first one that contains the point wins. The list
  // belongs to GDK and must not be freed.
  for (GList* child = gdk_window_peek_children(window); child; child = child->next) {
    auto* candidate = static_cast<GdkWindow*>(child->data);
    if (!gdk_window_is_visible(candidate)) continue;
    int cx = 0;
    int cy = 0;
    gdk_window_get_position(candidate, &cx, &cy);
    const double lx = x - cx;
    const double ly = y - cy;
    // The far edges are outside: a child 100 wide takes 0 up to, but not including, 100. For the
    // point (50, 40) and a child at (30, 10), the search goes on inside it at (20, 30).
    if (lx >= 0 && ly >= 0 && lx < gdk_window_get_width(candidate) &&
        ly < gdk_window_get_height(candidate)) {
      x = lx;
      y = ly;
      return windowAt(candidate, x, y);
    }
  }
  return window;
}

// Where a pointer event at (x, y) of `widget` goes: the deepest GDK window there, and the
// point in its coordinates.
struct Target {
  GdkWindow* window;
  double x;
  double y;
};

Target targetAt(Gtk::Widget& widget, double x, double y) {
  Gtk::Widget* top = widget.get_toplevel();
  int tx = 0;
  int ty = 0;
  // The search starts at the toplevel's GDK window, so the point is first put in its coordinates.
  // GTK translates whole pixels only: 10.7 is cut to 10.
  widget.translate_coordinates(*top, static_cast<int>(x), static_cast<int>(y), tx, ty);
  Target target{nullptr, double(tx), double(ty)};
  // windowAt() rewrites target.x and target.y in place while it descends, so they end up relative
  // to the window it returns.
  target.window = windowAt(top->get_window()->gobj(), target.x, target.y);
  return target;
}

// Each click a second after the one before, so two clicks never make a double click.
guint32 nextClickTime() {
  static guint32 time = 1000;
  return time += 1000;
}

void sendButton(GdkEventType type, GdkWindow* window, double x, double y, guint32 time,
                unsigned button = 1) {
  GdkEvent* event = gdk_event_new(type);
  // gdk_event_free() drops the event's reference to its window, so one has to be taken here, as
  // for the other events in these helpers.
  event->button.window = GDK_WINDOW(g_object_ref(window));
  event->button.x = x;
  event->button.y = y;
  event->button.button = button;
  event->button.time = time;
  // The state tells which buttons were down just before the event: none for a press, the button
  // itself for a release. Button 3 shifts the first mask by 2, which gives GDK_BUTTON3_MASK.
  event->button.state = type == GDK_BUTTON_RELEASE ? guint(GDK_BUTTON1_MASK) << (button - 1) : 0u;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
  // GTK looks up grabs by the event's device, so an event made by hand has to name one.
  gdk_event_set_device(event, gdk_seat_get_pointer(seat));
  gtk_main_do_event(event);
  gdk_event_free(event);
}

// A device of `source` kind that the display does not have, such as a touchpad on the virtual
// display; made once per kind.
GdkDevice* deviceOf(GdkDisplay* display, GdkInputSource source) {
  // Keyed by kind alone: a device stays tied to the display of the first call that asked for its
  // kind, and is kept until the process ends.
  static std::map<GdkInputSource, GdkDevice*> made;
  GdkDevice*& device = made[source];
  // The new device takes the type of the display's own pointer, since GdkDevice is abstract and
  // the backend supplies the class that can be created.
  if (!device) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GdkDeviceManager* manager = gdk_display_get_device_manager(display);
    G_GNUC_END_IGNORE_DEPRECATIONS
    device = GDK_DEVICE(
        g_object_new(G_OBJECT_TYPE(gdk_seat_get_pointer(gdk_display_get_default_seat(display))),
                     "name", "Test device", "type", GDK_DEVICE_TYPE_SLAVE, "input-source", source,
                     "input-mode", GDK_MODE_SCREEN, "has-cursor", FALSE, "display", display,
                     "device-manager", manager, "device-id", 4000 + int(source), nullptr));
  }
  return device;
}

void sendTouch(GdkEventType type, GdkWindow* window, double x, double y) {
  GdkEvent* event = gdk_event_new(type);
  event->touch.window = GDK_WINDOW(g_object_ref(window));
  event->touch.x = x;
  event->touch.y = y;
  // Updates take a new time too, so the events of one touch lie a second apart for code that works
  // out a speed from them.
  event->touch.time = nextClickTime();
  // GTK tells fingers apart by the sequence. Begin, update and end must carry the same value to
  // count as one finger; a constant will do while one finger at a time is down.
  event->touch.sequence = reinterpret_cast<GdkEventSequence*>(GINT_TO_POINTER(1));
  // Lets GTK turn the touch into button events for a widget that handles no touch itself.
  event->touch.emulating_pointer = TRUE;
  GdkDisplay* display = gdk_window_get_display(window);
  gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(display)));
  // The pointer is the event's device, but the source device is what marks it as coming from a
  // touchscreen.
  gdk_event_set_source_device(event, deviceOf(display, GDK_SOURCE_TOUCHSCREEN));
  gtk_main_do_event(event);
  gdk_event_free(event);
}

}  // namespace

std::vector<Gtk::Widget*> descendants(Gtk::Widget& root) {
  std::vector<Gtk::Widget*> out;
  collect(root.gobj(), out);
  return out;
}

Gtk::Widget* findByName(Gtk::Widget& root, const std::string& name) {
  for (Gtk::Widget* widget : descendants(root)) {
    if (widget->get_name() == name) return widget;
  }
  return nullptr;
}

void drag(Gtk::Widget& widget, const std::vector<std::pair<double, double>>& points) {
  drainPending();
  GdkWindow* window = widget.get_window()->gobj();
  // Coordinates of `widget` in its own GDK window (which may be its parent's).
  int offsetX = 0;
  int offsetY = 0;
  // A widget without a GDK window of its own is placed by its allocation: at (20, 5), its point
  // (3, 4) is sent as (23, 9).
  if (!widget.get_has_window()) {
    offsetX = widget.get_allocation().get_x();
    offsetY = widget.get_allocation().get_y();
  }
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
  guint32 time = nextClickTime();
  // Three points give a press at time t, motions at t+1 and t+2 and a release at t+3. A single
  // point gives a press and release without motion, and an empty list sends nothing. The window
  // stays the same throughout, even for points outside the widget, as under a pointer grab.
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double x = points[i].first + offsetX;
    const double y = points[i].second + offsetY;
    if (i == 0) sendButton(GDK_BUTTON_PRESS, window, x, y, time);
    if (i > 0) {
      GdkEvent* event = gdk_event_new(GDK_MOTION_NOTIFY);
      event->motion.window = GDK_WINDOW(g_object_ref(window));
      event->motion.x = x;
      event->motion.y = y;
      event->motion.state = GDK_BUTTON1_MASK;
      event->motion.time = ++time;
      gdk_event_set_device(event, gdk_seat_get_pointer(seat));
      gtk_main_do_event(event);
      gdk_event_free(event);
    }
    if (i + 1 == points.size()) sendButton(GDK_BUTTON_RELEASE, window, x, y, ++time);
  }
}

void click(Gtk::Widget& widget, double x, double y, unsigned button) {
  drainPending();  // lets the previous click's double-click timer run out
  // Looked up after the pending work, which may still move the widget, and once for both events,
  // so the release follows the press even if the press changes the layout.
  const Target target = targetAt(widget, x, y);
  const guint32 time = nextClickTime();
  sendButton(GDK_BUTTON_PRESS, target.window, target.x, target.y, time, button);
  sendButton(GDK_BUTTON_RELEASE, target.window, target.x, target.y, time + 50, button);
}

namespace {

// Where the button held down was pressed: its release goes there, wherever the pointer is then,
// as the pointer's implicit grab sends it.
GdkWindow*& pressedWindow() {
  static GdkWindow* window = nullptr;
  return window;
}

}  // namespace

void pressButton(Gtk::Widget& widget, double x, double y, unsigned button) {
  drainPending();
  const Target target = targetAt(widget, x, y);
  // Still set if an earlier press was never released; its reference is dropped before the new one
  // takes its place.
  if (pressedWindow()) g_object_unref(pressedWindow());
  // The reference keeps the pointer valid until releaseButton(), even if the press leads to the
  // window's destruction.
  pressedWindow() = GDK_WINDOW(g_object_ref(target.window));
  sendButton(GDK_BUTTON_PRESS, target.window, target.x, target.y, nextClickTime(), button);
}

void releaseButton(Gtk::Widget& widget, double x, double y, unsigned button) {
  Target target = targetAt(widget, x, y);
  // The exchange also ends the press, so a further release goes to the window under its own point.
  if (GdkWindow* pressed = std::exchange(pressedWindow(), nullptr)) {
    int originX = 0;
    int originY = 0;
    int pressedX = 0;
    int pressedY = 0;
    gdk_window_get_origin(target.window, &originX, &originY);
    gdk_window_get_origin(pressed, &pressedX, &pressedY);
    // Goes through root coordinates: the point (5, 5) in a window at (100, 50) becomes (25, 35) in
    // a pressed window at (80, 20). It may be negative or beyond the window's size.
    target = {pressed, target.x + originX - pressedX, target.y + originY - pressedY};
    g_object_unref(pressed);
  }
  sendButton(GDK_BUTTON_RELEASE, target.window, target.x, target.y, nextClickTime(), button);
}

void touchDrag(Gtk::Widget& widget, const std::vector<std::pair<double, double>>& points) {
  drainPending();
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Looked up anew for each point, unlike in drag(), so the coordinates stay right when the
    // content moves under the finger. The end goes where the last update went.
    const Target target = targetAt(widget, points[i].first, points[i].second);
    GdkEventType type = i == 0 ? GDK_TOUCH_BEGIN : GDK_TOUCH_UPDATE;
    sendTouch(type, target.window, target.x, target.y);
    if (i + 1 == points.size()) sendTouch(GDK_TOUCH_END, target.window, target.x, target.y);
  }
}

void scroll(Gtk::Widget& widget, double dx, double dy, bool stop, GdkInputSource source) {
  const Target target =
      targetAt(widget, widget.get_allocated_width() / 2, widget.get_allocated_height() / 2);
  GdkEvent* event = gdk_event_new(GDK_SCROLL);
  event->scroll.window = GDK_WINDOW(g_object_ref(target.window));
  event->scroll.direction = GDK_SCROLL_SMOOTH;
  event->scroll.x = target.x;
  event->scroll.y = target.y;
  event->scroll.delta_x = dx;
  event->scroll.delta_y = dy;
  event->scroll.is_stop = stop;
  event->scroll.time = GDK_CURRENT_TIME;
  GdkDisplay* display = gdk_window_get_display(target.window);
  gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(display)));
  // GTK tells a touchpad from a mouse by the source device. Where none is set, GDK falls back on
  // the event's own device, here the pointer.
  if (source != GDK_SOURCE_MOUSE) gdk_event_set_source_device(event, deviceOf(display, source));
  gtk_main_do_event(event);
  gdk_event_free(event);
}

void pressKey(Gtk::Widget& widget, unsigned keyval, unsigned modifiers) {
  // A person types into the window that has the keyboard focus. Tests running beside this one
  // on the same display take it away from time to time, and a window without it keeps the
  // focus where it is on Tab.
  if (auto* top = dynamic_cast<Gtk::Window*>(widget.get_toplevel());
      top && !top->has_toplevel_focus()) {
    giveKeyboardFocus(*top);
  }
  GdkWindow* window = widget.get_toplevel()->get_window()->gobj();
  GdkDisplay* display = gdk_window_get_display(window);
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  guint16 keycode = 0;
  // GTK matches accelerators and key bindings by hardware keycode and state, so the keyval alone
  // is not enough. The first key that yields the keyval is taken; if the keymap has none, the
  // keycode stays 0.
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys,
                                        &count) &&
      count > 0) {
    keycode = static_cast<guint16>(keys[0].keycode);
  }
  g_free(keys);
  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(window));
    event->key.keyval = keyval;
    event->key.state = modifiers;
    event->key.hardware_keycode = keycode;
    event->key.time = GDK_CURRENT_TIME;
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
}

void giveKeyboardFocus(Gtk::Window& window) {
  GdkWindow* gdkWindow = window.get_window()->gobj();
  // GtkWindow's handler for this event sets the toplevel focus that pressKey() checks, so later
  // keys need no further focus event while it lasts.
  GdkEvent* focusIn = gdk_event_new(GDK_FOCUS_CHANGE);
  focusIn->focus_change.window = GDK_WINDOW(g_object_ref(gdkWindow));
  focusIn->focus_change.in = TRUE;
  gdk_event_set_device(
      focusIn,
      gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_window_get_display(gdkWindow))));
  gtk_main_do_event(focusIn);
  gdk_event_free(focusIn);
}

void waitForFrame(Gtk::Widget& widget) {
  Gtk::Widget* top = widget.get_toplevel();
  bool drawn = false;
  // Returning false lets the other draw handlers still run; true would end the emission and leave
  // the window unpainted.
  sigc::connection connection = top->signal_draw().connect(
      [&drawn](const Cairo::RefPtr<Cairo::Context>&) {
        drawn = true;
        return false;
      },
      false);
  // An idle window draws no frame by itself, so without this the wait might see none.
  top->queue_draw();
  runUntil([&] { return drawn; });
  // The handler refers to the local `drawn`, so it must not outlive this call.
  connection.disconnect();
}

void showAndWait(Gtk::Window& window) {
  bool drawn = false;
  // Connected before the window is shown, so its first drawing cannot be missed, and after the
  // default handler, so the window's own drawing comes first.
  sigc::connection connection = window.signal_draw().connect(
      [&drawn](const Cairo::RefPtr<Cairo::Context>&) {
        drawn = true;
        return false;
      },
      true);
  window.show();
  runUntil([&] { return drawn; });
  connection.disconnect();
}

bool overlap(Gtk::Widget& a, Gtk::Widget& b) {
  waitForFrame(a);  // what has just been shown is laid out with the next frame
  Gtk::Widget& top = *a.get_toplevel();
  const auto rectangle = [&](Gtk::Widget& widget) {
    int x = 0;
    int y = 0;
    widget.translate_coordinates(top, 0, 0, x, y);
    return Gdk::Rectangle(x, y, widget.get_allocated_width(), widget.get_allocated_height());
  };
  // Rectangles that only touch do not count: one from x = 0 with width 10 and one from x = 10
  // share no pixel.
  return rectangle(a).intersects(rectangle(b));
}

}  // namespace testing_support
