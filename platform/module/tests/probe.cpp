// A library for the module tests: one function to find and one to call back.
extern "C" __attribute__((visibility("default"))) int module_probe_answer() {
    return 42;
}
extern "C" __attribute__((visibility("default"))) const void* module_probe_own_address() {
    return reinterpret_cast<const void*>(&module_probe_answer);
}
