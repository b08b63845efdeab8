// A library with nothing in it, for opening as a module.
extern "C" __attribute__((visibility("default"))) int plain_module() {
  return 1;
}
