/*
 * Carries messages from a sender to the handler registered for a channel, and one reply back.
 * Sending wraps the message in a Delivery and queues it on the main loop; dispatch then looks up
 * the handler, which answers through the reply functions. These all end in deliver_reply, where
 * the `replied` flag lets only the first answer through. Reference counts drive the rest: when the
 * last reference to an unanswered message goes, its finalizer sends the error reply.
 */
#include "ui_engine/ui_engine.h"

// ---- Message -------------------------------------------------------------------------

struct _UiEngineMessage {
  GObject parent_instance;
  gchar* channel;
  gchar* method;
  GVariant* arguments;
  UiEngineReplyHandler on_reply;
  gpointer reply_data;
  GDestroyNotify reply_destroy;
  gboolean replied;
};

G_DEFINE_TYPE(UiEngineMessage, ui_engine_message, G_TYPE_OBJECT)

static void deliver_reply(UiEngineMessage* self, GVariant* result, const gchar* code,
                          const gchar* text) {
  if (self->replied) return;
  // Set before the callback runs, so that a second reply made from inside it is ignored.
  self->replied = TRUE;
  // Takes over a floating result, or adds a reference to an ordinary one. It is dropped right
  // after the callback, so a receiver that keeps the value needs a reference of its own.
  if (result) g_variant_ref_sink(result);
  if (self->on_reply) self->on_reply(result, code, text, self->reply_data);
  if (result) g_variant_unref(result);
  // Runs after the callback, which still uses the data, and also when there is no callback.
  if (self->reply_destroy) self->reply_destroy(self->reply_data);
  self->on_reply = nullptr;
  self->reply_data = nullptr;
  self->reply_destroy = nullptr;
}

// Runs when the last reference goes, so a handler can answer after it returns by holding a
// reference to the message until then.
static void ui_engine_message_finalize(GObject* object) {
  UiEngineMessage* self = UI_ENGINE_MESSAGE(object);
  // A sender always hears back, even from a handler that forgot to answer.
  deliver_reply(self, nullptr, "no-reply", "The handler dropped the message without a reply");
  g_free(self->channel);
  g_free(self->method);
  g_clear_pointer(&self->arguments, g_variant_unref);
  G_OBJECT_CLASS(ui_engine_message_parent_class)->finalize(object);
}

static void ui_engine_message_class_init(UiEngineMessageClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = ui_engine_message_finalize;
}

static void ui_engine_message_init(UiEngineMessage*) {}

const gchar* ui_engine_message_get_channel(UiEngineMessage* self) {
  g_return_val_if_fail(UI_ENGINE_IS_MESSAGE(self), nullptr);
  return self->channel;
}

const gchar* ui_engine_message_get_method(UiEngineMessage* self) {
  g_return_val_if_fail(UI_ENGINE_IS_MESSAGE(self), nullptr);
  return self->method;
}

GVariant* ui_engine_message_get_arguments(UiEngineMessage* self) {
  g_return_val_if_fail(UI_ENGINE_IS_MESSAGE(self), nullptr);
  return self->arguments;
}

void ui_engine_message_reply(UiEngineMessage* self, GVariant* result) {
  g_return_if_fail(UI_ENGINE_IS_MESSAGE(self));
  if (self->replied) {
    // A late floating result is still consumed, as an accepted one would be; a result that is not
    // floating stays the caller's.
    if (result && g_variant_is_floating(result)) g_variant_unref(g_variant_ref_sink(result));
    return;
  }
  deliver_reply(self, result, nullptr, nullptr);
}

void ui_engine_message_reply_error(UiEngineMessage* self, const gchar* code, const gchar* text) {
  g_return_if_fail(UI_ENGINE_IS_MESSAGE(self));
  // A failure needs a non-empty code, because Reply::ok() in host.h takes an empty one for
  // success.
  deliver_reply(self, nullptr, code && *code ? code : "error", text ? text : "");
}

void ui_engine_message_reply_unknown(UiEngineMessage* self) {
  g_return_if_fail(UI_ENGINE_IS_MESSAGE(self));
  // Freed when this function returns, so the reply callback must copy the text to keep it.
  g_autofree gchar* text =
      g_strdup_printf("Unknown method %s on channel %s", self->method, self->channel);
  deliver_reply(self, nullptr, "unknown-method", text);
}

// ---- Messenger -----------------------------------------------------------------------

