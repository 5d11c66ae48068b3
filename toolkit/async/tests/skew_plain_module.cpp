// A module without build markers.
extern "C" __attribute__((visibility("default"))) void plain_module_function() {}
