// Small tools of the inspection window: the flashing outline that shows on the screen where a
// component lies, a component's snapshot saved as an image file, the report of where the keyboard
// focus is in every dialog, and the memory report of the component database.
#pragma once

#include "ui/graphics/base/images.h"
#include "ui/resources/db/db.h"

#include <cstdint>
#include <string>

namespace spy_tools {

// The outline being flashed on the desktop and the flashes left.
struct Flash {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int countdown = 0;
};

// Flashes an outline around the component four times in a second; a flash still running restarts on
// the new rectangle with the timer it has. An invalid key or a component without a positive screen
// rectangle flashes nothing. 0, or -1 when nothing flashes.
int flash_component(DBHandle component);
// The flash state as it stands.
const Flash& flash_state();

// The image file format a snapshot's name asks for, by its extension without regard to case: PCX,
// BMP and RLE, JPG and JPEG, PNG; 0 (the toolkit's own format) for any other. The code goes into the
// top byte of the image's flag word.
int32_t snapshot_format(const char* file_name);
// The component's picture as it shows now; 0, or -1 when there is none.
int take_snapshot(DBHandle component, uiImageFrame* frame);
// Saves a picture in the file in the format its name asks for and frees its pixels (also without a
// file: the chooser was cancelled). A picture that cannot be encoded or a file that cannot be written
// is reported in an error box titled "Save Snapshot"; 0, or -1 when nothing was saved.
int save_snapshot(uiImageFrame* frame, const char* file_name);
// Both in turn.
int snapshot_component(DBHandle component, const char* file_name);

// The focus report: a line a managed top-level dialog, in the kernel's order.
std::u16string focus_report_text(int* devices);
// Shows the focus report in the dialog "UI Spy Focus" (at most 16 rows of text) and returns when it
// is closed. 0, or -1 when the dialog cannot be made.
int show_focus(void);

// Writes the component database's statistics into a new temporary file, made exclusively, and shows
// it with the text-file viewer (the function bound as "ozm_typefile", else the built-in viewer). The
// file's name, empty when no file could be made (the report then goes to standard output).
std::string dump_component_db(void);

} // namespace spy_tools

// The timer function of the flash: an odd count clears the outline, an even one draws it.
int _dui_spy_flash_tick(void* unused, void* unused2);
