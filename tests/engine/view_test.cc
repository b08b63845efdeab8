/*
 * Puts engine views into a real GTK window and checks what the app and the user meet: entry
 * arguments, keyboard focus, lifecycle, failures, loading ahead and the plugin registry. Most
 * tests go through `start`, which makes the project, optionally begins loading the library, then
 * adds a view and runs the main loop until the view has a child. The probe library keeps its
 * events in a static list, which the tests read by looking up `probe_events` in the copy already
 * loaded. The project must be set up before the view is made from it.
 */
#include "main_loop.h"
#include "ui_engine/ui_engine.h"
#include "widgets.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gdk/gdkkeysyms.h>
#include <glib/gstdio.h>
#include <gmodule.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace {

using testing_support::runUntil;

// Collects GLib warnings while it lives.
class WarningCapture {
 public:
  // The object passes its own address to GLib as the handler's data, so it must stay where it is
  // until the destructor takes the handler out.
  WarningCapture() {
    previous_ = g_log_set_default_handler(
        [](const gchar*, GLogLevelFlags, const gchar* message, gpointer self) {
          static_cast<WarningCapture*>(self)->messages.emplace_back(message);
        },
        this);
  }
  ~WarningCapture() { g_log_set_default_handler(previous_, nullptr); }
  std::vector<std::string> messages;

 private:
  GLogFunc previous_;
};

// TearDown releases the project first; the window is a member and goes later, with the fixture,
// along with a view it still holds.
class ViewTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (project) g_object_unref(project);
  }

  // Makes no view, so a test can start loading the library, or do something meanwhile, before
  // calling `startView`. `arguments` ends with a null pointer.
  void makeProject(const char* library, char** arguments = nullptr) {
    project = ui_engine_project_new();
    ui_engine_project_set_app_library_path(project, library);
    ui_engine_project_set_data_path(project, "/opt/crayonia/data");
    if (arguments) ui_engine_project_set_entry_arguments(project, arguments);
  }

  // Puts a view for `library` in the window; returns it once the app has set its content.
  // Ahead: the library starts loading before the view exists, as the runner has it.
  UiEngineView* start(const char* library, char** arguments = nullptr, bool ahead = false) {
    makeProject(library, arguments);
    if (ahead) ui_engine_project_preload_app(project);
    return startView();
  }

  // Needs `makeProject` first and an empty window. The child it waits for is the app's root or,
  // when the library fails, the engine's label, so a return does not mean that the app started.
  UiEngineView* startView() {
    UiEngineView* view = ui_engine_view_new(project);
    gtk_widget_show(GTK_WIDGET(view));
    gtk_container_add(GTK_CONTAINER(window.gobj()), GTK_WIDGET(view));
    window.show();
    gtk_widget_grab_focus(GTK_WIDGET(view));
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which this function
    // cannot do.
    EXPECT_TRUE(runUntil([&] { return gtk_bin_get_child(GTK_BIN(view)) != nullptr; }));
    return view;
  }

  // The probe app shows its arguments on a button, joined with "|". Another kind of root, such as
  // a failure label, gives an empty string.
  std::string shownText(UiEngineView* view) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(view));
    return GTK_IS_BUTTON(child) ? gtk_button_get_label(GTK_BUTTON(child)) : "";
  }

  Gtk::Window window;
  UiEngineProject* project = nullptr;
};

TEST_F(ViewTest, AppReceivesExactlyTheEntryArguments) {
  // The space inside "two words" shows that an argument is passed on whole: splitting it would
  // give "one|two|words".
  char* words[] = {const_cast<char*>("one"), const_cast<char*>("two words"), nullptr};
  UiEngineView* view = start(PROBE_APP, words);
  EXPECT_EQ(shownText(view), "one|two words");
}

TEST_F(ViewTest, AppWithoutArgumentsReceivesAnEmptyList) {
  UiEngineView* view = start(PROBE_APP);
  EXPECT_EQ(shownText(view), "(none)");
}

