// The superclass's operations on a component's native images and colours: an image's native parts
// handed to the application, the component captured as a bitmap or an image, and a toolkit colour as a
// native pixel.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/settings/colors.h"
#include "ui/graphics/base/images.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/detail/superclass_ops.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"

#include <cstring>

namespace {

// Answers four numbered requests: the native parts of a named image, a realized component captured
// as a frame or as a native bitmap, and a colour turned into a pixel value. The dispatcher at the
// end picks a helper by operation number. The helper takes its arguments from the shared argument
// cursor in the order they were passed, checks them and stores its answers through the caller's
// pointers. Its return value travels back through result, while the dispatcher's own bool says
// only whether the number belongs to this group.
constexpr int32_t kWholeFrame = UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS;
constexpr int kNoDisplay = 0;
constexpr uint8_t kTransparent = 255;
constexpr int32_t kRgbMark = 0x01000000;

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
    // The parts are gathered in locals first, so a failed inquiry leaves the caller's three
    // pointers unwritten.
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
    const int32_t width = _ui_attr_retrieve_int(component, uiattr::k_Width);
    const int32_t height = _ui_attr_retrieve_int(component, uiattr::k_Height);
    // The capture serves both requests: here the bitmap argument is null and the frame is filled,
    // in ComponentSysdepImage it is the other way round.
    if (_ui_sysdep_level() != kNoDisplay) {
        return _ui_image_capture(component, width, height, nullptr, frame);
    }
    // Without a display a blank frame is built at one byte per pixel. The product is formed in 64
    // bits: 50000 by 50000 gives 2500000000, which does not fit an int32_t and is refused by the
    // limit below.
    const int64_t size = int64_t(width > 0 ? width : 0) * (height > 0 ? height : 0);
    if (size > INT32_MAX - 16) {
        return -1;
    }
    // An empty component still asks for one byte, while memset then fills none. The block leaves
    // in the frame and is not freed here, so it passes to the receiver of the frame.
    auto* pixels = static_cast<uint8_t*>(getmem(int32_t(size > 0 ? size : 1)));
    std::memset(pixels, kTransparent, size_t(size));
    *frame = uiImageFrame{kWholeFrame, width, height, 8, -1, -1, pixels};
    return 0;
}

int ComponentSysdepImage(DBHandle component, ui_krn_args* arguments) {
    void** bitmap = static_cast<void**>(arguments->next_pointer());
    if (bitmap == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "GetComponentSysdepImage: NULL pointer for image");
        return -1;
    }
    if (!_ui_krn_is_realized(component)) {
        _ui_msg_error(UI_MSG_APPLICATION, "GetComponentSysdepImage: Component %s has not been displayed",
                      _ui_msg_component_path(component));
        return -1;
    }
    return _ui_image_capture(component, _ui_attr_retrieve_int(component, uiattr::k_Width),
                             _ui_attr_retrieve_int(component, uiattr::k_Height), bitmap, nullptr);
}

int SysdepColor(DBHandle component, ui_krn_args* arguments) {
    const int32_t colour = arguments->next_int();
    auto* pixel = static_cast<int32_t*>(arguments->next_pointer());
    if (pixel == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: NULL return pointer given for component <%s>",
                      "GetSysdepColor", _ui_msg_component_path(component));
        return -1;
    }
    // Two forms pass: a value from 0 to 255, or 24 bits under the mark. So 0x01FF8000 is accepted,
    // while 0x100 has bits above the low byte but no mark and is refused, as is -1.
    if ((colour & ~0xFF) != 0 && (colour & ~0xFFFFFF) != kRgbMark) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Invalid color given for component <%s>", "GetSysdepColor",
                      _ui_msg_component_path(component));
        return -1;
    }
    *pixel = _ui_color_to_pixel(colour);
    return 0;
}

} // namespace

// An operation outside this group leaves both result and the argument cursor untouched, so another
// group can still read the arguments from the start.
bool _ui_superclass_image_operation(DBHandle component, int operation, ui_krn_args* arguments, int* result) {
    switch (operation) {
    case 2115:
        *result = SysdepImage(component, arguments);
        return true;
    case 2267:
        *result = ComponentSysdepImage(component, arguments);
        return true;
    case 2294:
        *result = ComponentImage(component, arguments);
        return true;
    case 2084:
        *result = SysdepColor(component, arguments);
        return true;
    default:
        return false;
    }
}
