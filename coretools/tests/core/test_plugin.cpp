// A tiny library that the library-loading tests load and search.
extern "C" __attribute__((visibility("default"))) int plugin_answer() {
    return 4711;
}
