// A module that carries one build marker, as a newer build of a plug-in would.
extern "C" __attribute__((visibility("default"))) void i_am_342019150_222() {}
