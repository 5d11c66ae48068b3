// The superclass's operations on a component's native images: an image's native parts handed to the
// application, and the component as an image.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/graphics/base/images.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/detail/superclass_ops.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"

#include <cstring>

namespace {

constexpr int32_t kWholeFrame = UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS;
constexpr int kNoDisplay = 0;
constexpr uint8_t kTransparent = 255;

int SysdepImage(DBHandle component, ui_krn_args* arguments) {
    const auto* name = static_cast<const char*>(arguments->next_pointer());
    void** colour = static_cast<void**>(arguments->next_pointer());
    void** mask = static_cast<void**>(arguments->next_pointer());
    void** luminance = static_cast<void**>(arguments->next_pointer());
    if (name == nullptr || *name == '\0') {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: No image name given for component <%s>", "GetSysdepImage",
                      _ui_msg_component_path(component));
        return -1;
    }
    void *c = nullptr, *m = nullptr, *l = nullptr;
    if (_ui_image_sysdep(name, &c, &m, &l) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Could not inquire image data for %s for component <%s>",
                      "GetSysdepImage", name, _ui_msg_component_path(component));
        return -1;
    }
    ui_krn_put_out(colour, c);
    ui_krn_put_out(mask, m);
    ui_krn_put_out(luminance, l);
    return 0;
}

int ComponentImage(DBHandle component, ui_krn_args* arguments) {
    auto* frame = static_cast<uiImageFrame*>(arguments->next_pointer());
    if (frame == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "GetComponentImage: NULL pointer for image");
        return -1;
    }
    if (!_ui_krn_is_realized(component)) {
        _ui_msg_error(UI_MSG_APPLICATION, "GetComponentImage: Component %s has not been displayed",
                      _ui_msg_component_path(component));
        return -1;
    }
    if (_ui_sysdep_level() != kNoDisplay) {
        // Capturing a shown component needs the drawing layer's offscreen copy of it.
        _ui_msg_error(UI_MSG_INTERNAL, "GetComponentImage: Component %s cannot be captured",
                      _ui_msg_component_path(component));
        return -1;
    }
    const int32_t width = _ui_attr_retrieve_int(component, uiattr::k_Width);
    const int32_t height = _ui_attr_retrieve_int(component, uiattr::k_Height);
    const int64_t size = int64_t(width > 0 ? width : 0) * (height > 0 ? height : 0);
    if (size > INT32_MAX - 16) {
        return -1;
    }
    auto* pixels = static_cast<uint8_t*>(getmem(int32_t(size > 0 ? size : 1)));
    std::memset(pixels, kTransparent, size_t(size));
    *frame = uiImageFrame{kWholeFrame, width, height, 8, -1, -1, pixels};
    return 0;
}

} // namespace

bool _ui_superclass_image_operation(DBHandle component, int operation, ui_krn_args* arguments, int* result) {
    switch (operation) {
    case 2115:
        *result = SysdepImage(component, arguments);
        return true;
    case 2294:
        *result = ComponentImage(component, arguments);
        return true;
    default:
        return false;
    }
}
