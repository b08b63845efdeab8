/*
 * Sends messages through a messenger to handlers registered by channel name and checks what comes
 * back to the sender. Answers arrive through a callback that the main loop runs, so each test
 * sends first, then runs the loop until the callback has filled in its record, and only then looks
 * at the contents.
 */
#include "main_loop.h"
#include "ui_engine/ui_engine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using testing_support::runUntil;

// The separate flag is needed because an answer may carry neither a value nor a code.
struct Heard {
  bool replied = false;
  std::optional<std::string> value;
  std::string code;
  std::string text;
};

// Runs as the reply callback, with the sender's Heard as its data; that object must therefore live
// until the reply arrives.
void record(GVariant* result, const gchar* code, const gchar* text, gpointer data) {
  auto* heard = static_cast<Heard*>(data);
  heard->replied = true;
  if (result && g_variant_is_of_type(result, G_VARIANT_TYPE_STRING)) {
    heard->value = g_variant_get_string(result, nullptr);
  }
  // A std::string must not be assigned a null pointer, so an absent code or text leaves the field
  // empty.
  if (code) heard->code = code;
  if (text) heard->text = text;
}

class MessengerTest : public ::testing::Test {
 protected:
  void TearDown() override { g_object_unref(messenger); }
  void send(const char* channel, const char* method, GVariant* arguments, Heard& heard) {
    ui_engine_messenger_send(messenger, channel, method, arguments, record, &heard, nullptr);
  }
  // Created anew for each test, so handlers set in one are not there in the next; TearDown gives
  // up the reference.
  UiEngineMessenger* messenger =
      UI_ENGINE_MESSENGER(g_object_new(UI_ENGINE_TYPE_MESSENGER, nullptr));
};

TEST_F(MessengerTest, HandlerAnswersFromTheMainLoopNotInsideSend) {
  ui_engine_messenger_set_handler(
      messenger, "echo",
      [](UiEngineMessage* message, gpointer) {
        const gchar* word = nullptr;
        // The "&s" format lends a pointer into the arguments instead of a copy, so word is not
        // freed here.
        g_variant_get(ui_engine_message_get_arguments(message), "(&s)", &word);
        ui_engine_message_reply(message, g_variant_new_string(word));
        ui_engine_message_reply(message, g_variant_new_string("ignored second reply"));
      },
      nullptr, nullptr);
  Heard heard;
  send("echo", "say", g_variant_new("(s)", "hello"), heard);
  // The loop has not run since the send, so a reply seen here would have come from inside the
  // call.
  EXPECT_FALSE(heard.replied);
  ASSERT_TRUE(runUntil([&] { return heard.replied; }));
  EXPECT_EQ(heard.value, "hello");
  EXPECT_EQ(heard.code, "");
}

TEST_F(MessengerTest, EverySenderHearsBack) {
  ui_engine_messenger_set_handler(
      messenger, "silent", [](UiEngineMessage*, gpointer) {}, nullptr, nullptr);
  ui_engine_messenger_set_handler(
      messenger, "picky",
      [](UiEngineMessage* message, gpointer) { ui_engine_message_reply_unknown(message); }, nullptr,
      nullptr);

  struct Case {
    const char* channel;
    const char* code;
  };
  // Three ways to get no result: a channel without a handler, a handler that returns without
  // replying, and one that refuses the method. Each must still reach the callback, with its own
  // code and some text.
  for (Case c : {Case{"nobody", "no-handler"}, Case{"silent", "no-reply"},
                 Case{"picky", "unknown-method"}}) {
    Heard heard;
    send(c.channel, "anything", nullptr, heard);
    ASSERT_TRUE(runUntil([&] { return heard.replied; })) << c.channel;
    EXPECT_EQ(heard.code, c.code) << c.channel;
    EXPECT_FALSE(heard.text.empty()) << c.channel;
  }
}

TEST_F(MessengerTest, RemovedHandlerNoLongerAnswers) {
  ui_engine_messenger_set_handler(
      messenger, "gone",
      [](UiEngineMessage* message, gpointer) { ui_engine_message_reply(message, nullptr); },
      nullptr, nullptr);
  // Setting a null handler removes the earlier one, after which the channel answers like one that
  // never had any.
  ui_engine_messenger_set_handler(messenger, "gone", nullptr, nullptr, nullptr);
  Heard heard;
  send("gone", "x", nullptr, heard);
  ASSERT_TRUE(runUntil([&] { return heard.replied; }));
  EXPECT_EQ(heard.code, "no-handler");
}

}  // namespace