namespace {

struct Handler {
  UiEngineMessageHandler function;
  gpointer data;
  GDestroyNotify destroy;
};

// The handler table's value destructor: it runs when a handler is removed, replaced or cleared
// with the messenger.
void free_handler(gpointer pointer) {
  auto* handler = static_cast<Handler*>(pointer);
  if (handler->destroy) handler->destroy(handler->data);
  g_free(handler);
}

struct Delivery {
  UiEngineMessenger* messenger;  // strong
  UiEngineMessage* message;      // strong
};

}  // namespace

struct _UiEngineMessenger {
  GObject parent_instance;
  GHashTable* handlers;  // channel name -> Handler
};

G_DEFINE_TYPE(UiEngineMessenger, ui_engine_messenger, G_TYPE_OBJECT)

static void ui_engine_messenger_dispose(GObject* object) {
  UiEngineMessenger* self = UI_ENGINE_MESSENGER(object);
  // Releases the handlers' data early but keeps the table itself, since dispose can run more than
  // once and lookups must still work until finalize.
  if (self->handlers) g_hash_table_remove_all(self->handlers);
  G_OBJECT_CLASS(ui_engine_messenger_parent_class)->dispose(object);
}

static void ui_engine_messenger_finalize(GObject* object) {
  g_hash_table_unref(UI_ENGINE_MESSENGER(object)->handlers);
  G_OBJECT_CLASS(ui_engine_messenger_parent_class)->finalize(object);
}

static void ui_engine_messenger_class_init(UiEngineMessengerClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = ui_engine_messenger_dispose;
  G_OBJECT_CLASS(klass)->finalize = ui_engine_messenger_finalize;
}

static void ui_engine_messenger_init(UiEngineMessenger* self) {
  self->handlers = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, free_handler);
}

void ui_engine_messenger_set_handler(UiEngineMessenger* self, const gchar* channel,
                                     UiEngineMessageHandler function, gpointer data,
                                     GDestroyNotify destroy) {
  g_return_if_fail(UI_ENGINE_IS_MESSENGER(self));
  g_return_if_fail(channel != nullptr);
  if (!function) {
    g_hash_table_remove(self->handlers, channel);
    return;
  }
  auto* handler = g_new0(Handler, 1);
  *handler = Handler{function, data, destroy};
  // For a channel already present, the table frees the new key copy and the old handler, running
  // that handler's destroy function.
  g_hash_table_insert(self->handlers, g_strdup(channel), handler);
}

static gboolean dispatch(gpointer pointer) {
  auto* delivery = static_cast<Delivery*>(pointer);
  UiEngineMessage* message = delivery->message;
  // Looked up at delivery, not at sending: a handler installed in between gets the message, and
  // one removed in between does not.
  auto* handler =
      static_cast<Handler*>(g_hash_table_lookup(delivery->messenger->handlers, message->channel));
  if (handler) {
    handler->function(message, handler->data);
  } else {
    g_autofree gchar* text = g_strdup_printf("No handler on channel %s", message->channel);
    ui_engine_message_reply_error(message, "no-handler", text);
  }
  return G_SOURCE_REMOVE;
}

static void free_delivery(gpointer pointer) {
  auto* delivery = static_cast<Delivery*>(pointer);
  // Drops the queue's reference. If nobody replied or kept the message, this finalizes it and
  // sends "no-reply", while the messenger is still held.
  g_object_unref(delivery->message);
  g_object_unref(delivery->messenger);
  g_free(delivery);
}

void ui_engine_messenger_send(UiEngineMessenger* self, const gchar* channel, const gchar* method,
                              GVariant* arguments, UiEngineReplyHandler on_reply,
                              gpointer user_data, GDestroyNotify destroy) {
  g_return_if_fail(UI_ENGINE_IS_MESSENGER(self));
  g_return_if_fail(channel != nullptr && method != nullptr);
  auto* message = UI_ENGINE_MESSAGE(g_object_new(UI_ENGINE_TYPE_MESSAGE, nullptr));
  message->channel = g_strdup(channel);
  message->method = g_strdup(method);
  // The message ends up owning one reference, whether the arguments came floating or not.
  message->arguments = arguments ? g_variant_ref_sink(arguments) : nullptr;
  message->on_reply = on_reply;
  message->reply_data = user_data;
  message->reply_destroy = destroy;

  // The delivery takes over the message's first reference and adds one to the messenger, so both
  // live until the main loop gets to them.
  auto* delivery = g_new0(Delivery, 1);
  *delivery = Delivery{UI_ENGINE_MESSENGER(g_object_ref(self)), message};
  // Default priority puts messages ahead of ordinary idle work; free_delivery runs once the source
  // is removed after its single dispatch.
  g_idle_add_full(G_PRIORITY_DEFAULT, dispatch, delivery, free_delivery);
}
