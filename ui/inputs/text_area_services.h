// What the system's text services (the input method and kin) ask of a TextArea: one request record
// per question or edit, answered in place.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>
#include <string>

struct textarea_text_request {
    // 3 line height, 4 foreground and 5 background colour, 6 font, 7 set the reading order, 8 restart,
    // 9 hide and 10 show the caret, 11 composed and 12 committed text, 13 the selection, 14 set it,
    // 15 the caret, 16 and 18 replace a range (16 without repainting between), 17 the text of a
    // range, 19 the position at a point, 20 the rectangle of a range. A replacement that inserted
    // something sets the code to 0.
    int32_t code = 0;
    // A range, or the answered selection, caret or position; 17 and 20 give back the range used.
    int32_t start = 0;
    int32_t length = 0;
    // The point of 19 in the text view; the rectangle answered by 20.
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    // The answer of 3 to 6; the reading order of 7.
    intptr_t value = 0;
    // The text of 11, 12, 16 and 18; the answer of 17.
    std::u16string text;
};

// 1 when the request was answered or carried out; 0 for an unknown code or a refused request
// (a password field gives away no text, position or rectangle and takes no composition).
int textarea_text_service_request(DBHandle ta, textarea_text_request* request);
