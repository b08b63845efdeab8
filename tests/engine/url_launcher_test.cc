/*
 * Sends requests to the URL launcher plugin over its message channel and checks both the replies
 * and what reaches the desktop's handler. The fixture makes a project and a view for each test and
 * registers the plugin on the view; no app library is set, because only the view's messenger is
 * used. Replies arrive through a callback, so a request runs the main loop until its answer is in.
 */
#include "main_loop.h"
#include "plugins/url_launcher/url_launcher_plugin.h"
#include "temp_home.h"

#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace {

using testing_support::runUntil;

// `value` stays empty when no result came and `code` stays empty when no error did, so a test can
// tell an answer of false from a failed call.
struct Heard {
  bool replied = false;
  std::optional<bool> value;
  std::string code;
};

class UrlLauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    project = ui_engine_project_new();
    view = ui_engine_view_new(project);
    // A new widget has a floating reference. Sinking it gives the fixture a reference of its own,
    // which keeps the view valid after gtk_widget_destroy until TearDown lets go of it.
    g_object_ref_sink(view);
    UiEnginePluginRegistrar* registrar = ui_engine_plugin_registry_get_registrar(
        UI_ENGINE_PLUGIN_REGISTRY(view), URL_LAUNCHER_PLUGIN_NAME);
    url_launcher_plugin_register(registrar);
    g_object_unref(registrar);
  }
  void TearDown() override {
    gtk_widget_destroy(GTK_WIDGET(view));
    g_object_unref(view);
    g_object_unref(project);
  }

  Heard ask(const char* method, GVariant* arguments) {
    Heard heard;
    // The lambda captures nothing, as it must to become a plain C callback; `heard` travels as the
    // user data instead.
    ui_engine_messenger_send(
        ui_engine_view_get_messenger(view), URL_LAUNCHER_CHANNEL, method, arguments,
        [](GVariant* result, const gchar* code, const gchar*, gpointer data) {
          auto* heard = static_cast<Heard*>(data);
          heard->replied = true;
          if (result) heard->value = g_variant_get_boolean(result);
          if (code) heard->code = code;
        },
        &heard, nullptr);
    EXPECT_TRUE(runUntil([&] { return heard.replied; }));
    return heard;
  }

  UiEngineProject* project = nullptr;
  UiEngineView* view = nullptr;
};

TEST_F(UrlLauncherTest, AnswersItsChannel) {
  EXPECT_EQ(ask("canLaunch", g_variant_new("(s)", "zz-no-such-scheme://page")).value, false);
  EXPECT_EQ(ask("launch", g_variant_new("(s)", "zz-no-such-scheme://page")).value, false);
  EXPECT_EQ(ask("launch", nullptr).code, "bad-arguments");
  // An integer where a string belongs gets the same code as no arguments at all.
  EXPECT_EQ(ask("launch", g_variant_new("(i)", 3)).code, "bad-arguments");
  EXPECT_EQ(ask("print", g_variant_new("(s)", "https://x/")).code, "unknown-method");
}

// A web address goes to the handler of its scheme; a folder to the file manager.
TEST_F(UrlLauncherTest, OpensTheAddressWithTheDesktopsDefaultHandler) {
  // A desktop handler of our own, which writes what it is given.
  const std::string home = testing_support::useTemporaryHome();
  const std::string applications = home + "/data/applications";
  g_mkdir_with_parents(applications.c_str(), 0700);
  const std::string received = home + "/received.txt";
  const std::string script = home + "/handler.sh";
  // printf '%s' adds no newline, so the file can be compared with the address exactly.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << received << "'\n";
  g_chmod(script.c_str(), 0700);
  std::ofstream(applications + "/crayonia-test-handler.desktop")
      << "[Desktop Entry]\nType=Application\nName=Test handler\nExec=" << script
      << " %u\nMimeType=x-scheme-handler/crayonia-test;inode/directory;\nNoDisplay=true\n";
  // The desktop entry only says what the handler can open; this list makes it the default for both
  // types.
  std::ofstream(home + "/config/mimeapps.list")
      << "[Default Applications]\nx-scheme-handler/crayonia-test=crayonia-test-handler.desktop\n"
      << "inode/directory=crayonia-test-handler.desktop\n";
  const std::string folder = testing_support::makeTemporaryDirectory("pictures");
  g_autofree gchar* folderUri = g_filename_to_uri(folder.c_str(), nullptr, nullptr);

  // A handler is given a folder on this machine as its path.
  const std::pair<std::string, std::string> cases[] = {
      {"crayonia-test://privacy-policy", "crayonia-test://privacy-policy"}, {folderUri, folder}};
  for (const auto& [address, given] : cases) {
    SCOPED_TRACE(address);
    // The file left by the case before would end the wait below at once.
    g_unlink(received.c_str());
    EXPECT_EQ(ask("canLaunch", g_variant_new("(s)", address.c_str())).value, true);
    EXPECT_EQ(ask("launch", g_variant_new("(s)", address.c_str())).value, true);

    std::string text;
    ASSERT_TRUE(runUntil([&] {
      std::ifstream in(received);
      std::stringstream content;
      content << in.rdbuf();
      text = content.str();
      // The handler is a process of its own and may write after the reply. An empty text means
      // that the file is not there yet, or that the shell has made it but printf has not written.
      return !text.empty();
    }));
    EXPECT_EQ(text, given);
  }
  g_autofree gchar* missing = g_filename_to_uri((folder + "/missing").c_str(), nullptr, nullptr);
  EXPECT_EQ(ask("canLaunch", g_variant_new("(s)", missing)).value, false);
}

}  // namespace
