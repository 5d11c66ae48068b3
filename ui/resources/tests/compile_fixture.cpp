// Compiles a text resource of the fixture installation into its compiled form, for the resource
// library that the library tests install: compile_fixture <resource file> <output file>.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/lang/lang.h"
#include "ui/resources/manager/resource_files.h"
#include "ui/resources/tests/resource_world.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <resource file> <output file>\n", argv[0]);
        return 2;
    }
    restest::World();
    // In the source language, so that reading translates the texts.
    lang_set_language(0);
    void* block = nullptr;
    int32_t size = 0;
    if (WriteCompiledResourceFile(argv[1], &block, &size) != 0) {
        return 1;
    }
    FILE* out = std::fopen(argv[2], "wb");
    const bool written = out && std::fwrite(block, 1, size_t(size), out) == size_t(size);
    const bool closed = out && std::fclose(out) == 0;
    freemem(block);
    return written && closed ? 0 : 1;
}
