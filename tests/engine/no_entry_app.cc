// A library that loads but is not an app: it has no entry routine.
extern "C" __attribute__((visibility("default"))) int not_an_entry() {
  return 0;
}
