// Compiles a text resource file into its compiled form at build time, with the toolkit started
// without a display so that the real classes check it: ui_compile_resource <resource file> <output>.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/lang/lang.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/resources/manager/resource_files.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <resource file> <output file>\n", argv[0]);
        return 2;
    }
    char program[] = "ui_compile_resource";
    char no_display[] = "-nographics";
    char* arguments[] = {program, no_display, nullptr};
    int count = 2;
    // The toolkit's resource directory: resources are named by their paths here.
    setenv("UI_COMPILE_RESOURCE_DIRECTORY", ".", 0);
    if (ui_initialize(&count, arguments, "ui_compile_resource", "ui_compile_resource") != 0) {
        std::fprintf(stderr, "%s: the toolkit did not start\n", argv[0]);
        return 1;
    }
    // In the source language, so that reading translates the texts.
    lang_set_language(0);
    void* block = nullptr;
    int32_t size = 0;
    if (WriteCompiledResourceFile(argv[1], &block, &size) != 0) {
        std::fprintf(stderr, "%s: could not compile %s\n", argv[0], argv[1]);
        return 1;
    }
    FILE* out = std::fopen(argv[2], "wb");
    const bool written = out && std::fwrite(block, 1, size_t(size), out) == size_t(size);
    const bool closed = out && std::fclose(out) == 0;
    freemem(block);
    if (!written || !closed) {
        std::fprintf(stderr, "%s: could not write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