TEST_F(ViewTest, ViewHandsKeyboardFocusToTheApp) {
  // The runner focuses the view before the app has started; the app's root takes it over.
  UiEngineView* view = start(PROBE_APP);
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(view));
  EXPECT_TRUE(gtk_widget_is_focus(child));
  // Asking for the focus again, now that the app has content, must also end at the app's root and
  // not on the view.
  gtk_widget_grab_focus(GTK_WIDGET(view));
  EXPECT_TRUE(gtk_widget_is_focus(child));
}

// Builds its own layout instead of calling `start`, because the view has to stand between two
// other widgets that can take the focus.
TEST_F(ViewTest, TabAndShiftTabPassThroughTheAppInTheirDirection) {
  Gtk::Button before("before");
  Gtk::Button after("after");
  Gtk::Box box(Gtk::ORIENTATION_VERTICAL);
  box.pack_start(before);
  box.pack_end(after);
  window.add(box);
  box.show_all();
  project = ui_engine_project_new();
  ui_engine_project_set_app_library_path(project, PROBE_APP);
  GtkWidget* view = GTK_WIDGET(ui_engine_view_new(project));
  gtk_box_pack_start(box.gobj(), view, TRUE, TRUE, 0);
  // The box lists its children as before, after, view; moving the view to position 1 puts it
  // between the buttons.
  gtk_box_reorder_child(box.gobj(), view, 1);
  // show_all ran before the view was added, so the view has to be shown separately.
  gtk_widget_show(view);
  testing_support::showAndWait(window);
  ASSERT_TRUE(runUntil([&] { return gtk_bin_get_child(GTK_BIN(view)) != nullptr; }));
  testing_support::giveKeyboardFocus(window);
  GtkWidget* app = gtk_bin_get_child(GTK_BIN(view));

  // "view" and "app" are told apart so that a focus stuck on the container is seen as a failure
  // and not taken for the app's.
  auto focusName = [&] {
    Gtk::Widget* focus = window.get_focus();
    if (!focus) return std::string("(none)");
    if (focus->gobj() == view) return std::string("view");
    if (focus->gobj() == app) return std::string("app");
    return std::string(dynamic_cast<Gtk::Button&>(*focus).get_label());
  };
  struct Step {
    unsigned keyval;
    unsigned modifiers;
    const char* then;
  };
  // The focus goes before, app, after with Tab, then after, app, before with Shift+Tab. Each
  // direction must enter the view and leave it at the next press.
  before.grab_focus();
  for (const Step& step : {Step{GDK_KEY_Tab, 0, "app"}, Step{GDK_KEY_Tab, 0, "after"},
                           Step{GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK, "app"},
                           Step{GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK, "before"}}) {
    testing_support::pressKey(window, step.keyval, step.modifiers);
    EXPECT_EQ(focusName(), step.then) << (step.modifiers ? "Shift+Tab" : "Tab");
  }
}

