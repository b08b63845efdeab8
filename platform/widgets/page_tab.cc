/*
 * Gives a radio button an accessible object of its own type, which tells screen readers of a page
 * tab that is selected or not. The type is set while the widget's class is initialized, before an
 * accessible is made for an instance. From then on the state set is worked out from the button's
 * active flag whenever it is asked for, and on_toggled announces the same state as it changes.
 */
#include "page_tab.h"

#include <gtk/gtk-a11y.h>

namespace {

// The tab's accessible: a radio button's, with "selected" for "checked".
struct PageTabAccessible {
  GtkRadioButtonAccessible parent;
};
struct PageTabAccessibleClass {
  GtkRadioButtonAccessibleClass parent_class;
};

G_DEFINE_TYPE(PageTabAccessible, page_tab_accessible, GTK_TYPE_RADIO_BUTTON_ACCESSIBLE)

AtkStateSet* pageTabStates(AtkObject* object) {
  // The parent hands over a reference, which passes on to the caller, so the set is changed in
  // place and not released here.
  AtkStateSet* states = ATK_OBJECT_CLASS(page_tab_accessible_parent_class)->ref_state_set(object);
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(object));
  // An accessible can outlive its widget while a screen reader holds it.
  if (!widget) return states;
  atk_state_set_remove_state(states, ATK_STATE_CHECKED);
  atk_state_set_add_state(states, ATK_STATE_SELECTABLE);
  if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget))) {
    atk_state_set_add_state(states, ATK_STATE_SELECTED);
  }
  return states;
}

void pageTabAccessibleInitialize(AtkObject* object, gpointer data) {
  ATK_OBJECT_CLASS(page_tab_accessible_parent_class)->initialize(object, data);
  object->role = ATK_ROLE_PAGE_TAB;
}

void page_tab_accessible_class_init(PageTabAccessibleClass* klass) {
  ATK_OBJECT_CLASS(klass)->ref_state_set = pageTabStates;
  ATK_OBJECT_CLASS(klass)->initialize = pageTabAccessibleInitialize;
}

void page_tab_accessible_init(PageTabAccessible*) {}

void usePageTabAccessible(void* widgetClass, void*) {
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(widgetClass),
                                       page_tab_accessible_get_type());
}

}  // namespace

namespace widgets {

PageTabInit::PageTabInit() : Glib::ExtraClassInit(usePageTabAccessible) {}

PageTab::PageTab(Gtk::RadioButton::Group& group)
    : Glib::ObjectBase("CrayoniaPageTab"), Gtk::RadioButton(group) {}

void PageTab::on_toggled() {
  Gtk::RadioButton::on_toggled();
  if (auto accessible = get_accessible()) {
    atk_object_notify_state_change(accessible->gobj(), ATK_STATE_SELECTED, get_active());
  }
}

}  // namespace widgets
