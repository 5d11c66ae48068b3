// A style in a ZIP archive: the archive read through the file layer's handler, its style member
// parsed, and every image the style names read from the archive under the image cap and decoded.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "fuzz/support.h"
#include "pfa/pfa_archive.h"
#include "ui/graphics/images/files/files.h"
#include "ui/graphics/styles/style_file.h"
#include "ui/graphics/styles/zip_archive.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        pfa_archive_install(_ui_zip_archive_handler());
        return true;
    }();
    (void)ready;
    const std::string path = fuzz::write_scratch("zipped.sdf", data, size);
    const std::string name = path.substr(0, path.size() - 4);
    std::string text;
    uiStyleSource source;
    int search_id = 0;
    if (_ui_style_find_file(name.c_str(), &search_id, &text, &source) == 1) {
        if (text.size() > size_t(UI_STYLE_TEXT_CAP)) {
            __builtin_trap();
        }
        for (const uiStyleEntry& entry : _ui_style_parse(text.data(), int32_t(text.size()), nullptr)) {
            if (entry.kind != UI_SDF_GLYPH && entry.kind != UI_SDF_BG_IMAGE) {
                continue;
            }
            void* bytes = nullptr;
            int64_t length = 0;
            if (pfa_archive_read_member(source.archive, entry.text.c_str(), UI_STYLE_IMAGE_CAP, &bytes,
                                        &length) == PFA_OK) {
                if (length > UI_STYLE_IMAGE_CAP) {
                    __builtin_trap();
                }
                ui::image_files::Frame frame;
                _ui_style_decode_image(bytes, size_t(length), &frame);
                freemem(bytes);
            }
        }
    }
    _ui_style_source_close(&source);
    return 0;
}
