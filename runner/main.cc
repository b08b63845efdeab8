#include "my_application.h"
#include "process_setup.h"

#include <clocale>

int main(int argc, char** argv) {
  // What the runner prints itself (--help) is written in the user's character set.
  std::setlocale(LC_ALL, "");
  // The window's class, which the launcher entry names, whatever the program was started as.
  g_set_prgname("crayonia");
  prepareProcess();
  g_autoptr(MyApplication) app = my_application_new();
  return g_application_run(G_APPLICATION(app), argc, argv);
}