TEST_F(ViewTest, LifecycleFollowsTheWindowUntilTheViewIsGone) {
  UiEngineView* view = start(PROBE_APP);
  // RTLD_NOLOAD gives a handle to the copy the engine has loaded, or null if there is none. A copy
  // loaded afresh would have an empty event list. The handle counts as a reference, hence the
  // dlclose at the end.
  void* probe = dlopen(PROBE_APP, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(probe, nullptr);
  auto events =
      reinterpret_cast<const std::vector<std::string>* (*)()>(dlsym(probe, "probe_events"))();
  // Shown in a window that may or may not have the keyboard focus of the display.
  ASSERT_TRUE(runUntil([&] {
    // The probe records its first state with a prefix, as in "start:inactive", and later ones
    // bare, as in "resumed"; comparing the ends accepts both.
    return events->back().ends_with("inactive") || events->back().ends_with("resumed");
  })) << events->back();

  gtk_widget_destroy(GTK_WIDGET(view));
  // Nothing runs the main loop in between, so the app must hear "detached" before
  // gtk_widget_destroy returns.
  EXPECT_EQ(events->back(), "detached");
  dlclose(probe);
}

TEST_F(ViewTest, MissingOrBrokenAppLibraryIsExplainedInTheWindowAndTheLog) {
  struct Case {
    const char* library;
    const char* reason;
    bool ahead;
  };
  for (Case c : {Case{"/nonexistent/libapp.so", "could not be loaded", false},
                 Case{NO_ENTRY_APP, "has no entry routine", false},
                 Case{"/nonexistent/libapp.so", "could not be loaded", true},
                 Case{NO_ENTRY_APP, "has no entry routine", true}}) {
    // A new capture for each case keeps the count of warnings below to that case alone.
    WarningCapture warnings;
    // A GtkWindow holds a single child, so the view of the case before must go before `startView`
    // adds another.
    gtk_container_foreach(
        GTK_CONTAINER(window.gobj()), [](GtkWidget* w, gpointer) { gtk_widget_destroy(w); },
        nullptr);
    // `makeProject` overwrites the pointer, so the old reference is dropped here.
    if (project) g_clear_object(&project);
    UiEngineView* view = start(c.library, nullptr, c.ahead);
    GtkWidget* shown = gtk_bin_get_child(GTK_BIN(view));
    ASSERT_TRUE(GTK_IS_LABEL(shown)) << c.library << (c.ahead ? " loaded ahead" : "");
    EXPECT_STREQ(gtk_widget_get_name(shown), "ui-engine-failure");
    EXPECT_NE(std::string(gtk_label_get_text(GTK_LABEL(shown))).find(c.reason), std::string::npos)
        << gtk_label_get_text(GTK_LABEL(shown));
    // Exactly one: a failure met while loading ahead must not be logged again when the view
    // starts.
    ASSERT_EQ(warnings.messages.size(), 1u) << c.library;
    EXPECT_NE(warnings.messages[0].find(c.reason), std::string::npos) << warnings.messages[0];
  }
}

TEST_F(ViewTest, AppLoadedAheadIsPreparedOffTheMainThreadBeforeItStarts) {
  char* words[] = {const_cast<char*>("one"), nullptr};
  UiEngineView* view = start(PROBE_APP, words, true);
  EXPECT_EQ(shownText(view), "one");
  void* probe = dlopen(PROBE_APP, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(probe, nullptr);
  const auto& events =
      *reinterpret_cast<const std::vector<std::string>* (*)()>(dlsym(probe, "probe_events"))();
  // The list is static in the library and can hold events of earlier tests, so the search runs
  // backwards to the latest start. In a reverse range std::next is the event recorded just before:
  // for "prepare:other-thread", "start:inactive" it goes from the second to the first.
  const auto started = std::find_if(events.rbegin(), events.rend(),
                                    [](const std::string& e) { return e.starts_with("start:"); });
  ASSERT_NE(started, events.rend());
  ASSERT_NE(std::next(started), events.rend()) << "not prepared before the start";
  EXPECT_EQ(*std::next(started), "prepare:other-thread");
  dlclose(probe);
}

// A library whose constructor opens a module (libsoup's does) while another thread opens one:
// loaded ahead with the loader's lock held, the two would wait for each other for ever.
TEST_F(ViewTest, ModulesOpenedWhileTheAppLoadsAheadWaitForItInsteadOfLockingUp) {
  g_autofree gchar* folder = g_dir_make_tmp("module-app-XXXXXX", nullptr);
  ASSERT_NE(folder, nullptr);
  const std::string started = std::string(folder) + "/started";
  const std::string go = std::string(folder) + "/go";
  g_setenv("MODULE_APP_STARTED", started.c_str(), TRUE);
  g_setenv("MODULE_APP_GO", go.c_str(), TRUE);

  makeProject(MODULE_OPENING_APP);
  ui_engine_project_preload_app(project);
  // Once this file exists the library's constructor is running and waits for `go`, so the load
  // ahead is certainly under way when the other thread begins.
  ASSERT_TRUE(runUntil([&] { return access(started.c_str(), F_OK) == 0; }));

  struct Opening {
    std::string go;
    std::atomic<bool> done{false};
  };
  // On the heap, so that a thread that never comes back does not use the stack frame of a test
  // that has returned.
  auto* opening = new Opening{go};
  GThread* opener = g_thread_new(
      "opener",
      [](gpointer data) -> gpointer {
        auto* self = static_cast<Opening*>(data);
        // Lets the constructor go on just before this thread opens its own module, so that the two
        // openings overlap.
        close(open(self->go.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
        if (GModule* module = g_module_open(PLAIN_MODULE, G_MODULE_BIND_LOCAL)) {
          g_module_close(module);
        }
        self->done = true;
        return nullptr;
      },
      opening);
  const bool opened = runUntil([&] { return opening->done.load(); });
  if (!opened) {
    // Locked up: leave the stuck threads and what they use alone, and report.
    project = nullptr;
    FAIL() << "the module opened meanwhile never came back";
  }
  // The thread is joined before `opening` is deleted, since it reads and writes that object until
  // it ends.
  g_thread_join(opener);
  delete opening;

  UiEngineView* view = startView();
  GtkWidget* shown = gtk_bin_get_child(GTK_BIN(view));
  ASSERT_TRUE(GTK_IS_LABEL(shown));
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(shown)), "loaded");
  // Without these variables the library's constructor returns at once, should it be loaded again
  // in this process.
  g_unsetenv("MODULE_APP_STARTED");
  g_unsetenv("MODULE_APP_GO");
  // g_rmdir removes only an empty folder, so the files go first.
  for (const std::string& file : {started, go}) g_remove(file.c_str());
  g_rmdir(folder);
}

TEST_F(ViewTest, ViewIsThePluginRegistry) {
  UiEngineView* view = start(PROBE_APP);
  EXPECT_FALSE(ui_engine_view_has_plugin(view, "Sample"));
  UiEnginePluginRegistrar* registrar =
      ui_engine_plugin_registry_get_registrar(UI_ENGINE_PLUGIN_REGISTRY(view), "Sample");
  // Asking for a registrar is enough to make the name known; no plugin code has run here.
  EXPECT_TRUE(ui_engine_view_has_plugin(view, "Sample"));
  EXPECT_STREQ(ui_engine_plugin_registrar_get_name(registrar), "Sample");
  EXPECT_EQ(ui_engine_plugin_registrar_get_messenger(registrar),
            ui_engine_view_get_messenger(view));
  EXPECT_EQ(ui_engine_plugin_registrar_get_view(registrar), GTK_WIDGET(view));

  gtk_widget_destroy(GTK_WIDGET(view));
  // The test's reference keeps the registrar alive after the view is destroyed, and it must then
  // answer null, not the old widget.
  EXPECT_EQ(ui_engine_plugin_registrar_get_view(registrar), nullptr);
  g_object_unref(registrar);
}

TEST_F(ViewTest, OrientationRequestsSucceedAsNoOps) {
  UiEngineView* view = start(PROBE_APP);
  bool replied = false;
  // Both flags start at the opposite of what is expected, so the test cannot pass unless the
  // callback has run.
  bool failed = true;
  struct Result {
    bool* replied;
    bool* failed;
  } result{&replied, &failed};
  ui_engine_messenger_send(
      ui_engine_view_get_messenger(view), "ui_engine/system", "setPreferredOrientations",
      g_variant_new("(as)", nullptr),
      [](GVariant*, const gchar* code, const gchar*, gpointer data) {
        auto* r = static_cast<Result*>(data);
        *r->replied = true;
        *r->failed = code != nullptr;
      },
      &result, nullptr);
  ASSERT_TRUE(runUntil([&] { return replied; }));
  EXPECT_FALSE(failed);
}

}  // namespace
