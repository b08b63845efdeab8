/*
 * Settles the process's environment and heap before the application object exists, then runs it.
 */
#include "my_application.h"
#include "process_setup.h"

int main(int argc, char** argv) {
  prepareProcess();
  g_autoptr(MyApplication) app = my_application_new();
  return g_application_run(G_APPLICATION(app), argc, argv);
}
